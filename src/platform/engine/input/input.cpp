/*
 * Holds the state of keys, mouse buttons and named axes that game code polls. begin_frame clears
 * what lasts a single frame, the press, release and set calls then record changes, and
 * end_frame_input turns gamepad and held keys into axis values. An axis written through set_axis
 * is marked overridden and keeps that value against pad and keys until the next begin_frame, so
 * the order of these calls decides which source wins.
 */
#include "platform/engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace pitlane {

namespace {
// Key axes move towards the pressed direction at this many units a second and fall back to
// rest at the same rate; pressing the opposite way snaps through zero first.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

// Indexed by the numeric value of Key, so the order must follow the enum. The assert below catches
// a missing name but not two swapped ones.
constexpr std::string_view kKeyNames[] = {"None",       "A",           "B",
                                          "C",          "D",           "E",
                                          "F",          "G",           "H",
                                          "I",          "J",           "K",
                                          "L",          "M",           "N",
                                          "O",          "P",           "Q",
                                          "R",          "S",           "T",
                                          "U",          "V",           "W",
                                          "X",          "Y",           "Z",
                                          "0",          "1",           "2",
                                          "3",          "4",           "5",
                                          "6",          "7",           "8",
                                          "9",          "Space",       "Return",
                                          "Escape",     "Backspace",   "Tab",
                                          "Delete",     "Left",        "Right",
                                          "Up",         "Down",        "LeftShift",
                                          "RightShift", "LeftControl", "RightControl",
                                          "LeftAlt",    "RightAlt",    "F1",
                                          "F2",         "F3",          "F4",
                                          "F5",         "F6",          "F7",
                                          "F8",         "F9",          "F10",
                                          "F11",        "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));
}  // namespace

Input::Input() {
    // Each key axis has a main pair and an alternative pair of keys, positive before negative; the
    // mouse axes name no keys.
    axes_.push_back({"Horizontal", 0, 0, false, false, Key::Right, Key::Left, Key::D, Key::A});
    axes_.push_back({"Vertical", 0, 0, false, false, Key::Up, Key::Down, Key::W, Key::S});
    axes_.push_back({"Mouse X", 0, 0, false, true});
    axes_.push_back({"Mouse Y", 0, 0, false, true});
    axes_.push_back({"Mouse ScrollWheel", 0, 0, false, true});
}

bool Input::any_key() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) ||
           std::any_of(mouse_held_.begin(), mouse_held_.end(), [](bool b) { return b; });
}

bool Input::any_key_down() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }) ||
           std::any_of(mouse_down_.begin(), mouse_down_.end(), [](bool b) { return b; });
}

