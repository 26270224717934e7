#include "world/town_buildings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::world {

namespace {

// Walls that are not window (the bands round the window panel) read this corner of a tile,
// which is plain wall in the picture.
constexpr Vec2 kPlainWallUv{0.04f, 0.04f};

// Triangles gathered with flat normals and one colour a face.
struct MeshBuilder {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;

    // A triangle facing `out`: front faces are the ones whose (b - a) x (c - a) points out.
    void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 out, Color k, Vec2 ua = kPlainWallUv,
             Vec2 ub = kPlainWallUv, Vec2 uc = kPlainWallUv) {
        if (glm::dot(glm::cross(b - a, c - a), out) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
        }
        const auto base = static_cast<uint32_t>(pos.size());
        pos.insert(pos.end(), {a, b, c});
        uv.insert(uv.end(), {ua, ub, uc});
        const Vec3 n = glm::normalize(out);
        nrm.insert(nrm.end(), {n, n, n});
        col.insert(col.end(), {k, k, k});
        idx.insert(idx.end(), {base, base + 1, base + 2});
    }
    // a, b, c, d round the quad.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 out, Color k, Vec2 ua = kPlainWallUv,
              Vec2 ub = kPlainWallUv, Vec2 uc = kPlainWallUv, Vec2 ud = kPlainWallUv) {
        tri(a, b, c, out, k, ua, ub, uc);
        tri(a, c, d, out, k, ua, uc, ud);
    }
    // An axis-aligned box without its bottom.
    void box(Vec3 lo, Vec3 hi, Color k) {
        const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                           {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                           {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        quad(p[4], p[5], p[6], p[7], {0, 1, 0}, k);
        quad(p[0], p[1], p[5], p[4], {0, 0, -1}, k);
        quad(p[2], p[3], p[7], p[6], {0, 0, 1}, k);
        quad(p[1], p[2], p[6], p[5], {1, 0, 0}, k);
        quad(p[3], p[0], p[4], p[7], {-1, 0, 0}, k);
    }
    std::shared_ptr<Mesh> mesh(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->set_positions(std::move(pos));
        m->set_normals(std::move(nrm));
        m->set_uvs(std::move(uv));
        m->set_colors(std::move(col));
        m->set_indices(std::move(idx));
        m->set_closed(true);
        return m;
    }
};

// One wall: `along` runs across it (unit, level), `out` its outward normal, `half_depth` from
// the middle of the building to it. A panel of window tiles, and plain bands round it.
void wall(MeshBuilder& b, Vec3 along, Vec3 out, float width, float half_depth, float height,
          Color k) {
    const FacadeGrid g = facade_grid(width, height);
    const Vec3 face = out * half_depth;
    const auto at = [&](float x, float y) { return face + along * x + Vec3{0, y, 0}; };
    const float hw = width * 0.5f;
    const auto plain = [&](float x0, float y0, float x1, float y1) {
        if (x1 - x0 < 1e-3f || y1 - y0 < 1e-3f) return;
        b.quad(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), out, k);
    };
    if (g.columns == 0 || g.storeys == 0) {
        plain(-hw, 0, hw, height);
        return;
    }
    const float x0 = g.first_column_m - kColumn_m * 0.5f;
    const float x1 = x0 + kColumn_m * static_cast<float>(g.columns);
    const float y0 = kFirstTile_m, y1 = y0 + kStorey_m * static_cast<float>(g.storeys);
    plain(-hw, 0, hw, y0);
    plain(-hw, y1, hw, height);
    plain(-hw, y0, x0, y1);
    plain(x1, y0, hw, y1);
    const float cu = static_cast<float>(g.columns), cv = static_cast<float>(g.storeys);
    b.quad(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), out, k, {0, 0}, {cu, 0}, {cu, cv},
           {0, cv});
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

