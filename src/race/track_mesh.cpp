#include "race/track_mesh.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/mesh_append.h"
#include "platform/engine/render/render.h"
#include "platform/car_physics/vehicle_controller.h"

namespace pitlane::race {

namespace {

constexpr float kWallHeight_m = 1.1f;
constexpr float kWallThickness_m = 1.0f;
// The barrier's face stands this far out from the road's painted edge; the surface runs on to
// it, so a car brushing the wall slides along it on tarmac instead of dropping into a slot.
constexpr float kVerge_m = 0.6f;
// Embankments fall away from the barrier's back at this run per metre of height.
constexpr float kEmbankmentRun = 1.5f;

std::shared_ptr<Material> flat_material(const char* name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    return m;
}

void add_renderer(SceneObject& obj, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    auto* r = obj.add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(mat));
}

void build_surface(Engine& e, SceneObject& level, const TrackPath& path, float road_width_m) {
    SceneObject* road = e.create_object("Road", &level.transform());
    const RoadGeometry g = build_road(path, road_width_m + 2 * kVerge_m);
    auto mesh = std::make_shared<Mesh>();
    mesh->set_positions(g.vertices);
    mesh->set_normals(g.normals);
    mesh->set_indices(g.indices);
    add_renderer(*road, mesh, flat_material("Asphalt", {0.22f, 0.22f, 0.24f, 1}));
    road->add<MeshCollider>()->set_mesh(g.vertices, g.indices);
}

void build_markings(Engine& e, SceneObject& level, const TrackPath& path, float half_m) {
    SceneObject* marks = e.create_object("Markings", &level.transform());
    const auto kerb = [](size_t i) {
        return (i / 2) % 2 ? Color(0.85f, 0.1f, 0.1f, 1) : Color(0.95f, 0.95f, 0.95f, 1);
    };
    const auto dash = [](size_t i) {
        return i % 3 == 0 ? Color(0.95f, 0.9f, 0.6f, 1) : Color(0.22f, 0.22f, 0.24f, 1);
    };
    auto combined = std::make_shared<Mesh>();
    for (const BandDef& band : {
             BandDef{.from_m = -half_m, .to_m = -half_m + 0.8f, .lift_m = 0.02f, .color_of = kerb},
             BandDef{.from_m = half_m - 0.8f, .to_m = half_m, .lift_m = 0.02f, .color_of = kerb},
             BandDef{.from_m = -0.15f, .to_m = 0.15f, .lift_m = 0.02f, .color_of = dash},
         }) {
        append_mesh(*combined, *build_band(path, band));
    }
    add_renderer(*marks, combined, flat_material("Markings", Color::white()));
}

// Barriers on both sides: one drawn band each, and one solid collider each: a triangle mesh
// with an inner face, a top and an outer face, so that the broadphase sees two objects instead
// of hundreds of boxes and a car cannot slip between segments. The collider reaches below the
// road and well above the drawn barrier, so that a car lifted by a kerb still meets it.
void build_barriers(Engine& e, SceneObject& level, const TrackPath& path, float half_m) {
    const auto barrier = [](size_t i) {
        return (i / 3) % 2 ? Color(0.9f, 0.9f, 0.9f, 1) : Color(0.15f, 0.35f, 0.8f, 1);
    };
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* wall =
            e.create_object(side < 0 ? "BarrierLeft" : "BarrierRight", &level.transform());
        const float inner = side * (half_m + kVerge_m);
        add_renderer(
            *wall,
            build_band(path, {.from_m = inner, .wall_m = kWallHeight_m, .color_of = barrier}),
            flat_material("Barrier", Color::white()));
        WallSolid solid = build_wall_solid(path, {.offset_m = inner,
                                                  .thickness_m = side * kWallThickness_m,
                                                  .low_m = -1.0f,
                                                  .high_m = kWallHeight_m + 1.5f});
        wall->set_layer(kWallLayer);  // bodywork meets it; wheels' ground rays do not look
        wall->add<MeshCollider>()->set_mesh(std::move(solid.vertices), std::move(solid.indices));
    }
}

// Earth under a raised road (and the banks of a cutting): from the top of each barrier's back
// down to the ground, so that no stretch of road floats over the fields as a ribbon.
void build_embankments(Engine& e, SceneObject& level, const TrackPath& path, float half_m,
                       float ground_y) {
    SceneObject* bank = e.create_object("Embankment", &level.transform());
    auto combined = std::make_shared<Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        append_mesh(*combined,
                    *build_embankment(path, {.from_m = side * (half_m + kVerge_m + kWallThickness_m),
                                             .top_m = kWallHeight_m,
                                             .ground_y = ground_y,
                                             .run = kEmbankmentRun}));
    }
    add_renderer(*bank, combined, flat_material("Embankment", {0.42f, 0.38f, 0.3f, 1}));
}

}  // namespace

