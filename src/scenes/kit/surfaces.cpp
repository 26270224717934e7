#include "scenes/kit/surfaces.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/art/art_pack.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "settings/graphics_quality.h"

namespace pitlane::scenes::kit {
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;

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

float smooth_noise(float x, float y);

// A built mesh's uvs from where its vertices lie on the ground: one picture every kTile_m of
// world x and z, whatever the pieces it was joined from.
// Grass also gets broad patches, lighter and darker over a hundred metres or so, in its vertex
// colours: the detail picture alone evens out to one green from the air.
void ground_uvs(MeshRenderer& r, bool grass) {
    const Mat4 model = r.transform().world_matrix();
    std::vector<Vec2> uv;
    std::vector<Color> col;
    uv.reserve(r.mesh->positions().size());
    for (const Vec3& p : r.mesh->positions()) {
        const Vec3 w{model * Vec4(p, 1)};
        uv.push_back({w.x / kTile_m, w.z / kTile_m});
        if (!grass) continue;
        const float n = 0.6f * smooth_noise(w.x / 140, w.z / 140) +
                        0.4f * smooth_noise(w.x / 47 + 11, w.z / 47 + 5);
        const float k = 0.84f + 0.3f * n;
        col.push_back({k * (1.02f - 0.08f * n), k, k * (0.96f + 0.06f * n), 1});
    }
    r.mesh->set_uvs(std::move(uv));
    if (grass && r.mesh->colors().empty()) r.mesh->set_colors(std::move(col));
}

}  // namespace

void texture_surfaces(Engine& e) {
    const bool plain_built = e.service<GraphicsQuality>().quality() == Quality::Low;
    for (Component* c : e.all_components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r || !r->mesh || !r->shared_material()) continue;
        const std::string& name = r->shared_material()->name;
        const std::string& obj = r->object().name();
        const bool grass = has(name, "Grass") || has(name, "Ground") || obj == "Grass" ||
                           obj == "Ground" || obj == "GroundLook";
        const bool road = has(name, "Asphalt") || has(name, "Road") || has(name, "Street") ||
                          name == "Runway" || obj == "Road";
        if (!grass && !road) continue;
        if (r->shared_material()->get_texture_slot("_MainTex").texture) continue;  // dressed
        const PrimitiveKind kind = r->mesh->kind();
        Vec2 repeats{1, 1};
        if (kind == PrimitiveKind::Custom) {
            if (plain_built || r->mesh->vertex_count() == 0) continue;
            ground_uvs(*r, grass);
        } else if (kind == PrimitiveKind::Box || kind == PrimitiveKind::Plane) {
            // Box and plane faces span the object's scale once (the plane ten metres of it).
            const Vec3 s =
                r->transform().lossy_scale() * (kind == PrimitiveKind::Plane ? 10.0f : 1.0f);
            repeats = {std::max(1.0f, s.x / kTile_m), std::max(1.0f, s.z / kTile_m)};
        } else {
            continue;
        }
        auto m = r->material();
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

namespace {

constexpr float kTrack_m = 5;    // a farm track between two fields
constexpr float kRowTile_m = 8;  // four rows of crops to a tile of the picture

// Rows of crops: bright ridges and darker furrows, four to the tile across v.
std::shared_ptr<Texture> rows_texture() {
    static const std::shared_ptr<Texture> tex = [] {
        constexpr int kSize = 32;
        auto t = std::make_shared<Texture>("CropRows", kSize, kSize, TextureFormat::RGB8);
        std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 3));
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float v = static_cast<float>(y) / kSize;
                float k = 0.86f + 0.14f * std::cos(2 * 3.14159265f * v * 4);
                k *= 0.94f + 0.06f * lattice(x, y);
                uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 3)];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(std::clamp(k, 0.0f, 1.0f) * 255);
            }
        }
        t->set_pixels(std::move(px));
        t->mipmaps = true;
        return t;
    }();
    return tex;
}

