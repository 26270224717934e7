// UI widgets as components, laid out on a reference canvas of 1920×1080 units that the renderer
// scales to the window (UiService::scale_factor).
//
//   Canvas         a UI root: screen-space overlay (drawn over everything, by sort order) or
//                  world space (a flat panel placed by its object's transform)
//   RectTransform  where an element sits inside its parent's rectangle (anchors, pivot, offset,
//                  size); its rectangle in canvas units comes through the parent chain
//   Graphic        Text, Image: colour, a renderer alpha that fades, raycast target
//   Selectable     Button, Slider, InputField: interactable, reached by the pointer
//   WorldText      a text floating in the world (labels over cars)
//   UiService      the frame-begin pass that turns touches and the mouse into presses, drags and
//                  typing, the pointer-over-UI test, and the draw order the renderer follows
//
// Canvas units have their origin at the bottom left, like screen pixels. A Graphic's on-screen
// rectangle is its RectTransform's; an element without one fills its parent's rectangle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"

namespace pitlane {

// ---------------------------------------------------------------------------------------------
// Listener lists

using ListenerId = uint64_t;

// Listeners run in the order they were added. A listener may add or remove listeners (itself
// included) while the event runs; the change applies from the next invoke.
template <typename... Args>
class UiEvent {
  public:
    using Fn = std::function<void(Args...)>;

    ListenerId add_listener(Fn fn) {
        listeners_.push_back({++next_id_, std::move(fn)});
        return next_id_;
    }
    bool remove_listener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void remove_all_listeners() { listeners_.clear(); }
    int listener_count() const { return static_cast<int>(listeners_.size()); }
    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& l : copy) {
            if (l.fn) l.fn(args...);
        }
    }

  private:
    struct Listener {
        ListenerId id;
        Fn fn;
    };
    std::vector<Listener> listeners_;
    ListenerId next_id_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Layout

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    CanvasRenderMode render_mode = CanvasRenderMode::ScreenSpaceOverlay;
    int sort_order = 0;        // screen canvases: higher draws later (on top)
    Ref<Camera> world_camera;  // ScreenSpaceCamera: the camera it is drawn for

    std::string type_name() const override { return "Canvas"; }
    bool is_root() const;
    bool screen_space() const { return render_mode != CanvasRenderMode::WorldSpace; }
    // Size in canvas units: the reference canvas for screen space, the RectTransform's size
    // for world space.
    Vec2 size() const;
    // World space: from canvas units (origin bottom left) to the world, through the object's
    // transform, so 1 canvas unit is 1 world unit times the object's scale.
    Mat4 canvas_to_world() const;

  protected:
    void on_create() override;
};

class RectTransform : public Component {
  public:
    Vec2 anchor_min{0.5f, 0.5f};  // fractions of the parent rectangle
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};        // fraction of this rectangle that sits at the anchor point
    Vec2 anchored_position{0, 0};  // pivot offset from the anchors' point, canvas units
    Vec2 size_delta{100, 100};     // size beyond the anchors' span
    Vec2 scale{1, 1};              // about the pivot; children are scaled with it

    std::string type_name() const override { return "RectTransform"; }

    // Fixed anchors: sets the size directly.
    void set_size(float width, float height) { size_delta = {width, height}; }
    // Stretched to the parent with zero margins.
    void stretch();

    Vec2 size() const;
    // Relative to the pivot, unscaled.
    Rect rect() const;
    // In the root canvas's units, origin at its bottom left, scale of the chain applied.
    Rect canvas_rect() const;
    // The root canvas over this element (null when none: treated as a screen canvas).
    Canvas* canvas() const;

    // Canvas-space origin and scale of this element's local space (relative to its pivot).
    struct Frame {
        Vec2 origin{0, 0};
        Vec2 scale{1, 1};
        Rect local;  // rect() of the element
    };
    Frame frame() const;
};

// ---------------------------------------------------------------------------------------------
// Graphics

// One corner of a UI quad, in canvas units.
struct UiVertex {
    Vec2 position{0, 0};
    Color color = Color::white();
    Vec2 uv{0, 0};
};

class Graphic;

