// Water that reads as water for the price of one textured draw: a grid whose vertices carry a
// deep colour out in the middle, a lighter shallow colour and a band of foam along the shore, a
// code-made ripple picture drifting over it (WaterSurface moves it), a rim term that turns the
// far water the sky's colour (the fresnel look: steep views see into it, grazing ones see the
// sky) and the sun's glint from a glossy surface. Depends on the render module.
#pragma once

#include <array>
#include <memory>

#include "platform/engine/core/object.h"
#include "platform/engine/render/render.h"

namespace pitlane::world {

struct WaterColors {
    Color deep{0.05f, 0.17f, 0.3f, 1};
    Color shallow{0.16f, 0.4f, 0.45f, 1};
    Color foam{0.85f, 0.9f, 0.9f, 1};
    Color sky{0.16f, 0.24f, 0.34f, 1};  // what the far water mirrors
    float shallow_m = 30;               // from the shore to the deep colour
    float foam_m = 2.5f;                // the foam's band along the shore
};

// A rectangle `size_m` across centred on the origin, lying at y = 0, `cell_m` a grid square.
// `shores` says which edges meet land: -x, +x, -z, +z.
std::shared_ptr<Mesh> water_rect(Vec2 size_m, float cell_m, std::array<bool, 4> shores,
                                 const WaterColors& colors = {});
// A round lake of `radius_m` with its shore all round.
std::shared_ptr<Mesh> water_disc(float radius_m, const WaterColors& colors = {});

// The ripple picture (made once per process), tiling, grey round white.
std::shared_ptr<Texture> ripple_texture();
// The water's material: the ripple tiled every `tile_m` (the meshes' uvs are in metres).
std::shared_ptr<Material> water_material(float tile_m = 12, const WaterColors& colors = {});

// Drifts the ripples of the water on its object.
class WaterSurface : public Component {
  public:
    // Settings (filled by the scene)
    Vec2 drift{0.012f, 0.007f};  // of the picture's offset, tiles a second

    std::string type_name() const override { return "WaterSurface"; }

  protected:
    void on_frame() override;
};

}  // namespace pitlane::world
