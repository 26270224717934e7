// CarColors: paints a car's body ("skin") and face parts with one of several paint materials.
// The skin gets a material of its own; the face material stays shared, so repainting one car
// repaints every object that shares it.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/object.h"

namespace pitlane {
class Material;
class MeshRenderer;
}  // namespace pitlane

namespace pitlane::vehicles {

class CarColors : public Component {
  public:
    // Settings (filled by the scene)
    std::vector<std::shared_ptr<Material>> skinColors;  // the paint choices
    int skinColorOldIndex = 0;

    // Wiring (references the scene sets)
    Ref<MeshRenderer> skinPlate;
    Ref<MeshRenderer> facePlate;

    // State (written by this component; read by tests)
    std::shared_ptr<Material> skinMat;
    std::shared_ptr<Material> faceMat;
    int skinColorCurrentIndex = 0;

    std::string type_name() const override { return "CarColors"; }

  protected:
    void on_first_frame() override;
    void on_frame() override;
};

}  // namespace pitlane::vehicles
