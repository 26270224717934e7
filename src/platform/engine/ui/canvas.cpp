#include "platform/engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/ui_service.h"

namespace pitlane {

namespace {

// The nearest ancestor with a RectTransform: a plain object in between (a grouping node) does
// not cut the element off from its canvas.
RectTransform* parent_rect_transform(const Component& c) {
    for (Transform* p = c.transform().parent(); p; p = p->parent()) {
        if (RectTransform* rt = p->object().get<RectTransform>()) return rt;
    }
    return nullptr;
}

UiService& ui_of(const Component& c) {
    return c.engine().service<UiService>();
}

}  // namespace

bool Canvas::is_root() const {
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (p->object().get<Canvas>()) return false;
    }
    return true;
}

void Canvas::on_create() {
    engine().service<UiService>();
}

Vec2 Canvas::size() const {
    if (screen_space()) return ui_of(*this).canvas_size();
    const RectTransform* rt = object().get<RectTransform>();
    return rt ? rt->size_delta : Vec2{100, 100};
}

Mat4 Canvas::canvas_to_world() const {
    const RectTransform* rt = object().get<RectTransform>();
    const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
    const Vec2 s = size();
    return glm::translate(transform().world_matrix(), Vec3(-pivot * s, 0));
}

void RectTransform::stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    anchored_position = {0, 0};
    size_delta = {0, 0};
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (Canvas* c = t->object().get<Canvas>()) found = c;
    }
    return found;
}

RectTransform::Frame RectTransform::frame() const {
    const Canvas* own_canvas = object().get<Canvas>();
    const RectTransform* parent = parent_rect_transform(*this);
    if (own_canvas && own_canvas->is_root()) {
        // The root canvas fills its area; local space is centred on its pivot.
        const Vec2 s = own_canvas->size();
        const Vec2 piv = own_canvas->screen_space() ? Vec2{0.5f, 0.5f} : pivot;
        return {piv * s, {1, 1}, Rect(-piv.x * s.x, -piv.y * s.y, s.x, s.y)};
    }
    Frame pf;
    if (parent) {
        pf = parent->frame();
    } else {
        // Not under a canvas: lay it out on the screen canvas.
        const Vec2 s = ui_of(*this).canvas_size();
        pf = {s * 0.5f, {1, 1}, Rect(-s.x * 0.5f, -s.y * 0.5f, s.x, s.y)};
    }
    const Rect& pr = pf.local;
    const Vec2 a0{pr.x + anchor_min.x * pr.width, pr.y + anchor_min.y * pr.height};
    const Vec2 a1{pr.x + anchor_max.x * pr.width, pr.y + anchor_max.y * pr.height};
    const Vec2 pivot_pos = a0 + (a1 - a0) * pivot + anchored_position;
    Frame f;
    f.origin = pf.origin + pf.scale * pivot_pos;
    f.scale = pf.scale * scale;
    // The size depends on the parent's size, so compute it from the frame we already have.
    const Vec2 s = (a1 - a0) + size_delta;
    f.local = Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
    return f;
}

Vec2 RectTransform::size() const {
    const Rect r = frame().local;
    return {r.width, r.height};
}

Rect RectTransform::rect() const {
    // Without the parent we only know the part of the size that does not stretch; frame()
    // gives the full answer, so delegate unless this is a root.
    const RectTransform* parent = parent_rect_transform(*this);
    const Canvas* own_canvas = object().get<Canvas>();
    if (!parent && !(own_canvas && own_canvas->is_root())) {
        const Vec2 s = ui_of(*this).canvas_size() * (anchor_max - anchor_min) + size_delta;
        return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
    }
    if (own_canvas && own_canvas->is_root()) return frame().local;
    const Rect pr = parent->rect();
    const Vec2 s = Vec2{pr.width, pr.height} * (anchor_max - anchor_min) + size_delta;
    return Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
}

Rect RectTransform::canvas_rect() const {
    const Frame f = frame();
    const Vec2 lo = f.origin + f.scale * Vec2{f.local.x, f.local.y};
    const Vec2 hi = f.origin + f.scale * Vec2{f.local.x_max(), f.local.y_max()};
    return Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                std::abs(hi.y - lo.y));
}

// The rectangle of an element: its own RectTransform, else its parent's (an element without one

namespace ui_detail {

Rect element_rect(const Component& c) {
    if (const RectTransform* rt = c.object().get<RectTransform>()) return rt->canvas_rect();
    if (const RectTransform* p = parent_rect_transform(c)) return p->canvas_rect();
    const Vec2 s = ui_of(c).canvas_size();
    return Rect(0, 0, s.x, s.y);
}

}  // namespace ui_detail

}  // namespace pitlane
