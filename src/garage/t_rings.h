// T_Rings: the rim holder on a car template. Rim i is a group of models (one per wheel) that
// is switched on and off as one; the car shows its stored rim on its first frame.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"

namespace pitlane::garage {

class T_Rings : public Component {
  public:
    static constexpr int kRims = 10;
    // Settings (filled by the scene)
    int carID = 0;  // setting: the car's catalogue index

    // Wiring (references the scene sets)
    std::array<std::vector<Ref<SceneObject>>, kRims> Wheel_;  // Wheel_0 .. Wheel_9

    // For id 0 to 9 switches every model of rim group id; other ids do nothing.
    void SetWheel(int id, bool state);
    // All rims off, then the one stored under carID "WheelID" on.
    void backsaveButton();

    std::string type_name() const override { return "T_Rings"; }

  protected:
    void on_first_frame() override { backsaveButton(); }
};

}  // namespace pitlane::garage
