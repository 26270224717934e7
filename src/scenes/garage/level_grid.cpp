#include <algorithm>
#include <string>

#include "garage/garage_screens.h"
#include "platform/engine/core/engine.h"
#include "race/level_select_scane.h"
#include "scenes/content/track_pictures.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/level_button.h"
#include "scenes/race/race_scene.h"
#include "state/names.h"

namespace pitlane::scenes::garage {
using pitlane::garage::GarageScreens;
using pitlane::race::LevelSelectScane;

namespace {

// Rows of six, centred, in the band under the FREE DRIVE button. Six 200-unit buttons 220 apart
// take 1,300 units: the width of a 4:3 screen (1,440 units) with room at both ends. When more
// rows come than the band holds, the whole grid shrinks to fit it.
constexpr int kColumns = 6;
constexpr Vec2 kButtonStep{220, 175};
constexpr Vec2 kButtonSize{200, 150};
constexpr float kBandTop = 290;    // under the FREE DRIVE button, from the top edge
constexpr float kBandBottom = 40;  // above the bottom edge
constexpr float kBandHeight = 1080 - kBandTop - kBandBottom;

kit::Place grid_place(int level, int levels) {
    const int rows = (levels + kColumns - 1) / kColumns;
    const float needed = kButtonStep.y * static_cast<float>(rows - 1) + kButtonSize.y;
    const float scale = std::min(1.0f, kBandHeight / needed);
    const float column = static_cast<float>(level % kColumns) - (kColumns - 1) * 0.5f;
    const float row = static_cast<float>(level / kColumns);
    return {.anchor = kit::Top,
            .pos = {kButtonStep.x * scale * column,
                    -kBandTop - (kButtonSize.y * 0.5f + kButtonStep.y * row) * scale},
            .size = kButtonSize * scale};
}

// Free drive is never locked; like the showroom's own FREE DRIVE button ("FreeDrive") it opens
// the choice of map.
void build_free_drive_button(Engine& e, SceneObject* canvas, GarageScreens* screens) {
    Button* b =
        kit::button(e, canvas,
                    {.name = "FreeDriveLevel",
                     .text = "FREE DRIVE",
                     .place = {.anchor = kit::TopLeft, .pos = {300, -210}, .size = {460, 110}},
                     .color = colors::kFreeDriveButton});
    const Ref<GarageScreens> to(screens);
    b->on_click.add_listener([to] {
        if (to) to->Open(kMapScreen);
    });
}

}  // namespace

LevelSelectScane* build_level_grid(Engine& e, SceneObject* canvas, GarageScreens* screens) {
    auto* select = e.create_object("LevelSelect")->add<LevelSelectScane>();
    const Ref<LevelSelectScane> to(select);
    const int levels = race_level_count();
    for (int i = 0; i < levels; ++i) {
        const kit::LevelButton b = kit::level_button(e, canvas,
                                                     {.name = "Level" + std::to_string(i),
                                                      .text = std::to_string(i + 1),
                                                      .place = grid_place(i, levels),
                                                      .color = colors::kLevelButton,
                                                      .picture = track_picture(i)});
        b.button->on_click.add_listener([to, i] { to->LoadLevel(i); });
        select->lock_Icons.emplace_back(b.lock);
    }
    build_free_drive_button(e, canvas, screens);
    return select;
}

}  // namespace pitlane::scenes::garage
