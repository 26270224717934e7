// Textured ground: grass and asphalt get the art pack's detail picture (the renderer's own
// noise without it), tiled every few metres of each surface's size, so fields and roads show
// grain near by and from the air. Call once a scene's world is built.
#pragma once

#include <memory>
#include <vector>

#include "scenes/content/farmland.h"

namespace pitlane {
class Engine;
class Material;
class Mesh;
class SceneObject;
class Transform;
}  // namespace pitlane

namespace pitlane::scenes::kit {

// Every drawn box or plane of grass ("Grass" or "Ground" in its material's name, or an object
// "Grass", "Ground", "GroundLook") or road ("Asphalt", "Road" or "Street" in its material's
// name, the material "Runway", an object "Road") in the scene. Built meshes of them (the ground
// with its holes, hills, batches of road pieces) get uvs from the ground's own x and z, except at
// LOW, where they stay plain: they cover most of the screen.
void texture_surfaces(Engine& e);

// Fields filling each zone, about `field_m` a side, with farm tracks between them: one mesh of
// crops in rows (gold, green, ploughed, hay), each field its own colour and way of its rows.
std::shared_ptr<Mesh> farmland_mesh(const std::vector<FarmZone>& zones, float field_m = 95);
// High enough over the ground that the ground's cells along a field's edge (kept where they are
// only partly covered) never show through it from the air.
inline constexpr float kFieldLift_m = 0.05f;
// The zones a map lays out at the present quality: none at LOW (the fields' edges cost the cut
// ground thousands of triangles).
std::vector<FarmZone> farmland_at_quality(Engine& e, const std::vector<FarmZone>& zones);
// "Farmland" under `parent` at height `y`, one draw for the whole map (none without zones).
SceneObject* add_farmland(Engine& e, Transform* parent, const std::vector<FarmZone>& zones,
                          float y);

// A field of grass `size_m` across, centred on the origin: a grid whose corners carry patches
// of lighter and darker green (drawn without a texture: the cheapest pixels there are, for
// what covers half the screen), with its material.
std::shared_ptr<Mesh> field_mesh(float size_m);
std::shared_ptr<Material> field_material();

}  // namespace pitlane::scenes::kit