Input::Axis* Input::find_axis(std::string_view name) {
    for (Axis& a : axes_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

const Input::Axis* Input::find_axis(std::string_view name) const {
    // Reuses the lookup above, which changes nothing itself; the result becomes const again on
    // return.
    return const_cast<Input*>(this)->find_axis(name);
}

float Input::axis(std::string_view name) const {
    const Axis* a = find_axis(name);
    // An unknown name reads as an axis at rest instead of failing.
    return a ? a->value : 0.0f;
}

float Input::axis_raw(std::string_view name) const {
    const Axis* a = find_axis(name);
    return a ? a->raw : 0.0f;
}

void Input::begin_frame() {
    // Only the edges are cleared. Held keys and buttons stay set until their release arrives.
    down_.fill(false);
    up_.fill(false);
    mouse_down_.fill(false);
    mouse_up_.fill(false);
    text_.clear();
    for (Axis& a : axes_) {
        a.overridden = false;
        // Per-frame axes carry movement, not a position, so they restart at zero; key axes keep
        // their value to ramp from.
        if (a.per_frame) a.value = a.raw = 0;
    }
}

void Input::apply_gamepad() {
    if (!gamepad_.connected) return;
    // The left stick steers; the triggers work "Vertical" as the up and down keys do, and the
    // stick's y only while both are let go. A stick at rest leaves the axes to the keyboard.
    const float pedals =
        gamepad_.axis(GamepadAxis::RightTrigger) - gamepad_.axis(GamepadAxis::LeftTrigger);
    // Right trigger 0.8 and left trigger 0.2 give 0.6 on "Vertical".
    const float values[] = {gamepad_.axis(GamepadAxis::LeftX),
                            pedals != 0 ? pedals : gamepad_.axis(GamepadAxis::LeftY)};
    const std::string_view names[] = {"Horizontal", "Vertical"};
    for (size_t i = 0; i < std::size(names); ++i) {
        Axis* a = find_axis(names[i]);
        // Skips an axis already set this frame, so an explicit set_axis beats the pad. A value
        // written here marks the axis overridden in turn, which keeps the key ramp off it.
        if (a && !a->overridden && values[i] != 0) set_axis(names[i], values[i]);
    }
}

void Input::end_frame_input(float real_dt) {
    // Must come before the loop, which skips the axes that the pad has just overridden.
    apply_gamepad();
    for (Axis& a : axes_) {
        if (a.overridden || a.per_frame || a.positive == Key::None) continue;
        const bool pos = key(a.positive) || key(a.alt_positive);
        const bool neg = key(a.negative) || key(a.alt_negative);
        // Opposite keys held together cancel to 0, and the axis then falls back to rest as if
        // neither were pressed.
        const float target = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
        a.raw = target;
        if (target != 0.0f) {
            if (a.value * target < 0.0f) a.value = 0.0f;  // reversing snaps through zero
            // From rest, a frame of 0.1 s moves the value to 0.3, and full deflection takes a
            // third of a second. The clamp stops a long frame from overshooting.
            a.value += target * kAxisSensitivity * real_dt;
            a.value = std::clamp(a.value, -1.0f, 1.0f);
        } else {
            const float step = kAxisGravity * real_dt;
            // Within one step of zero the value lands exactly on it; otherwise it would swing back
            // and forth across rest. At 1/60 s the step is 0.05, so 0.5 becomes 0.45 and 0.04
            // becomes 0.
            a.value = std::abs(a.value) <= step ? 0.0f : a.value - std::copysign(step, a.value);
        }
    }
}

void Input::press_key(Key k) {
    if (k == Key::None || k == Key::Count) return;
    // The edge is set only when the key was up, so repeated press events for a held key do not
    // count as new presses. A press and release within one frame leaves both edges set and the key
    // not held.
    if (!held_[idx(k)]) down_[idx(k)] = true;
    held_[idx(k)] = true;
}

void Input::release_key(Key k) {
    if (k == Key::None || k == Key::Count) return;
    if (held_[idx(k)]) up_[idx(k)] = true;
    held_[idx(k)] = false;
}

void Input::set_mouse_button(int b, bool held) {
    // Rejects bad button numbers before they are used to index the arrays.
    if (!in_range(b)) return;
    if (held && !mouse_held_[b]) mouse_down_[b] = true;
    if (!held && mouse_held_[b]) mouse_up_[b] = true;
    mouse_held_[b] = held;
}

void Input::set_axis(std::string_view name, float value) {
    if (Axis* a = find_axis(name)) {
        // The value is stored unclamped. Once the override ends, a key axis ramps on from it.
        a->value = a->raw = value;
        a->overridden = true;
    }
}

void Input::add_axis(std::string_view name, float delta) {
    if (Axis* a = find_axis(name)) {
        // Adds up, so several movements in one frame sum: 2 and then 3 give 5. The axis is not
        // marked overridden, and a later set_axis replaces the sum.
        a->value += delta;
        a->raw = a->value;
    }
}

std::string_view Input::key_name(Key k) {
    const size_t i = idx(k);
    // Values past the table, Key::Count among them, read as "None".
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

Key Input::key_from_name(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i) {
        // The match is exact, including case; an unknown name gives Key::None, which press_key and
        // release_key ignore.
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return Key::None;
}

}  // namespace pitlane
