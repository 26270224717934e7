#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/ground_cut.h"
#include "platform/engine/render/render.h"
#include "platform/engine/render/static_batch.h"
#include "race/race_line.h"
#include "scenes/content/freedrive_map.h"
#include "scenes/freedrive/freedrive_parts.h"
#include "scenes/kit/surfaces.h"
#include "world/town_buildings.h"

namespace pitlane::scenes::freedrive {
using pitlane::race::RaceLine;

namespace {

constexpr float kRoadLift_m = 0.03f;  // drawn just above the ground it lies on
constexpr float kRadToDeg = 57.2957795f;
constexpr float kEdgeWallHeight_m = 3;
constexpr float kShoreWidth_m = 30;  // the lake's sand strip along the land's east edge

const Color kGrass{0.33f, 0.52f, 0.24f, 1};
const Color kAsphalt{0.2f, 0.2f, 0.22f, 1};
const Color kHill{0.3f, 0.47f, 0.22f, 1};
const Color kRamp{0.85f, 0.55f, 0.15f, 1};
const Color kWall{0.5f, 0.45f, 0.4f, 1};

void draw(SceneObject* obj, PrimitiveKind kind, Color c, const char* material) {
    auto* r = obj->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    auto m = Material::create("Standard", material);
    m->set_color(c);
    r->set_shared_material(m);
}

// A drawn box of `size_m`; with a collider unless it is only paint.
SceneObject* box(Engine& e, SceneObject* parent, const std::string& name, Vec3 centre, Vec3 size_m,
                 Color c, bool solid = true) {
    SceneObject* obj = e.create_object(name, &parent->transform());
    obj->transform().set_position(centre);
    obj->transform().set_local_scale(size_m);
    draw(obj, PrimitiveKind::Box, c, name.c_str());
    if (solid) obj->add<BoxCollider>();
    return obj;
}

// A road stretch, painted on the ground between two points.
void road_strip(Engine& e, SceneObject* parent, Vec2 a, Vec2 b, float width_m) {
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    SceneObject* strip = box(e, parent, "Road", {(a.x + b.x) / 2, kRoadLift_m, (a.y + b.y) / 2},
                             {width_m, 0.02f, length + width_m * 0.5f}, kAsphalt, false);
    strip->transform().set_euler_angles({0, std::atan2(d.x, d.y) * kRadToDeg, 0});
}

// What lies flat on the land and hides it: the roads, the shore's sand, the foot of each hill
// and of each building.
GroundCover land_cover(const FreeDriveMap& m, const std::vector<GroundRect>& rects, Vec2 c,
                       float r) {
    constexpr float kOverlap_m = 0.5f;
    GroundCover k = cover_by_rects(rects, c, r, kOverlap_m);
    if (k == GroundCover::Hidden) return k;
    for (const HillRow& h : m.hills) {
        const float d = glm::length(c - h.centre_xz);
        if (d + r <= h.radius_m - kOverlap_m) return GroundCover::Hidden;
        if (d - r < h.radius_m) k = GroundCover::Partly;
    }
    return k;
}

std::vector<GroundRect> land_rects(const FreeDriveMap& m, const std::vector<FarmZone>& farms,
                                   float shore_width_m) {
    std::vector<GroundRect> rects;
    const auto strip = [&](Vec2 a, Vec2 b, float width_m) {
        const Vec2 d = b - a;
        rects.push_back({(a + b) * 0.5f,
                         {width_m * 0.5f, (glm::length(d) + width_m * 0.5f) * 0.5f},
                         std::atan2(d.x, d.y) * kRadToDeg});
    };
    const size_t n = m.ring_road.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3& a = m.ring_road[i];
        const Vec3& b = m.ring_road[(i + 1) % n];
        strip({a.x, a.z}, {b.x, b.z}, m.ring_width_m);
    }
    for (const RoadRow& r : m.roads) strip(r.from_xz, r.to_xz, r.width_m);
    for (const BuildingRow& b : m.buildings) {
        rects.push_back({b.centre_xz, {b.size_m.x * 0.5f, b.size_m.z * 0.5f}, 0});
    }
    for (const FarmZone& z : farms) {
        rects.push_back({(z.min_xz + z.max_xz) * 0.5f, (z.max_xz - z.min_xz) * 0.5f, 0});
    }
    const float depth = m.max_z_m - m.min_z_m;
    rects.push_back({{m.land_max_x_m - shore_width_m * 0.5f, (m.min_z_m + m.max_z_m) * 0.5f},
                     {shore_width_m * 0.5f, depth * 0.5f},
                     0});
    return rects;
}

void build_ground(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    const float width = m.land_max_x_m - m.land_min_x_m, depth = m.max_z_m - m.min_z_m;
    const float cx = (m.land_min_x_m + m.land_max_x_m) / 2, cz = (m.min_z_m + m.max_z_m) / 2;
    // Solid all over; drawn only where nothing lies on it, and as a bank down to the lake.
    SceneObject* ground = e.create_object("Ground", &world->transform());
    ground->transform().set_position({cx, -1, cz});
    ground->transform().set_local_scale({width, 2, depth});
    ground->add<BoxCollider>();
    const std::vector<FarmZone> farms = kit::farmland_at_quality(e, m.farmland);
    const std::vector<GroundRect> rects = land_rects(m, farms, kShoreWidth_m);
    SceneObject* look = e.create_object("GroundLook", &world->transform());
    auto* r = look->add<MeshRenderer>();
    r->mesh = build_cut_ground(
        {.min_xz = {m.land_min_x_m, m.min_z_m}, .max_xz = {m.land_max_x_m, m.max_z_m}, .y = 0},
        [&](Vec2 c, float radius) { return land_cover(m, rects, c, radius); });
    auto grass = Material::create("Standard", "Ground");
    grass->set_color(kGrass);
    r->set_shared_material(grass);
    kit::add_farmland(e, &world->transform(), farms, kit::kFieldLift_m);
    box(e, world, "Bank", {m.land_max_x_m - 0.5f, -1, cz}, {1, 2, depth}, kGrass, false);
    // Walls along the map's west, north and south edges; the east is the lake.
    const float h = kEdgeWallHeight_m;
    box(e, world, "EdgeWest", {m.land_min_x_m - 1, h / 2, cz}, {2, h, depth}, kWall);
    const float full = m.land_max_x_m + 700 - m.land_min_x_m;
    const float fx = m.land_min_x_m + full / 2;
    box(e, world, "EdgeNorth", {fx, h / 2, m.max_z_m + 1}, {full, h, 2}, kWall);
    box(e, world, "EdgeSouth", {fx, h / 2, m.min_z_m - 1}, {full, h, 2}, kWall);
}

void build_roads(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    SceneObject* roads = e.create_object("Roads", &world->transform());
    const size_t n = m.ring_road.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3& a = m.ring_road[i];
        const Vec3& b = m.ring_road[(i + 1) % n];
        road_strip(e, roads, {a.x, a.z}, {b.x, b.z}, m.ring_width_m);
    }
    for (const RoadRow& r : m.roads) road_strip(e, roads, r.from_xz, r.to_xz, r.width_m);
    // The autopilot's line, and the computer's idea of a pace on it.
    auto* line = roads->add<RaceLine>();
    line->centre = m.ring_road;
    line->closed = true;
    line->target_speed_kmh = 90;
}

