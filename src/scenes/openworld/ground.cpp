// The ground under the whole map (collider tiles under one big plane), the hills in the west
// as meshed bumps with their own colliders, and the lake.
#include <cmath>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/ground_cut.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/kit/surfaces.h"
#include "scenes/openworld/openworld_parts.h"
#include "world/water_surface.h"

namespace pitlane::scenes::openworld {

namespace {

constexpr float kTile_m = 100;  // long thin rays lose precision against one huge box
constexpr int kHillGrid = 24;   // cells a side

std::shared_ptr<Material> solid(const char* name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    return m;
}

// What lies flat on the grass and hides it: the streets, the road out, the runway, the foot of
// every house and hangar, the lake with its shore, and the hills.
std::vector<GroundRect> covering_rects(const std::vector<FarmZone>& farms) {
    std::vector<GroundRect> rects;
    const StreetGrid& g = kOpenWorldStreets;
    const float span = 2 * g.half_extent + g.width;
    for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing) {
        rects.push_back({{at, 0}, {g.width * 0.5f, span * 0.5f}, 0});
        rects.push_back({{0, at}, {span * 0.5f, g.width * 0.5f}, 0});
    }
    const RunwayDef& rw = kOpenWorldRunway;
    const float from = g.half_extent, to = rw.start.x - rw.width * 0.5f;
    rects.push_back({{(from + to) * 0.5f, 0}, {(to - from) * 0.5f, g.width * 0.5f}, 0});
    rects.push_back(
        {{rw.start.x, rw.start.z + rw.length * 0.5f}, {rw.width * 0.5f, rw.length * 0.5f}, 0});
    for (const BuildingRow& b : openworld_buildings()) {
        rects.push_back({{b.pos.x, b.pos.z}, {b.size.x * 0.5f, b.size.z * 0.5f}, 0});
    }
    for (const FarmZone& z : farms) {
        rects.push_back({(z.min_xz + z.max_xz) * 0.5f, (z.max_xz - z.min_xz) * 0.5f, 0});
    }
    return rects;
}

GroundCover ground_cover(const std::vector<GroundRect>& rects, Vec2 c, float r) {
    constexpr float kOverlap_m = 0.5f;
    GroundCover k = cover_by_rects(rects, c, r, kOverlap_m);
    if (k == GroundCover::Hidden) return k;
    const auto disc = [&](Vec3 centre, float radius) {
        const float d = glm::length(c - Vec2(centre.x, centre.z));
        if (d + r <= radius - kOverlap_m) return true;
        if (d - r < radius) k = GroundCover::Partly;
        return false;
    };
    // The shore is 8 m wider than the lake all round.
    if (disc(kOpenWorldLake.center, kOpenWorldLake.radius + 8)) return GroundCover::Hidden;
    // A hill stands above the grass over most of its radius (its skirt dips just under it):
    // out to where its surface is 5 cm over the grass.
    for (const HillRow& h : openworld_hills()) {
        const float q = 2 * (0.25f / std::max(h.height, 0.01f)) - 1;
        if (q >= 1) continue;
        const float over = std::acos(std::max(-1.0f, q)) / 3.14159265f;
        if (disc(h.center, h.radius * over)) return GroundCover::Hidden;
    }
    return k;
}

void build_tiles(Engine& e, SceneObject* world) {
    SceneObject* ground = e.create_object("Ground", &world->transform());
    SceneObject* look = e.create_object("GroundLook", &ground->transform());
    auto* r = look->add<MeshRenderer>();
    const std::vector<FarmZone> farms = kit::farmland_at_quality(e, openworld_farmland());
    const std::vector<GroundRect> rects = covering_rects(farms);
    r->mesh =
        build_cut_ground({.min_xz = {-kOpenWorldHalfSize, -kOpenWorldHalfSize},
                          .max_xz = {kOpenWorldHalfSize, kOpenWorldHalfSize},
                          .y = 0},
                         [&](Vec2 c, float radius) { return ground_cover(rects, c, radius); });
    r->set_shared_material(solid("Grass", {0.36f, 0.55f, 0.28f, 1}));
    kit::add_farmland(e, &ground->transform(), farms, kit::kFieldLift_m);
    for (float x = -kOpenWorldHalfSize; x < kOpenWorldHalfSize; x += kTile_m) {
        for (float z = -kOpenWorldHalfSize; z < kOpenWorldHalfSize; z += kTile_m) {
            SceneObject* tile = e.create_object("GroundTile", &ground->transform());
            tile->transform().set_position({x + kTile_m * 0.5f, -0.5f, z + kTile_m * 0.5f});
            tile->add<BoxCollider>()->size = {kTile_m, 1, kTile_m};
        }
    }
}

// A smooth bump: height × (1 + cos(pi d / r)) / 2 inside the radius, a little under the ground
// outside it so that its skirt never shows through the grass.
float hill_height(const HillRow& h, float dx, float dz) {
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d >= h.radius) return -0.2f;
    return h.height * 0.5f * (1 + std::cos(3.14159265f * d / h.radius)) - 0.2f;
}

