#include "scenes/kit/result_menu.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::kit {

namespace {

constexpr Vec2 kMenuSize{1000, 700};
constexpr Vec2 kButtonSize{340, 110};
constexpr float kButtonX = 200, kButtonY = 90;
constexpr float kFirstLineY = -190, kLineStep = 80;

SceneObject* menu_back(Engine& e, SceneObject* parent, const ResultMenuDef& def) {
    Image* back =
        panel(e, parent, {.name = def.name, .place = {.size = kMenuSize}, .color = def.tint});
    label(e, &back->object(),
          {.name = "Title",
           .text = def.title,
           .place = {.anchor = Top, .pos = {0, -80}, .size = {900, 120}},
           .font_size = 96,
           .style = FontStyle::Bold});
    return &back->object();
}

Button* menu_button(Engine& e, SceneObject* menu, const ResultButtonDef& def, float x) {
    return button(e, menu,
                  {.name = def.name,
                   .text = def.text,
                   .place = {.anchor = Bottom, .pos = {x, kButtonY}, .size = kButtonSize},
                   .color = def.color});
}

Text* result_line(Engine& e, SceneObject* menu, const std::string& name, float y) {
    return label(e, menu,
                 {.name = name,
                  .place = {.anchor = Top, .pos = {0, y}, .size = {900, 70}},
                  .font_size = 48});
}

}  // namespace

ResultMenu result_menu(Engine& e, SceneObject* parent, const ResultMenuDef& def) {
    ResultMenu menu;
    menu.root = menu_back(e, parent, def);
    // Hidden before its controls exist, so that they first wake when the menu is shown.
    menu.root->set_active(false);
    menu.forward = menu_button(e, menu.root, def.forward, kButtonX);
    menu.back = menu_button(e, menu.root, def.back, -kButtonX);
    float y = kFirstLineY;
    for (const std::string& name : def.lines) {
        menu.lines.push_back(result_line(e, menu.root, name, y));
        y -= kLineStep;
    }
    return menu;
}

}  // namespace pitlane::scenes::kit
