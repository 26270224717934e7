// ShowroomStance: the cars on the showroom's stand are held still, so their springs never move
// the body. This poses the car on show from its suspension as if it had settled on its wheels:
// each axle stands higher by the travel its spring leaves extended under the car's weight,
// against the template's own values, and the body pitches by the difference between the axles.
// A tuning change therefore shows on the body at once, and back on the template it stands at
// the stand's height.
#pragma once

#include "platform/engine/core/object.h"

namespace pitlane {
class VehicleController;
}  // namespace pitlane

namespace pitlane::garage {

class ShowroomStance : public Component {
  public:
    std::string type_name() const override { return "ShowroomStance"; }

    // How far the car stands above the stand and how far its nose is raised, from its present
    // wheel tuning against its template's (zero for a car as built).
    struct Pose {
        float height_m = 0;
        float pitch_deg = 0;  // positive: the nose up
    };
    static Pose pose_of(const VehicleController& car);

  protected:
    // Before the physics step, so the wheels' rays start from the new pose.
    void on_physics_step() override;
};

}  // namespace pitlane::garage