// The part of a sphere of diameter 1 (the object is scaled to the hill's sphere) above a plane
// 30 cm under the ground, for a sphere of `radius_m` whose top stands `height_m` up.
std::shared_ptr<Mesh> hill_cap(float radius_m, float height_m) {
    constexpr int kAround = 32, kRings = 8;
    const float lowest = std::clamp((radius_m - height_m - 0.3f) / radius_m, -1.0f, 1.0f);
    const float theta_max = std::acos(lowest);
    std::vector<Vec3> pos, nrm;
    std::vector<uint32_t> idx;
    for (int ring = 0; ring <= kRings; ++ring) {
        const float theta = theta_max * static_cast<float>(ring) / kRings;
        for (int k = 0; k < kAround; ++k) {
            const float phi = 6.2831853f * static_cast<float>(k) / kAround;
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)};
            pos.push_back(n * 0.5f);
            nrm.push_back(n);
        }
    }
    const auto at = [](int ring, int k) {
        return static_cast<uint32_t>(ring * kAround + (k % kAround));
    };
    const auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        // Front faces wind clockwise seen from outside: (b - a) x (c - a) points out.
        const Vec3 out = pos[a] + pos[b] + pos[c];
        if (glm::dot(glm::cross(pos[b] - pos[a], pos[c] - pos[a]), out) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    };
    for (int ring = 0; ring < kRings; ++ring) {
        for (int k = 0; k < kAround; ++k) {
            tri(at(ring, k), at(ring + 1, k), at(ring + 1, k + 1));
            if (ring > 0) tri(at(ring, k), at(ring + 1, k + 1), at(ring, k + 1));
        }
    }
    auto mesh = std::make_shared<Mesh>("HillCap");
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_indices(std::move(idx));
    mesh->set_closed(true);
    return mesh;
}

