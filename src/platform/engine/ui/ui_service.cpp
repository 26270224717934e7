/*
 * Turns the touches of a frame, or the mouse when there are none, into presses, slider drags,
 * button clicks and typing, and builds the back-to-front list of UI graphics. frame_begin drives
 * the input side: pointer events go to pointer_down, pointer_move or pointer_up, and the keyboard
 * comes last. Hit testing walks the same list as drawing, so what lies on top on the screen also
 * takes the pointer. presses_ remembers which control each held pointer went down on, and focused_
 * the field that receives typing; both last across frames until a scene unloads.
 */
#include "platform/engine/ui/ui_service.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"

namespace pitlane {

// Blends the two axis ratios as logarithms, so a side twice as long and another half as long
// cancel out at a match of 0.5. Against 1920×1080, a 3840×1080 screen gives lw = 1 and lh = 0,
// hence 2^0.5, about 1.41; the shorter-side mode gives 1080 / 1080 = 1 for the same screen.
float UiService::scale_factor(int w, int h) const {
    // A screen without area gets 1, because canvas_size and screen_to_canvas divide by the result.
    if (w <= 0 || h <= 0) return 1;
    if (scale_with_shorter_side) {
        return static_cast<float>(std::min(w, h)) /
               std::min(reference_resolution.x, reference_resolution.y);
    }
    const float lw = std::log2(static_cast<float>(w) / reference_resolution.x);
    const float lh = std::log2(static_cast<float>(h) / reference_resolution.y);
    const float m = clamp01(match_width_or_height);
    return std::exp2(lw + (lh - lw) * m);
}

float UiService::scale_factor() const {
    return scale_factor(engine_.input().screen_width(), engine_.input().screen_height());
}

Vec2 UiService::canvas_size() const {
    const float s = scale_factor();
    return {static_cast<float>(engine_.input().screen_width()) / s,
            static_cast<float>(engine_.input().screen_height()) / s};
}

Vec2 UiService::screen_to_canvas(Vec2 p) const {
    return p / scale_factor();
}
Vec2 UiService::canvas_to_screen(Vec2 p) const {
    return p * scale_factor();
}

namespace {

// Goes depth first, a parent's graphics before its children's, which puts children on top. An
// inactive object cuts off its whole subtree, while an invisible graphic loses just its own entry
// and its children are still visited. Items carry the canvas the walk started from, so a nested
// canvas is not named as an owner and its sort_order plays no part.
void collect_tree(Transform& t, Canvas* canvas, std::vector<UiService::DrawItem>& out) {
    SceneObject& obj = t.object();
    if (!obj.active_in_hierarchy()) return;
    for (Graphic* g : obj.get_all<Graphic>()) {
        if (g->visible()) out.push_back({g, canvas});
    }
    for (Transform* c : t.children()) collect_tree(*c, canvas, out);
}

// Roots of the UI: root canvases, and graphics with no canvas above them.
struct Roots {
    std::vector<Canvas*> screen, world;
    std::vector<Graphic*> loose;
};

Roots find_roots(const Engine& engine) {
    Roots r;
    for (Canvas* c : engine.find_objects_of_type<Canvas>()) {
        if (!c->enabled() || !c->is_root()) continue;
        (c->screen_space() ? r.screen : r.world).push_back(c);
    }
    // Stable, so canvases of equal sort_order keep the order in which the engine listed them.
    std::stable_sort(r.screen.begin(), r.screen.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order < b->sort_order;
    });
    for (Graphic* g : engine.find_objects_of_type<Graphic>()) {
        if (!g->visible()) continue;
        bool under_canvas = false;
        // The climb starts at the graphic's own object, so a canvas beside it counts as well. It
        // does not ask whether that canvas is enabled: switching a canvas off must not turn its
        // graphics into loose ones.
        for (Transform* t = &g->transform(); t && !under_canvas; t = t->parent()) {
            under_canvas = t->object().get<Canvas>() != nullptr;
        }
        if (!under_canvas) r.loose.push_back(g);
    }
    return r;
}

}  // namespace

