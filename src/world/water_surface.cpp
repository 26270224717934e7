/*
 * Makes flat water meshes, rectangular or round, along with the rippled material they are drawn
 * with, and moves the ripples over time. The depth effect is only colour: each vertex is tinted by
 * its distance from the nearest shore, and the grey ripple picture is laid over that tint. Mesh
 * uvs are in metres, which lets the material alone decide how large a ripple tile is. The
 * component then shifts the material's texture offset each frame, leaving the mesh untouched.
 */
#include "world/water_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/core/engine.h"

namespace pitlane::world {

namespace {

Color blend(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The colour `shore_m` from the nearest shore: foam at the edge, shallow, then deep.
Color water_color(const WaterColors& c, float shore_m) {
    // The lower limit of 0.01 avoids a division by zero. The curve on the next line flattens both
    // ends of the change: a quarter of the way out, t = 0.25 gives only 0.156 of the deep colour.
    const float t = std::clamp(shore_m / std::max(c.shallow_m, 0.01f), 0.0f, 1.0f);
    const Color water = blend(c.shallow, c.deep, t * t * (3 - 2 * t));
    if (shore_m >= c.foam_m) return water;
    return blend(c.foam, water, shore_m / std::max(c.foam_m, 0.01f));
}

// Collects vertices that all face straight up. The mesh call moves the arrays out, so a grid makes
// one mesh.
struct Grid {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    void vertex(Vec3 p, Color c) {
        pos.push_back(p);
        nrm.push_back({0, 1, 0});
        uv.push_back({p.x, p.z});
        col.push_back(c);
    }
    std::shared_ptr<Mesh> mesh(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->set_positions(std::move(pos));
        m->set_normals(std::move(nrm));
        m->set_uvs(std::move(uv));
        m->set_colors(std::move(col));
        m->set_indices(std::move(idx));
        return m;
    }
};

// Shore edges get extra rows of vertices close in, so the foam's band is as narrow as it says.
std::vector<float> stops(float half, float cell, bool low_shore, bool high_shore, float foam) {
    std::vector<float> s;
    // Rounded up, so cells are never wider than asked: 10 m with 4 m cells gives 3 cells of 3.33
    // m.
    const int n = std::max(1, static_cast<int>(std::ceil(2 * half / cell)));
    for (int i = 0; i <= n; ++i) s.push_back(-half + 2 * half * static_cast<float>(i) / n);
    if (low_shore) s.insert(s.begin() + 1, -half + foam);
    if (high_shore) s.insert(s.end() - 1, half - foam);
    // Needed when the foam is wider than a cell: with half 5, cells of 2 and foam 3, the extra
    // stop -2 was put before -3.
    std::sort(s.begin(), s.end());
    return s;
}

}  // namespace

// The shore flags stand for the low x, high x, low z and high z edges, in that order. At a corner
// between two shores the nearer one decides the colour.
std::shared_ptr<Mesh> water_rect(Vec2 size_m, float cell_m, std::array<bool, 4> shores,
                                 const WaterColors& colors) {
    Grid g;
    const float hx = size_m.x * 0.5f, hz = size_m.y * 0.5f;
    const std::vector<float> xs = stops(hx, cell_m, shores[0], shores[1], colors.foam_m);
    const std::vector<float> zs = stops(hz, cell_m, shores[2], shores[3], colors.foam_m);
    // With no shore at all the distance keeps this value, and the whole sheet gets the deep
    // colour.
    constexpr float kFar = 1e9f;
    for (float z : zs) {
        for (float x : xs) {
            float d = kFar;
            if (shores[0]) d = std::min(d, x + hx);
            if (shores[1]) d = std::min(d, hx - x);
            if (shores[2]) d = std::min(d, z + hz);
            if (shores[3]) d = std::min(d, hz - z);
            g.vertex({x, 0, z}, water_color(colors, d));
        }
    }
    const auto row = static_cast<uint32_t>(xs.size());
    for (uint32_t j = 0; j + 1 < zs.size(); ++j) {
        for (uint32_t i = 0; i + 1 < row; ++i) {
            const uint32_t a = j * row + i;
            // Both triangles are wound so that (b - a) x (c - a) points up, matching the normals.
            g.idx.insert(g.idx.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    return g.mesh("Water");
}

std::shared_ptr<Mesh> water_disc(float radius_m, const WaterColors& colors) {
    Grid g;
    constexpr int kAround = 40;
    // Rings from the middle out, the last ones close to the shore for the foam.
    std::vector<float> radii;
    for (int i = 1; i <= 6; ++i) radii.push_back(radius_m * static_cast<float>(i) / 7);
    radii.push_back(radius_m - colors.foam_m * 2);
    radii.push_back(radius_m - colors.foam_m);
    radii.push_back(radius_m);
    // On a small disc the foam rings fall among the even ones: radius 7 with foam 0.8 adds 5.4 and
    // 6.2 around the ring at 6. The strips below join neighbouring rings and need them in rising
    // order.
    std::sort(radii.begin(), radii.end());
    g.vertex({0, 0, 0}, water_color(colors, radius_m));
    for (float r : radii) {
        for (int k = 0; k < kAround; ++k) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kAround;
            g.vertex({r * std::cos(a), 0, r * std::sin(a)}, water_color(colors, radius_m - r));
        }
    }
    // Vertex 0 is the middle, so rings start at 1. The remainder closes each ring: k = 40 leads
    // back to the vertex of k = 0.
    const auto at = [](int ring, int k) {
        return static_cast<uint32_t>(1 + ring * kAround + (k % kAround));
    };
    for (int k = 0; k < kAround; ++k) g.idx.insert(g.idx.end(), {0, at(0, k + 1), at(0, k)});
    for (int ring = 0; ring + 1 < static_cast<int>(radii.size()); ++ring) {
        for (int k = 0; k < kAround; ++k) {
            g.idx.insert(g.idx.end(), {at(ring, k), at(ring, k + 1), at(ring + 1, k + 1)});
            g.idx.insert(g.idx.end(), {at(ring, k), at(ring + 1, k + 1), at(ring + 1, k)});
        }
    }
    return g.mesh("Water");
}

std::shared_ptr<Texture> ripple_texture() {
    static const std::shared_ptr<Texture> tex = [] {
        constexpr int kSize = 128;
        auto t = std::make_shared<Texture>("Ripples", kSize, kSize, TextureFormat::RGB8);
        std::vector<uint8_t> px(static_cast<size_t>(kSize * kSize * 3));
        const float tau = 2 * std::numbers::pi_v<float>;
        // Whole waves across the tile, so it repeats without a seam.
        struct Wave {
            float kx, ky, phase, weight;
        };
        // kx and ky must stay whole numbers for the tile to repeat. The weights add up to 1, which
        // keeps h between -1 and 1.
        const Wave waves[] = {{3, 1, 0.0f, 0.3f},   {-2, 5, 1.3f, 0.25f}, {7, -4, 2.1f, 0.18f},
                              {1, -9, 0.7f, 0.12f}, {11, 6, 4.0f, 0.08f}, {-13, 3, 5.2f, 0.07f}};
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float u = static_cast<float>(x) / kSize, v = static_cast<float>(y) / kSize;
                float h = 0;
                for (const Wave& w : waves)
                    h += w.weight * std::sin(tau * (w.kx * u + w.ky * v) + w.phase);
                // Crests as bright thin lines, troughs a little dark.
                const float crest = std::pow(std::max(0.0f, h + 0.35f) / 1.35f, 3.0f);
                // Flat water, h = 0, gives about 0.81 and the deepest trough 0.7. The highest
                // possible crest reaches 1.25, so the clamp below is needed before the conversion
                // to a byte.
                const float k = 0.8f + 0.1f * h + 0.35f * crest;
                uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 3)];
                p[0] = static_cast<uint8_t>(std::clamp(k * 0.96f, 0.0f, 1.0f) * 255);
                p[1] = static_cast<uint8_t>(std::clamp(k * 0.99f, 0.0f, 1.0f) * 255);
                p[2] = static_cast<uint8_t>(std::clamp(k, 0.0f, 1.0f) * 255);
            }
        }
        t->set_pixels(std::move(px));
        t->mipmaps = true;
        return t;
    }();
    return tex;
}

