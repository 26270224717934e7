// Writes a played session's input as a play script: each frame, after the devices and any script
// filled the engine's Input, capture() notes what changed (keys pressed and released, fingers
// down, moved and lifted, the mouse, typed text); text() gives the script, with `wait` or
// `frames` between the frames that had events. Played back with the same seed and options, the
// game sees the same input in the same frames.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"

namespace pitlane::app {

class InputRecorder {
  public:
    // `header`: comment lines (each starting with "# ") that open the script.
    explicit InputRecorder(std::string header = {}, double frame_seconds = 1.0 / 60.0);
    void set_header(std::string header) { header_ = std::move(header); }

    // The engine's input hook, after the devices and the script.
    void capture(const Engine& engine);
    // The script so far, ending with quit after frame `last_frame` (the engine's frame count).
    std::string text(int64_t last_frame) const;

  private:
    void advance_to(int64_t frame);
    static std::string gap_line(int64_t frames, double frame_seconds);
    std::string point(Vec2 pixels, const Input& in) const;

    std::string header_;
    double frame_seconds_;
    std::string body_;
    int64_t at_frame_ = -1;  // the frame the script's next event lands in (-1: none yet)
    Vec2 mouse_{0, 0};       // the pointer as last written
};

}  // namespace pitlane::app
