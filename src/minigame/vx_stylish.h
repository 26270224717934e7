// vx_Stylish: the colour palettes of the tunnel, the player, the obstacles, the pick-ups and the
// level texts; the manager switches to the next palette as the run enters new levels.
#pragma once

#include <memory>
#include <vector>

#include "minigame/singleton.h"
#include "platform/engine/render/render.h"

namespace pitlane {
class Text;
class Image;
}  // namespace pitlane

namespace pitlane::minigame {

class vx_Stylish : public Singleton<vx_Stylish> {
  public:
    static constexpr const char* kClassName = "vx_Stylish";
    struct Palette {
        Color PlayerColor, PlayerRimColor;
        Color WallHorizontal, WallHorizontalRim;
        Color WallVertical, WallVerticalRim;
        Color Obstacles;
        Color ItemColor;
        Color LevelText;
        Color FillImageColor, FillImageColorBottom;
    };
    // Settings (filled by the scene)
    std::vector<Palette> Palettes;
    bool ApplyNewStyles = true;
    std::shared_ptr<Material> WallHorizonatalMat;  // floor and ceiling
    std::shared_ptr<Material> WallVerticalMat;
    std::shared_ptr<Material> ObstaclesMat;
    std::shared_ptr<Material> PlayerMat;
    std::shared_ptr<Material> ItemMat;
    int SetID = 0;

    // Wiring (references the scene sets)
    Ref<Text> LevelText;
    Ref<Image> FillImage;  // carries a vx_TextGradient
    Ref<Image> FillImageBack;

    void ChangeStyle(int id);
    void Set() { ChangeStyle(SetID); }

    std::string type_name() const override { return kClassName; }
};

}  // namespace pitlane::minigame
