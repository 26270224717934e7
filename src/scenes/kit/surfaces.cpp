#include "scenes/kit/surfaces.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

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
    m.set_color(
        {std::min(1.0f, c.r * lift), std::min(1.0f, c.g * lift), std::min(1.0f, c.b * lift), c.a});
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
        const bool grass =
            has(name, "Grass") || obj == "Grass" || obj == "Ground" || obj == "GroundLook";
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

namespace {

float lattice(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Smoothed value noise at (x, y) in lattice cells.
float smooth_noise(float x, float y) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * sx;
    const float b = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

}  // namespace

std::shared_ptr<Mesh> field_mesh(float size_m) {
    constexpr int kCells = 24;
    const Color lush{0.34f, 0.56f, 0.24f, 1}, dry{0.52f, 0.55f, 0.28f, 1},
        dark{0.22f, 0.42f, 0.18f, 1};
    std::vector<Vec3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    const float step = size_m / kCells;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            const float px = -size_m * 0.5f + static_cast<float>(x) * step;
            const float pz = -size_m * 0.5f + static_cast<float>(z) * step;
            pos.push_back({px, 0, pz});
            nrm.push_back({0, 1, 0});
            const float fx = static_cast<float>(x), fz = static_cast<float>(z);
            const float patch = smooth_noise(fx * 0.6f, fz * 0.6f);
            const float fine = lattice(x, z);
            Color c =
                patch < 0.5f ? lerp(dark, lush, patch * 2) : lerp(lush, dry, (patch - 0.5f) * 2);
            const float k = 0.92f + 0.16f * fine;
            col.push_back({c.r * k, c.g * k, c.b * k, 1});
        }
    }
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            const auto i = static_cast<uint32_t>(z * (kCells + 1) + x);
            const auto row = static_cast<uint32_t>(kCells + 1);
            idx.insert(idx.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    }
    auto m = std::make_shared<Mesh>("Field");
    m->set_positions(std::move(pos));
    m->set_normals(std::move(nrm));
    m->set_colors(std::move(col));
    m->set_indices(std::move(idx));
    return m;
}

std::shared_ptr<Material> field_material() {
    auto m = Material::create("Standard", "Field");
    m->set_color(Color::white());  // the grid's corners carry the greens
    m->set_float("_Glossiness", 0);
    return m;
}

}  // namespace pitlane::scenes::kit
