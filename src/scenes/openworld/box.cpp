// The map's building block: a coloured box, solid or only seen. Boxes of one name and colour
// share their material.
#include <map>
#include <tuple>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "scenes/openworld/openworld_parts.h"

namespace pitlane::scenes::openworld {

namespace {

// Named after the box: the ground's dressing tells streets and the runway by their names.
std::shared_ptr<Material> colour_material(Engine& e, Color c, const std::string& name) {
    const std::string key = "OpenWorldBox " + name + " " + std::to_string(c.r) + " " +
                            std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                            std::to_string(c.a);
    if (auto m = e.asset(AssetKey<Material>{key})) return m;
    auto m = Material::create("Standard", name);
    m->set_color(c);
    e.set_asset(AssetKey<Material>{key}, m);
    return m;
}

}  // namespace

SceneObject* box(Engine& e, SceneObject* parent, const BoxDef& def) {
    SceneObject* obj = e.create_object(def.name, parent ? &parent->transform() : nullptr);
    obj->transform().set_local_position(def.pos);
    obj->transform().set_local_euler_angles(def.euler);
    obj->transform().set_local_scale(def.size);
    auto* r = obj->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    r->set_shared_material(colour_material(e, def.color, def.name));
    if (def.solid) obj->add<BoxCollider>();
    return obj;
}

}  // namespace pitlane::scenes::openworld
