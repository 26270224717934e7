// A game controller as the backend last read it: sticks and triggers with the device's dead zone
// already taken out, and the buttons held. The backend writes it every frame (the first
// controller connected); with none connected it reads as at rest. The game reads it where it
// drives something from a controller (the vehicle package's driving controls).
#pragma once

#include <array>
#include <cstddef>

namespace pitlane {

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

struct Gamepad {
    bool connected = false;
    // Sticks -1..1, right and up positive; triggers 0 (released) .. 1 (pulled all the way).
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};

    float axis(GamepadAxis a) const { return axes[static_cast<size_t>(a)]; }
    bool button(GamepadButton b) const { return buttons[static_cast<size_t>(b)]; }
    void set_axis(GamepadAxis a, float value) { axes[static_cast<size_t>(a)] = value; }
    void set_button(GamepadButton b, bool held) { buttons[static_cast<size_t>(b)] = held; }
};

}  // namespace pitlane