// Changes the vertices of the graphic on its object when the mesh is built (gradients,
// shadows). Only enabled modifiers on an active object take part, in component order.
class UiMeshModifier : public Component {
  public:
    virtual void modify_mesh(Graphic& graphic, std::vector<UiVertex>& vertices) = 0;
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycast_target = true;

    // The renderer's multiplier over `color` (alpha and tint), which fades run on.
    Color canvas_color() const;
    float alpha() const { return canvas_color().a; }
    void set_alpha(float a);
    // Fades the renderer alpha from its present value to `target` over `duration` seconds of
    // game time, or of real time with `ignore_time_scale` (so it runs while paused).
    void cross_fade_alpha(float target, float duration, bool ignore_time_scale);
    // The same for the tint; `use_alpha` fades the alpha with it.
    void cross_fade_color(const Color& target, float duration, bool ignore_time_scale,
                          bool use_alpha);
    bool fading() const;
    // color × canvas colour: what is drawn.
    Color effective_color() const;

    // The element's rectangle in canvas units.
    Rect canvas_rect() const;
    // The quad as drawn (lower left, upper left, upper right, lower right; fills cut it), after
    // the modifiers of its object.
    std::vector<UiVertex> mesh() const;
    // Drawn by the renderer: enabled, on an active object, not fully transparent.
    bool visible() const;

  protected:
    virtual void build_vertices(std::vector<UiVertex>& out) const;

  private:
    struct Fade {
        Color from, to;
        double start = 0;
        float duration = 0;
        bool unscaled = false;
        bool use_rgb = false, use_alpha = false;
        bool active = false;
    };
    double clock(bool unscaled) const;
    void settle() const;  // folds a finished fade into the stored colour
    mutable Color canvas_color_ = Color::white();
    mutable Fade fade_;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A piece of text with one style, from rich-text markup.
struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    int size = 14;
    bool bold = false;
    bool italic = false;
    Color color = Color::white();
    bool operator==(const TextRun&) const = default;
};

// Splits `<size=N>`, `<b>`, `<i>` and `<color=#rrggbb[aa]>` markup into runs. A tag that is not
// well formed, or a closing tag without its opening one, is kept as literal text.
std::vector<TextRun> parse_rich_text(std::string_view text, int base_size, bool base_bold,
                                     bool base_italic, const Color& base_color);
// The text without its markup.
std::string strip_rich_text(std::string_view text);

class Text : public Graphic {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    int font_size = 14;  // canvas units
    FontStyle font_style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool rich_text = true;
    bool wrap = true;  // wrap at the rectangle's width, else run past it
    float line_spacing = 1;

    Text() { raycast_target = false; }
    std::string type_name() const override { return "Text"; }
    void set_text(std::string t) { text = std::move(t); }
    std::vector<TextRun> runs() const;
    std::string plain_text() const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    Sprite sprite;
    ImageType image_type = ImageType::Simple;
    FillMethod fill_method = FillMethod::Horizontal;
    int fill_origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    std::string type_name() const override { return "Image"; }
    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float f) { fill_amount_ = clamp01(f); }
    void set_sprite(Sprite s) { sprite = std::move(s); }

  protected:
    void build_vertices(std::vector<UiVertex>& out) const override;

  private:
    float fill_amount_ = 1;
};

// Text in the world, facing its object's -z (towards a camera behind it), like a sign.
class WorldText : public Component {
  public:
    std::string text;
    std::string font = "DejaVuSans";
    int font_size = 32;
    float character_size = 0.05f;  // world units per font unit
    FontStyle font_style = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color = Color::white();
    bool rich_text = true;
    bool face_camera = false;  // turn to the camera instead of following the object

    std::string type_name() const override { return "WorldText"; }
    std::vector<TextRun> runs() const;
};

// ---------------------------------------------------------------------------------------------
// Controls

class Selectable : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> target_graphic;  // what the renderer tints when not interactable

    // Reacts to the pointer: interactable, enabled and on an active object.
    bool is_interactable() const { return interactable && is_active_and_enabled(); }
    Rect canvas_rect() const;

  protected:
    // The pointer pass lives in the UiService; a control makes sure it runs.
    void on_create() override;
};

