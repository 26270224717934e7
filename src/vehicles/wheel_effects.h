// WheelEffects: on a car, what its tyres leave behind. A wheel sliding past its peak grip on
// the road lays a skid mark (into the scene's one "Skidmarks" ring, shared with the open map's
// cars) and throws tyre smoke; a wheel running fast off the road throws dust. How much is
// read from the physics wheels' slips and the quality's share of effects.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane {
class Engine;
class WheelCollider;
struct WheelHit;
}  // namespace pitlane

namespace pitlane::vehicles {

class Skidmarks;

// How far past its peak grip a tyre is: 0 at the peak (or under it) .. 1 at the curve's
// asymptote, the larger of sideways and along. Below `min_speed_ms` of ground speed a tyre
// never counts as sliding (slips over a crawl mean nothing to see).
float tyre_slide(const WheelCollider& wheel, const WheelHit& hit, float ground_speed_ms,
                 float min_speed_ms = 2.0f);

class WheelEffects : public Component {
  public:
    // Settings (filled by the car's looks).
    float smoke_per_s = 45;    // at a full slide, per wheel
    float dust_per_s = 30;     // at 20 m/s off the road, per wheel
    float mark_step_m = 0.3f;  // a skid mark section every so far
    // Ground whose object name holds one of these is off the road. Not "Ground": free drive's
    // roads are drawn on its one solid "Ground", so every wheel there stands on it.
    std::vector<std::string> rough_ground{"Grass", "Terrain", "Land", "Field"};

    std::string type_name() const override { return "WheelEffects"; }

    // What this car did so far (tests read it).
    int marks_laid() const { return marks_laid_; }
    int smoke_puffs() const { return smoke_; }
    int dust_puffs() const { return dust_; }

    // The scene's skid-mark ring, made at the quality's length on first use.
    static Skidmarks& scene_marks(Engine& engine);

  protected:
    void on_frame() override;

  private:
    struct WheelState {
        int last_mark = -1;  // the section a strip continues, -1 none
        Vec3 last_point{0, 0, 0};
        float smoke_carry = 0, dust_carry = 0;
    };
    bool rough(const WheelHit& hit) const;
    std::vector<WheelCollider*> wheels_;  // children of the car: they go with it
    std::array<WheelState, 8> state_{};
    Ref<Skidmarks> marks_;
    int marks_laid_ = 0, smoke_ = 0, dust_ = 0;
};

}  // namespace pitlane::vehicles