void flat_roof(MeshBuilder& b, const BuildingDef& d) {
    const float hx = d.size.x * 0.5f, hz = d.size.z * 0.5f, h = d.size.y;
    b.quad({-hx, h, -hz}, {hx, h, -hz}, {hx, h, hz}, {-hx, h, hz}, {0, 1, 0}, d.roof);
    // A parapet round the edge, a little lighter than the roof.
    constexpr float kRim = 0.4f, kRimHeight = 0.7f;
    const Color rim = shade(d.wall, 0.85f);
    b.box({-hx, h, -hz}, {hx, h + kRimHeight, -hz + kRim}, rim);
    b.box({-hx, h, hz - kRim}, {hx, h + kRimHeight, hz}, rim);
    b.box({-hx, h, -hz + kRim}, {-hx + kRim, h + kRimHeight, hz - kRim}, rim);
    b.box({hx - kRim, h, -hz + kRim}, {hx, h + kRimHeight, hz - kRim}, rim);
    // The stair and lift housing of taller blocks.
    if (h >= 15) {
        const Vec3 lo{-hx * 0.35f, h, -hz * 0.2f}, hi{hx * 0.05f, h + 3.0f, hz * 0.3f};
        b.box(lo, hi, shade(d.wall, 0.7f));
    }
}

// A ridge along the longer side, with eaves over the walls and gable ends in the wall colour.
void pitched_roof(MeshBuilder& b, const BuildingDef& d) {
    const bool along_x = d.size.x >= d.size.z;
    const float len = (along_x ? d.size.x : d.size.z) * 0.5f;
    const float half = (along_x ? d.size.z : d.size.x) * 0.5f;
    const float h = d.size.y, rise = std::min(half * 0.75f, 6.0f);
    constexpr float kEave = 0.5f;
    // In (ridge, across, up) terms turned into x, y, z.
    const auto p = [&](float r, float a, float y) {
        return along_x ? Vec3{r, y, a} : Vec3{a, y, r};
    };
    const float drop = rise * kEave / half;  // the eave carries the slope on past the wall
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n = glm::normalize(p(0, side * rise, half));
        b.quad(p(-len - kEave, side * (half + kEave), h - drop),
               p(len + kEave, side * (half + kEave), h - drop), p(len + kEave, 0, h + rise),
               p(-len - kEave, 0, h + rise), n, d.roof);
        // The gable: a triangle of wall on each end.
        const Vec3 out = along_x ? Vec3{side, 0, 0} : Vec3{0, 0, side};
        b.tri(p(side * len, -half, h), p(side * len, half, h), p(side * len, 0, h + rise), out,
              d.wall);
    }
    // The ceiling under the eaves, seen from the street.
    b.quad(p(-len, -half, h), p(len, -half, h), p(len, half, h), p(-len, half, h), {0, -1, 0},
           shade(d.roof, 0.6f));
}

// The facade tile, 64 pixels a side, rows from the bottom: plain wall (white: the vertex
// colour tints it), a window with a pale frame, a sill, and glass darker at the bottom with a
// sky sheen at the top.
constexpr int kTile = 64;

}  // namespace

FacadeGrid facade_grid(float wall_width_m, float height_m) {
    FacadeGrid g;
    g.columns = std::max(0, static_cast<int>(std::floor((wall_width_m - 2) / kColumn_m)));
    g.storeys = std::max(0, static_cast<int>(std::floor((height_m - 0.5f) / kStorey_m)));
    g.first_column_m = -(static_cast<float>(g.columns) - 1) * kColumn_m * 0.5f;
    return g;
}

Vec2 window_centre(const FacadeGrid& g, int column, int storey) {
    return {g.first_column_m + kColumn_m * static_cast<float>(column),
            kFirstTile_m + kStorey_m * (static_cast<float>(storey) + 0.5f)};
}

BuildingDef building_look(Vec3 base_centre, Vec3 size, Color wall, int variant) {
    static const Color kTiles[] = {
        {0.62f, 0.26f, 0.18f, 1}, {0.3f, 0.32f, 0.36f, 1}, {0.5f, 0.3f, 0.22f, 1}};
    static const Color kFlat[] = {{0.32f, 0.32f, 0.34f, 1}, {0.42f, 0.4f, 0.38f, 1}};
    BuildingDef d{.base_centre = base_centre, .size = size, .wall = wall};
    const bool house = size.y <= 16 && std::min(size.x, size.z) <= 32;
    d.roof_kind = house && variant % 4 != 3 ? RoofKind::Pitched : RoofKind::Flat;
    const int v = std::abs(variant);
    d.roof = d.roof_kind == RoofKind::Pitched ? kTiles[v % 3] : kFlat[v % 2];
    return d;
}

std::shared_ptr<Mesh> building_walls(const BuildingDef& d) {
    MeshBuilder b;
    const float hx = d.size.x * 0.5f, hz = d.size.z * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        wall(b, {0, 0, -side}, {side, 0, 0}, d.size.z, hx, d.size.y, d.wall);
        wall(b, {side, 0, 0}, {0, 0, side}, d.size.x, hz, d.size.y, d.wall);
    }
    return b.mesh("BuildingWalls");
}

