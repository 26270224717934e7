// UiService: the frame-begin pass that turns touches and the mouse into presses, drags and
// typing, the pointer-over-UI test, and the draw order the renderer follows.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/core/engine_service.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Canvas;
class Component;
class Engine;
class Graphic;
class InputField;
class Selectable;

class UiService : public EngineService {
  public:
    explicit UiService(Engine& engine) : engine_(engine) {}

    Vec2 reference_resolution{1920, 1080};
    // 0 fits the width, 1 the height; in between blends them (in log space), so other aspect
    // ratios neither crop nor stretch the layout badly.
    float match_width_or_height = 0.5f;
    // Instead of the match above: the screen's shorter side always spans the reference's
    // shorter side (1080 units on a landscape screen), as a phone game's canvas does, so a
    // layout anchored to the edges keeps its sizes and only gains or loses room sideways.
    bool scale_with_shorter_side = false;
    // Runs once for every button press that reaches the button's listeners, just before them,
    // whether a finger, the mouse or a script pressed it (the game plays its click here).
    std::function<void()> on_button_press;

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
