// Layout of UI widgets, on a reference canvas of 1920×1080 units that the renderer scales to the
// window (UiService::scale_factor).
//
//   Canvas         a UI root: screen-space overlay (drawn over everything, by sort order) or
//                  world space (a flat panel placed by its object's transform)
//   RectTransform  where an element sits inside its parent's rectangle (anchors, pivot, offset,
//                  size); its rectangle in canvas units comes through the parent chain
//
// Canvas units have their origin at the bottom left, like screen pixels. An element's on-screen
// rectangle is its RectTransform's; an element without one fills its parent's rectangle.
#pragma once

#include <string>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/rect.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class Camera;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    CanvasRenderMode render_mode = CanvasRenderMode::ScreenSpaceOverlay;
    int sort_order = 0;        // screen canvases: higher draws later (on top)
    Ref<Camera> world_camera;  // ScreenSpaceCamera: the camera it is drawn for
    // False for a layer that sits over the game rather than in it (the adverts): the game's own
    // pictures of itself (the mini-game's shared picture) are drawn without it.
    bool in_game_pictures = true;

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

namespace ui_detail {
// The rectangle of an element in canvas units: its own RectTransform's, else its nearest
// parent's (an element without one fills its parent), else the whole screen canvas.
Rect element_rect(const Component& c);
}  // namespace ui_detail

}  // namespace pitlane
