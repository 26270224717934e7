/*
 * Runs immediate-mode controls: each call reads the pointer, settles the interaction on the spot
 * and appends a draw command. A control is known by its call number within the frame, and
 * active_control_ keeps the number of the grabbed one from frame to frame. frame_begin() must
 * therefore run before a frame's first control, to restart the numbering and empty the command
 * list. OverlayLayout only hands out rectangles down a column and forwards the calls.
 */
#include "platform/engine/ui/overlay.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"

namespace pitlane {

namespace {

// Top-left rectangles hold a point when x in [x, x + w) and y in [y, y + h).
bool holds(const Rect& r, Vec2 p) {
    // The far edges are left out, so a point on the border between two touching rectangles belongs
    // to just one of them.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

Vec2 Overlay::pointer() const {
    const Input& in = engine_.input();
    const Vec2 p = in.touch_count() > 0 ? in.touch(0).position : in.mouse_position();
    // Flips y to a top-left origin: on a screen 1080 high, an input y of 1000 becomes 80.
    return {p.x, static_cast<float>(in.screen_height()) - p.y};
}

bool Overlay::pointer_down() const {
    const Input& in = engine_.input();
    if (in.touch_count() > 0) return in.touch(0).phase == TouchPhase::Began;
    return in.mouse_button_down(0);
}

bool Overlay::pointer_held() const {
    const Input& in = engine_.input();
    if (in.touch_count() > 0) {
        const TouchPhase ph = in.touch(0).phase;
        // A cancelled touch counts as neither held nor up, so frame_begin() drops the grab and no
        // button reports a click.
        return ph != TouchPhase::Ended && ph != TouchPhase::Canceled;
    }
    return in.mouse_button(0);
}

bool Overlay::pointer_up() const {
    const Input& in = engine_.input();
    if (in.touch_count() > 0) return in.touch(0).phase == TouchPhase::Ended;
    return in.mouse_button_up(0);
}

void Overlay::label(const Rect& r, std::string_view text, const OverlayStyle& style) {
    commands_.push_back({OverlayCommandKind::Label, r, std::string(text), style, 0, false});
}

void Overlay::box(const Rect& r, std::string_view text, const OverlayStyle& style) {
    commands_.push_back({OverlayCommandKind::Box, r, std::string(text), style, 0, false});
}

bool Overlay::button(const Rect& r, std::string_view text) {
    // Only buttons and sliders take a number, so adding a label or box does not shift the grabbed
    // control.
    const int id = next_id();
    const Vec2 p = pointer();
    bool clicked = false;
    if (pointer_down() && holds(r, p)) active_control_ = id;
    if (active_control_ == id && pointer_up()) {
        // Letting go outside the rectangle still ends the grab, but is no click.
        clicked = holds(r, p);
        active_control_ = 0;
    }
    commands_.push_back(
        {OverlayCommandKind::Button, r, std::string(text), box_style(), 0, active_control_ == id});
    return clicked;
}

float Overlay::slider(OverlayCommandKind kind, const Rect& r, float value, float start_value,
                      float end_value) {
    const int id = next_id();
    const Vec2 p = pointer();
    const bool vertical = kind == OverlayCommandKind::VerticalSlider;
    if (pointer_down() && holds(r, p)) active_control_ = id;
    if (active_control_ == id) {
        // The pointer's share of the track, 0 when the track has no length. On a vertical track at
        // y = 10 with height 100, a pointer at 35 gives 0.25; with ends 1 and 0 the value becomes
        // 0.75.
        const float along = vertical ? (r.height > 0 ? (p.y - r.y) / r.height : 0)
                                     : (r.width > 0 ? (p.x - r.x) / r.width : 0);
        value = start_value + (end_value - start_value) * clamp01(along);
        // Checked after the value is set, so the release position still counts.
        if (!pointer_held()) active_control_ = 0;
    }
    // The ends may run downwards, such as 1 at the top and 0 at the bottom, while std::clamp needs
    // its bounds in order.
    const float lo = std::min(start_value, end_value), hi = std::max(start_value, end_value);
    value = std::clamp(value, lo, hi);
    const float thumb =
        end_value != start_value ? (value - start_value) / (end_value - start_value) : 0;
    commands_.push_back({kind, r, {}, {}, thumb, active_control_ == id});
    return value;
}

float Overlay::vertical_slider(const Rect& r, float value, float top_value, float bottom_value) {
    return slider(OverlayCommandKind::VerticalSlider, r, value, top_value, bottom_value);
}

float Overlay::horizontal_slider(const Rect& r, float value, float left_value, float right_value) {
    return slider(OverlayCommandKind::HorizontalSlider, r, value, left_value, right_value);
}

void Overlay::frame_begin(Engine&) {
    commands_.clear();
    control_counter_ = 0;
    // A grab outlives the frame only while the pointer stays down.
    if (!pointer_held() && !pointer_up()) active_control_ = 0;
}

// Moves the cursor down as a side effect, so each call claims a new row: with the default area,
// line height and spacing, rows start at y = 10, 36 and 62.
Rect OverlayLayout::next(float height) {
    const Rect r{area_.x, y_, area_.width, height};
    y_ += height + spacing;
    return r;
}

void OverlayLayout::label(std::string_view text, const OverlayStyle& style) {
    overlay_.label(next(line_height), text, style);
}

void OverlayLayout::box(std::string_view text) {
    overlay_.box(next(line_height), text);
}

bool OverlayLayout::button(std::string_view text) {
    return overlay_.button(next(line_height), text);
}

float OverlayLayout::vertical_slider(float value, float top_value, float bottom_value,
                                     float height) {
    // A vertical track is narrow; it sits at the left of the column.
    Rect r = next(height);
    // Narrows both the drawn track and the area that can be grabbed; the row's height is already
    // claimed.
    r.width = std::min(r.width, 16.0f);
    return overlay_.vertical_slider(r, value, top_value, bottom_value);
}

float OverlayLayout::horizontal_slider(float value, float left_value, float right_value) {
    // Uses a fixed height of 16 in place of line_height.
    return overlay_.horizontal_slider(next(16), value, left_value, right_value);
}

}  // namespace pitlane
