/*
 * Copies one palette into the materials, the level text and the fill images. Colours go into
 * shared materials, so whatever holds the same material sees the change; unset references are
 * skipped.
 */
#include "minigame/vx_stylish.h"

#include "minigame/vx_text_gradient.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"

namespace pitlane::minigame {

void vx_Stylish::ChangeStyle(int id) {
    if (!ApplyNewStyles) return;
    if (Palettes.empty()) return;
    // With 4 palettes, id 7 is logged and becomes 3; a negative id also ends at the last palette.
    if (id < 0 || id >= static_cast<int>(Palettes.size())) {
        log_error("vx_Stylish has no palette " + std::to_string(id));
        id = static_cast<int>(Palettes.size()) - 1;  // the last one rather than none
        if (id < 0) return;
    }
    const Palette& p = Palettes[static_cast<size_t>(id)];
    auto paint = [](const std::shared_ptr<Material>& m, const Color& c, const Color& rim) {
        if (!m) return;
        m->set_color("_Color", c);
        m->set_color("_RimColor", rim);
    };
    paint(PlayerMat, p.PlayerColor, p.PlayerRimColor);
    paint(WallHorizonatalMat, p.WallHorizontal, p.WallHorizontalRim);
    paint(WallVerticalMat, p.WallVertical, p.WallVerticalRim);
    // A palette has no rim colour for obstacles, so the body colour serves for both.
    paint(ObstaclesMat, p.Obstacles, p.Obstacles);
    if (ItemMat) ItemMat->set_color("_Color", p.ItemColor);
    if (LevelText) LevelText->color = p.LevelText;
    if (FillImage) {
        FillImage->color = p.FillImageColor;
        // The gradient overwrites the vertex colours when the mesh is built, so setting the
        // image's colour alone would not recolour the fill.
        if (auto* g = FillImage->object().get<Glintcube::vx_TextGradient>()) {
            g->StartColor = Glintcube::Color32::from(p.FillImageColor);
            g->EndColor = Glintcube::Color32::from(p.FillImageColorBottom);
        }
    }
    if (FillImageBack) FillImageBack->color = p.FillImageColor;
}

}  // namespace pitlane::minigame
