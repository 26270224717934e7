/*
 * Composes the logo from plain widgets under one root, with band, stripe and font sizes taken as
 * fractions of the given size so that it scales. The shadow's offset is a fixed number of units
 * instead. The shadow is added before the name, so the name lies over it.
 */
#include "scenes/kit/logo.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/image.h"

namespace pitlane::scenes::kit {

namespace {

// A band of black and white squares, `squares` across and two high.
void chequer(Engine& e, SceneObject* parent, const char* name, Vec2 pos, Vec2 size) {
    Image* band = panel(e, parent, {.name = name, .place = {.pos = pos, .size = size}});
    band->sprite.name = "Checker";
    // The picture holds four squares a side: show as many as fit two rows.
    const float across = size.x / (size.y * 0.5f);
    // The divisor 8 serves both sides, since two rows over 8 make 0.25, so the squares keep their
    // shape at other band sizes. For a band of 900 by 31.2, across is about 57.7 and the rect
    // about 7.2 wide. The band needs a height above 0, as across divides by it.
    band->sprite.rect = Rect(0, 0, across / 8, 0.25f);
}

}  // namespace

SceneObject* logo(Engine& e, SceneObject* parent, const LogoDef& def) {
    SceneObject* root = element(e, parent, {.name = def.name, .place = def.place});
    const Vec2 s = def.place.size;
    chequer(e, root, "BandTop", {0, s.y * 0.42f}, {s.x, s.y * 0.12f});
    chequer(e, root, "BandBottom", {0, -s.y * 0.42f}, {s.x, s.y * 0.12f});
    panel(e, root,
          {.name = "Stripe",
           .place = {.pos = {0, -s.y * 0.2f}, .size = {s.x * 0.86f, s.y * 0.1f}},
           .color = {0.86f, 0.1f, 0.08f, 1}});
    // Same text, box and font size as the name below; change them together, or the shadow no
    // longer matches.
    label(e, root,
          {.name = "Shadow",
           .text = "PITLANE",
           .place = {.pos = {6, -4}, .size = {s.x, s.y * 0.6f}},
           .font_size = static_cast<int>(s.y * 0.48f),
           .color = {0, 0, 0, 0.6f},
           .style = FontStyle::BoldAndItalic});
    label(e, root,
          {.name = "Name",
           .text = "PITLANE",
           .place = {.size = {s.x, s.y * 0.6f}},
           .font_size = static_cast<int>(s.y * 0.48f),
           .color = {1, 0.84f, 0.15f, 1},
           .style = FontStyle::BoldAndItalic});
    return root;
}

}  // namespace pitlane::scenes::kit
