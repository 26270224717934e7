// Minigame5Tutorial: the hints of the fifth mini-game; its first hint plays at once.
#pragma once

#include "tutorial/tutorial_overlay.h"

namespace pitlane::tutorial {

class Minigame5Tutorial : public TutorialOverlay {
  public:
    static inline Ref<Minigame5Tutorial> Instance;
    static inline bool tutorialFinished = false;

    void NextAnimation(std::string animName, float time);
    std::string type_name() const override { return "Minigame5Tutorial"; }

  protected:
    void on_create() override;
};

}  // namespace pitlane::tutorial
