// The day-night cycle in one call, for any map: the "Day and Night Controller" with its sun,
// star dome and moon, a sky that follows the time of day on the map's camera, lamps that come on
// at night, the sky blend, and (optionally) a clock on a post with its two hands.
//
//     world::add_day_and_night(engine, {.camera = cam, .clock_position = {4, 0, 12}});
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"
#include "world/day_and_night_control.h"
#include "world/skybox_dinamik.h"
#include "world/visual_clock_controller.h"

namespace pitlane {

// The camera's clear colour by the time of day, so the sky goes dark at night.
class DaySky : public Component {
  public:
    Ref<DayAndNightControl> clock;
    Ref<Camera> camera;
    Color midnight{0.01f, 0.015f, 0.045f, 1};
    Color dawn{0.85f, 0.52f, 0.38f, 1};
    Color noon{0.42f, 0.63f, 0.92f, 1};
    Color dusk{0.78f, 0.36f, 0.25f, 1};

    std::string type_name() const override { return "DaySky"; }
    // The sky colour at time of day t (0..1).
    Color color_at(float t) const;

  protected:
    void on_late_frame() override;
};

// Switches objects on at dusk and off at dawn (street lamps, head lights, lit windows).
class NightLights : public Component {
  public:
    Ref<DayAndNightControl> clock;
    std::vector<Ref<SceneObject>> lights;
    float on_at = 0.74f;   // dusk
    float off_at = 0.25f;  // dawn

    std::string type_name() const override { return "NightLights"; }
    bool night() const;

  protected:
    void on_late_frame() override;
};

namespace world {

struct DayNightDef {
    Ref<Camera> camera;  // its clear colour follows the sky
    float seconds_in_a_day = 120;
    bool start_day = true;  // start at 0.3 (morning)
    float start_time = -1;  // from 0 to 1: start there instead (the asset "TimeOfDay")
    bool show_ui = true;    // the overlay with the time slider
    float sun_intensity = 1.15f;
    float sky_radius = 450;  // star dome and moon distance; inside the camera's far clip
    bool clock = true;
    Vec3 clock_position{0, 0, 0};  // foot of the post
    float clock_yaw = 0;           // degrees about y; the face looks along -z at 0
};

struct DayNight {
    SceneObject* controller = nullptr;  // "Day and Night Controller"
    DayAndNightControl* control = nullptr;
    VisualClockController* clock = nullptr;
    skyboxDinamik* sky_blend = nullptr;
    NightLights* night_lights = nullptr;  // add lamps to its list
    Light* sun = nullptr;
};

DayNight add_day_and_night(Engine& engine, const DayNightDef& def);

// A glowing lamp head (an unlit bright sphere with a soft halo) to hang on a post or a car; it
// stays hidden until NightLights switches it on.
SceneObject* add_night_lamp(Engine& engine, Transform* parent, Vec3 local_position, float size,
                            Color glow);

}  // namespace world
}  // namespace pitlane