std::shared_ptr<Material> water_material(float tile_m, const WaterColors& colors) {
    auto m = Material::create("Standard", "Water");
    // The picture is grey round white: the colour lifts the vertices' colours back up.
    m->set_color({1.2f, 1.2f, 1.2f, 1});
    m->set_texture("_MainTex", ripple_texture());
    // Turns metres into tiles: with tile_m = 8 the scale is 0.125, and one picture covers 8 m.
    // tile_m must not be zero.
    m->set_texture_scale("_MainTex", {1 / tile_m, 1 / tile_m});
    m->set_float("_Glossiness", 0.6f);
    m->set_color("_RimColor", colors.sky);
    m->set_float("_RimPower", 2.5f);
    return m;
}

void WaterSurface::on_frame() {
    auto* r = object().get<MeshRenderer>();
    // Does nothing while the object has no renderer or material. The offset goes into the shared
    // material, so everything drawn with that material drifts along.
    if (!r || !r->shared_material()) return;
    Material& m = *r->shared_material();
    const float dt = engine().time().delta_time;
    Vec2 o = m.main_texture_offset() + drift * dt;
    // Kept within a tile: a large offset loses the float's precision.
    o -= glm::floor(o);
    // Dropping whole tiles does not show, because the picture repeats: 1.02 becomes 0.02, and a
    // backward drift to -0.25 becomes 0.75.
    m.set_main_texture_offset(o);
}

}  // namespace pitlane::world
