// What --script and --record add to a run of the game: the script is read and checked before the
// first frame, its runner and the recorder share the engine's input hook, and both make the
// frames last exactly 1/60 s (windowed too, kept to real time by the window), so that a recorded
// session replays frame for frame. Screenshots come from the window, or headless from an
// off-screen renderer made on the first `screenshot` step.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "platform/engine/core/engine.h"

namespace pitlane::app {

// Before the data folder is opened (so that a refused command line changes nothing, the last
// log included): reads and checks the --script against the build list's `scenes`, and looks at
// where --record, --screenshot and the script's screenshots would write. None of them may name
// one of the game's own files in `data_dir`, and --record must be writable. 0, with `script` set
// when there is one; otherwise the exit code, after one line on standard error.
int prepare_session(const Options& options, const std::vector<std::string>& scenes,
                    const std::filesystem::path& data_dir, std::optional<Script>& script);

class WindowBackend;
class ScriptRunner;
class InputRecorder;

class ScriptSession {
  public:
    // `script`: what prepare_session read.
    ScriptSession(Engine& engine, const Options& options, std::optional<Script> script);
    ~ScriptSession();

    // Sets up the script's runner and the recorder on the engine.
    void load();
    // The window, once it is open (screenshots come from it).
    void set_window(WindowBackend* window) { window_ = window; }

    bool has_script() const { return runner_ != nullptr; }
    // Scripts and recordings run on fixed frames; otherwise the measured frame time stands.
    double frame_seconds(double measured) const;
    // Before each frame: false when the run ends here (the script quit, failed, or ran out
    // and no --frames asks for more).
    bool before_frame();
    // After the last frame: writes the recording and gives the exit code.
    int finish();

  private:
    bool screenshot(const std::string& path, std::string& why);

    Engine& engine_;
    const Options& options_;
    std::optional<Script> script_;
    WindowBackend* window_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<InputRecorder> recorder_;
    bool script_over_ = false;
    struct Offscreen;
    std::unique_ptr<Offscreen> offscreen_;
};

}  // namespace pitlane::app
