// Car_Spoiler: the spoiler holder on a car template, one object per spoiler; the car shows its
// stored spoiler on its first frame.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class Car_Spoiler : public Component {
  public:
    // Settings (filled by the scene)
    int carID = 0;  // setting: the car's catalogue index

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> Spoilers;  // setting: at least 4

    // Every spoiler off, then the one at id (if it holds an object) to state.
    void SetSpoiler(int id, bool state);
    // SetSpoiler off for 0 to 3, then on for the one stored under carID "SpoilerID".
    void backbuttonspoiller();

    std::string type_name() const override { return "Car_Spoiler"; }

  protected:
    void on_first_frame() override { backbuttonspoiller(); }
};

}  // namespace pitlane::garage