void build_hill(Engine& e, SceneObject* world, const HillRow& h,
                const std::shared_ptr<Material>& mat) {
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    const float cell = 2 * h.radius / kHillGrid;
    for (int i = 0; i <= kHillGrid; ++i) {
        for (int j = 0; j <= kHillGrid; ++j) {
            const float dx = -h.radius + cell * i, dz = -h.radius + cell * j;
            v.push_back({dx, hill_height(h, dx, dz), dz});
        }
    }
    const auto at = [](int i, int j) { return static_cast<uint32_t>(i * (kHillGrid + 1) + j); };
    for (int i = 0; i < kHillGrid; ++i) {
        for (int j = 0; j < kHillGrid; ++j) {
            idx.insert(idx.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            idx.insert(idx.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    }
    SceneObject* hill = e.create_object("Hill", &world->transform());
    hill->transform().set_position(h.center);
    auto mesh = std::make_shared<Mesh>("Hill");
    mesh->set_positions(v);
    mesh->set_indices(idx);
    mesh->recalculate_normals();
    auto* r = hill->add<MeshRenderer>();
    r->mesh = mesh;
    r->set_shared_material(mat);
    hill->add<MeshCollider>()->set_mesh(std::move(v), std::move(idx));
}

void build_lake(Engine& e, SceneObject* world) {
    SceneObject* lake = e.create_object("Lake", &world->transform());
    lake->transform().set_position(kOpenWorldLake.center + Vec3(0, 0.03f, 0));
    auto* r = lake->add<MeshRenderer>();
    r->mesh = world::water_disc(kOpenWorldLake.radius);
    r->set_shared_material(world::water_material());
    r->shadow_casting = ShadowCasting::Off;
    lake->add<world::WaterSurface>();
    // A sandy shore round it.
    SceneObject* shore = e.create_object("Shore", &world->transform());
    shore->transform().set_position(kOpenWorldLake.center + Vec3(0, 0.02f, 0));
    shore->transform().set_local_scale(
        {kOpenWorldLake.radius * 2 + 16, 0.01f, kOpenWorldLake.radius * 2 + 16});
    auto* sr = shore->add<MeshRenderer>();
    sr->mesh = Mesh::primitive(PrimitiveKind::Cylinder);
    sr->set_shared_material(solid("Sand", {0.82f, 0.76f, 0.55f, 1}));
}

}  // namespace

void build_ground(Engine& e, SceneObject* world) {
    build_tiles(e, world);
    auto hill_mat = solid("HillGrass", {0.42f, 0.5f, 0.3f, 1});
    for (const HillRow& h : openworld_hills()) build_hill(e, world, h, hill_mat);
    build_lake(e, world);
}

}  // namespace pitlane::scenes::openworld
