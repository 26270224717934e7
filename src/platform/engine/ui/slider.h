// Slider: a control holding a value in a range, set by dragging along it.
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/ui_event.h"

namespace pitlane {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
  public:
    UiEvent<float> on_value_changed;
    SliderDirection direction = SliderDirection::LeftToRight;
    // Children the slider keeps in step with its value (fill grows, handle moves); optional.
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;

    std::string type_name() const override { return "Slider"; }

    float value() const { return value_; }
    // Clamped to [min, max] (rounded for whole numbers); listeners run once when it changed.
    void set_value(float v);
    void set_value_without_notify(float v);
    float min_value() const { return min_; }
    float max_value() const { return max_; }
    // Changing the range re-clamps the value (and notifies when that changes it).
    void set_min_value(float v);
    void set_max_value(float v);
    bool whole_numbers() const { return whole_; }
    void set_whole_numbers(bool w);
    float normalized_value() const;
    void set_normalized_value(float t);
    // The value under a point in canvas units (how a drag sets it).
    float value_at(Vec2 canvas_point) const;

  protected:
    void on_enable() override { update_visuals(); }

  private:
    float constrain(float v) const;
    void apply(float v, bool notify);
    void update_visuals();
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

// One line of text the player types while it has focus. Counts are in characters (UTF-8 code

}  // namespace pitlane
