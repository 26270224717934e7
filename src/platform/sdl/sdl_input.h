// SDL events to the engine's Input, the phone's way: the left mouse button is one finger on the
// touch screen (began / moved / stationary / ended with its movement), real touch events are
// more fingers, keys are keys, mouse motion and the wheel fill "Mouse X", "Mouse Y" and
// "Mouse ScrollWheel", typed text is the frame's text, and a game controller is the engine's
// gamepad (its buttons also press keys; the engine fills "Horizontal" and "Vertical" from its
// sticks and triggers). Escape is the phone's back button.
//
// One SdlInputMapper per window. Per frame: handle() every event, then end_frame().
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/finger.h"
#include "platform/engine/input/input.h"

namespace pitlane::sdl {

// Window points to frame pixels (they differ on high-density screens).
struct ScreenGeometry {
    int window_w = 1280, window_h = 720;      // what SDL's mouse positions are in
    int drawable_w = 1280, drawable_h = 720;  // the frame's pixels
};

Key key_from_sdl(SDL_Keycode sym);
// A controller axis (-32768..32767) to -1..1 with the dead zone around rest taken out.
float controller_axis_value(Sint16 raw);
inline constexpr float kStickDeadZone = 0.2f;

// Axis units per pixel of mouse movement and per wheel notch.
inline constexpr float kMouseAxisPerPixel = 0.1f;
inline constexpr float kWheelAxisPerNotch = 0.1f;
// Finger id of the mouse's touch; real fingers count up from 1.
inline constexpr int kMouseFinger = 0;

class SdlInputMapper {
  public:
    SdlInputMapper() = default;
    ~SdlInputMapper();
    SdlInputMapper(const SdlInputMapper&) = delete;
    SdlInputMapper& operator=(const SdlInputMapper&) = delete;

    void set_geometry(const ScreenGeometry& g) { geo_ = g; }
    const ScreenGeometry& geometry() const { return geo_; }

    // Keys, buttons, axes and text go to `in` at once; touches are gathered for end_frame.
    void handle(const SDL_Event& e, Input& in);
    // Publishes this frame's touches (a press and release in one frame still shows Began, then
    // Ended the next frame), the controller's state, and the screen size.
    void end_frame(Engine& engine, double dt);
    // Lets go of everything held (focus lost): keys up, fingers ended.
    void release_all(Input& in);
    bool quit_requested() const { return quit_; }
    void request_quit() { quit_ = true; }

  private:
    Vec2 to_pixels(float window_x, float window_y) const;
    Finger* finger(int id);
    void press_finger(int id, Vec2 p);
    void move_finger(int id, Vec2 p);
    void lift_finger(int id, Vec2 p, bool canceled);
    int finger_for(SDL_FingerID sdl_id, bool create);
    void controller_added(int device_index);
    void controller_removed(SDL_JoystickID id);
    void apply_controller(Engine& engine);

    ScreenGeometry geo_;
    std::vector<Finger> fingers_;
    std::map<SDL_FingerID, int> finger_ids_;
    std::vector<SDL_GameController*> controllers_;
    bool quit_ = false;
};

}  // namespace pitlane::sdl
