// Plays a parsed script against a running engine. Between two frames, before_frame() runs the
// steps that are due: checks look at the game as the last frame left it, input steps queue what
// the next frame's input holds. In the frame, apply_input() (the engine's input hook, after the
// devices) writes that into the engine's Input the way the SDL backend does: keys pressed and
// released, fingers with their phases and movement, typed text, the mouse. So the game sees the
// same data whether a player or a script plays it.
//
// A failed check or `until` ends the script with one error line in the log
// ("script line 12: expected "1,000 $" in MoneyText, it shows "900 $"") and exit code 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/input/finger.h"
#include "platform/engine/input/input.h"

namespace pitlane::app {

struct RunnerSettings {
    double frame_seconds = 1.0 / 60.0;  // what `wait` and the `until` timeouts count in
    // Writes the current frame as a PNG; false with `why` filled when it cannot. Unset: no
    // screenshots in this run.
    std::function<bool(const std::string& path, std::string& why)> screenshot;
};

class ScriptRunner {
  public:
    enum class Next {
        Frame,  // run one frame, then call before_frame again
        Done,   // the script is over: it ran out, quit, or a check failed
    };

    ScriptRunner(Engine& engine, Script script, RunnerSettings settings = {});

    Next before_frame();
    // The engine's input hook: call it every frame, also after the script is over (it takes
    // back the fingers it put on the screen).
    void apply_input(Engine& engine);

    bool done() const { return done_; }
    bool quit() const { return quit_; }  // a `quit` step ended it
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int exit_code() const { return failed() ? 1 : 0; }

  private:
    // One change to the next frame's input.
    struct Action {
        enum class Kind {
            KeyDown,
            KeyUp,
            Text,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            MouseMove,
            MouseDown,
            MouseUp
        } kind = Kind::KeyDown;
        Key key = Key::None;
        std::string text{};
        int id = 0;         // finger id or mouse button
        Vec2 pixels{0, 0};  // screen pixels from the bottom left
    };
    // A finger of the script's, published each frame as a Touch (the SDL backend's rules).

    void run(const Step& s);
    void start_until(const Step& s);
    bool until_met() const;
    Next next_step();
    void press(const Step& s);
    void tap(const Step& s);
    void slider(const Step& s);
    void touch_and_lift(Vec2 down, Vec2 up, std::function<void()> after);
    void expect_text(const Step& s);
    void expect_key(const Step& s);
    void expect_near(const Step& s);
    void expect_outside(const Step& s);
    void screenshot(const Step& s);
    void fail(const Step& s, const std::string& what);
    void queue(Action a) { queued_.push_back(std::move(a)); }
    int64_t frames_for(double seconds) const;
    int free_finger() const;
    Vec2 from_fractions(double x, double y) const;
    void apply(const Action& a, Input& in);
    void publish(Input& in, double dt);

    Engine& engine_;
    Script script_;
    RunnerSettings settings_;
    size_t next_ = 0;              // the next step to run
    int64_t frames_left_ = 0;      // frames the running step still needs
    std::function<void()> then_;   // what the running step does after them
    const Step* until_ = nullptr;  // an `until` that waits
    int64_t until_frames_ = 0;     // frames it has waited
    // The scene the last frame ran in, and how many frames it has had: a scene that has just
    // switched in has its objects built but not yet their first frame (a panel its manager
    // hides then still stands), so "until NAME" waits for that frame.
    std::string seen_scene_;
    int64_t frames_in_scene_ = 0;
    std::vector<Action> queued_;
    std::vector<Finger> fingers_;
    std::vector<Touch> published_;  // what apply_input put into Input last frame
    int fingers_queued_ = 0;        // touch downs queued and not yet applied
    bool done_ = false;
    bool quit_ = false;
    std::string failure_;
};

}  // namespace pitlane::app
