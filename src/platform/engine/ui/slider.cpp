/*
 * Keeps a slider's value legal and its child rectangles in step with it. The setters funnel into
 * apply, which constrains the value, stops if nothing changed, then moves the children and, if
 * asked, notifies listeners. A drag comes in through value_at, which turns a canvas point into a
 * value for set_value.
 */
#include "platform/engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/canvas.h"

namespace pitlane {

float Slider::constrain(float v) const {
    // NaN would pass through std::clamp, and since it equals nothing, apply would take it for a
    // change on each call.
    if (std::isnan(v)) v = min_;
    // The range may run backwards (min 10, max 0), while std::clamp needs lo <= hi.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::apply(float v, bool notify) {
    const float c = constrain(v);
    if (c == value_) return;
    value_ = c;
    // Moved before the listeners run, so they find the children already in place.
    update_visuals();
    if (notify) on_value_changed.invoke(value_);
}

void Slider::set_value(float v) {
    apply(v, true);
}
void Slider::set_value_without_notify(float v) {
    apply(v, false);
}

void Slider::set_min_value(float v) {
    min_ = v;
    apply(value_, true);
}

void Slider::set_max_value(float v) {
    max_ = v;
    apply(value_, true);
}

void Slider::set_whole_numbers(bool w) {
    whole_ = w;
    apply(value_, true);
}

float Slider::normalized_value() const {
    if (max_ == min_) return 0;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::set_normalized_value(float t) {
    set_value(min_ + (max_ - min_) * clamp01(t));
}

float Slider::value_at(Vec2 p) const {
    const Rect r = canvas_rect();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? (r.x_max() - p.x) / r.width : 0;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? (r.y_max() - p.y) / r.height : 0;
            break;
    }
    return constrain(min_ + (max_ - min_) * clamp01(t));
}

void Slider::update_visuals() {
    const float t = normalized_value();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fill_rect.get()) {
        // Reversed, the fill is pinned to the far end: t = 0.25 spans 0.75 to 1.
        fill->anchor_min[axis] = reversed ? 1 - t : 0;
        fill->anchor_max[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handle_rect.get()) {
        handle->anchor_min[axis] = reversed ? 1 - t : t;
        handle->anchor_max[axis] = handle->anchor_min[axis];
    }
}

}  // namespace pitlane
