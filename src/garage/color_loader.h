// ColorLoader: paints a car's body with its stored colour ("CarColor"⟨CarID⟩) on the car's first
// frame, and writes every car's default colour once ("FirstColor").
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/render/render.h"

namespace pitlane::garage {

class ColorLoader : public Component {
  public:
    // The default colour index of cars 0 to 15, written on the first run.
    static constexpr std::array<int, 16> kFirstColors = {0, 2, 1, 5, 7, 1, 2, 5,
                                                         7, 3, 1, 5, 6, 2, 3, 6};

    // Settings (filled by the scene)
    std::shared_ptr<Material> material;  // the car's own copy, taken on the first frame
    std::vector<Color> Colors;           // setting: the paint colours by index
    int CarID = 0;                       // setting: the car's catalogue index

    // Wiring (references the scene sets)
    Ref<MeshRenderer> BodyRenderer;  // setting: the body's renderer
    // Other painted parts (the roof) that wear the same copy of the paint.
    std::vector<Ref<MeshRenderer>> alsoPainted;

    // State (written by this component; read by tests)
    int materialIndex = 0;  // setting: which of its materials is the paint

    std::string type_name() const override { return "ColorLoader"; }

  protected:
    void on_first_frame() override;
};

}  // namespace pitlane::garage
