// UiRotation: turns the quads of the graphic on its object about the centre of its rectangle,
// for a UI picture that points somewhere (a compass needle, an arrow).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/ui/graphic.h"

namespace pitlane {

class UiRotation : public UiMeshModifier {
  public:
    float degrees = 0;  // clockwise on the screen

    std::string type_name() const override { return "UiRotation"; }
    void modify_mesh(Graphic& graphic, std::vector<UiVertex>& vertices) override;
};

}  // namespace pitlane
