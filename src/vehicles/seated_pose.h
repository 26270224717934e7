// SeatedPose: the driver figure is a few boxes without a skeleton, so getting into a car would
// leave it standing in the seat with its legs through the floor. This folds the legs forward
// and lifts the figure by the animator's "SeatHeight" while it climbs in, sits and climbs out,
// following the get-in and get-out states' progress.
#pragma once

#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace pitlane {
class Animator;
}  // namespace pitlane

namespace pitlane::vehicles {

class SeatedPose : public Component {
  public:
    // Settings (filled by the scene)
    float hip_height = 0.9f;  // figure-local height of the hips, standing

    // Wiring (references the scene sets)
    Ref<SceneObject> legs;                 // folded forward about the hips
    std::vector<Ref<SceneObject>> lifted;  // every part raised by the seat height

    std::string type_name() const override { return "SeatedPose"; }

    // 0 standing, 1 seated: how far the figure is into the seat now.
    float seated() const;

  protected:
    void on_first_frame() override;
    void on_late_frame() override;

  private:
    Ref<Animator> animator_;
    Vec3 legs_rest_{0, 0, 0};
    std::vector<Vec3> lifted_rest_;
};

}  // namespace pitlane::vehicles
