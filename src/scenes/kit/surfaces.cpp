#include "scenes/kit/surfaces.h"

#include <algorithm>
#include <string_view>

#include "platform/art/art_pack.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"

namespace pitlane::scenes::kit {

namespace {

constexpr float kTile_m = 4;  // one repeat of the detail picture

bool has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The detail picture is mid grey: the surface's own colour is lifted to keep its brightness.
void detail(Material& m, Vec2 repeats, float lift) {
    const Color c = m.color();
    m.set_color({std::min(1.0f, c.r * lift), std::min(1.0f, c.g * lift), std::min(1.0f, c.b * lift), c.a});
    if (auto tex = art::texture("textures/detail.jpg")) {
        m.set_texture("_MainTex", tex);
    } else {
        m.set_texture_name("_MainTex", has(m.name, "Grass") ? "Grass" : "Asphalt");
    }
    m.set_texture_scale("_MainTex", repeats);
    m.set_float("_Glossiness", 0.05f);
}

}  // namespace

void texture_surfaces(Engine& e) {
    for (Component* c : e.all_components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r || !r->mesh || !r->shared_material()) continue;
        const std::string& name = r->shared_material()->name;
        const std::string& obj = r->object().name();
        const bool grass = has(name, "Grass") || obj == "Grass" || obj == "Ground" || obj == "GroundLook";
        const bool road = has(name, "Asphalt") || has(name, "Road") || obj == "Road";
        if (!grass && !road) continue;
        if (r->shared_material()->get_texture_slot("_MainTex").texture) continue;  // dressed
        const PrimitiveKind kind = r->mesh->kind();
        if (kind != PrimitiveKind::Box && kind != PrimitiveKind::Plane) continue;
        // Box and plane faces span the object's scale once (the plane ten metres of it).
        const Vec3 s = r->transform().lossy_scale() * (kind == PrimitiveKind::Plane ? 10.0f : 1.0f);
        auto m = r->material();
        const Vec2 repeats{std::max(1.0f, s.x / kTile_m), std::max(1.0f, s.z / kTile_m)};
        detail(*m, repeats, grass ? 1.3f : 1.45f);
    }
}

std::shared_ptr<Material> grass_material(float size_m) {
    auto m = Material::create("Standard", "Grass");
    m->set_color({0.32f, 0.51f, 0.23f, 1});
    detail(*m, {size_m / kTile_m, size_m / kTile_m}, 1.3f);
    return m;
}

}  // namespace pitlane::scenes::kit