class Button : public Selectable {
  public:
    UiEvent<> on_click;

    std::string type_name() const override { return "Button"; }
    // The headless press: clicks exactly as a pointer press would, so a button that is not
    // interactable or not active does nothing. True when the listeners ran.
    bool press();
};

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
// points), not bytes, so a Turkish name fits the same limit as an English one.
class InputField : public Selectable {
  public:
    UiEvent<const std::string&> on_value_changed;
    UiEvent<const std::string&> on_end_edit;
    int character_limit = 0;   // 0: none
    Ref<Text> text_component;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty

    std::string type_name() const override { return "InputField"; }

    const std::string& text() const { return text_; }
    // Cut to the limit; listeners run when it changed. The caret moves to the end.
    void set_text(std::string t);
    void set_text_without_notify(std::string t);
    int caret_position() const { return caret_; }
    void set_caret_position(int c);
    bool is_focused() const { return focused_; }
    // Takes the keyboard (the one field that does; another loses it).
    void activate_input_field();
    // Gives it back; on_end_edit runs with the text.
    void deactivate_input_field();

    // Typed text at the caret: control characters are dropped, '\b' erases one character
    // before the caret, '\n' or '\r' ends the edit.
    void type(std::string_view utf8);
    void backspace();

  protected:
    void on_disable() override;

  private:
    friend class UiService;
    void apply(std::string t, bool notify);
    void refresh();
    std::string text_;
    int caret_ = 0;
    bool focused_ = false;
};

// ---------------------------------------------------------------------------------------------
// The service

class UiService : public EngineService {
  public:
    explicit UiService(Engine& engine) : engine_(engine) {}

    Vec2 reference_resolution{1920, 1080};
    // 0 fits the width, 1 the height; in between blends them (in log space), so other aspect
    // ratios neither crop nor stretch the layout badly.
    float match_width_or_height = 0.5f;

    // Screen pixels per canvas unit for a screen of w × h pixels (the renderer's scale).
    float scale_factor(int screen_w, int screen_h) const;
    float scale_factor() const;
    // The screen canvas in canvas units for the present screen size (1920×1080 on 16:9).
    Vec2 canvas_size() const;
    Vec2 screen_to_canvas(Vec2 screen_px) const;
    Vec2 canvas_to_screen(Vec2 canvas) const;

    struct DrawItem {
        Graphic* graphic;
        Canvas* canvas;  // null: no canvas above it (drawn as a screen canvas at order 0)
    };
    // Screen canvases by sort order, then each canvas's elements parent first, children in
    // order; world-space canvases follow in creation order. Visible graphics only.
    std::vector<DrawItem> draw_list() const;

    // The topmost raycast target of a screen canvas under a screen point, or null. A graphic
    // that is fully transparent takes no pointer, so a faded-out overlay never eats presses.
    // World-space canvases take no pointer either.
    Component* raycast(Vec2 screen_px) const;
    // The control a press at that point reaches: the nearest Selectable at or above the hit.
    Selectable* selectable_at(Vec2 screen_px) const;
    bool is_pointer_over_ui(Vec2 screen_px) const { return raycast(screen_px) != nullptr; }
    // Any touch or the mouse of this frame over the UI.
    bool is_pointer_over_ui() const;

    // A pointer went down on it and is still held (the renderer shows it pressed).
    bool is_pressed(const Selectable* s) const;
    InputField* focused_field() const { return focused_.get(); }
    void set_focus(InputField* field);

    void frame_begin(Engine&) override;
    void scene_unloaded(Engine&) override;

  private:
    struct Press {
        int pointer = 0;
        Ref<Selectable> target;
        bool dragging = false;
    };
    void pointer_down(int pointer, Vec2 pos);
    void pointer_move(int pointer, Vec2 pos);
    void pointer_up(int pointer, Vec2 pos, bool cancelled);
    void feed_keyboard();
    Press* find_press(int pointer);

    Engine& engine_;
    std::vector<Press> presses_;
    Ref<InputField> focused_;
};

// True when a screen point (pixels from the bottom left) is over a UI element that takes
// pointer input.
bool ui_pointer_over(Engine& engine, Vec2 screen_point);

}  // namespace pitlane