// Sort orders -1, 0 and 3 plus one loose graphic come out as -1, the loose graphic, 0, 3, and then
// the world canvases. raycast relies on this order, so a change here also changes which element
// takes the pointer.
std::vector<UiService::DrawItem> UiService::draw_list() const {
    const Roots roots = find_roots(engine_);
    std::vector<DrawItem> out;
    // Canvas-less graphics sit on an implicit canvas of order 0, drawn before order-0 canvases.
    size_t next = 0;
    while (next < roots.screen.size() && roots.screen[next]->sort_order < 0) {
        collect_tree(roots.screen[next]->transform(), roots.screen[next], out);
        ++next;
    }
    for (Graphic* g : roots.loose) out.push_back({g, nullptr});
    for (; next < roots.screen.size(); ++next) {
        collect_tree(roots.screen[next]->transform(), roots.screen[next], out);
    }
    for (Canvas* c : roots.world) collect_tree(c->transform(), c, out);
    return out;
}

Component* UiService::raycast(Vec2 screen_px) const {
    const Vec2 p = screen_to_canvas(screen_px);
    Component* hit = nullptr;
    // Later in the draw list is on top, so the last hit wins.
    for (const DrawItem& item : draw_list()) {
        // A loose graphic has a null canvas and counts as part of the screen, so it stays in the
        // test.
        if (item.canvas && !item.canvas->screen_space()) continue;
        if (!item.graphic->raycast_target) continue;
        if (item.graphic->canvas_rect().contains(p)) hit = item.graphic;
    }
    // Controls without a graphic of their own still take the pointer by their rectangle.
    if (!hit) {
        for (Selectable* s : engine_.find_objects_of_type<Selectable>()) {
            // A control with a graphic on its own object had its chance in the loop above; testing
            // its rectangle here would let it take the pointer through a graphic that is not a
            // raycast target.
            if (!s->is_active_and_enabled() || s->object().get<Graphic>()) continue;
            Canvas* c = s->object().get<RectTransform>()
                            ? s->object().get<RectTransform>()->canvas()
                            : nullptr;
            if (c && !c->screen_space()) continue;
            if (s->canvas_rect().contains(p)) hit = s;
        }
    }
    return hit;
}

// Climbs from the hit graphic, so a press on a button's label reaches the button. Disabled
// controls are passed over, but one that is enabled and merely not interactable is returned: it
// stops the press instead of handing it to a control further up.
Selectable* UiService::selectable_at(Vec2 screen_px) const {
    Component* hit = raycast(screen_px);
    if (!hit) return nullptr;
    for (Transform* t = &hit->transform(); t; t = t->parent()) {
        for (Selectable* s : t->object().get_all<Selectable>()) {
            if (s->is_active_and_enabled()) return s;
        }
    }
    return nullptr;
}

bool UiService::is_pointer_over_ui() const {
    const Input& in = engine_.input();
    for (const Touch& t : in.touches()) {
        if (is_pointer_over_ui(t.position)) return true;
    }
    return is_pointer_over_ui(in.mouse_position());
}

// Both fields' flags and focused_ are settled before on_end_edit runs, so a listener that asks for
// the focus, or sets it again, sees the new state. Passing null just ends the editing.
void UiService::set_focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    focused_ = field;
    if (field) field->focused_ = true;
    if (old) {
        old->focused_ = false;
        engine_.safe_call(old, "on_end_edit", [&] { old->on_end_edit.invoke(old->text_); });
    }
}

bool UiService::is_pressed(const Selectable* s) const {
    for (const Press& p : presses_) {
        if (p.target.get() == s) return true;
    }
    return false;
}

// The result points into presses_, so it holds only until an entry is added or erased.
UiService::Press* UiService::find_press(int pointer) {
    for (Press& p : presses_) {
        if (p.pointer == pointer) return &p;
    }
    return nullptr;
}

void UiService::pointer_down(int pointer, Vec2 pos) {
    Selectable* target = selectable_at(pos);
    // Pressing anywhere but on the focused field ends its editing, even when the press lands on
    // nothing or on a control that is not interactable.
    if (focused_ && focused_.get() != target) set_focus(nullptr);
    // Keeps at most one press per pointer, should the release of an earlier one never have
    // arrived.
    std::erase_if(presses_, [pointer](const Press& p) { return p.pointer == pointer; });
    if (!target || !target->is_interactable()) return;
    presses_.push_back({pointer, target, false});
    if (auto* slider = dynamic_cast<Slider*>(target)) {
        // Marked before the listeners run, since they are free to change presses_. A slider jumps
        // to the pressed point at once and follows the pointer from then on.
        presses_.back().dragging = true;
        const float v = slider->value_at(screen_to_canvas(pos));
        engine_.safe_call(slider, "on_value_changed", [&] { slider->set_value(v); });
    } else if (auto* field = dynamic_cast<InputField*>(target)) {
        set_focus(field);
    }
}

