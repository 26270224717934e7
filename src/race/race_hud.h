// RaceHud: the race HUD texts, on the same object as the on-screen driving controls. The race
// controller, the checkpoints and the level panels all write here.
#pragma once

#include <string>

#include "platform/engine/core/object.h"
#include "platform/engine/ui/text.h"

namespace pitlane {
class PrefsStore;
}  // namespace pitlane

namespace pitlane::race {

class RaceHud : public Component {
  public:
    // Wiring (references the scene sets)
    Ref<Text> Levelname_finish;         // "Level : " and level + 1, on the finish menu
    Ref<Text> Levelname_gameover;       // the same, on the game-over menu
    Ref<Text> LevelNameGamePlay;        // "Level : " and a number, while racing
    Ref<Text> Level_FinishScore;        // the reward, then the new balance
    Ref<Text> Level_GameOverScore;      // an amount followed by " $"
    Ref<Text> Remaining_Time_Finish;    // remaining time on the finish menu
    Ref<Text> Remaining_Time_GameOver;  // remaining time on the game-over menu
    Ref<Text> FinalPosition_Finish;     // the place label
    Ref<Text> FinalPosition_GameOver;   // "Race Position : 3rd"
    Ref<Text> RacinLevelCash;           // the reward paid

    static inline Ref<RaceHud> instance;

    // "Level : " and the level being raced (the stored level index + 1), as every level text
    // of the race shows it.
    static std::string level_caption(const PrefsStore& prefs);

    std::string type_name() const override { return "RaceHud"; }

  protected:
    void on_create() override;
    void on_destroy() override;
};

}  // namespace pitlane::race
