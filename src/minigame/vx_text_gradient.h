// vx_TextGradient: colours a UI graphic's vertices from EndColor (bottom or left) to StartColor
// (top or right) whenever its mesh is built.
#pragma once

#include <cstdint>

#include "platform/engine/ui/graphic.h"

namespace pitlane::minigame::Glintcube {

struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 from(const Color& c);
    Color to_color() const;
};

class vx_TextGradient : public UiMeshModifier {
  public:
    enum class Type : int32_t { Vertical = 0, Horizontal = 1 };
    // Settings (filled by the scene)
    Type GradientType = Type::Vertical;
    float Offset = 0;
    Color32 StartColor{255, 255, 255, 255};
    Color32 EndColor{0, 0, 0, 255};
    bool useImageAlpha = true;

    void modify_mesh(Graphic& graphic, std::vector<UiVertex>& vertices) override;
    std::string type_name() const override { return "vx_TextGradient"; }
};

}  // namespace pitlane::minigame::Glintcube
