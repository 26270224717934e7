// Textured ground: grass and asphalt get the art pack's detail picture (the renderer's own
// noise without it), tiled every few metres of each surface's size, so fields and roads show
// grain near by and from the air. Call once a scene's world is built.
#pragma once

#include <memory>

namespace pitlane {
class Engine;
class Material;
}  // namespace pitlane

namespace pitlane::scenes::kit {

// Every drawn box or plane of grass ("Grass" in its material's name, or an object "Grass",
// "Ground", "GroundLook") or road ("Asphalt" or "Road" in its material's name, an object
// "Road") in the scene.
void texture_surfaces(Engine& e);

// A grass material for a plane `size_m` across (the 10 m primitive scaled to it).
std::shared_ptr<Material> grass_material(float size_m);

}  // namespace pitlane::scenes::kit
