/*
 * Plays a parsed script against a running engine and turns its touches, keys and mouse moves into
 * engine input. Before a frame, before_frame works through the steps until one needs a frame, or
 * until the script ends or fails, and reports which. Steps that take frames leave their state in
 * frames_left_, then_ (what to do once those frames have run) and until_; the others take effect
 * at once and play goes on. Input steps fill a queue, which apply_input empties into the engine's
 * input, so it has to run after before_frame and before the game code of that frame. A failed
 * check records its message and ends the run.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/engine/core/format.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/core/printable.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane::app {

namespace {

// A text in a failure line: quoted, every control character and backslash written out as the
// script would write it.
std::string shown(std::string_view text) {
    return "\"" + printable_for_dump(text) + "\"";
}

// The shortest digits that read back as the same float, so 0.1f shows as 0.1 and not as the longer
// number its double value would give. to_chars writes no terminating zero, hence the string is cut
// at r.ptr.
std::string float_text(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Compares exactly, floats included: the touches looked for are copies of the ones handed out, so
// an untouched copy matches bit for bit.
bool same_touch(const Touch& a, const Touch& b) {
    return a.finger_id == b.finger_id && a.phase == b.phase && a.position == b.position &&
           a.delta_position == b.delta_position && a.delta_time == b.delta_time;
}

// The objects named `name` that are active, in creation order.
// "Parent/Child" names a child by its parent's name too (a button's caption is "Text").
bool named(const SceneObject& o, std::string_view name) {
    // Splits at the last slash and checks the rest against the parent: "HUD/Pause/Text" needs an
    // object Text under a Pause under a HUD. The first part may itself have parents; it need not
    // be a root. A name with a slash is not compared whole.
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return o.name() == name;
    if (o.name() != name.substr(slash + 1)) return false;
    const Transform* parent = o.transform().parent();
    return parent && named(parent->object(), name.substr(0, slash));
}

// Returns all matches because names may repeat; press, slider and expect_text then pick the first
// one they can use.
std::vector<SceneObject*> active_named(const Engine& engine, std::string_view name) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : engine.all_objects()) {
        if (named(*o, name) && o->active_in_hierarchy()) out.push_back(o);
    }
    return out;
}

}  // namespace

// The steps must stay where they are for the whole run: until_ and the check after a slider drag
// keep pointers into script_.steps. Pending callbacks hold this, so the runner must not be moved
// while one waits.
ScriptRunner::ScriptRunner(Engine& engine, Script script, RunnerSettings settings)
    : engine_(engine), script_(std::move(script)), settings_(std::move(settings)) {}

// Rounds to the nearest whole frame: at 1/60 s a frame, 0.5 s gives 30 frames and 0.005 s gives
// none. A negative time gives 0.
int64_t ScriptRunner::frames_for(double seconds) const {
    return std::max<int64_t>(0, std::llround(seconds / settings_.frame_seconds));
}

// Keeps count of the frames run in the current scene, which until_met relies on. The change of
// scene is looked for before the steps, so that a step sees 0 in a scene that has not run a frame
// yet; the count goes up only when a frame really follows.
ScriptRunner::Next ScriptRunner::before_frame() {
    if (const std::string& scene = engine_.active_scene_name(); scene != seen_scene_) {
        seen_scene_ = scene;
        frames_in_scene_ = 0;
    }
    const Next next = next_step();
    if (next == Next::Frame) ++frames_in_scene_;
    return next;
}

// The order of the tests is the order of a step's life: first its remaining frames, then its
// follow-up, then a running until, and only then the next step. A step that sets none of these
// falls through to the next one within the same call. Once done_ is set, later calls return Done
// at once.
ScriptRunner::Next ScriptRunner::next_step() {
    while (!done_) {
        if (frames_left_ > 0) {
            --frames_left_;
            return Next::Frame;
        }
        if (then_) {
            // Moved out and cleared before the call, since the callback may store a follow-up of
            // its own, as touch_and_lift does. Called in place, it would overwrite the function
            // that is still running, and clearing afterwards would lose the new one.
            auto after = std::move(then_);
            then_ = nullptr;
            after();
            continue;
        }
        if (until_) {
            if (until_met()) {
                until_ = nullptr;
                continue;
            }
            // Reached only after until_met has said no, so the state after the last allowed frame
            // still counts. At 1/60 s a frame, 30 s allows 1800 frames and 1801 looks; with 0 s
            // there is one look and no frame.
            if (until_frames_ >= frames_for(until_->seconds)) {
                // The reference outlives the reset of until_ because the step itself belongs to
                // script_.
                const Step& s = *until_;
                until_ = nullptr;
                const std::string after = " after " + shortest(s.seconds) + " s";
                if (s.kind == StepKind::Until) {
                    fail(s, "no active object named " + s.name + after);
                } else {
                    fail(s, "the active scene is " + engine_.active_scene_name() + after +
                                ", not " + s.name);
                }
                break;
            }
            ++until_frames_;
            return Next::Frame;
        }
        if (next_ >= script_.steps.size()) {
            done_ = true;
            break;
        }
        run(script_.steps[next_++]);
    }
    return Next::Done;
}

// Records the failure and stops the loop in next_step, but does not leave the calling method: a
// step with more work to do must return after it.
void ScriptRunner::fail(const Step& s, const std::string& what) {
    failure_ = "script line " + std::to_string(s.line) + ": " + what;
    log_error(failure_);
    done_ = true;
}

// Starts a step and returns without waiting. What needs frames is left in frames_left_, then_ or
// until_ for next_step to work off.
void ScriptRunner::run(const Step& s) {
    switch (s.kind) {
        case StepKind::Wait:
            frames_left_ = frames_for(s.seconds);
            break;
        case StepKind::Frames:
            frames_left_ = s.count;
            break;
        case StepKind::Until:
        case StepKind::UntilScene:
            start_until(s);
            break;
        case StepKind::Press:
            press(s);
            break;
        case StepKind::Tap:
            tap(s);
            break;
        case StepKind::KeyDown:
            queue({.kind = Action::Kind::KeyDown, .key = s.key});
            break;
        case StepKind::KeyUp:
            queue({.kind = Action::Kind::KeyUp, .key = s.key});
            break;
        // The key goes down before the first held frame, and the release is queued after the last
        // one, so it arrives with the next frame that runs. If the time rounds to no frames, both
        // reach that same frame.
        case StepKind::Hold: {
            queue({.kind = Action::Kind::KeyDown, .key = s.key});
            frames_left_ = frames_for(s.seconds);
            const Key key = s.key;
            then_ = [this, key] { queue({.kind = Action::Kind::KeyUp, .key = key}); };
            break;
        }
        case StepKind::Type:
            queue({.kind = Action::Kind::Text, .text = s.text});
            frames_left_ = 1;  // the frame that takes the text
            break;
        case StepKind::Slider:
            slider(s);
            break;
        case StepKind::ExpectText:
            expect_text(s);
            break;
        case StepKind::ExpectActive:
            if (active_named(engine_, s.name).empty()) {
                // Looks through the inactive objects as well, to tell a hidden object from a name
                // that does not exist.
                bool exists = false;
                for (SceneObject* o : engine_.all_objects()) exists |= named(*o, s.name);
                fail(s, exists ? s.name + " is not active" : "no object named " + s.name);
            }
            break;
        case StepKind::ExpectInactive:
            if (!active_named(engine_, s.name).empty()) fail(s, s.name + " is active");
            break;
        case StepKind::ExpectScene:
            if (engine_.active_scene_name() != s.name) {
                fail(s, "the active scene is " + engine_.active_scene_name() + ", not " + s.name);
            }
            break;
        case StepKind::ExpectKey:
            expect_key(s);
            break;
        case StepKind::ExpectNear:
            expect_near(s);
            break;
        case StepKind::Screenshot:
            screenshot(s);
            break;
        case StepKind::Quit:
            // Sets this end apart from running out of steps, where only done_ is set.
            quit_ = true;
            done_ = true;
            break;
        case StepKind::TouchDown:
        case StepKind::TouchMove:
        case StepKind::TouchUp:
        case StepKind::TouchCancel: {
            const auto kind = s.kind == StepKind::TouchDown   ? Action::Kind::TouchDown
                              : s.kind == StepKind::TouchMove ? Action::Kind::TouchMove
                              : s.kind == StepKind::TouchUp   ? Action::Kind::TouchUp
                                                              : Action::Kind::TouchCancel;
            queue({.kind = kind,
                   .id = static_cast<int>(s.count),
                   .pixels = from_fractions(s.x, s.y)});
            break;
        }
        case StepKind::MouseMove:
            queue({.kind = Action::Kind::MouseMove, .pixels = from_fractions(s.x, s.y)});
            break;
        case StepKind::MouseButtonDown:
        case StepKind::MouseButtonUp:
            queue({.kind = s.kind == StepKind::MouseButtonDown ? Action::Kind::MouseDown
                                                               : Action::Kind::MouseUp,
                   .id = static_cast<int>(s.count)});
            break;
    }
}

// Keeps a pointer, not a copy, so s has to be an element of script_.steps.
void ScriptRunner::start_until(const Step& s) {
    until_ = &s;
    until_frames_ = 0;
}

// Needs until_ to be set. An object counts only once its scene has run a frame, so an until right
// after a scene change lets at least one frame pass, even if the object is there already. A scene
// name counts at once.
bool ScriptRunner::until_met() const {
    if (until_->kind == StepKind::Until) {
        return frames_in_scene_ > 0 && engine_.find(until_->name) != nullptr;
    }
    return engine_.active_scene_name() == until_->name;
}

// Script fractions run down from the top, while screen pixels here run up from the bottom, so y is
// turned over: 0.25 0.1 on a 1920 by 1080 screen becomes 480, 972.
Vec2 ScriptRunner::from_fractions(double x, double y) const {
    const Input& in = engine_.input();
    const double w = in.screen_width(), h = in.screen_height();
    return {static_cast<float>(x * w), static_cast<float>((1.0 - y) * h)};
}

int ScriptRunner::free_finger() const {
    // The lowest number no finger uses, as a phone numbers its fingers.
    auto used = [&](int id) {
        for (const Finger& f : fingers_) {
            if (f.id == id) return true;
        }
        // A touch down step just before this one has not reached fingers_ yet. Without this look
        // the tap would take the same number, and apply would drop its touch as a finger already
        // down.
        for (const Action& a : queued_) {
            if (a.kind == Action::Kind::TouchDown && a.id == id) return true;
        }
        // Also keeps clear of touches that did not come from the script.
        for (const Touch& t : engine_.input().touches()) {
            if (t.finger_id == id) return true;
        }
        return false;
    };
    int id = 0;
    while (used(id)) ++id;
    return id;
}

// Spreads a touch over two frames: the finger is down for the first, lifts for the second, and
// after (which may be empty) runs when both are over, before the next step. The number is picked
// once and captured, so that the same finger lifts.
void ScriptRunner::touch_and_lift(Vec2 down, Vec2 up, std::function<void()> after) {
    const int id = free_finger();
    queue({.kind = Action::Kind::TouchDown, .id = id, .pixels = down});
    frames_left_ = 1;
    then_ = [this, id, up, after = std::move(after)] {
        queue({.kind = Action::Kind::TouchUp, .id = id, .pixels = up});
        frames_left_ = 1;
        then_ = after;
    };
}

void ScriptRunner::press(const Step& s) {
    // A button, or an input field: the finger's touch gives it the keyboard.
    Selectable* target = nullptr;
    // Only for the message: tells a button that is there but not interactable from a missing one.
    bool seen = false;
    for (SceneObject* o : active_named(engine_, s.name)) {
        for (Selectable* c : o->get_all<Selectable>()) {
            if (!dynamic_cast<Button*>(c) && !dynamic_cast<InputField*>(c)) continue;
            seen = true;
            if (!target && c->is_interactable()) target = c;
        }
    }
    if (!target) {
        fail(s, seen ? "button " + s.name + " is not interactable"
                     : "no active button named " + s.name);
        return;
    }
    UiService& ui = engine_.service<UiService>();
    const Vec2 centre = ui.canvas_to_screen(target->canvas_rect().center());
    // The touch goes through the normal input path, so whatever lies on top would get it. Checking
    // first gives a failure that names the cover instead of a press that does nothing.
    if (ui.selectable_at(centre) != target) {
        Component* over = ui.raycast(centre);
        fail(s, "button " + s.name + " is covered at its centre" +
                    (over ? " by " + over->object().name()
                          : std::string(" (nothing takes a touch there)")));
        return;
    }
    touch_and_lift(centre, centre, nullptr);
}

void ScriptRunner::tap(const Step& s) {
    const Vec2 p = from_fractions(s.x, s.y);
    touch_and_lift(p, p, nullptr);
}

// Works out a drag that leaves the slider at the wanted value, plays it with touch_and_lift, and
// compares the value once the finger has lifted.
void ScriptRunner::slider(const Step& s) {
    Slider* slider = nullptr;
    for (SceneObject* o : active_named(engine_, s.name)) {
        for (Slider* sl : o->get_all<Slider>()) {
            if (!slider && sl->is_interactable()) slider = sl;
        }
    }
    if (!slider) {
        fail(s, "no active, interactable slider named " + s.name);
        return;
    }
    // The minimum may be the larger of the two, so the bounds are sorted for the range check; the
    // signed range below keeps the slider's own direction.
    const float lo = std::min(slider->min_value(), slider->max_value());
    const float hi = std::max(slider->min_value(), slider->max_value());
    const float target = static_cast<float>(s.x);
    if (target < lo || target > hi) {
        fail(s, "slider " + s.name + " runs from " + float_text(lo) + " to " + float_text(hi) +
                    ", not to " + shortest(s.x));
        return;
    }
    // Where along the track the value sits, and which way the value grows on the screen.
    UiService& ui = engine_.service<UiService>();
    const Rect r = slider->canvas_rect();
    const float range = slider->max_value() - slider->min_value();
    // The share of the way from the minimum to the maximum: 2.5 on a slider from 0 to 10 gives
    // 0.25, and on one from 10 to 0 gives 0.75. A slider without a range gives 0 instead of a
    // division by zero.
    const float t = range != 0 ? (target - slider->min_value()) / range : 0;
    // start is the end of the track where the minimum sits, and along leads from there to the
    // maximum. From right to left, start is therefore the right edge and along points left.
    Vec2 along{0, 0};
    Vec2 start{0, 0};
    switch (slider->direction) {
        case SliderDirection::LeftToRight:
            along = {r.width, 0}, start = {r.x, r.center().y};
            break;
        case SliderDirection::RightToLeft:
            along = {-r.width, 0}, start = {r.x_max(), r.center().y};
            break;
        case SliderDirection::BottomToTop:
            along = {0, r.height}, start = {r.center().x, r.y};
            break;
        case SliderDirection::TopToBottom:
            along = {0, -r.height}, start = {r.center().x, r.y_max()};
            break;
    }
    // The finger goes down inside the track and lifts where the value is exactly the target:
    // past the end for the two ends, else nudged by the smallest steps until it reads true.
    const float inside_t = std::clamp(t, 0.01f, 0.99f);
    // Held 1 % inside either end, so that the touch lands on the slider: on a track 200 wide, the
    // value at the very start is touched 2 units in.
    const Vec2 down = ui.canvas_to_screen(start + along * inside_t);
    Vec2 up = ui.canvas_to_screen(start + along * (t <= 0 ? -0.05f : t >= 1 ? 1.05f : t));
    const bool horizontal = along.y == 0;
    // A reference into up: the loop below moves the finger along the track and leaves the other
    // coordinate alone.
    float& coord = horizontal ? up.x : up.y;
    const float grows = horizontal ? along.x : along.y;
    // Each round moves the finger by one representable float. The bound ends the search where no
    // position gives exactly the target; the check after the drag allows for the small rest.
    for (int i = 0; i < 256; ++i) {
        const float v = slider->value_at(ui.screen_to_canvas(up));
        if (v == target) break;
        // True when the value has to move towards the maximum end. With a range from 10 to 0, a
        // value that is too small must go back towards the minimum, so both signs take part; the
        // sign of grows then turns this into up or down on the screen axis.
        const bool forward = (v < target) == (range > 0);
        coord = std::nextafter(coord, (forward == (grows > 0)) ? HUGE_VALF : -HUGE_VALF);
    }
    // Only the point where the finger goes down is tested, as the lift may lie off the track on
    // purpose.
    if (ui.selectable_at(down) != slider) {
        fail(s, "slider " + s.name + " is covered where the finger goes down");
        return;
    }
    // The check runs two frames later, when the game may have destroyed the slider. A Ref notices
    // that, and a slider that is gone passes the check.
    const Ref<Slider> ref(slider);
    const Step* step = &s;
    touch_and_lift(down, up, [this, ref, step, target] {
        const float v = ref ? ref->value() : target;
        // The tolerance grows with the target but not below 1e-6: about 0.001 at 1000, and 1e-6 at
        // 0.5.
        if (std::abs(v - target) > 1e-6f * std::max(1.0f, std::abs(target))) {
            fail(*step, "slider " + step->name + " stopped at " + float_text(v) + ", not at " +
                            shortest(step->x));
        }
    });
}

void ScriptRunner::expect_near(const Step& s) {
    SceneObject* o = engine_.find(s.name);
    if (!o) {
        fail(s, "no active object named " + s.name);
        return;
    }
    const Vec3 p = o->transform().position();
    const double d = glm::distance(p, s.at);
    // A distance equal to the limit still passes.
    if (d > s.within_m) {
        char buf[160];
        // snprintf cuts a message that is too long for the buffer, which matters for very large
        // coordinates.
        std::snprintf(buf, sizeof buf, " is at %.1f %.1f %.1f, %.1f m from %.1f %.1f %.1f", p.x,
                      p.y, p.z, d, s.at.x, s.at.y, s.at.z);
        fail(s, s.name + buf);
    }
}

void ScriptRunner::expect_text(const Step& s) {
    // Optional, so that a text that is found but empty differs from no text at all.
    std::optional<std::string> text;
    // Takes the first object with an enabled text of one of the three kinds. Objects of the same
    // name without one are passed over, and a disabled Text does not hide another kind on the same
    // object.
    for (SceneObject* o : active_named(engine_, s.name)) {
        if (Text* t = o->get<Text>(); t && t->enabled()) {
            text = t->plain_text();
        } else if (WorldText* w = o->get<WorldText>(); w && w->enabled()) {
            // Markup is removed, so the script's text is compared without the tags.
            text = w->rich_text ? strip_rich_text(w->text) : w->text;
        } else if (InputField* f = o->get<InputField>(); f && f->enabled()) {
            text = f->text();
        }
        if (text) break;
    }
    if (!text) {
        fail(s, "no active text named " + s.name);
    } else if (*text != s.text) {
        fail(s, "expected " + shown(s.text) + " in " + s.name + ", it shows " + shown(*text));
    }
}

void ScriptRunner::expect_key(const Step& s) {
    const PrefsStore& prefs = engine_.prefs();
    const std::string head = "expected saved key " + s.name + " to hold " + shown(s.text);
    // Asked first, since the reads below would only give defaults for a key that is not there.
    if (!prefs.has_key(s.name)) {
        fail(s, head + ", it is not saved");
        return;
    }
    // A key read as another kind than its own gives the default, so two defaults tell the kind.
    const bool is_int = prefs.get_int(s.name, 0) == prefs.get_int(s.name, 1);
    // For a key saved as a string, both pairs of reads come back as 0 and 1, so neither flag is
    // set and the string branch runs; a saved int 7 reads as 7 twice.
    const bool is_float = !is_int && prefs.get_float(s.name, 0) == prefs.get_float(s.name, 1);
    if (is_int) {
        const int32_t held = prefs.get_int(s.name);
        const auto want = format::parse_int(s.text);
        // Expected text that is not a number counts as a mismatch, not as a fault in the script.
        if (!want || *want != held) fail(s, head + ", it holds the int " + std::to_string(held));
    } else if (is_float) {
        const float held = prefs.get_float(s.name);
        const auto want = format::parse_double(s.text);
        // Narrowed to float before comparing: 0.1 read as a double differs from the float 0.1 that
        // was saved, and would not match.
        if (!want || static_cast<float>(*want) != held) {
            fail(s, head + ", it holds the float " + float_text(held));
        }
    } else {
        const std::string held = prefs.get_string(s.name);
        if (held != s.text) fail(s, head + ", it holds the string " + shown(held));
    }
}

void ScriptRunner::screenshot(const Step& s) {
    // The reason shown when no screenshot function is set; one that is set gets why for a reason
    // of its own.
    std::string why = "this run cannot take screenshots";
    if (!settings_.screenshot || !settings_.screenshot(s.name, why)) {
        fail(s, "no screenshot " + s.name + ": " + why);
    }
}

// ---------------------------------------------------------------------------------------------
// Input

void ScriptRunner::apply_input(Engine& engine) {
    Input& in = engine.input();
    // published_ counts here too: after the last finger has lifted, its final touch still has to
    // be taken back in the next frame.
    if (published_.empty() && fingers_.empty() && queued_.empty()) return;
    std::vector<Touch> touches = in.touches();
    // Without a device backend last frame's touches are still there: take ours back.
    for (const Touch& mine : published_) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [&](const Touch& t) { return same_touch(t, mine); });
        // Removes one entry for each touch of ours, so touches of a real device stay. Where a
        // backend has already rebuilt the list, nothing matches and nothing is removed.
        if (it != touches.end()) touches.erase(it);
    }
    // Applied in script order, as a down, a move and an up queued for the same frame depend on
    // each other.
    for (const Action& a : queued_) apply(a, in);
    queued_.clear();
    // Must come before publish, which adds this frame's touches to the list; the other way round
    // they would be overwritten.
    in.set_touches(std::move(touches));
    publish(in, engine.time().unscaled_delta_time);
}

void ScriptRunner::apply(const Action& a, Input& in) {
    // Finds only a finger that is still down. After touch up 0 and touch down 0 before the same
    // frame, the second step makes a new entry and does not revive the lifted one.
    auto finger = [&](int id) -> Finger* {
        for (Finger& f : fingers_) {
            if (f.id == id && !f.ending) return &f;
        }
        return nullptr;
    };
    switch (a.kind) {
        case Action::Kind::KeyDown:
            in.press_key(a.key);
            break;
        case Action::Kind::KeyUp:
            in.release_key(a.key);
            break;
        case Action::Kind::Text:
            in.add_text(a.text);
            break;
        case Action::Kind::TouchDown:
            // A second down for a finger already down is ignored. In the same way, a move, up or
            // cancel for a finger that is not down does nothing.
            if (!finger(a.id))
                fingers_.push_back({.id = a.id, .position = a.pixels, .reported = a.pixels});
            break;
        case Action::Kind::TouchMove:
            if (Finger* f = finger(a.id)) f->position = a.pixels;
            break;
        case Action::Kind::TouchUp:
        case Action::Kind::TouchCancel:
            if (Finger* f = finger(a.id)) {
                f->position = a.pixels;
                // Only marked here: the finger has to stay in the list until publish has reported
                // its end to the game.
                f->ending = true;
                f->canceled = a.kind == Action::Kind::TouchCancel;
            }
            break;
        case Action::Kind::MouseMove:
            in.set_mouse_position(a.pixels);
            break;
        case Action::Kind::MouseDown:
        case Action::Kind::MouseUp:
            in.set_mouse_button(a.id, a.kind == Action::Kind::MouseDown);
            break;
    }
}

// Hands out one touch for each finger and keeps a copy in published_, by which the next
// apply_input recognises and removes it.
void ScriptRunner::publish(Input& in, double dt) {
    // The same phases and movement the SDL backend reports for a finger.
    published_.clear();
    for (Finger& f : fingers_) {
        const Touch t = f.publish(dt);
        in.add_touch(t);
        published_.push_back(t);
    }
    // A negative id after Finger::publish marks a finger that is finished. They are removed after
    // the loop, because erasing within it would upset the iteration.
    std::erase_if(fingers_, [](const Finger& f) { return f.id < 0; });
}

}  // namespace pitlane::app
