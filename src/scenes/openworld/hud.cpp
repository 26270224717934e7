// The read-outs (what the player is doing, speed, altitude), the help line and the on-screen
// buttons: the camera button the touch cameras need, and the paint button for the car the
// driver sits in.
#include "platform/engine/core/engine.h"
#include "scenes/content/ui_colors.h"
#include "scenes/kit/widgets.h"
#include "scenes/openworld/openworld_parts.h"
#include "state/names.h"
#include "vehicles/cam_target.h"
#include "vehicles/camera_switch.h"
#include "vehicles/car_colors.h"
#include "vehicles/car_model_control.h"
#include "vehicles/drive_status.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/player_switch.h"
#include "vehicles/third_person_user_control.h"

namespace pitlane::scenes::openworld {
using pitlane::vehicles::CameraSwitch;
using pitlane::vehicles::CarColors;
using pitlane::vehicles::DriveStatus;
using pitlane::vehicles::PhysicsCharacterController;

namespace {

constexpr const char* kHelp =
    "LMB walk   RMB on a car: get in / out   arrows or WASD drive   B handbrake   Space flip   "
    "mouse: roll and pitch in the air   C camera   Tab walker   Alt+mouse orbit   Esc garage";

void build_readouts(Engine& e, SceneObject* canvas, Hud& hud) {
    kit::panel(e, canvas, {.name = "StatusBack",
                           .place = {.anchor = kit::TopLeft, .pos = {230, -135}, .size = {420, 150}},
                           .color = colors::kShade});
    const auto line = [&](std::string_view name, float y, int size) {
        return kit::label(e, canvas, {.name = std::string(name),
                                      .place = {.anchor = kit::TopLeft, .pos = {230, y},
                                                .size = {400, 50}},
                                      .font_size = size,
                                      .align = TextAnchor::MiddleLeft});
    };
    hud.state = line(names::kDriveState, -90, 44);
    hud.speed = line(names::kSpeedText, -140, 38);
    hud.altitude = line(names::kAltitudeText, -185, 38);
    // Two lines narrow enough for a 4:3 screen (the canvas is 1440 wide there).
    kit::label(e, canvas, {.name = "Help", .text = kHelp,
                           .place = {.anchor = kit::Bottom, .pos = {0, 45}, .size = {1380, 70}},
                           .font_size = 24});
}

void paint_next(PhysicsCharacterController* driver) {
    if (!driver || !driver->targetCar) return;
    if (auto* colors = driver->targetCar->object().get<CarColors>()) {
        const int n = static_cast<int>(colors->skinColors.size());
        if (n > 0) colors->skinColorCurrentIndex = (colors->skinColorCurrentIndex + 1) % n;
    }
}

}  // namespace

Hud build_hud(Engine& e, const CameraRig& rig, const Figures& figures) {
    Hud hud;
    hud.canvas = kit::canvas(e, {.name = "OpenWorldUI"});
    build_readouts(e, hud.canvas, hud);
    Button* cam = kit::button(e, hud.canvas, {.name = "CameraButton", .text = "CAMERA",
                                              .place = {.anchor = kit::BottomRight,
                                                        .pos = {-150, 150}, .size = {240, 100}},
                                              .font_size = 36});
    Ref<CameraSwitch> sw = rig.cameras;
    cam->on_click.add_listener([sw] {
        if (CameraSwitch* s = sw.get()) s->next();
    });
    Button* paint = kit::button(e, hud.canvas, {.name = "PaintButton", .text = "PAINT",
                                                .place = {.anchor = kit::BottomRight,
                                                          .pos = {-150, 270}, .size = {240, 100}},
                                                .font_size = 36});
    Ref<PhysicsCharacterController> driver = figures.driver;
    paint->on_click.add_listener([driver] { paint_next(driver.get()); });

    SceneObject* status = e.create_object("Status");
    status->add_configured<DriveStatus>([&](DriveStatus& s) {
        s.state = hud.state;
        s.speed = hud.speed;
        s.altitude = hud.altitude;
        s.driver = figures.driver;
        s.walker = figures.walker;
    });
    return hud;
}

}  // namespace pitlane::scenes::openworld
