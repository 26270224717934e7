/*
 * Translates SDL events into the engine's Input. handle() passes keys, text and mouse on as they
 * arrive, but only records finger changes in fingers_ and opens or closes controllers.
 * end_frame(), called after the frame's events, publishes the fingers as touches and the first
 * controller's state as the gamepad. The left mouse button also acts as a finger, so touch code
 * works with a mouse. Positions are turned into drawable pixels, counted from the bottom left,
 * using the sizes in geo_.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace pitlane::sdl {

namespace {

float stick(SDL_GameController* c, SDL_GameControllerAxis a) {
    return controller_axis_value(SDL_GameControllerGetAxis(c, a));
}

constexpr std::pair<GamepadAxis, SDL_GameControllerAxis> kAxes[] = {
    {GamepadAxis::LeftX, SDL_CONTROLLER_AXIS_LEFTX},
    {GamepadAxis::LeftY, SDL_CONTROLLER_AXIS_LEFTY},
    {GamepadAxis::RightX, SDL_CONTROLLER_AXIS_RIGHTX},
    {GamepadAxis::RightY, SDL_CONTROLLER_AXIS_RIGHTY},
    {GamepadAxis::LeftTrigger, SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {GamepadAxis::RightTrigger, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};
// Stops the build when an axis is added to the enum without a row here; apply_controller() reads
// only the axes in this table.
static_assert(std::size(kAxes) == static_cast<size_t>(GamepadAxis::Count));

constexpr std::pair<GamepadButton, SDL_GameControllerButton> kButtons[] = {
    {GamepadButton::A, SDL_CONTROLLER_BUTTON_A},
    {GamepadButton::B, SDL_CONTROLLER_BUTTON_B},
    {GamepadButton::X, SDL_CONTROLLER_BUTTON_X},
    {GamepadButton::Y, SDL_CONTROLLER_BUTTON_Y},
    {GamepadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
    {GamepadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {GamepadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {GamepadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {GamepadButton::DPadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {GamepadButton::DPadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {GamepadButton::DPadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {GamepadButton::DPadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};
static_assert(std::size(kButtons) == static_cast<size_t>(GamepadButton::Count));

// Lets a controller work whatever listens for keys. handle() uses this for button events, while
// apply_controller() reports the same buttons separately as gamepad state. Buttons without a key,
// such as the shoulders, give Key::None.
Key controller_key(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::Return;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
            return Key::Escape;  // the phone's back button
        case SDL_CONTROLLER_BUTTON_X:
            return Key::Space;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::Right;
        default:
            return Key::None;
    }
}

}  // namespace

// Maps the raw value to -1 to 1 with a dead zone around the centre. What lies beyond the zone is
// stretched over the full range, so output grows from 0 at its edge instead of jumping. The raw
// minimum, -32768, comes out slightly beyond -1 after the division, and min() cuts it back.
// Triggers pass through here too.
float controller_axis_value(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    const float m = std::abs(v);
    if (m < kStickDeadZone) return 0;
    return std::copysign(std::min(1.0f, (m - kStickDeadZone) / (1 - kStickDeadZone)), v);
}

// Letters, digits and function keys are mapped by offset: SDLK_c is 2 past SDLK_a and becomes the
// key 2 past Key::A. This holds only while those runs of the Key enum stay unbroken and in order.
// Keys not listed give Key::None.
Key key_from_sdl(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    }
    switch (sym) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        // Android's back button arrives as this key.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}

SdlInputMapper::~SdlInputMapper() {
    // The mapper owns the handles that controller_added() opened.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

// Window coordinates and drawable pixels differ on high-density screens. With an 800x600 window
// and a 1600x1200 drawable, (100, 50) becomes (200, 1100). The max() keeps a window size of 0 from
// dividing by zero.
Vec2 SdlInputMapper::to_pixels(float x, float y) const {
    const float sx =
        static_cast<float>(geo_.drawable_w) / static_cast<float>(std::max(1, geo_.window_w));
    const float sy =
        static_cast<float>(geo_.drawable_h) / static_cast<float>(std::max(1, geo_.window_h));
    // SDL counts from the top left; the engine from the bottom left.
    return {x * sx, static_cast<float>(geo_.drawable_h) - y * sy};
}

Finger* SdlInputMapper::finger(int id) {
    for (Finger& f : fingers_) {
        // A lifted finger stays in the list until end_frame(), so it is passed over here. A new
        // press with the same id in the same frame then gets its own entry instead of reviving the
        // old one. The pointer is good only until fingers_ changes.
        if (f.id == id && !f.ending) return &f;
    }
    return nullptr;
}

void SdlInputMapper::press_finger(int id, Vec2 p) {
    // A finger that is already down keeps its entry; a second press changes nothing.
    if (finger(id)) return;
    Finger f;
    f.id = id;
    f.position = f.reported = p;
    fingers_.push_back(f);
}

void SdlInputMapper::move_finger(int id, Vec2 p) {
    if (Finger* f = finger(id)) f->position = p;
}

// Only marks the finger. Removing it here would hide the end of the touch from the game, since
// touches are published in end_frame().
void SdlInputMapper::lift_finger(int id, Vec2 p, bool canceled) {
    if (Finger* f = finger(id)) {
        f->position = p;
        f->ending = true;
        f->canceled = canceled;
    }
}

// Gives SDL's finger ids small numbers, starting just above the mouse's. With three fingers down,
// lifting the first frees its number and the next finger to land takes it. Without `create`, an
// unknown finger gives -1.
int SdlInputMapper::finger_for(SDL_FingerID sdl_id, bool create) {
    if (auto it = finger_ids_.find(sdl_id); it != finger_ids_.end()) return it->second;
    if (!create) return -1;
    // The lowest id not in use, as a phone numbers its fingers.
    int id = kMouseFinger + 1;
    while (std::any_of(finger_ids_.begin(), finger_ids_.end(),
                       [id](const auto& kv) { return kv.second == id; })) {
        ++id;
    }
    finger_ids_[sdl_id] = id;
    return id;
}

void SdlInputMapper::handle(const SDL_Event& e, Input& in) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            // Holding a key makes SDL repeat the event; only the first counts as a press.
            if (!e.key.repeat) in.press_key(key_from_sdl(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            in.release_key(key_from_sdl(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            in.add_text(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // SDL also sends mouse events made from touches. Taking them would add a second finger
            // for the same touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, seen as a touch
            const Vec2 p =
                to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            in.set_mouse_position(p);
            in.add_axis("Mouse X", static_cast<float>(e.motion.xrel) * kMouseAxisPerPixel);
            in.add_axis("Mouse Y", -static_cast<float>(e.motion.yrel) * kMouseAxisPerPixel);
            // Has an effect only while the left button is down, since otherwise the mouse has no
            // finger.
            move_finger(kMouseFinger, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p =
                to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            in.set_mouse_position(p);
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            // Other buttons, numbered -1, still update the position but press nothing.
            if (b >= 0) in.set_mouse_button(b, down);
            if (b == 0) down ? press_finger(kMouseFinger, p) : lift_finger(kMouseFinger, p, false);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // The precise value carries fractions of a notch from smooth wheels and touchpads; the
            // whole count is used when it is 0.
            float notches =
                e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            in.add_axis("Mouse ScrollWheel", notches * kWheelAxisPerNotch);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window.
            const Vec2 p{e.tfinger.x * static_cast<float>(geo_.drawable_w),
                         (1 - e.tfinger.y) * static_cast<float>(geo_.drawable_h)};
            // Only a finger going down creates a number. Motion or lifting of a finger not in the
            // map, as after release_all(), is ignored.
            const int id = finger_for(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) press_finger(id, p);
            if (e.type == SDL_FINGERMOTION) move_finger(id, p);
            if (e.type == SDL_FINGERUP) {
                lift_finger(id, p, false);
                // Frees the number at once, even though the ending finger is still waiting to be
                // published.
                finger_ids_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts a device index in `which` when a controller is added, but an instance id
            // when one is removed, so the two handlers take different kinds of number.
            controller_added(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            controller_removed(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            in.press_key(controller_key(e.cbutton.button));
            break;
        case SDL_CONTROLLERBUTTONUP:
            in.release_key(controller_key(e.cbutton.button));
            break;
        default:
            break;
    }
}

// Call once a frame, after its events have gone through handle(); `dt` is passed on to each
// finger's publish().
void SdlInputMapper::end_frame(Engine& engine, double dt) {
    Input& in = engine.input();
    in.set_screen_size(geo_.drawable_w, geo_.drawable_h);
    std::vector<Touch> touches;
    for (Finger& f : fingers_) touches.push_back(f.publish(dt));
    // Must follow publishing: a negative id marks a finger that is finished, and dropping it
    // earlier would lose its last touch.
    std::erase_if(fingers_, [](const Finger& f) { return f.id < 0; });
    in.set_touches(std::move(touches));
    apply_controller(engine);
}

// Lets go of all keys, mouse buttons and fingers. Fingers the game has seen end as canceled at the
// next end_frame(). Because finger_ids_ is emptied, a finger still on the screen does nothing more
// until it is lifted and put down again. The gamepad is not touched; its state is read afresh
// every frame.
void SdlInputMapper::release_all(Input& in) {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) in.release_key(static_cast<Key>(k));
    for (int b = 0; b < 3; ++b) in.set_mouse_button(b, false);
    for (Finger& f : fingers_) {
        if (!f.began) {
            f.ending = true;
            f.canceled = true;
        } else {
            f.id = -1;  // never seen: nothing to end
        }
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.id < 0; });
    finger_ids_.clear();
}

void SdlInputMapper::controller_added(int device_index) {
    // Joysticks SDL has no controller mapping for are left out. One that fails to open is not
    // stored, so the list holds no null handles.
    if (!SDL_IsGameController(device_index)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(device_index)) controllers_.push_back(c);
}

void SdlInputMapper::controller_removed(SDL_JoystickID id) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        // Handles are matched by instance id, which stays the same while a device is connected; an
        // id that was never opened matches nothing.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
            // Leaves at once, because erase() has made the iterator invalid.
            return;
        }
    }
}

void SdlInputMapper::apply_controller(Engine& engine) {
    Gamepad pad;
    if (!controllers_.empty()) {
        // The controller connected first drives the gamepad, and when it is removed the next in
        // the list takes over. Button events in handle() are not limited this way: they press keys
        // from any open controller.
        SDL_GameController* c = controllers_.front();
        pad.connected = true;
        for (const auto& [axis, sdl_axis] : kAxes) pad.set_axis(axis, stick(c, sdl_axis));
        // SDL counts the sticks' y downwards; the engine up.
        pad.set_axis(GamepadAxis::LeftY, -pad.axis(GamepadAxis::LeftY));
        pad.set_axis(GamepadAxis::RightY, -pad.axis(GamepadAxis::RightY));
        for (const auto& [button, sdl_button] : kButtons) {
            pad.set_button(button, SDL_GameControllerGetButton(c, sdl_button) != 0);
        }
    }
    // Set even with no controller, so a default Gamepad replaces the last state of one that was
    // unplugged.
    engine.input().set_gamepad(pad);
}

}  // namespace pitlane::sdl
