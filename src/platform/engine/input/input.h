// Input as data: each frame a backend (real devices) or a script fills it, and components read
// it. Touches follow the phone's model: one record per finger with a phase and the movement and
// time since its last event. Keys, mouse buttons and named axes are the desktop's additions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/gamepad.h"

namespace pitlane {

enum class Key : uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int finger_id = 0;
    Vec2 position{0, 0};        // pixels, origin at the bottom left of the screen
    Vec2 delta_position{0, 0};  // movement since the last event of this finger
    float delta_time = 0;       // seconds since the last event of this finger
    TouchPhase phase = TouchPhase::Began;
    int tap_count = 1;
};

class Input {
  public:
    Input();

    // --- read by the game ---
    bool key(Key k) const { return held_[idx(k)]; }
    bool key_down(Key k) const { return down_[idx(k)]; }
    bool key_up(Key k) const { return up_[idx(k)]; }
    bool any_key() const;
    bool any_key_down() const;

    bool mouse_button(int b) const { return in_range(b) && mouse_held_[b]; }
    bool mouse_button_down(int b) const { return in_range(b) && mouse_down_[b]; }
    bool mouse_button_up(int b) const { return in_range(b) && mouse_up_[b]; }
    Vec2 mouse_position() const { return mouse_position_; }

    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 for unknown names.
    float axis(std::string_view name) const;
    // The same without smoothing: -1, 0 or 1 for key axes.
    float axis_raw(std::string_view name) const;

    // The game controller; at rest when none is connected.
    const Gamepad& gamepad() const { return gamepad_; }

    const std::string& input_string() const { return text_; }
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }

    // --- filled by a backend or a script ---
    // Called by the engine at the start of every frame: clears what lasts one frame only.
    void begin_frame();
    // Called by the engine after the backend and scripts: a connected gamepad's left stick and
    // triggers fill "Horizontal" and "Vertical" unless a script set them this frame; otherwise
    // key axes follow the keys, smoothed.
    void end_frame_input(float real_dt);

    void press_key(Key k);
    void release_key(Key k);
    void set_mouse_button(int b, bool held);
    void set_mouse_position(Vec2 p) { mouse_position_ = p; }
    void set_touches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    void add_touch(const Touch& t) { touches_.push_back(t); }
    void clear_touches() { touches_.clear(); }
    // Overrides an axis for this frame (a game controller's stick, a script).
    void set_axis(std::string_view name, float value);
    // Adds to a per-frame axis such as "Mouse X" or "Mouse ScrollWheel".
    void add_axis(std::string_view name, float delta);
    void add_text(std::string_view text) { text_ += text; }
    // The controller's state as read this frame; it stands until the backend sets it again.
    void set_gamepad(const Gamepad& g) { gamepad_ = g; }
    void set_screen_size(int w, int h) {
        screen_w_ = w;
        screen_h_ = h;
    }

    static std::string_view key_name(Key k);
    static Key key_from_name(std::string_view name);

  private:
    struct Axis {
        std::string name;
        float value = 0;
        float raw = 0;
        bool overridden = false;  // set by a device or script this frame
        bool per_frame = false;   // mouse axes: reset every frame
        Key positive = Key::None, negative = Key::None, alt_positive = Key::None,
            alt_negative = Key::None;
    };
    static size_t idx(Key k) { return static_cast<size_t>(k); }
    static bool in_range(int b) { return b >= 0 && b < 3; }
    Axis* find_axis(std::string_view name);
    const Axis* find_axis(std::string_view name) const;
    void apply_gamepad();

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::array<bool, 3> mouse_held_{}, mouse_down_{}, mouse_up_{};
    Vec2 mouse_position_{0, 0};
    std::vector<Touch> touches_;
    std::vector<Axis> axes_;
    std::string text_;
    Gamepad gamepad_;
    int screen_w_ = 1920, screen_h_ = 1080;
};

}  // namespace pitlane
