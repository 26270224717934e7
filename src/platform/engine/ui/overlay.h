// The immediate-mode overlay: components call it from on_overlay to draw labels, boxes and
// simple controls on top of everything. Each call records a draw command for this frame (the
// renderer draws the list in present) and answers pointer interaction at once, headless too.
//
// Overlay rectangles are screen pixels with the origin at the TOP left and y growing down, as
// such debug overlays are usually written; the pointer is converted from Input's bottom-left
// pixels. Controls are told apart by the order they are called in each frame, so a control that
// is grabbed keeps following the pointer as long as the calls come in the same order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"
#include "platform/engine/ui/text.h"

namespace pitlane {

class Engine;

struct OverlayStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int font_size = 0;  // 0: the renderer's default (14 px)
    Color text_color = Color::white();
    bool bold = false;
};

enum class OverlayCommandKind { Label, Box, Button, VerticalSlider, HorizontalSlider };

struct OverlayCommand {
    OverlayCommandKind kind = OverlayCommandKind::Label;
    Rect rect;  // pixels, origin top left
    std::string text;
    OverlayStyle style;
    float thumb = 0;      // sliders: 0 at the top (left) end, 1 at the bottom (right) end
    bool active = false;  // the control is held by the pointer
};

class Overlay : public EngineService {
  public:
    explicit Overlay(Engine& engine) : engine_(engine) {}

    void label(const Rect& r, std::string_view text, const OverlayStyle& style = {});
    void box(const Rect& r, std::string_view text, const OverlayStyle& style = box_style());
    // True in the frame the pointer is released over it after pressing it.
    bool button(const Rect& r, std::string_view text);
    // The value after this frame's pointer input; `top_value` sits at the top of the track.
    float vertical_slider(const Rect& r, float value, float top_value, float bottom_value);
    float horizontal_slider(const Rect& r, float value, float left_value, float right_value);

    // This frame's commands, in call order.
    const std::vector<OverlayCommand>& commands() const { return commands_; }
    // The pointer in overlay pixels, and whether it went down / is held / went up this frame.
    Vec2 pointer() const;
    bool pointer_down() const;
    bool pointer_held() const;
    bool pointer_up() const;

    static OverlayStyle box_style() { return {TextAnchor::UpperCenter, 0, Color::white(), false}; }

    void frame_begin(Engine&) override;

  private:
    int next_id() { return ++control_counter_; }
    float slider(OverlayCommandKind kind, const Rect& r, float value, float start_value,
                 float end_value);

    Engine& engine_;
    std::vector<OverlayCommand> commands_;
    int control_counter_ = 0;
    int active_control_ = 0;  // the control the pointer holds, 0: none
};

// Automatic layout: elements one below the other inside an area, each as wide as the area.
//
//   OverlayLayout layout(engine.service<Overlay>());
//   layout.box("Day: 3");
//   value = layout.vertical_slider(value, 0, 1);
class OverlayLayout {
  public:
    explicit OverlayLayout(Overlay& overlay, Rect area = {10, 10, 160, 10000})
        : overlay_(overlay), area_(area), y_(area.y) {}

    float spacing = 4;
    float line_height = 22;

    void label(std::string_view text, const OverlayStyle& style = {});
    void box(std::string_view text);
    bool button(std::string_view text);
    float vertical_slider(float value, float top_value, float bottom_value, float height = 100);
    float horizontal_slider(float value, float left_value, float right_value);
    // The rectangle the next element of `height` takes.
    Rect next(float height);

  private:
    Overlay& overlay_;
    Rect area_;
    float y_;
};

}  // namespace pitlane
