// RaceGauges: the HUD read-outs beside the race texts, for the player's car in the level showing:
// the speed, the lap on circuits, a wrong-way notice whose arrows point the way to turn (in its
// text, and a picture turned towards the way of the race), and the on-screen pedals lit while
// their input is held (from the pads or the keyboard alike).
#pragma once

#include <array>
#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_rotation.h"

namespace pitlane::race {

class RaceProgress;

// How far the wrong-way arrow turns, clockwise on the screen, from pointing straight up (ahead
// of a car heading `facing`) to point along `way`, the way of the race; both are flattened onto
// the ground first. In (-180, 180]; 0 when either has no length on the ground.
float wrong_way_arrow_degrees(Vec3 facing, Vec3 way);

class RaceGauges : public Component {
  public:
    enum Pedal : size_t { Throttle, Brake, Left, Right };

    // Settings (filled by the scene)
    Color pedal_rest{0, 0, 0, 0.35f};
    Color pedal_held{1, 0.8f, 0.2f, 0.6f};
    float wrong_way_after_s = 1.0f;   // heading against the race this long, moving
    float wrong_way_angle_deg = 110;  // further than this from the way of the race

    // Wiring (references the scene sets)
    Ref<Text> speed;      // "87 km/h"
    Ref<Text> lap;        // "Lap 1/2"; hidden on sprints
    Ref<Text> wrong_way;  // "<< WRONG WAY" or "WRONG WAY >>": the arrow points the way to turn
    Ref<UiRotation> wrong_way_arrow;   // the picture shown with it, turned to the way of the race
    std::array<Ref<Image>, 4> pedals;  // in Pedal order

    bool showing_wrong_way() const { return against_s_ >= wrong_way_after_s; }

    std::string type_name() const override { return "RaceGauges"; }

  protected:
    void on_frame() override;

  private:
    RaceProgress* level_progress();

    Ref<RaceProgress> progress_;
    float against_s_ = 0;
    int shown_speed_ = -1;
    float speed_wait_s_ = 0;
    int shown_lap_ = -1;  // lap × 1000 + laps, as last written
};

}  // namespace pitlane::race
