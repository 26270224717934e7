/*
 * Carries a scripted or recorded run from the command line to its exit code. prepare_session
 * checks the script and the output paths before a session exists; load then moves the script into
 * a runner and joins runner and recorder in one engine input hook. Before a frame, before_frame
 * lets the runner do its due steps; in the frame the hook applies their input and captures it.
 * finish writes the recording and turns the runner's result into the exit code.
 */
#include "app/script_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/data_folder.h"
#include "app/recorder.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/window.h"
#include "platform/engine/core/log.h"

#if defined(PITLANE_HAVE_GL)
#include "platform/gl/offscreen_context.h"
#include "platform/gl/renderer.h"
#endif

namespace pitlane::app {

namespace {

namespace fs = std::filesystem;

constexpr double kFixedFrame_s = 1.0 / 60.0;

// On false, `why` is a fragment that the caller puts after the file name and a colon. Standard
// input ("-") is read to its end and does not fail here.
bool read_all(const std::string& file, std::string& out, std::string& why) {
    if (file == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::error_code ec;
    // On POSIX systems a folder can open as a stream and fail only on reading, so it is turned
    // away first.
    if (fs::is_directory(file, ec)) {
        why = "is a folder, not a script";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read it";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Hands `code` back so that a caller can print and return in one statement: 2 for a refused script
// or path, 1 for a recording that cannot be written.
int refuse(int code, const std::string& line) {
    std::fprintf(stderr, "%s\n", printable(line).c_str());
    return code;
}

// Why `file` cannot take a recording; empty when it can. Creates nothing.
std::string unwritable(const fs::path& file) {
    std::error_code ec;
    // A bare name such as run.txt has an empty parent path; made absolute, its parent is the
    // working folder, which the folder checks below need.
    const fs::path absolute = fs::absolute(file, ec);
    const fs::file_status st = fs::status(absolute, ec);
    if (fs::exists(st)) {
        if (!fs::is_regular_file(st)) return "it is not a regular file";
        if (::access(absolute.c_str(), W_OK) != 0) return std::strerror(errno);
        return "";
    }
    const fs::path folder = absolute.parent_path();
    if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    if (::access(folder.c_str(), W_OK) != 0)
        return "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) +
               ")";
    return "";
}

}  // namespace

// `script` can already be set when a later check of --screenshot or --record refuses, so go by the
// return code.
int prepare_session(const Options& options, const std::vector<std::string>& scenes,
                    const fs::path& data_dir, std::optional<Script>& script) {
    const auto own = [&](const std::string& target, const std::string& what) {
        return is_own_file(data_dir, target)
                   ? what + " " + target + " is one of the game's own files; choose another name"
                   : std::string();
    };
    if (options.script) {
        const std::string& file = *options.script;
        std::string text, why;
        if (!read_all(file, text, why)) return refuse(2, file + ": " + why);
        ParseOutcome parsed = parse_script(text, file);
        // A failed parse keeps its own error, so the test below covers both kinds. The loop after
        // it relies on parse_script giving an error whenever it gives no script.
        if (parsed.script) parsed.error = check_scene_names(*parsed.script, scenes);
        if (!parsed.error.empty()) return refuse(2, parsed.error);
        for (const Step& step : parsed.script->steps) {
            if (step.kind != StepKind::Screenshot) continue;
            if (const std::string why = own(step.name, "the screenshot"); !why.empty())
                return refuse(2, file + ":" + std::to_string(step.line) + ": " + why);
        }
        script = std::move(parsed.script);
    }
    if (options.screenshot) {
        if (const std::string why = own(*options.screenshot, "--screenshot"); !why.empty())
            return refuse(2, why);
    }
    if (options.record) {
        if (const std::string why = own(*options.record, "--record"); !why.empty())
            return refuse(2, why);
        if (const std::string why = unwritable(*options.record); !why.empty())
            return refuse(1, "Cannot write the recording " + *options.record + ": " + why);
    }
    return 0;
}

#if defined(PITLANE_HAVE_GL)
// Keep the context declared first: members are destroyed in reverse order, so the renderer goes
// while its context still exists.
struct ScriptSession::Offscreen {
    std::unique_ptr<gl::OffscreenContext> context;
    std::unique_ptr<gl::Renderer> renderer;
};
#else
// Still a complete type, which the unique_ptr needs to destroy it.
struct ScriptSession::Offscreen {};
#endif

// Keeps references to the engine and the options, so both must outlive the session.
ScriptSession::ScriptSession(Engine& engine, const Options& options, std::optional<Script> script)
    : engine_(engine), options_(options), script_(std::move(script)) {}

ScriptSession::~ScriptSession() {
    // The hook captures `this`, so it must be gone before the members are. A session that
    // installed none leaves the engine's hook alone.
    if (runner_ || recorder_) engine_.set_input_script(nullptr);
}

void ScriptSession::load() {
    if (script_) {
        RunnerSettings settings;
        settings.frame_seconds = kFixedFrame_s;
        // Looks at window_ only when a step asks for a picture, so set_window may come after load.
        settings.screenshot = [this](const std::string& path, std::string& why) {
            return screenshot(path, why);
        };
        runner_ = std::make_unique<ScriptRunner>(engine_, std::move(*script_), settings);
        // A moved-from optional still counts as holding a value; the reset marks the script as
        // handed over.
        script_.reset();
    }
    if (options_.record) {
        recorder_ = std::make_unique<InputRecorder>(std::string(), kFixedFrame_s);
    }
    if (runner_ || recorder_) {
        engine_.set_input_script([this](Engine& e) {
            // The runner goes first, so that the recorder captures the input the script has just
            // written.
            if (runner_) runner_->apply_input(e);
            if (recorder_) recorder_->capture(e);
        });
    }
}

// With a script or recorder a frame that took 0.05 s still counts as 1/60 s.
double ScriptSession::frame_seconds(double measured) const {
    return runner_ || recorder_ ? kFixedFrame_s : measured;
}

bool ScriptSession::before_frame() {
    if (!runner_ || script_over_) return true;
    if (runner_->before_frame() == ScriptRunner::Next::Frame) return true;
    script_over_ = true;
    // A script that runs out after 100 frames under --frames 300 lets the run go on; a quit or a
    // failed check ends it regardless. False comes only once, since later calls return at the top,
    // so the caller must stop at it.
    return !runner_->quit() && !runner_->failed() && options_.frames.has_value();
}

bool ScriptSession::screenshot(const std::string& path, std::string& why) {
    if (window_) {
        if (window_->save_screenshot(path)) return true;
        why = "the window's frame could not be written";
        return false;
    }
#if defined(PITLANE_HAVE_GL)
    if (!offscreen_) {
        // Built aside and kept only when both parts exist, so after a failure the next screenshot
        // step starts afresh.
        auto made = std::make_unique<Offscreen>();
        made->context = gl::OffscreenContext::create(why);
        if (!made->context) return false;
        made->renderer = gl::Renderer::create(gl::OffscreenContext::lookup(), why);
        if (!made->renderer) return false;
        offscreen_ = std::move(made);
    }
    offscreen_->context->make_current();
    // The game as the last frame left it, drawn at the screen size the game lays itself out for.
    const Input& in = engine_.input();
    offscreen_->renderer->render_scene(engine_, in.screen_width(), in.screen_height());
    offscreen_->renderer->render_overlay(engine_);
    if (offscreen_->renderer->save_png(path)) return true;
    why = "the PNG could not be written";
    return false;
#else
    (void)path;
    why = "this build draws nothing without a window";
    return false;
#endif
}

int ScriptSession::finish() {
    // A failed script gives 1 here, but its recording is still written below.
    int code = runner_ ? runner_->exit_code() : 0;
    if (recorder_) {
        const Input& in = engine_.input();
        // Becomes comment lines with the command to replay and, for example, "# seed 7, screen
        // 1280x720, 1/60 s frames". The size is the one in force at the end of the run.
        std::string header = "# Recorded by pitlane " PITLANE_VERSION
                             ". Replay with:\n#   pitlane --seed " +
                             std::to_string(options_.seed);
        if (options_.scene) header += " --scene " + *options_.scene;
        if (options_.autopilot) header += " --autopilot " + shortest(*options_.autopilot);
        header += " --script " + *options_.record + "\n# seed " + std::to_string(options_.seed) +
                  ", screen " + std::to_string(in.screen_width()) + "x" +
                  std::to_string(in.screen_height()) + ", 1/60 s frames\n";
        recorder_->set_header(std::move(header));
        std::ofstream out(*options_.record, std::ios::binary | std::ios::trunc);
        out << recorder_->text(engine_.time().frame_count);
        // Closing flushes the buffer, so a full disk shows in the stream's state before the test
        // below.
        out.close();
        if (!out) {
            log_error("Cannot write the recording " + *options_.record);
            code = 1;
        } else {
            // Not a log line: the replay's log must come out the same as this session's.
            std::printf("Recorded %lld frames to %s\n",
                        static_cast<long long>(engine_.time().frame_count),
                        printable(*options_.record).c_str());
        }
    }
    if (offscreen_) offscreen_.reset();
    return code;
}

}  // namespace pitlane::app
