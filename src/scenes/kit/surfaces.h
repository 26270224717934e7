// Textured ground: grass and asphalt get the art pack's detail picture (the renderer's own
// noise without it), tiled every few metres of each surface's size, so fields and roads show
// grain near by and from the air. Call once a scene's world is built.
#pragma once

#include <memory>

namespace pitlane {
class Engine;
class Material;
class Mesh;
}  // namespace pitlane

namespace pitlane::scenes::kit {

// Every drawn box or plane of grass ("Grass" in its material's name, or an object "Grass",
// "Ground", "GroundLook") or road ("Asphalt" or "Road" in its material's name, an object
// "Road") in the scene.
void texture_surfaces(Engine& e);

// A field of grass `size_m` across, centred on the origin: a grid whose corners carry patches
// of lighter and darker green (drawn without a texture: the cheapest pixels there are, for
// what covers half the screen), with its material.
std::shared_ptr<Mesh> field_mesh(float size_m);
std::shared_ptr<Material> field_material();

}  // namespace pitlane::scenes::kit
