#include "scenes/kit/widgets.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::kit {

SceneObject* canvas(Engine& e, const CanvasDef& def) {
    SceneObject* obj = e.create_object(def.name);
    obj->add<Canvas>()->sort_order = def.sort_order;
    obj->add<RectTransform>()->stretch();
    return obj;
}

SceneObject* element(Engine& e, SceneObject* parent, const std::string& name, const Place& place) {
    SceneObject* obj = e.create_object(name, parent ? &parent->transform() : nullptr);
    auto* rect = obj->add<RectTransform>();
    rect->anchor_min = rect->anchor_max = place.anchor;
    rect->pivot = place.pivot;
    rect->anchored_position = place.pos;
    rect->size_delta = place.size;
    return obj;
}

Image* panel(Engine& e, SceneObject* parent, const PanelDef& def) {
    Image* img = element(e, parent, def.name, def.place)->add<Image>();
    img->color = def.color;
    return img;
}

Text* label(Engine& e, SceneObject* parent, const LabelDef& def) {
    Text* t = element(e, parent, def.name, def.place)->add<Text>();
    t->text = def.text;
    t->font_size = def.font_size;
    t->color = def.color;
    t->alignment = def.align;
    t->font_style = def.style;
    return t;
}

Button* button(Engine& e, SceneObject* parent, const ButtonDef& def) {
    Image* img = panel(e, parent, {.name = def.name, .place = def.place, .color = def.color});
    Button* b = img->object().add<Button>();
    b->target_graphic = img;
    label(e, &img->object(),
          {.name = "Text",
           .text = def.text,
           .place = {.size = def.place.size},
           .font_size = def.font_size,
           .color = def.text_color,
           .style = FontStyle::Bold});
    return b;
}

}  // namespace pitlane::scenes::kit
