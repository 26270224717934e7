// The window backend, when this build and this machine have one. Only the app links it.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine/core/engine.h"

namespace pitlane::app {

class WindowBackend : public Backend {
  public:
    // Frame time measured by the window (seconds since the last frame).
    virtual double frame_seconds() = 0;
    // True while the game should not advance (window in the background).
    virtual bool paused() const { return false; }
    // Writes the last presented frame as a PNG; false (with one error line) on failure.
    virtual bool save_screenshot(const std::string& path) = 0;
};

// Opens the window; nullptr with `why` filled when there is no display (or no window support).
std::unique_ptr<WindowBackend> open_window(Engine& engine, const Options& options,
                                           std::string& why);

}  // namespace pitlane::app
