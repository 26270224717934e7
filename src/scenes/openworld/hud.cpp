// The read-outs (what the player is doing, speed, altitude), the help line and the on-screen
// buttons: the camera button the touch cameras need, and the paint button for the car the
// driver sits in.
#include <iterator>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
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

// The controls, a line each, on a panel of their own.
constexpr const char* kHelpLines[] = {
    "LEFT CLICK  walk there",
    "RIGHT CLICK ON A CAR  get in   /   RIGHT CLICK  get out",
    "ARROWS OR WASD  drive   B  handbrake   SPACE  flip",
    "IN THE AIR  mouse rolls and pitches, DOWN air brakes",
    "C  camera (ALT + mouse orbits)   TAB  walker   ESC  pause",
    "H  show or hide this help",
};
// Used for both the height of a help line and the step between lines, so the panel grows with
// kHelpLines: six lines give 6 * 46 + 40 = 316.
constexpr float kHelpLine = 46;

// The controls help: shown on the first visit to the map (until H or a while of play), and
// whenever H is pressed.
struct ControlsHelp : Component {
    Ref<SceneObject> panel;
    // Counts only while the first-visit showing is running and the panel is up.
    float shown_for = 0;
    bool first_visit = false;
    std::string type_name() const override { return "ControlsHelp"; }
    void on_first_frame() override {
        // Read before the next line writes it, or no visit would count as the first. A missing key
        // reads as 0 and so means a first visit. The mark is set at once, so leaving the map after
        // a second still uses up the automatic showing.
        first_visit = prefs().get_int(kHelpSeenKey, 0) != 1;
        prefs().set_int(kHelpSeenKey, 1);
        if (panel) panel->set_active(first_visit);
    }
    void on_frame() override {
        SceneObject* p = panel.get();
        if (!p) return;
        if (input().key_down(Key::H)) {
            p->set_active(!p->active_self());
            // Pressing H ends the timed showing for good. Without this, a panel the player hid and
            // opened again would still close by itself once the rest of the 20 seconds ran out.
            first_visit = false;
        }
        if (first_visit && p->active_self()) {
            shown_for += time().delta_time;
            if (shown_for > kFirstVisitSeconds) {
                p->set_active(false);
                first_visit = false;
            }
        }
    }
    static constexpr std::string_view kHelpSeenKey = "OpenWorldHelpSeen";
    static constexpr float kFirstVisitSeconds = 20;
};

// Fills the three text pointers of hud, which build_hud then hands to DriveStatus. The labels get
// no text here, because DriveStatus writes it.
void build_readouts(Engine& e, SceneObject* canvas, Hud& hud) {
    kit::panel(e, canvas,
               {.name = "StatusBack",
                .place = {.anchor = kit::TopLeft, .pos = {380, -135}, .size = {420, 150}},
                .color = colors::kShade});
    const auto line = [&](std::string_view name, float y, int size) {
        return kit::label(e, canvas,
                          {.name = std::string(name),
                           .place = {.anchor = kit::TopLeft, .pos = {380, y}, .size = {400, 50}},
                           .font_size = size,
                           .align = TextAnchor::MiddleLeft});
    };
    hud.state = line(names::kDriveState, -90, 40);
    hud.speed = line(names::kSpeedText, -140, 38);
    hud.altitude = line(names::kAltitudeText, -185, 38);
    // Narrow enough for a 4:3 screen (the canvas is 1440 wide there), clear of the buttons
    // in the bottom right corner.
    const float height = kHelpLine * static_cast<float>(std::size(kHelpLines)) + 40;
    // Centred at 40 + height / 2, so the lower edge stays 40 above the bottom of the canvas
    // however many lines there are.
    Image* help = kit::panel(
        e, canvas,
        {.name = "ControlsHelp",
         .place = {.anchor = kit::Bottom, .pos = {-120, 40 + height / 2}, .size = {1000, height}},
         .color = colors::kShade});
    // Line i starts 20 + 46 * i below the panel's top. The sixth starts at 250 and ends at 296,
    // which leaves the same 20 below it in a panel 316 high.
    for (size_t i = 0; i < std::size(kHelpLines); ++i) {
        kit::label(e, &help->object(),
                   {.name = "HelpLine" + std::to_string(i),
                    .text = kHelpLines[i],
                    .place = {.anchor = kit::TopLeft,
                              .pos = {30, -20 - kHelpLine * static_cast<float>(i)},
                              .size = {940, kHelpLine},
                              .pivot = kit::TopLeft},
                    .font_size = 28,
                    .align = TextAnchor::MiddleLeft});
    }
    // The component sits on the canvas and not on the panel it switches, so it still gets its
    // frames and hears H while the panel is inactive.
    canvas->add_configured<ControlsHelp>([&](ControlsHelp& c) { c.panel = &help->object(); });
}

// Steps to the next skin and wraps round: with three colours the index goes 0, 1, 2, 0. Nothing
// happens when the driver has no target car, the car has no CarColors or its list is empty; the
// last check also keeps the modulo from dividing by zero.
void paint_next(PhysicsCharacterController* driver) {
    if (!driver || !driver->targetCar) return;
    if (auto* colors = driver->targetCar->object().get<CarColors>()) {
        const int n = static_cast<int>(colors->skinColors.size());
        if (n > 0) colors->skinColorCurrentIndex = (colors->skinColorCurrentIndex + 1) % n;
    }
}

}  // namespace

// The read-outs come first, since DriveStatus and the language followers below need their text
// pointers. The canvas in the result is used again by the exit buttons and the day-night clock.
Hud build_hud(Engine& e, const CameraRig& rig, const Figures& figures) {
    Hud hud;
    hud.canvas = kit::canvas(e, {.name = "OpenWorldUI"});
    build_readouts(e, hud.canvas, hud);
    Button* cam =
        kit::button(e, hud.canvas,
                    {.name = "CameraButton",
                     .text = "CAMERA",
                     .place = {.anchor = kit::BottomRight, .pos = {-150, 150}, .size = {240, 100}},
                     .font_size = 36});
    // The listener outlives this call, so it holds its own Ref by value instead of a reference to
    // rig, and looks at each click whether the switch is still there.
    Ref<CameraSwitch> sw = rig.cameras;
    cam->on_click.add_listener([sw] {
        if (CameraSwitch* s = sw.get()) s->next();
    });
    Button* paint =
        kit::button(e, hud.canvas,
                    {.name = "PaintButton",
                     .text = "PAINT",
                     .place = {.anchor = kit::BottomRight, .pos = {-150, 270}, .size = {240, 100}},
                     .font_size = 36});
    // Only the driver is captured. Its car is looked up at the click, so the button paints
    // whichever car is the target then.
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
    // Made after the read-outs' writer, so that they turn what it wrote in the same frame.
    for (Text* t : {hud.state, hud.speed, hud.altitude}) kit::follow_language(t);
    return hud;
}

}  // namespace pitlane::scenes::openworld