std::shared_ptr<Mesh> building_roof(const BuildingDef& d) {
    MeshBuilder b;
    if (d.roof_kind == RoofKind::Pitched) {
        pitched_roof(b, d);
    } else {
        flat_roof(b, d);
    }
    auto m = b.mesh("BuildingRoof");
    return m;
}

float building_top(const BuildingDef& d) {
    if (d.roof_kind == RoofKind::Flat) return d.size.y + (d.size.y >= 15 ? 3.0f : 0.7f);
    const float half = std::min(d.size.x, d.size.z) * 0.5f;
    return d.size.y + std::min(half * 0.75f, 6.0f);
}

std::shared_ptr<Texture> facade_texture() {
    static const std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>("Facade", kTile, kTile, TextureFormat::RGB8);
        std::vector<uint8_t> px(static_cast<size_t>(kTile * kTile * 3));
        // The window's corners in pixels, from the tile's share of the window's size.
        const float wx = kWindowSize_m.x / kColumn_m * kTile * 0.5f;
        const float wy = kWindowSize_m.y / kStorey_m * kTile * 0.5f;
        const float cx = kTile * 0.5f, cy = kTile * 0.5f;
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                const float fx = static_cast<float>(x) + 0.5f - cx;
                const float fy = static_cast<float>(y) + 0.5f - cy;
                float r = 0.92f, g = 0.91f, bl = 0.89f;  // plain wall, a little grain
                const uint32_t h =
                    (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) *
                    2654435761u;
                const float grain = 0.97f + 0.03f * static_cast<float>((h >> 24) & 0xff) / 255.0f;
                r *= grain, g *= grain, bl *= grain;
                const bool frame = std::abs(fx) < wx + 1.5f && std::abs(fy) < wy + 1.5f;
                const bool glass = std::abs(fx) < wx - 0.5f && std::abs(fy) < wy - 0.5f;
                const bool sill = std::abs(fx) < wx + 2.5f && fy < -wy - 1.5f && fy > -wy - 4.0f;
                if (sill) r = g = bl = 0.7f;
                if (frame) r = g = bl = 1.0f;
                if (glass) {
                    // The sky's sheen at the top, darker below, and the cross of the frame.
                    const float up = (fy + wy) / (2 * wy);
                    r = 0.16f + 0.18f * up;
                    g = 0.2f + 0.22f * up;
                    bl = 0.28f + 0.3f * up;
                    if (std::abs(fx) < 0.8f || std::abs(fy - wy * 0.35f) < 0.7f) r = g = bl = 0.95f;
                }
                uint8_t* p = &px[static_cast<size_t>((y * kTile + x) * 3)];
                p[0] = static_cast<uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255);
                p[1] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255);
                p[2] = static_cast<uint8_t>(std::clamp(bl, 0.0f, 1.0f) * 255);
            }
        }
        t->set_pixels(std::move(px));
        t->mipmaps = true;  // far walls would shimmer
        return t;
    }();
    return tex;
}

TownLooks town_looks() {
    TownLooks looks;
    looks.walls = Material::create("Standard", "BuildingWalls");
    looks.walls->set_color(Color::white());  // the vertices carry each building's colour
    looks.walls->set_texture("_MainTex", facade_texture());
    looks.walls->set_float("_Glossiness", 0.1f);
    looks.roofs = Material::create("Standard", "BuildingRoofs");
    looks.roofs->set_color(Color::white());
    looks.roofs->set_float("_Glossiness", 0.05f);
    return looks;
}

SceneObject* add_building(Engine& e, Transform* parent, const BuildingDef& def,
                          const TownLooks& looks) {
    SceneObject* b = e.create_object("Building", parent);
    b->transform().set_position(def.base_centre);
    auto* box = b->add<BoxCollider>();
    box->size = def.size;
    box->center = {0, def.size.y * 0.5f, 0};
    const auto part = [&](const char* name, std::shared_ptr<Mesh> mesh,
                          const std::shared_ptr<Material>& mat) {
        SceneObject* o = e.create_object(name, &b->transform());
        auto* r = o->add<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->set_shared_material(mat);
    };
    part("Walls", building_walls(def), looks.walls);
    part("Roof", building_roof(def), looks.roofs);
    return b;
}

}  // namespace pitlane::world
