/*
 * Works out the colour and the quad a UI element is drawn with. Fades have no per-frame update:
 * settle() evaluates the running one against the engine clock when a colour is read or changed and
 * stores the result in the mutable canvas_color_, so const readers see the current value. mesh()
 * builds the quad through the virtual build_vertices() and then lets the object's enabled
 * modifiers rewrite it.
 */
#include "platform/engine/ui/graphic.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/canvas.h"

namespace pitlane {

double Graphic::clock(bool unscaled) const {
    return unscaled ? engine().time().unscaled_time : engine().time().time;
}

void Graphic::settle() const {
    if (!fade_.active) return;
    const double t =
        fade_.duration > 0 ? (clock(fade_.unscaled) - fade_.start) / fade_.duration : 1.0;
    // Interpolates from the fixed start colour, not from the last result, so repeated calls within
    // a frame agree. Alpha going from 1 to 0 over 2 seconds has t = 0.25 after half a second,
    // which gives 0.75.
    const Color c = lerp(fade_.from, fade_.to, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    if (fade_.use_rgb) {
        canvas_color_.r = c.r;
        canvas_color_.g = c.g;
        canvas_color_.b = c.b;
    }
    if (fade_.use_alpha) canvas_color_.a = c.a;
    if (t >= 1.0) fade_.active = false;
}

Color Graphic::canvas_color() const {
    settle();
    return canvas_color_;
}

void Graphic::set_alpha(float a) {
    settle();
    // Setting the alpha outright ends an alpha fade, as a later instruction should.
    if (fade_.active && fade_.use_alpha) fade_.use_alpha = false;
    // A fade that also drives the tint carries on with the tint alone; one left with no channel is
    // over.
    if (fade_.active && !fade_.use_rgb) fade_.active = false;
    canvas_color_.a = a;
}

void Graphic::cross_fade_color(const Color& target, float duration, bool ignore_time_scale,
                               bool use_alpha) {
    // The old fade must be brought up to now before it is cleared, or the new one would start from
    // whatever colour was last stored.
    settle();
    fade_ = {};
    fade_.from = canvas_color_;
    fade_.to = target;
    fade_.start = clock(ignore_time_scale);
    fade_.duration = duration;
    fade_.unscaled = ignore_time_scale;
    fade_.use_rgb = true;
    fade_.use_alpha = use_alpha;
    fade_.active = true;
    settle();  // a zero duration lands at once
}

void Graphic::cross_fade_alpha(float target, float duration, bool ignore_time_scale) {
    settle();
    Color to = canvas_color_;
    to.a = target;
    fade_ = {};
    fade_.from = canvas_color_;
    fade_.to = to;
    fade_.start = clock(ignore_time_scale);
    fade_.duration = duration;
    fade_.unscaled = ignore_time_scale;
    fade_.use_alpha = true;
    fade_.active = true;
    settle();
}

bool Graphic::fading() const {
    settle();
    return fade_.active;
}

Color Graphic::effective_color() const {
    const Color k = canvas_color();
    return {color.r * k.r, color.g * k.g, color.b * k.b, color.a * k.a};
}

Rect Graphic::canvas_rect() const {
    return ui_detail::element_rect(*this);
}

void Graphic::build_vertices(std::vector<UiVertex>& out) const {
    const Rect r = canvas_rect();
    const Color c = effective_color();
    // Image's fill relies on this order and these uvs: corners 0 and 2 are opposite, and a uv of 0
    // marks the low side.
    out.push_back({{r.x, r.y}, c, {0, 0}});
    out.push_back({{r.x, r.y_max()}, c, {0, 1}});
    out.push_back({{r.x_max(), r.y_max()}, c, {1, 1}});
    out.push_back({{r.x_max(), r.y}, c, {1, 0}});
}

std::vector<UiVertex> Graphic::mesh() const {
    std::vector<UiVertex> v;
    build_vertices(v);
    for (UiMeshModifier* m : object().get_all<UiMeshModifier>()) {
        if (m->is_active_and_enabled()) m->modify_mesh(const_cast<Graphic&>(*this), v);
    }
    return v;
}

bool Graphic::visible() const {
    return is_active_and_enabled() && effective_color().a > 0;
}

}  // namespace pitlane
