/*
 * Builds the end-of-race menu from the kit's panel, label and button helpers and hands back
 * pointers to the parts its caller needs later. The panel comes first, since its object is the
 * parent of everything else, and it is switched off before the buttons and lines are added. The
 * result lines are created without text, so whoever shows the menu fills them through the returned
 * pointers.
 */
#include "scenes/kit/result_menu.h"

#include "platform/engine/core/engine.h"

namespace pitlane::scenes::kit {

namespace {

// Sizes and offsets in canvas units. The buttons sit at x = 200 and -200, so their centres are 400
// apart and a width of 340 leaves a gap of 60 between them.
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

// A line with its caption: the caption on the left half, the number on the right.
Text* captioned_line(Engine& e, SceneObject* menu, const std::string& name,
                     const std::string& caption, float y, Text*& caption_text) {
    // Set through the reference because the return value is already taken by the number's text.
    // The two boxes are 430 wide and 450 apart, so the right-aligned caption and the left-aligned
    // number meet across a gap of 20.
    caption_text = label(e, menu,
                         {.name = name + "Caption",
                          .text = caption,
                          .place = {.anchor = Top, .pos = {-215, y}, .size = {430, 70}},
                          .font_size = 44,
                          .color = {1, 1, 1, 0.8f},
                          .align = TextAnchor::MiddleRight});
    return label(e, menu,
                 {.name = name,
                  .place = {.anchor = Top, .pos = {235, y}, .size = {430, 70}},
                  .font_size = 48,
                  .align = TextAnchor::MiddleLeft,
                  .style = FontStyle::Bold});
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
    for (size_t i = 0; i < def.lines.size(); ++i) {
        // The captions list may be shorter than the lines; an index past its end counts as an
        // empty caption.
        const std::string caption = i < def.captions.size() ? def.captions[i] : "";
        Text* caption_text = nullptr;
        menu.lines.push_back(
            caption.empty() ? result_line(e, menu.root, def.lines[i], y)
                            : captioned_line(e, menu.root, def.lines[i], caption, y, caption_text));
        // Pushed even when null, so that captions[i] belongs to lines[i].
        menu.captions.push_back(caption_text);
        // Lines run down from the top edge: -190, -270, -350. The boxes are 70 high, which leaves
        // 10 between them.
        y -= kLineStep;
    }
    return menu;
}

}  // namespace pitlane::scenes::kit
