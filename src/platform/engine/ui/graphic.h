// Graphic: the base of what the UI draws (Text, Image): colour, a renderer alpha that fades,
// raycast target; and the mesh modifiers that change its quad.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/rect.h"

namespace pitlane {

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

}  // namespace pitlane