struct FieldMesh {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    // A level rectangle; its rows run along x, or along z when `across`.
    void rect(Vec2 lo, Vec2 hi, Color c, bool across, bool plain) {
        const auto base = static_cast<uint32_t>(pos.size());
        const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        for (const Vec2& p : corners) {
            pos.push_back({p.x, 0, p.y});
            nrm.push_back({0, 1, 0});
            // A track reads the bright middle of a ridge: plain.
            const Vec2 rows = across ? Vec2{p.y, p.x} : Vec2{p.x, p.y};
            uv.push_back(plain ? Vec2{0.5f, 0} : rows / kRowTile_m);
            col.push_back(c);
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

}  // namespace

std::shared_ptr<Mesh> farmland_mesh(const std::vector<FarmZone>& zones, float field_m) {
    const Color crops[] = {{0.74f, 0.6f, 0.3f, 1},    // ripe wheat
                           {0.4f, 0.55f, 0.24f, 1},   // young green
                           {0.46f, 0.34f, 0.22f, 1},  // ploughed
                           {0.66f, 0.6f, 0.4f, 1},    // hay
                           {0.3f, 0.45f, 0.22f, 1}};  // dark green
    const Color track{0.5f, 0.44f, 0.33f, 1};
    FieldMesh f;
    int n = 0;
    for (const FarmZone& z : zones) {
        const Vec2 size = z.max_xz - z.min_xz;
        if (size.x <= kTrack_m * 2 || size.y <= kTrack_m * 2) continue;
        const int nx = std::max(1, static_cast<int>(std::round(size.x / field_m)));
        const int nz = std::max(1, static_cast<int>(std::round(size.y / field_m)));
        const Vec2 cell{size.x / static_cast<float>(nx), size.y / static_cast<float>(nz)};
        const float half_track = kTrack_m * 0.5f;
        for (int i = 0; i < nx; ++i) {
            for (int j = 0; j < nz; ++j) {
                const Vec2 lo = z.min_xz + cell * Vec2{i, j};
                const Vec2 hi = lo + cell;
                // Tracks on the inner edges only: the zone's outline meets the grass.
                const Vec2 in_lo{i > 0 ? lo.x + half_track : lo.x,
                                 j > 0 ? lo.y + half_track : lo.y};
                const Vec2 in_hi{i + 1 < nx ? hi.x - half_track : hi.x,
                                 j + 1 < nz ? hi.y - half_track : hi.y};
                const float pick = lattice(n * 7 + i, j * 13 + n);
                const Color c = crops[static_cast<int>(pick * 4.999f)];
                f.rect(in_lo, in_hi, c, lattice(i + 31, j + 17 + n) < 0.5f, false);
                if (i + 1 < nx)
                    f.rect({in_hi.x, lo.y}, {hi.x + half_track, hi.y}, track, false, true);
                if (j + 1 < nz)
                    f.rect({in_lo.x, in_hi.y}, {in_hi.x, hi.y + half_track}, track, false, true);
            }
        }
        ++n;
    }
    auto m = std::make_shared<Mesh>("Farmland");
    m->set_positions(std::move(f.pos));
    m->set_normals(std::move(f.nrm));
    m->set_uvs(std::move(f.uv));
    m->set_colors(std::move(f.col));
    m->set_indices(std::move(f.idx));
    return m;
}

std::vector<FarmZone> farmland_at_quality(Engine& e, const std::vector<FarmZone>& zones) {
    if (e.service<GraphicsQuality>().quality() == Quality::Low) return {};
    return zones;
}

SceneObject* add_farmland(Engine& e, Transform* parent, const std::vector<FarmZone>& zones,
                          float y) {
    if (zones.empty()) return nullptr;
    SceneObject* o = e.create_object("Farmland", parent);
    o->transform().set_position({0, y, 0});
    auto* r = o->add<MeshRenderer>();
    r->mesh = farmland_mesh(zones);
    auto m = Material::create("Standard", "Farmland");
    // The sun and the sky light a level field by about a third over its colour; the rows
    // average a little under white.
    m->set_color({0.8f, 0.8f, 0.8f, 1});
    m->set_texture("_MainTex", rows_texture());
    m->set_float("_Glossiness", 0);
    r->set_shared_material(m);
    r->shadow_casting = ShadowCasting::Off;
    return o;
}

}  // namespace pitlane::scenes::kit
