// Neons_Tuning: the neon holder on a car template, one object per neon; the car shows its
// stored neon on its first frame.
#pragma once

#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class Neons_Tuning : public Component {
  public:
    // Settings (filled by the scene)
    int carID = 0;  // setting: the car's catalogue index

    // Wiring (references the scene sets)
    std::vector<Ref<SceneObject>> Neons;  // setting: at least 7

    // Every neon off, then the one at id (if it holds an object) to state.
    void SetNeon(int id, bool state);
    // SetNeon off for 0 to 6, then on for the one stored under carID "NeonID".
    void backbuttonNeons();

    std::string type_name() const override { return "Neons_Tuning"; }

  protected:
    void on_first_frame() override { backbuttonNeons(); }
};

}  // namespace pitlane::garage
