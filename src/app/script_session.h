// What --script and --record add to a run of the game: the script is read and checked before the
// first frame, its runner and the recorder share the engine's input hook, and both make the
// frames last exactly 1/60 s (windowed too, kept to real time by the window), so that a recorded
// session replays frame for frame. Screenshots come from the window, or headless from an
// off-screen renderer made on the first `screenshot` step.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine/core/engine.h"

namespace pitlane::app {

class WindowBackend;
class ScriptRunner;
class InputRecorder;

class ScriptSession {
  public:
    ScriptSession(Engine& engine, const Options& options);
    ~ScriptSession();

    // Reads and checks the script (after the scenes are registered). False, with the one line
    // naming the file, line and problem on standard error, when it is refused: exit code 2.
    bool load();
    // The window, once it is open (screenshots come from it).
    void set_window(WindowBackend* window) { window_ = window; }

    bool has_script() const { return runner_ != nullptr; }
    // Scripts and recordings run on fixed frames; otherwise the measured frame time stands.
    double frame_seconds(double measured) const;
    // True when frames are fixed (a script or a recording): a window then keeps them to real
    // time itself, whatever frame rate the scene asks for.
    bool fixed_frames() const { return runner_ || recorder_; }
    // Before each frame: false when the run ends here (the script quit, failed, or ran out
    // and no --frames asks for more).
    bool before_frame();
    // After the last frame: writes the recording and gives the exit code.
    int finish();

  private:
    bool screenshot(const std::string& path, std::string& why);

    Engine& engine_;
    const Options& options_;
    WindowBackend* window_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<InputRecorder> recorder_;
    bool script_over_ = false;
    struct Offscreen;
    std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace pitlane::app
