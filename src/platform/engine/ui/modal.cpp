/*
 * Assembles a dialog from ordinary UI objects: a root canvas, a stretched backdrop that takes
 * touches, and a panel holding the title, the message and the buttons. Everything is created
 * inside one creation batch, and the root is marked to survive scene loads before that batch ends.
 * Titles, messages and button texts pass through Wording, while object names are used as given.
 */
#include "platform/engine/ui/modal.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/wording.h"

namespace pitlane {

namespace {

// Anchors and pivot keep their centred defaults, so pos is the offset from the parent's centre to
// the element's centre, with y up.
RectTransform* placed(Engine& e, SceneObject* parent, const std::string& name, Vec2 pos,
                      Vec2 size) {
    SceneObject* obj = e.create_object(name, &parent->transform());
    auto* rect = obj->add<RectTransform>();
    rect->anchored_position = pos;
    rect->size_delta = size;
    return rect;
}

Text* caption(Engine& e, SceneObject* parent, const std::string& name, const std::string& text,
              Vec2 pos, Vec2 size, int font_size) {
    auto* t = placed(e, parent, name, pos, size)->object().add<Text>();
    t->text = text;
    t->font_size = font_size;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

}  // namespace

Modal build_modal(Engine& e, const ModalDef& def) {
    Modal out;
    e.begin_creation_batch();
    SceneObject* root = e.create_object(def.name);
    root->add<Canvas>()->sort_order = def.sort_order;
    root->add<RectTransform>()->stretch();
    SceneObject* dim = &placed(e, root, "Backdrop", {}, {})->object();
    // Replaces the zero size given above with anchors that span the whole canvas.
    dim->get<RectTransform>()->stretch();
    auto* shade = dim->add<Image>();
    shade->color = {0, 0, 0, 0.6f};
    shade->raycast_target = true;  // touches behind the dialog do not reach the game
    auto* panel = placed(e, root, "Panel", {0, 0}, {1100, 560})->object().add<Image>();
    panel->color = {0.12f, 0.13f, 0.16f, 0.97f};
    SceneObject* box = &panel->object();
    const Wording& say = e.service<Wording>();
    caption(e, box, "Title", "<b>" + say(def.title) + "</b>", {0, 190}, {1000, 100}, 60);
    caption(e, box, "Message", say(def.message), {0, 60}, {1000, 150}, 38)->wrap = true;
    // Each button takes its width plus 10 units on either side, and the row is centred on the
    // panel. Two buttons of 300 make a total of 640, so x starts at -320 and the centres fall at
    // -160 and 160.
    float total = 0;
    for (const auto& b : def.buttons) total += b.width + 20;
    float x = -total / 2;
    for (const auto& b : def.buttons) {
        auto* img = placed(e, box, b.name, {x + b.width / 2 + 10, -170}, {b.width, 110})
                        ->object()
                        .add<Image>();
        img->color = b.color;
        auto* button = img->object().add<Button>();
        button->target_graphic = img;
        caption(e, &img->object(), "Text", "<b>" + say(b.text) + "</b>", {}, {b.width, 110}, 44);
        out.buttons.push_back(button);
        x += b.width + 20;
    }
    e.keep_across_loads(*root);
    e.end_creation_batch();
    out.root = root;
    return out;
}

}  // namespace pitlane
