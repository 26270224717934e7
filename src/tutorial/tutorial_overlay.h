// The step logic the two mini-game tutorials share: each hint hides the highlight image, plays
// the hint's animator state unless the tutorial was finished before, and shows the highlight
// again after the hint's time of game time. The saved key says whether it was finished (1).
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/object.h"

namespace pitlane {
class Animator;
class Image;
}  // namespace pitlane

namespace pitlane::tutorial {

class TutorialOverlay : public Component {
  public:
    // The highlight: the image on the tutorial object's first child.
    Image* Highlight() const;
    Animator* Anim() const;
    void TaskFinished();
    TimedRoutine NextAnimationCoroutine(float time, std::string animname, bool finished);

  protected:
    static bool read_finished(const Component& c, std::string_view key);
    void set_highlight(float alpha);
};

}  // namespace pitlane::tutorial