void build_hills(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    SceneObject* hills = e.create_object("Hills", &world->transform());
    for (const HillRow& h : m.hills) {
        // The sphere whose cap rises `height_m` above the ground over `radius_m` around.
        const float r = (h.radius_m * h.radius_m + h.height_m * h.height_m) / (2 * h.height_m);
        SceneObject* hill = e.create_object("Hill", &hills->transform());
        hill->transform().set_position({h.centre_xz.x, h.height_m - r, h.centre_xz.y});
        hill->transform().set_local_scale({2 * r, 2 * r, 2 * r});
        draw(hill, PrimitiveKind::Sphere, kHill, "Hill");
        // Only the cap shows; the buried rest of the sphere would be drawn under the grass.
        hill->get<MeshRenderer>()->mesh = hill_cap(r, h.height_m);
        hill->add<SphereCollider>();  // radius 0.5, scaled with the object
    }
}

void build_town(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    SceneObject* town = e.create_object("Town", &world->transform());
    const world::TownLooks looks = world::town_looks();
    int variant = 0;
    for (const BuildingRow& b : m.buildings) {
        world::add_building(
            e, &town->transform(),
            world::building_look({b.centre_xz.x, 0, b.centre_xz.y}, b.size_m, b.color, variant++),
            looks);
    }
}

void build_ramps(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    SceneObject* ramps = e.create_object("Ramps", &world->transform());
    for (const RampRow& r : m.ramps) {
        const float pitch = std::atan2(r.height_m, r.length_m) * kRadToDeg;
        const float slope = std::sqrt(r.length_m * r.length_m + r.height_m * r.height_m);
        // A slab tilted up along its yaw, its low edge just under the ground.
        SceneObject* ramp =
            box(e, ramps, "Ramp", {r.centre_xz.x, r.height_m / 2 - 0.3f, r.centre_xz.y},
                {r.width_m, 0.6f, slope}, kRamp);
        ramp->transform().set_euler_angles({-pitch, r.yaw_deg, 0});
    }
}

// Trees along both sides of the ring road, every `kTreeEvery_m`, a little way off the verge.
constexpr float kTreeEvery_m = 45;
constexpr float kTreeOffset_m = 22;
const Color kTrunk{0.4f, 0.28f, 0.16f, 1};
const Color kLeaves{0.18f, 0.4f, 0.16f, 1};

void tree(Engine& e, SceneObject* parent, Vec3 at, float size) {
    SceneObject* t = e.create_object("Tree", &parent->transform());
    t->transform().set_position(at);
    SceneObject* trunk =
        box(e, t, "Trunk", at + Vec3(0, 2 * size, 0), {0.6f * size, 4 * size, 0.6f * size}, kTrunk);
    (void)trunk;
    SceneObject* crown = e.create_object("Crown", &t->transform());
    crown->transform().set_position(at + Vec3(0, 5.5f * size, 0));
    crown->transform().set_local_scale({5 * size, 5 * size, 5 * size});
    draw(crown, PrimitiveKind::Sphere, kLeaves, "Leaves");
    for (MeshRenderer* r : t->get_all_in_children<MeshRenderer>(true)) r->prop = true;
}

void build_trees(Engine& e, SceneObject* world, const FreeDriveMap& m) {
    SceneObject* trees = e.create_object("Trees", &world->transform());
    const size_t n = m.ring_road.size();
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 a = m.ring_road[i], b = m.ring_road[(i + 1) % n];
        const Vec3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        if (length < 1) continue;
        const Vec3 side(d.z / length, 0, -d.x / length);
        for (float s = 0; s < length; s += kTreeEvery_m) {
            const Vec3 p = a + d * (s / length);
            const float size = 0.8f + 0.1f * static_cast<float>(count++ % 5);
            tree(e, trees, p + side * kTreeOffset_m, size);
            tree(e, trees, p - side * (kTreeOffset_m + 6), size * 1.1f);
        }
    }
}

}  // namespace

void build_land(Engine& e, FreeDriveParts& parts) {
    const FreeDriveMap& m = freedrive_map();
    build_ground(e, parts.world, m);
    build_roads(e, parts.world, m);
    build_hills(e, parts.world, m);
    build_town(e, parts.world, m);
    build_ramps(e, parts.world, m);
    build_trees(e, parts.world, m);
    // Plain scenery that never moves or switches: a few meshes instead of hundreds of draws.
    for (const char* name : {"Roads", "Town", "Trees"}) {
        for (Transform* t : parts.world->transform().children()) {
            if (t->object().name() == name) batch_static(e, t->object());
        }
    }
}

}  // namespace pitlane::scenes::freedrive
