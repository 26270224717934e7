// The day-night cycle in one call, for any map: the "Day and Night Controller" with its sun,
// star dome and moon, a sky that follows the time of day on the map's camera, lamps that come on
// at night, the sky blend, and (optionally) a clock on a post with its two hands.
//
//     world::add_day_and_night(engine, {.camera = cam, .clock_position = {4, 0, 12}});
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/asset_key.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"
#include "world/day_and_night_control.h"
#include "world/skybox_dinamik.h"
#include "world/visual_clock_controller.h"

namespace pitlane::world {

// The camera's clear colour and the fog by the time of day, so the sky and the distance go dark
// at night; the sky blend tints both a little. It keeps the controller (the sun's disc, the
// moon and the stars under it) round the camera, so the sky stays the same wherever the player
// drives.
class DaySky : public Component {
  public:
    // Settings (filled by the scene)
    Color midnight{0.01f, 0.015f, 0.045f, 1};
    Color dawn{0.85f, 0.52f, 0.38f, 1};
    Color noon{0.42f, 0.63f, 0.92f, 1};
    Color dusk{0.78f, 0.36f, 0.25f, 1};

    // Wiring (references the scene sets)
    Ref<DayAndNightControl> clock;
    Ref<Camera> camera;  // empty: the main camera of the moment (a map that switches cameras)
    Ref<skyboxDinamik> tint;

    std::string type_name() const override { return "DaySky"; }
    // The sky colour at time of day t (0..1).
    Color color_at(float t) const;

  protected:
    void on_late_frame() override;
};

// Switches objects on at dusk and off at dawn (street lamps, head lights, lit windows).
class NightLights : public Component {
  public:
    // Settings (filled by the scene)
    float on_at = 0.74f;   // dusk
    float off_at = 0.25f;  // dawn

    // Wiring (references the scene sets)
    Ref<DayAndNightControl> clock;
    std::vector<Ref<SceneObject>> lights;

    std::string type_name() const override { return "NightLights"; }
    bool night() const;

  protected:
    void on_late_frame() override;
};

// --time-of-day: where a map's clock starts, when the run was launched with one.
inline constexpr AssetKey<float> kTimeOfDayAsset{"TimeOfDay"};

struct DayNightDef {
    Ref<Camera> camera;  // its clear colour follows the sky; empty: the main camera
    // The scene's own sun to take over (moved under the controller, its intensity the full day's
    // and its colour the day colour); a new "Sun" when empty.
    Ref<Light> sun;
    float seconds_in_a_day = 120;
    bool start_day = true;       // start at 0.3 (morning)
    float start_time = -1;       // from 0 to 1: start there instead (the asset "TimeOfDay")
    bool show_ui = true;         // the overlay with the time slider
    float overlay_top = 0;       // its top, a fraction of the screen height (clear of a map's HUD)
    bool overlay_right = false;  // at the right edge
    float sun_intensity = 1.15f;
    float sky_radius = 450;     // star dome and moon distance; inside the camera's far clip
    float cloud_cover = 0.45f;  // of the sky's cloud layer (0: clear)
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

// A street lamp: a post at `foot` with its head out over the road towards `towards` (a point
// the arm leans to), and a pool of light on the ground under it at night.
// Every part is a prop, so the quality's distance leaves far lamps out; hang them under one
// root and batch_static joins the posts and arms (the lamps and pools switch, so they stay).
struct StreetLampDef {
    Vec3 foot{0, 0, 0};
    Vec3 towards{0, 0, 1};
    float height = 5.5f;
    float pool_radius = 7;
    Transform* parent = nullptr;
};
void add_street_lamp(Engine& engine, NightLights& night, const StreetLampDef& def);

// Windows lit at night on the four walls of box buildings, all in one mesh.
struct Building {
    Vec3 base_centre;  // the middle of the ground floor's footprint
    Vec3 size;
};
void add_lit_windows(Engine& engine, NightLights& night, const std::vector<Building>& buildings);

// Head lamps: two lamps at the car's front corners and a pool of light on the road ahead.
struct HeadLampDef {
    float half_width = 0.65f;
    float height = 0.7f;   // above the car's origin
    float front = 2.2f;    // ahead of it
    float ground = 0.05f;  // the road under the car, from its origin
};
void add_head_lamps(Engine& engine, NightLights& night, Transform* car, const HeadLampDef& def);

// Head lamps on the car with `tag` once it has been placed (a car that spawns on the first
// frame); add it after the spawn point so that the car is there.
class SpawnedCarLamps : public Component {
  public:
    // Settings (filled by the scene)
    std::string tag = "Player";
    world::HeadLampDef lamps;

    // Wiring (references the scene sets)
    Ref<NightLights> night;
    std::string type_name() const override { return "SpawnedCarLamps"; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::world
