/*
 * Creates canvases and the basic controls on them in layers: a panel or label is an element with a
 * graphic added, and a button is a panel with a label inside. Position and size are therefore
 * applied in one place, the element function, and a change there reaches every control.
 */
#include "scenes/kit/ui_build.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::ui {

SceneObject* canvas(Engine& e, const std::string& name, int sort_order) {
    SceneObject* obj = e.create_object(name);
    obj->add<Canvas>()->sort_order = sort_order;
    obj->add<RectTransform>()->stretch();
    return obj;
}

SceneObject* element(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                     Vec2 size, Vec2 pivot) {
    // A null parent is allowed and is passed on as a null transform.
    SceneObject* obj = e.create_object(name, parent ? &parent->transform() : nullptr);
    auto* rect = obj->add<RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with its parent and
    // size_delta is its full size.
    rect->anchor_min = rect->anchor_max = anchor;
    rect->pivot = pivot;
    rect->anchored_position = pos;
    rect->size_delta = size;
    return obj;
}

Image* panel(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
             Vec2 size, Color color) {
    Image* img = element(e, parent, name, anchor, pos, size)->add<Image>();
    img->color = color;
    return img;
}

Text* label(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
            Vec2 size, int font_size, const std::string& text, Color color, TextAnchor align) {
    Text* t = element(e, parent, name, anchor, pos, size)->add<Text>();
    t->text = text;
    t->font_size = font_size;
    t->color = color;
    t->alignment = align;
    return t;
}

Button* button(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos,
               Vec2 size, const std::string& caption, Color color) {
    Image* img = panel(e, parent, name, anchor, pos, size, color);
    Button* b = img->object().add<Button>();
    b->target_graphic = img;
    // The caption is a child centred on the button with the same size, given once: resizing the
    // button later does not resize the caption.
    Text* t =
        label(e, &img->object(), "Text", {0.5f, 0.5f}, {0, 0}, size, 44, caption, Color::white());
    t->font_style = FontStyle::Bold;
    return b;
}

}  // namespace pitlane::scenes::ui
