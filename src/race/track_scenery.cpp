/*
 * Dresses a finished track path with trees, boards, a stand and a start gantry, merging shapes
 * into shared meshes so that each group is drawn as one object. Placement comes from the path's
 * samples: a point, its tangent and the level direction to its right. Trees and boards are written
 * straight into path coordinates under one unmoved root, whereas the gantry is modelled around its
 * own origin and its object is then moved and turned. Tints that differ within a mesh are stored
 * per vertex, because the material is shared.
 */
#include "race/track_scenery.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/mesh_append.h"
#include "platform/engine/render/mesh_shapes.h"
#include "platform/engine/render/render.h"

namespace pitlane::race {

namespace {

std::shared_ptr<Material> plain(const char* name, Color c, float gloss = 0.1f) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    m->set_float("_Glossiness", gloss);
    return m;
}

// Returns the new object so that the caller can still place it or change its renderer, as the
// banner and the trees do.
SceneObject* drawn(Engine& e, SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat) {
    SceneObject* o = e.create_object(name, &parent.transform());
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(mat));
    return o;
}

// Two cards crossed at right angles, standing on the ground at `at`.
void add_tree(Mesh& into, Vec3 at, float h, float w, float yaw, Color tint) {
    std::vector<Vec3> pos;
    std::vector<Vec3> nrm;
    std::vector<Vec2> uv;
    std::vector<Color> col;
    std::vector<uint32_t> idx;
    for (int k = 0; k < 2; ++k) {
        const float a = yaw + static_cast<float>(k) * 1.5708f;
        const Vec3 side{std::cos(a) * w * 0.5f, 0, std::sin(a) * w * 0.5f};
        // The normal leans upwards from the card's face, so light from above brightens an upright
        // card too.
        const Vec3 n{-std::sin(a), 0.35f, std::cos(a)};
        const auto base = static_cast<uint32_t>(pos.size());
        pos.insert(pos.end(),
                   {at - side, at - side + Vec3{0, h, 0}, at + side + Vec3{0, h, 0}, at + side});
        for (int i = 0; i < 4; ++i) nrm.push_back(glm::normalize(n));
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        col.insert(col.end(), {tint, tint, tint, tint});
        // Both cards share the arrays, so indices start from the card's own first vertex: the
        // second card uses 4, 5, 6 and 4, 6, 7.
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    Mesh m;
    m.set_positions(std::move(pos));
    m.set_normals(std::move(nrm));
    m.set_uvs(std::move(uv));
    m.set_colors(std::move(col));
    m.set_indices(std::move(idx));
    append_mesh(into, m);
}

// Whether `p` keeps clear of every part of the road (a track may pass near itself).
bool clear_of_road(const TrackPath& path, Vec3 p, float clearance) {
    const float c2 = clearance * clearance;
    // Testing every other sample halves the work at a small cost in accuracy. With samples 4 m
    // apart the tested ones are 8 m apart, so on a straight a point midway between them passes a
    // 14.4 m clearance from about 13.8 m off the centre line. Height is ignored.
    for (size_t i = 0; i < path.points.size(); i += 2) {
        const Vec3 d = path.points[i] - p;
        if (d.x * d.x + d.z * d.z < c2) return false;
    }
    return true;
}

void build_trees(Engine& e, SceneObject& root, const TrackPath& path, const SceneryDef& def) {
    if (def.trees.empty() || path.points.size() < 2 || def.tree_every_m <= 0) return;
    // The fixed seed makes a track grow the same woods on each build. The draws below share this
    // one sequence, so adding, removing or reordering any of them rearranges the trees that
    // follow.
    std::mt19937 rng(def.seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (size_t k = 0; k < def.trees.size(); ++k) {
        meshes.push_back(std::make_shared<Mesh>("Trees" + std::to_string(k)));
    }
    const float half = def.road_width_m * 0.5f;
    const float spacing = 4.0f;  // of the path's samples
    // Distance becomes a whole number of samples, rounded down but at least 1: 14 m gives 3
    // samples, or 12 m. This holds for paths built with the default 4 m spacing.
    const auto step = static_cast<size_t>(std::max(1.0f, def.tree_every_m / spacing));
    for (size_t i = 0; i < path.points.size(); i += step) {
        const Vec3 right = right_of(path.tangents[i]);
        for (const float side : {-1.0f, 1.0f}) {
            for (int row = 0; row < def.rows; ++row) {
                // Each row gets its own slice of the depth and a random place within it, so rows
                // neither overlap nor form straight lines. A setback of 12, a depth of 60 and 3
                // rows give slices of 12 to 28, 28 to 44 and 44 to 60 m from the road's edge.
                const float back = def.setback_m + (def.depth_m - def.setback_m) *
                                                       (static_cast<float>(row) + u(rng)) /
                                                       static_cast<float>(def.rows);
                Vec3 at = path.points[i] + right * side * (half + back) +
                          path.tangents[i] * ((u(rng) - 0.5f) * def.tree_every_m);
                // The shift along a sloping tangent can lift the point, so it is held to the
                // sample's height and then sunk 0.3 m to bury the card's bottom edge.
                at.y = std::min(at.y, path.points[i].y) - 0.3f;
                // The limit is looser than the setback, so it mainly rejects trees that would land
                // near another stretch of the road or inside a bend. A rejected tree is not tried
                // again elsewhere.
                if (!clear_of_road(path, at, half + def.setback_m * 0.7f)) continue;
                // The remainder guards the rare case where float rounding makes the draw come out
                // as exactly 1, which would index one past the last kind.
                const size_t kind =
                    static_cast<size_t>(u(rng) * static_cast<float>(def.trees.size())) %
                    def.trees.size();
                const TreeKind& t = def.trees[kind];
                const float h = t.height_m * (0.75f + 0.5f * u(rng));
                const float g = 0.85f + 0.15f * u(rng);
                add_tree(*meshes[kind], at, h, h * t.aspect, u(rng) * 3.14159f,
                         {g, g, g * 0.95f, 1});
            }
        }
    }
    for (size_t k = 0; k < def.trees.size(); ++k) {
        // Kinds that no tree picked or that have no picture get no object, though their draws
        // still count in the random sequence.
        if (meshes[k]->vertex_count() == 0 || !def.trees[k].picture) continue;
        auto leaves = Material::create("Standard", "TreeCard");
        leaves->set_texture("_MainTex", def.trees[k].picture);
        leaves->set_float("_Cutoff", 0.5f);
        leaves->set_float("_Glossiness", 0);
        auto* r = drawn(e, root, "Trees", meshes[k], leaves)->get<MeshRenderer>();
        r->shadow_casting = ShadowCasting::Off;  // a card's shadow reads as a stripe
    }
}

// Two posts and a beam over the grid, its banner a chequered flag.
void build_gantry(Engine& e, SceneObject& level, const TrackPath& path, size_t start,
                  float road_width_m) {
    SceneObject* g = e.create_object("StartGantry", &level.transform());
    // A little ahead of the grid, so the cars line up in front of it and pass under it.
    const size_t at = (start + 6) % path.points.size();
    g->transform().set_position(path.points[at]);
    const Vec3 t = path.tangents[at];
    g->transform().set_euler_angles({0, std::atan2(t.x, t.z) * 57.2958f, 0});
    auto frame = std::make_shared<Mesh>("Gantry");
    const auto box = Mesh::primitive(PrimitiveKind::Box);
    // On a 12 m road this is 7.6, so the posts stand at 7.6 m either side and the 15.7 m beam ends
    // flush with their outer faces. The 14.6 m banner fits between the posts, with its top at 6.1
    // m, just under the beam.
    const float half = road_width_m * 0.5f + 1.6f;
    for (const float side : {-1.0f, 1.0f}) {
        append_transformed(*frame, *box,
                           placement({side * half, 3.4f, 0}, {0, 0, 0}, {0.5f, 6.8f, 0.5f}));
    }
    append_transformed(*frame, *box,
                       placement({0, 6.4f, 0}, {0, 0, 0}, {half * 2 + 0.5f, 0.5f, 0.6f}));
    drawn(e, *g, "Frame", frame, plain("GantrySteel", {0.55f, 0.57f, 0.6f, 1}, 0.5f));
    auto flag = Material::create("Unlit/Texture", "GantryBanner");
    flag->set_texture_name("_MainTex", "Checker");
    flag->set_texture_scale("_MainTex", {8, 1});
    SceneObject* banner = drawn(e, *g, "Banner", Mesh::primitive(PrimitiveKind::Box), flag);
    banner->transform().set_local_position({0, 5.5f, 0});
    banner->transform().set_local_scale({half * 2 - 0.6f, 1.2f, 0.12f});
    // Lamps on the beam: red over the grid.
    auto lamp = plain("GantryLamp", {0.9f, 0.1f, 0.08f, 1});
    lamp->shader = "Unlit/Color";
    auto lamps = std::make_shared<Mesh>("GantryLamps");
    const auto ball = Mesh::primitive(PrimitiveKind::Sphere);
    for (int k = -2; k <= 2; ++k) {
        // Local +z is the direction of travel, so a negative z puts the lamps on the beam's face
        // towards the waiting cars.
        append_transformed(
            *lamps, *ball,
            placement({static_cast<float>(k) * 0.9f, 6.4f, -0.35f}, {0, 0, 0}, Vec3{0.45f}));
    }
    drawn(e, *g, "Lamps", lamps, lamp);
}

// Boards along the outside of the barriers, in a few colours, and a stand by the start.
void build_boards(Engine& e, SceneObject& root, const TrackPath& path, size_t start,
                  const SceneryDef& def) {
    const Color colours[] = {{0.9f, 0.75f, 0.1f, 1},
                             {0.1f, 0.35f, 0.8f, 1},
                             {0.85f, 0.15f, 0.12f, 1},
                             {0.95f, 0.95f, 0.95f, 1},
                             {0.1f, 0.6f, 0.3f, 1}};
    auto boards = std::make_shared<Mesh>("Boards");
    const auto box = Mesh::primitive(PrimitiveKind::Box);
    const float half = def.road_width_m * 0.5f;
    const size_t n = path.points.size();
    for (int b = 0; b < def.boards; ++b) {
        // Boards are spread by whole samples from 12 past the start. With 200 samples, 8 boards
        // and start 10 they stand at 22, 47, 72 and so on, 25 apart, on alternating sides.
        const size_t i =
            (start + 12 +
             static_cast<size_t>(b) * (n / static_cast<size_t>(std::max(1, def.boards)))) %
            n;
        const Vec3 t = path.tangents[i];
        const float side = (b % 2) ? 1.0f : -1.0f;
        const Vec3 at = path.points[i] + right_of(t) * side * (half + 3.5f);
        const float yaw = std::atan2(t.x, t.z) * 57.2958f;
        Mesh one;
        append_transformed(one, *box,
                           placement(at + Vec3{0, 1.3f, 0}, {0, yaw, 0}, {0.12f, 1.4f, 6}));
        append_transformed(one, *box,
                           placement(at + Vec3{0, 0.3f, 0}, {0, yaw, 0}, {0.1f, 0.6f, 0.15f}));
        // Each board is a separate mesh until it has its colour, since the colour list must match
        // that mesh's vertex count exactly.
        std::vector<Color> c(static_cast<size_t>(one.vertex_count()), colours[b % 5]);
        one.set_colors(std::move(c));
        append_mesh(*boards, one);
    }
    if (def.grandstand && n > start + 8) {
        // Tiers facing the grid, behind the barrier on the right.
        const size_t i = (start + 6) % n;
        const Vec3 t = path.tangents[i];
        const float yaw = std::atan2(t.x, t.z) * 57.2958f;
        const Vec3 base = path.points[i] + right_of(t) * (half + 6.0f);
        Mesh stand;
        for (int tier = 0; tier < 5; ++tier) {
            const float f = static_cast<float>(tier);
            // Centre and height grow together so that every tier rests on the ground: tier 1 is
            // centred at 1.2 m and is 2.4 m high, reaching from 0 to 2.4. Each tier also sits 1.2
            // m further from the road than the one before.
            const Vec3 at = base + right_of(t) * (f * 1.2f) + Vec3{0, 0.4f + f * 0.8f, 0};
            append_transformed(stand, *box,
                               placement(at, {0, yaw, 0}, {1.2f, 0.8f + f * 1.6f, 24}));
        }
        append_transformed(stand, *box,
                           placement(base + right_of(t) * 3.0f + Vec3{0, 6.2f, 0}, {0, yaw, 0},
                                     {7.5f, 0.25f, 25}));
        // Concrete tiers under a white roof.
        std::vector<Color> c(static_cast<size_t>(stand.vertex_count()),
                             Color{0.62f, 0.62f, 0.6f, 1});
        // The roof was appended last, so it owns the final 24 vertices, four for each of the box's
        // six faces. Anything added to the stand after it would take the roof's colour instead.
        const size_t roof = c.size() - 24;
        for (size_t v = roof; v < c.size(); ++v) c[v] = {0.92f, 0.92f, 0.9f, 1};
        stand.set_colors(std::move(c));
        append_mesh(*boards, stand);
    }
    if (boards->vertex_count() > 0)
        drawn(e, root, "Boards", boards, plain("Boards", Color::white(), 0.3f));
}

}  // namespace

void build_scenery(Engine& e, SceneObject& level, const TrackPath& path, size_t start,
                   const SceneryDef& def) {
    // The builders need at least two samples and one tangent per point, and they take remainders
    // by the sample count, which must not be 0.
    if (path.points.size() < 2) return;
    SceneObject* root = e.create_object("Scenery", &level.transform());
    build_trees(e, *root, path, def);
    build_boards(e, *root, path, start, def);
    build_gantry(e, level, path, start, def.road_width_m);
}

}  // namespace pitlane::race
