#include "scenes/kit/level_button.h"

#include <algorithm>
#include "platform/engine/core/engine.h"

#include "platform/engine/render/render.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"

namespace pitlane::scenes::kit {

namespace {

constexpr Color kPadlockColor{0.85f, 0.85f, 0.88f, 1};

// A padlock drawn from panels inside `box` (its bottom left corner in the lock, and its size):
// the body in the lower part, the shackle's two legs and bar over it.
SceneObject* padlock(Engine& e, SceneObject* lock, Vec2 at, Vec2 size) {
    SceneObject* icon =
        element(e, lock, {.name = "Padlock", .place = {.pos = at + size * 0.5f, .size = size}});
    const float w = size.x, h = size.y;
    const float bar = w * 0.14f;  // the shackle's thickness
    panel(e, icon,
          {.name = "Body",
           .place = {.anchor = Bottom, .pos = {0, h * 0.3f}, .size = {w, h * 0.6f}},
           .color = kPadlockColor});
    for (float side : {-1.0f, 1.0f}) {
        panel(e, icon,
              {.name = "Leg",
               .place = {.anchor = Top,
                         .pos = {side * w * 0.3f, -h * 0.25f},
                         .size = {bar, h * 0.5f}},
               .color = kPadlockColor});
    }
    panel(e, icon,
          {.name = "Bar",
           .place = {.anchor = Top, .pos = {0, -bar * 0.5f}, .size = {w * 0.74f, bar}},
           .color = kPadlockColor});
    return icon;
}

}  // namespace

LevelButton level_button(Engine& e, SceneObject* parent, const LevelButtonDef& def) {
    const Vec2 size = def.place.size;
    Button* b = button(e, parent,
                       {.name = def.name,
                        .text = def.text,
                        .place = def.place,
                        .color = def.color,
                        .font_size = static_cast<int>(size.y * 0.36f)});
    // The number takes the upper half; the lock's icon and caption share the lower half.
    auto* number = b->object().transform().find("Text")->object().get<RectTransform>();
    number->anchored_position = {0, size.y * 0.22f};
    number->size_delta = {size.x, size.y * 0.5f};
    Image* picture = nullptr;
    if (def.picture) {
        // The number in the top third, the track under it; a locked level shows it dimmed
        // through the lock.
        number->anchored_position = {0, size.y * 0.31f};
        number->size_delta = {size.x, size.y * 0.34f};
        if (auto* t = number->object().get<Text>()) t->font_size = static_cast<int>(size.y * 0.26f);
        const float w = size.x * 0.9f;
        const float h =
            std::min(size.y * 0.58f, w * static_cast<float>(def.picture->height) /
                                         static_cast<float>(std::max(1, def.picture->width)));
        picture = panel(
            e, &b->object(),
            {.name = "TrackPicture",
             .place = {.pos = {0, -size.y * 0.5f + size.y * 0.05f + h * 0.5f}, .size = {w, h}}});
        picture->sprite.texture = def.picture;
        picture->raycast_target = false;
    }
    Image* lock =
        panel(e, &b->object(), {.name = "Lock", .place = {.size = size}, .color = def.lock_color});
    const float row = size.y * 0.4f;      // the lower half's height
    const float bottom = size.y * 0.06f;  // its distance from the button's bottom edge
    const Vec2 icon{row * 0.75f, row};
    const float margin = size.x * 0.06f;
    SceneObject* icon_obj =
        padlock(e, &lock->object(), {-size.x * 0.5f + margin, -size.y * 0.5f + bottom}, icon);
    const float text_left = -size.x * 0.5f + margin * 2 + icon.x;
    const float text_width = size.x * 0.5f - margin - text_left;
    Text* caption = label(
        e, &lock->object(),
        {.name = "Text",
         .text = def.lock_text,
         .place = {.pos = {text_left + text_width * 0.5f, -size.y * 0.5f + bottom + row * 0.5f},
                   .size = {text_width, row}},
         .font_size = static_cast<int>(row * 0.42f)});
    return {.button = b,
            .lock = &lock->object(),
            .padlock = icon_obj,
            .lock_label = caption,
            .picture = picture};
}

}  // namespace pitlane::scenes::kit