// The slider's rectangle is not tested again, so a drag goes on when the pointer slides off it.
// Presses on other controls have dragging unset and ignore movement.
void UiService::pointer_move(int pointer, Vec2 pos) {
    Press* p = find_press(pointer);
    if (!p || !p->dragging) return;
    auto* slider = dynamic_cast<Slider*>(p->target.get());
    if (!slider || !slider->is_interactable()) return;
    const float v = slider->value_at(screen_to_canvas(pos));
    engine_.safe_call(slider, "on_value_changed", [&] { slider->set_value(v); });
}

void UiService::pointer_up(int pointer, Vec2 pos, bool cancelled) {
    Press* p = find_press(pointer);
    if (!p) return;
    // Applies the release position to a dragged slider, which may differ from the last move. A
    // cancelled touch leaves the slider where it was.
    if (!cancelled) pointer_move(pointer, pos);
    Ref<Selectable> target = p->target;
    // The press is gone before the click is delivered, so a listener no longer finds this pointer
    // holding the button.
    std::erase_if(presses_, [pointer](const Press& q) { return q.pointer == pointer; });
    if (cancelled) return;
    auto* button = dynamic_cast<Button*>(target.get());
    // A click needs the release over the same button it started on.
    if (!button || selectable_at(pos) != button) return;
    engine_.safe_call(button, "on_click", [&] { button->press(); });
}

void UiService::feed_keyboard() {
    InputField* field = focused_.get();
    if (!field) return;
    // A field that stopped being interactable while focused gives the focus up, and the frame's
    // keys do not reach it.
    if (!field->is_interactable()) {
        set_focus(nullptr);
        return;
    }
    const Input& in = engine_.input();
    engine_.safe_call(field, "on_value_changed", [&] {
        // Editing keys act before the typed text: with "ab" in the field and the caret at its end,
        // Backspace and "c" in one frame give "ac".
        if (in.key_down(Key::Backspace)) field->backspace();
        if (in.key_down(Key::Left)) field->set_caret_position(field->caret_position() - 1);
        if (in.key_down(Key::Right)) field->set_caret_position(field->caret_position() + 1);
        std::string typed = in.input_string();
        // A backend that reports Backspace both as a key and as '\b' must not erase twice.
        if (in.key_down(Key::Backspace)) std::erase(typed, '\b');
        if (!typed.empty()) field->type(typed);
        // Return comes last so that text typed in the same frame still gets in. The focus is
        // checked again because a listener of the changes above may have moved it.
        if (focused_.get() == field && (in.key_down(Key::Return))) field->deactivate_input_field();
    });
}

void UiService::frame_begin(Engine& engine) {
    const Input& in = engine.input();
    // While a finger is down the mouse is not read at all, so a system that mirrors touches as
    // mouse events does not press twice.
    if (in.touch_count() > 0) {
        for (const Touch& t : in.touches()) {
            switch (t.phase) {
                case TouchPhase::Began:
                    pointer_down(t.finger_id, t.position);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    pointer_move(t.finger_id, t.position);
                    break;
                case TouchPhase::Ended:
                    pointer_up(t.finger_id, t.position, false);
                    break;
                case TouchPhase::Canceled:
                    pointer_up(t.finger_id, t.position, true);
                    break;
            }
        }
    } else {
        // The mouse is pointer -1 so it never meets a finger id.
        const Vec2 m = in.mouse_position();
        // Down, move, up in this order lets a click that starts and ends within one frame pass
        // through as a complete press.
        if (in.mouse_button_down(0)) pointer_down(-1, m);
        if (in.mouse_button(0)) pointer_move(-1, m);
        if (in.mouse_button_up(0)) pointer_up(-1, m, false);
    }
    // After the pointers, so a field focused by this frame's press already receives this frame's
    // typing.
    feed_keyboard();
}

// Forgets presses and focus silently: no click and no on_end_edit follows for the scene that is
// going away.
void UiService::scene_unloaded(Engine&) {
    presses_.clear();
    focused_.reset();
}

bool ui_pointer_over(Engine& engine, Vec2 screen_point) {
    return engine.service<UiService>().is_pointer_over_ui(screen_point);
}

}  // namespace pitlane