std::shared_ptr<Mesh> build_embankment(const TrackPath& path, const EmbankmentDef& def) {
    std::vector<Vec3> pos, nrm;
    std::vector<uint32_t> idx;
    const size_t n = path.points.size();
    const float side = def.from_m < 0 ? -1.0f : 1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 r = right_of(path.tangents[i]);
        const Vec3 top = path.points[i] + r * def.from_m + Vec3(0, def.top_m, 0);
        const float drop = top.y - def.ground_y;
        const Vec3 foot = top + r * (side * std::abs(drop) * def.run) - Vec3(0, drop, 0);
        pos.push_back(top);
        pos.push_back(foot);
        // Outwards and up on a bank, outwards and down on the side of a cutting.
        const Vec3 outward = r * side;
        const Vec3 normal = glm::normalize(outward + Vec3(0, drop >= 0 ? def.run : -def.run, 0));
        nrm.push_back(normal);
        nrm.push_back(normal);
    }
    const size_t segs = path.closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i), b = a + 1;
        const uint32_t c = static_cast<uint32_t>(2 * ((i + 1) % n)), d = c + 1;
        // Both windings: a bank is seen from outside, a cutting's side from the road.
        idx.insert(idx.end(), {a, c, b, b, c, d, a, b, c, b, d, c});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_indices(std::move(idx));
    return mesh;
}

RoadGeometry build_road(const TrackPath& path, float width_m) {
    RoadGeometry g;
    const size_t n = path.points.size();
    const float half = width_m * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 r = right_of(path.tangents[i]);
        g.vertices.push_back(path.points[i] - r * half);
        g.vertices.push_back(path.points[i] + r * half);
        const Vec3 up = glm::normalize(glm::cross(path.tangents[i], r));
        g.normals.push_back(up);
        g.normals.push_back(up);
    }
    const size_t quads = path.closed ? n : n - 1;
    for (size_t i = 0; i < quads; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i), b = a + 1;
        const uint32_t c = static_cast<uint32_t>(2 * ((i + 1) % n)), d = c + 1;
        // Clockwise seen from above in a left-handed space faces up.
        g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
    return g;
}

std::shared_ptr<Mesh> build_band(const TrackPath& path, const BandDef& def) {
    std::vector<Vec3> pos, nrm;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    const size_t n = path.points.size();
    const size_t segs = path.closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const size_t j = (i + 1) % n;
        const Vec3 ri = right_of(path.tangents[i]), rj = right_of(path.tangents[j]);
        const Vec3 up(0, 1, 0);
        const Color c = def.color_of(i);
        const uint32_t base = static_cast<uint32_t>(pos.size());
        if (def.wall_m <= 0) {
            pos.push_back(path.points[i] + ri * def.from_m + up * def.lift_m);
            pos.push_back(path.points[i] + ri * def.to_m + up * def.lift_m);
            pos.push_back(path.points[j] + rj * def.from_m + up * def.lift_m);
            pos.push_back(path.points[j] + rj * def.to_m + up * def.lift_m);
            for (int k = 0; k < 4; ++k) nrm.push_back(up);
        } else {
            const Vec3 face = def.from_m > 0 ? -ri : ri;
            pos.push_back(path.points[i] + ri * def.from_m);
            pos.push_back(path.points[i] + ri * def.from_m + up * def.wall_m);
            pos.push_back(path.points[j] + rj * def.from_m);
            pos.push_back(path.points[j] + rj * def.from_m + up * def.wall_m);
            for (int k = 0; k < 4; ++k) nrm.push_back(face);
        }
        for (int k = 0; k < 4; ++k) col.push_back(c);
        idx.insert(idx.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_colors(std::move(col));
    mesh->set_indices(std::move(idx));
    return mesh;
}

WallSolid build_wall_solid(const TrackPath& path, const WallDef& def) {
    WallSolid w;
    const size_t n = path.points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 r = right_of(path.tangents[i]);
        const Vec3 in = path.points[i] + r * def.offset_m, out = in + r * def.thickness_m;
        w.vertices.insert(w.vertices.end(),
                          {in + Vec3(0, def.low_m, 0), in + Vec3(0, def.high_m, 0),
                           out + Vec3(0, def.high_m, 0), out + Vec3(0, def.low_m, 0)});
    }
    const size_t segs = path.closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const uint32_t a = static_cast<uint32_t>(4 * i),
                       b = static_cast<uint32_t>(4 * ((i + 1) % n));
        for (uint32_t f = 0; f < 3; ++f) {  // inner face, top, outer face
            w.indices.insert(w.indices.end(),
                             {a + f, b + f, a + f + 1, a + f + 1, b + f, b + f + 1});
        }
    }
    return w;
}

void build_track(Engine& engine, SceneObject& level, const TrackPath& path, float road_width_m,
                 float ground_y) {
    const float half = road_width_m * 0.5f;
    build_surface(engine, level, path, road_width_m);
    build_markings(engine, level, path, half);
    build_barriers(engine, level, path, half);
    build_embankments(engine, level, path, half, ground_y);
}

}  // namespace pitlane::race
