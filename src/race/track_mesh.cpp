#include "race/track_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/mesh_append.h"
#include "platform/engine/render/render.h"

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
        append_mesh(*combined, *build_embankment(
                                   path, {.from_m = side * (half_m + kVerge_m + kWallThickness_m),
                                          .top_m = kWallHeight_m,
                                          .ground_y = ground_y,
                                          .run = kEmbankmentRun}));
    }
    add_renderer(*bank, combined, flat_material("Embankment", {0.42f, 0.38f, 0.3f, 1}));
}

void build_fields(Engine& e, SceneObject& level, const TrackPath& path, float half_m,
                  float ground_y) {
    SceneObject* grass = e.create_object("Grass", &level.transform());
    add_renderer(*grass,
                 build_ground(path, {.road_half_m = half_m + kVerge_m,
                                     .bank_from_m = half_m + kVerge_m + kWallThickness_m,
                                     .bank_top_m = kWallHeight_m,
                                     .bank_run = kEmbankmentRun,
                                     .y = ground_y}),
                 flat_material("Grass", {0.32f, 0.55f, 0.25f, 1}));
}

// The fields: along the track, strips laid exactly to its edges (the ground seen between each
// barrier's face and its bank, and an apron out from each bank's foot); beyond the aprons, a
// quad tree: a square clear of the track is one quad, one wholly inside the strips' reach is
// left out, one across their outer edge is split down to the smallest cell (and kept). Exact
// edges where the camera is close, coarse squares where it is not.
class GroundCutter {
  public:
    GroundCutter(const TrackPath& path, const GroundDef& def) : path_(path), def_(def) {
        const size_t n = path.points.size();
        for (size_t i = 0; i < n; ++i) {
            // The bank's foot lies as far out as the road stands above the ground.
            const float drop = path.points[i].y + def.bank_top_m - def.y;
            foot_.push_back(def.bank_from_m + std::abs(drop) * def.bank_run);
        }
        const size_t segs = n < 2 ? 0 : path.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const size_t j = (i + 1) % n;
            const Vec3& a = path.points[i];
            const Vec3& b = path.points[j];
            segs_.push_back({{a.x, a.z},
                             {b.x, b.z},
                             std::min(foot_[i], foot_[j]) + def.apron_m,
                             std::max(foot_[i], foot_[j]) + def.apron_m});
        }
    }

    std::shared_ptr<Mesh> build() {
        for (float side : {-1.0f, 1.0f}) {
            strip(
                side, [&](size_t) { return def_.road_half_m; },
                [&](size_t) { return def_.bank_from_m; });
            strip(
                side, [&](size_t i) { return foot_[i] - def_.overlap_m; },
                [&](size_t i) { return foot_[i] + def_.apron_m; });
        }
        std::vector<uint32_t> all(segs_.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint32_t>(i);
        float size = def_.cell_m;
        while (size < 2 * def_.half_extent_m) size *= 2;
        split({0, 0}, size * 0.5f, all);
        auto mesh = std::make_shared<Mesh>("Ground");
        mesh->set_positions(std::move(pos_));
        mesh->set_normals(std::vector<Vec3>(mesh->positions().size(), Vec3(0, 1, 0)));
        mesh->set_uvs(std::move(uv_));
        mesh->set_indices(std::move(idx_));
        return mesh;
    }

  private:
    struct Seg {
        Vec2 a, b;
        float reach_near, reach_far;  // the apron's outer edge from the centre line, least, most
    };

    // A band of ground along the path on one side, between two offsets given per sample.
    template <typename From, typename To>
    void strip(float side, From from_m, To to_m) {
        const size_t n = path_.points.size();
        if (n < 2) return;
        const uint32_t base = static_cast<uint32_t>(pos_.size());
        for (size_t i = 0; i < n; ++i) {
            const Vec3 r = right_of(path_.tangents[i]) * side;
            const Vec3& p = path_.points[i];
            for (float off : {from_m(i), to_m(i)}) {
                const Vec2 at{p.x + r.x * off, p.z + r.z * off};
                vertex(at);
            }
        }
        const size_t segs = path_.closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            const uint32_t a = base + static_cast<uint32_t>(2 * i), b = a + 1;
            const uint32_t c = base + static_cast<uint32_t>(2 * ((i + 1) % n)), d = c + 1;
            idx_.insert(idx_.end(), {a, c, b, b, c, d});
        }
    }

    static float distance(Vec2 p, const Seg& s) {
        const Vec2 ab = s.b - s.a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + ab * t));
    }

    // Past the ends of a sprint's road nothing covers the ground.
    bool beyond_ends(Vec2 c, float r) const {
        if (path_.closed || path_.points.size() < 2) return false;
        const Vec3& p0 = path_.points.front();
        const Vec3& p1 = path_.points.back();
        const Vec3& t0 = path_.tangents.front();
        const Vec3& t1 = path_.tangents.back();
        const float m = r + def_.overlap_m;
        return glm::dot(c - Vec2(p0.x, p0.z), Vec2(t0.x, t0.z)) < m ||
               glm::dot(Vec2(p1.x, p1.z) - c, Vec2(t1.x, t1.z)) < m;
    }

    void split(Vec2 c, float half, const std::vector<uint32_t>& near) {
        const float r = half * std::sqrt(2.0f);
        bool covered = false;
        std::vector<uint32_t> closer;
        for (uint32_t i : near) {
            const Seg& s = segs_[i];
            const float d = distance(c, s);
            if (d - r > s.reach_far) continue;  // this square lies clear of that piece
            closer.push_back(i);
            // Every point of the square lies under the road, its banks or the strips.
            covered = covered || d + r < s.reach_near - def_.overlap_m;
        }
        if (closer.empty()) {
            quad(c, half);
            return;
        }
        if (covered && !beyond_ends(c, r)) return;
        if (2 * half <= def_.cell_m * 1.01f) {
            quad(c, half);
            return;
        }
        const float h = half * 0.5f;
        for (Vec2 o : {Vec2{-h, -h}, Vec2{h, -h}, Vec2{-h, h}, Vec2{h, h}}) split(c + o, h, closer);
    }

    void vertex(Vec2 p) {
        pos_.push_back({p.x, def_.y, p.y});
        uv_.push_back(p / 10.0f);  // one texture tile per 10 m, as the plane primitive had
    }

    void quad(Vec2 c, float half) {
        // The square clipped to the ground's extent.
        const float e = def_.half_extent_m;
        const float x0 = std::max(c.x - half, -e), x1 = std::min(c.x + half, e);
        const float z0 = std::max(c.y - half, -e), z1 = std::min(c.y + half, e);
        if (x0 >= x1 || z0 >= z1) return;
        const uint32_t base = static_cast<uint32_t>(pos_.size());
        for (Vec2 p : {Vec2{x0, z0}, Vec2{x0, z1}, Vec2{x1, z1}, Vec2{x1, z0}}) vertex(p);
        // Clockwise seen from above in a left-handed space faces up.
        idx_.insert(idx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    const TrackPath& path_;
    const GroundDef& def_;
    std::vector<float> foot_;  // each sample's bank foot from the centre line
    std::vector<Seg> segs_;
    std::vector<Vec3> pos_;
    std::vector<Vec2> uv_;
    std::vector<uint32_t> idx_;
};

}  // namespace

std::shared_ptr<Mesh> build_ground(const TrackPath& path, const GroundDef& def) {
    return GroundCutter(path, def).build();
}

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
        // One winding: built meshes are drawn from both sides (a bank is seen from outside, a
        // cutting's side from the road), and a second copy would shade every pixel twice.
        idx.insert(idx.end(), {a, c, b, b, c, d});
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
    build_fields(engine, level, path, half, ground_y);
}

}  // namespace pitlane::race
