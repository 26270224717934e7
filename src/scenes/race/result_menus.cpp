/*
 * Builds the win and lose menus and connects their result lines to the race HUD's text fields. Two
 * tables drive both halves: they give the names and captions from which a menu is made, and later
 * the HUD field that each finished line goes to. Lines are matched by index alone, so the order in
 * a table must be the order in its menu. Call build_result_menus first and pass what it returns to
 * hand_result_lines.
 */
#include <array>

#include "platform/engine/core/engine.h"
#include "race/level_save_system.h"
#include "race/race_hud.h"
#include "scenes/content/ui_colors.h"
#include "scenes/race/hud.h"
#include "state/names.h"

namespace pitlane::scenes::race {
using pitlane::race::LevelSaveSystem;
using pitlane::race::RaceHud;

namespace {

// A result line: its object's name and the race HUD text it becomes, top to bottom.
struct ResultLine {
    const char* name;
    // A pointer to a member, not to a text: the table is constant and names the field, and the
    // RaceHud is supplied later in hand_over.
    Ref<Text> RaceHud::*text;
    // Left empty for the level name and the place, which get no caption.
    const char* caption = "";  // what its number is, shown beside it
};

// The array size must equal the number of rows. A spare element would have a null name, from which
// line_names cannot make a string.
const std::array<ResultLine, 5> kWinLines{{
    {.name = "Levelname_finish", .text = &RaceHud::Levelname_finish},
    {.name = "FinalPosition_Finish", .text = &RaceHud::FinalPosition_Finish},
    {.name = "Remaining_Time_Finish",
     .text = &RaceHud::Remaining_Time_Finish,
     .caption = "Time left"},
    {.name = "RacinLevelCash", .text = &RaceHud::RacinLevelCash, .caption = "Prize"},
    {.name = "Level_FinishScore", .text = &RaceHud::Level_FinishScore, .caption = "Balance"},
}};
// There is no prize row here, so Balance has index 3, while in the win table it has index 4.
const std::array<ResultLine, 4> kLoseLines{{
    {.name = "Levelname_gameover", .text = &RaceHud::Levelname_gameover},
    {.name = "FinalPosition_GameOver", .text = &RaceHud::FinalPosition_GameOver},
    {.name = "Remaining_Time_GameOver",
     .text = &RaceHud::Remaining_Time_GameOver,
     .caption = "Time left"},
    {.name = "Level_GameOverScore", .text = &RaceHud::Level_GameOverScore, .caption = "Balance"},
}};

template <size_t N>
std::vector<std::string> line_names(const std::array<ResultLine, N>& lines) {
    std::vector<std::string> names;
    for (const ResultLine& l : lines) names.emplace_back(l.name);
    return names;
}

// Empty captions are kept in the list: dropping them would move the later captions up to the wrong
// lines.
template <size_t N>
std::vector<std::string> line_captions(const std::array<ResultLine, N>& lines) {
    std::vector<std::string> captions;
    for (const ResultLine& l : lines) captions.emplace_back(l.caption);
    return captions;
}

template <size_t N>
void hand_over(const std::array<ResultLine, N>& lines, const kit::ResultMenu& menu,
               RaceHud& texts) {
    // The menu must hold at least N lines in table order. For the win menu, i = 3 puts the fourth
    // line into texts.RacinLevelCash.
    for (size_t i = 0; i < N; ++i) texts.*(lines[i].text) = menu.lines[i];
}

// The level's GameManager finds the menu by its tag on its first frame and hides it, so the
// menu stays shown until then.
void tag_for_game_manager(const kit::ResultMenu& menu, std::string_view tag) {
    menu.root->set_tag(std::string(tag));
    menu.root->set_active(true);
    // The level, the place and the amounts the race controller writes, in the chosen language.
    for (const auto& line : menu.lines) kit::in_language(line->object());
}

kit::ResultMenu win_menu(Engine& e, SceneObject* canvas, const Ref<LevelSaveSystem>& exits) {
    kit::ResultMenu menu = kit::result_menu(
        e, canvas,
        {.name = "WinMenu",
         .title = "FINISHED",
         .tint = colors::kWinTint,
         .forward = {.name = "Continue", .text = "NEXT", .color = colors::kForwardButton},
         .back = {.name = "ExitWin", .text = "GARAGE", .color = colors::kBackButton},
         .lines = line_names(kWinLines),
         .captions = line_captions(kWinLines)});
    tag_for_game_manager(menu, names::kFinishPanelTag);
    // Each listener keeps its own copy of the Ref, as the parameter is gone by the time a button
    // is pressed. The level save system must still exist then.
    menu.forward->on_click.add_listener([exits] { exits->Continue(); });
    menu.back->on_click.add_listener([exits] { exits->ExitWin(); });
    return menu;
}

kit::ResultMenu lose_menu(Engine& e, SceneObject* canvas, const Ref<LevelSaveSystem>& exits) {
    kit::ResultMenu menu = kit::result_menu(
        e, canvas,
        {.name = "LoseMenu",
         .title = "RACE LOST",
         .tint = colors::kLoseTint,
         .forward = {.name = "Retry", .text = "RETRY", .color = colors::kForwardButton},
         .back = {.name = "Exit", .text = "GARAGE", .color = colors::kBackButton},
         .lines = line_names(kLoseLines),
         .captions = line_captions(kLoseLines)});
    tag_for_game_manager(menu, names::kGameOverPanelTag);
    // Forward means racing the same level again here, whereas on the win menu it calls Continue.
    menu.forward->on_click.add_listener([exits] { exits->Retry(); });
    menu.back->on_click.add_listener([exits] { exits->Exit(); });
    return menu;
}

}  // namespace

ResultMenus build_result_menus(Engine& e, SceneObject* canvas, LevelSaveSystem* exits) {
    const Ref<LevelSaveSystem> to(exits);
    ResultMenus menus;
    menus.win = win_menu(e, canvas, to);
    menus.lose = lose_menu(e, canvas, to);
    return menus;
}

// Only stores references to lines the menus already own; nothing is created, and the texts keep
// their places on the menus.
void hand_result_lines(const ResultMenus& menus, RaceHud& texts) {
    hand_over(kWinLines, menus.win, texts);
    hand_over(kLoseLines, menus.lose, texts);
}

}  // namespace pitlane::scenes::race
