/*
 * Turns the engine's per-frame input state into script lines and joins them into one text.
 * capture() gathers a frame's lines first and asks advance_to() to write the gap before them, so
 * quiet frames add nothing until the next event. body_ and at_frame_ move together: at_frame_ is
 * the frame a line appended to body_ now would land in. Names, texts and numbers go through the
 * helpers of script.h, whose parser reads them back.
 */
#include "app/recorder.h"

#include <cmath>

#include "app/script.h"

namespace pitlane::app {

InputRecorder::InputRecorder(std::string header, double frame_seconds)
    : header_(std::move(header)), frame_seconds_(frame_seconds) {}

// At 60 frames a second, 120 frames give "wait 2" and 90 give "frames 90". A rate that is not a
// whole number always gets `frames`. The test for whole > 0 comes before the remainder, which
// would otherwise divide by zero.
std::string InputRecorder::gap_line(int64_t frames, double frame_seconds) {
    // Whole seconds read better as `wait`; the frame count stays exact either way.
    const double per_second = 1.0 / frame_seconds;
    const int64_t whole = std::llround(per_second);
    if (std::abs(per_second - static_cast<double>(whole)) < 1e-9 && whole > 0 &&
        frames % whole == 0) {
        return "wait " + std::to_string(frames / whole) + "\n";
    }
    return "frames " + std::to_string(frames) + "\n";
}

void InputRecorder::advance_to(int64_t frame) {
    if (frame > at_frame_) body_ += gap_line(frame - at_frame_, frame_seconds_);
    at_frame_ = frame;
}

std::string InputRecorder::point(Vec2 p, const Input& in) const {
    // Fractions from the top left, in doubles and the shortest exact form, so that the same
    // pixels come back on a screen of the same size.
    const double w = in.screen_width(), h = in.screen_height();
    return shortest(static_cast<double>(p.x) / w) + " " +
           shortest((h - static_cast<double>(p.y)) / h);
}

void InputRecorder::capture(const Engine& engine) {
    const Input& in = const_cast<Engine&>(engine).input();
    const int64_t frame = engine.time().frame_count;
    if (at_frame_ < 0) at_frame_ = frame;  // the session's first frame
    std::string events;
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        const Key k = static_cast<Key>(i);
        if (!in.key_down(k) && !in.key_up(k)) continue;
        const std::string name = quote_name(script_key_name(k));
        const std::string down = "key " + name + " down\n", up = "key " + name + " up\n";
        if (in.key_down(k) && in.key_up(k)) {
            // Both in one frame: held now means it was let go first and pressed again.
            events += in.key(k) ? up + down : down + up;
        } else {
            events += in.key_down(k) ? down : up;
        }
    }
    // Compared with the last position written, so a resting pointer adds no line. The move goes
    // ahead of the buttons, so a click lands at the new place.
    if (in.mouse_position() != mouse_) {
        mouse_ = in.mouse_position();
        events += "mouse " + point(mouse_, in) + "\n";
    }
    for (int b = 0; b < 3; ++b) {
        const std::string n = std::to_string(b);
        const std::string down = "mouse-button " + n + " down\n",
                          up = "mouse-button " + n + " up\n";
        if (in.mouse_button_down(b) && in.mouse_button_up(b)) {
            events += in.mouse_button(b) ? up + down : down + up;
        } else if (in.mouse_button_down(b)) {
            events += down;
        } else if (in.mouse_button_up(b)) {
            events += up;
        }
    }
    for (const Touch& t : in.touches()) {
        const char* what = nullptr;
        switch (t.phase) {
            case TouchPhase::Began:
                what = "down";
                break;
            case TouchPhase::Moved:
                what = "move";
                break;
            case TouchPhase::Ended:
                what = "up";
                break;
            case TouchPhase::Canceled:
                what = "cancel";
                break;
            case TouchPhase::Stationary:
                break;
        }
        if (what) {
            events += std::string("touch ") + what + " " + std::to_string(t.finger_id) + " " +
                      point(t.position, in) + "\n";
        }
    }
    const bool typed = !in.input_string().empty();
    // Leaves before advance_to(), so the quiet frame stays in the gap still to be written.
    if (events.empty() && !typed) return;
    advance_to(frame);
    body_ += events;
    if (typed) {
        // `type` takes its frame: what follows it lands in the next one.
        body_ += "type " + escape_free_text(in.input_string()) + "\n";
        at_frame_ = frame + 1;
    }
}

std::string InputRecorder::text(int64_t last_frame) const {
    std::string out = header_ + body_;
    // With nothing captured the count starts at frame 1. With at_frame_ at 10 and last_frame at
    // 129 the gap is 120 frames. The members are left alone, so recording can go on afterwards.
    const int64_t from = at_frame_ < 0 ? 1 : at_frame_;
    if (last_frame + 1 > from) out += gap_line(last_frame + 1 - from, frame_seconds_);
    return out + "quit\n";
}

}  // namespace pitlane::app
