#include <string>

#include "platform/engine/core/engine.h"
#include "race/level_select_scane.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/level_button.h"
#include "scenes/race/race_scene.h"
#include "state/names.h"

namespace pitlane::scenes::garage {

namespace {

// Rows of six from the top left of the grid, the first row 300 units above the bottom edge.
constexpr int kColumns = 6;
constexpr Vec2 kFirstButton{-750, 300};
constexpr Vec2 kButtonStep{300, -200};
constexpr Vec2 kButtonSize{260, 160};

kit::Place grid_place(int level) {
    const float column = static_cast<float>(level % kColumns);
    const float row = static_cast<float>(level / kColumns);
    return {.anchor = kit::Bottom,
            .pos = {kFirstButton.x + kButtonStep.x * column, kFirstButton.y + kButtonStep.y * row},
            .size = kButtonSize};
}

// Free drive is never locked; it is loaded by its build position, behind the ad manager's
// loading screen. (The showroom's own FREE DRIVE button is "FreeDrive".)
void build_free_drive_button(Engine& e, SceneObject* canvas, LevelSelectScane* select) {
    Button* b =
        kit::button(e, canvas,
                    {.name = "FreeDriveLevel",
                     .text = "FREE DRIVE",
                     .place = {.anchor = kit::TopLeft, .pos = {300, -210}, .size = {460, 110}},
                     .color = colors::kFreeDriveButton});
    const Ref<LevelSelectScane> to(select);
    const int position = e.build_index(names::kFreeDriveScene);
    b->on_click.add_listener([to, position] { to->OpenWorldLoadLevel(position); });
}

}  // namespace

LevelSelectScane* build_level_grid(Engine& e, SceneObject* canvas) {
    auto* select = e.create_object("LevelSelect")->add<LevelSelectScane>();
    const Ref<LevelSelectScane> to(select);
    const int levels = race_level_count();
    for (int i = 0; i < levels; ++i) {
        const kit::LevelButton b = kit::level_button(e, canvas,
                                                     {.name = "Level" + std::to_string(i),
                                                      .text = std::to_string(i + 1),
                                                      .place = grid_place(i),
                                                      .color = colors::kLevelButton});
        b.button->on_click.add_listener([to, i] { to->LoadLevel(i); });
        select->lock_İcons.emplace_back(b.lock);
    }
    build_free_drive_button(e, canvas, select);
    return select;
}

}  // namespace pitlane::scenes::garage
