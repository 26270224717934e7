// MiniGame1Tutorial: the hints of the first mini-game. Each step also opens the "TutorialHolder"
// under the scene's "Canvas".
#pragma once

#include "tutorial/tutorial_overlay.h"

namespace pitlane::tutorial {

class MiniGame1Tutorial : public TutorialOverlay {
  public:
    static inline Ref<MiniGame1Tutorial> Instance;
    static inline bool tutorialFinished = false;

    void NextAnimation(std::string animName, float time);
    std::string type_name() const override { return "MiniGame1Tutorial"; }

  protected:
    void on_create() override;
};

}  // namespace pitlane::tutorial
