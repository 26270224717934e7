// Cheaper scenery: ground cut where something lies over it, and static pieces joined into a
// few meshes. The pictures must not change: no ground missing where nothing covers it, no piece
// moved or recoloured by the join.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/ground_cut.h"
#include "platform/engine/render/static_batch.h"

using namespace pitlane;

namespace {

// Whether a triangle of `mesh` lies over the point (x, z) of the ground.
bool ground_at(const Mesh& mesh, Vec2 p) {
    const auto& v = mesh.positions();
    const auto& idx = mesh.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vec2 a{v[idx[t]].x, v[idx[t]].z}, b{v[idx[t + 1]].x, v[idx[t + 1]].z},
            c{v[idx[t + 2]].x, v[idx[t + 2]].z};
        const auto side = [](Vec2 o, Vec2 q, Vec2 r) {
            return (q.x - o.x) * (r.y - o.y) - (q.y - o.y) * (r.x - o.x);
        };
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(GroundCut, RectanglesHideWhatTheyCoverAndNothingElse) {
    struct Case {
        const char* name;
        Vec2 centre;
        float radius;
        GroundCover want;
    };
    // A road 10 m wide and 100 m long along z, and one along x turned by 90°.
    const std::vector<GroundRect> rects = {{{0, 0}, {5, 50}, 0}, {{100, 0}, {5, 50}, 90}};
    for (const Case& c : {
             Case{"inside the first", {0, 10}, 2, GroundCover::Hidden},
             Case{"across its edge", {5, 10}, 2, GroundCover::Partly},
             Case{"clear of both", {30, 10}, 2, GroundCover::Clear},
             Case{"inside the turned one", {130, 0}, 3, GroundCover::Hidden},
             Case{"beside the turned one", {130, 20}, 3, GroundCover::Clear},
             Case{"too big to hide", {0, 0}, 20, GroundCover::Partly},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cover_by_rects(rects, c.centre, c.radius), c.want);
    }
}

TEST(GroundCut, TheMeshLeavesOutOnlyTheCoveredPart) {
    const std::vector<GroundRect> rects = {{{0, 0}, {6, 40}, 0}};
    const auto mesh =
        build_cut_ground({.min_xz = {-100, -100}, .max_xz = {100, 100}, .y = 0.5f, .cell_m = 2},
                         [&](Vec2 c, float r) { return cover_by_rects(rects, c, r); });
    EXPECT_FALSE(ground_at(*mesh, {0, 0}));
    EXPECT_FALSE(ground_at(*mesh, {3, 30.5f}));
    for (Vec2 p : {Vec2{7, 0}, Vec2{0, 45}, Vec2{-90, 90}, Vec2{99, -99}}) {
        EXPECT_TRUE(ground_at(*mesh, p)) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(ground_at(*mesh, {120, 0})) << "past the extent";
    for (const Vec3& v : mesh->positions()) EXPECT_EQ(v.y, 0.5f);
    // Merged far from the road: far fewer quads than cells of 2 m.
    EXPECT_LT(mesh->triangle_count(), 2000);
}

class StaticBatch : public ::testing::Test {
  protected:
    MeshRenderer* piece(SceneObject* parent, Vec3 pos, Color c, float yaw = 0) {
        SceneObject* o = engine.create_object("Piece", &parent->transform());
        o->transform().set_position(pos);
        o->transform().set_euler_angles({0, yaw, 0});
        auto* r = o->add<MeshRenderer>();
        r->mesh = Mesh::primitive(PrimitiveKind::Box);
        // A material of its own each, as scene builders make them.
        auto m = Material::create("Standard", "Piece");
        m->set_color(c);
        r->set_shared_material(m);
        return r;
    }
    std::vector<MeshRenderer*> batches(SceneObject* root) {
        std::vector<MeshRenderer*> out;
        for (MeshRenderer* r : root->get_all_in_children<MeshRenderer>(true)) {
            if (r->object().name() == "StaticBatch") out.push_back(r);
        }
        return out;
    }
    Engine engine;
};

TEST_F(StaticBatch, PiecesOfOneLookJoinInWorldSpace) {
    SceneObject* root = engine.create_object("Town");
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    MeshRenderer* a = piece(root, {10, 0, 10}, grey);
    MeshRenderer* b = piece(root, {20, 0, 10}, grey, 90);
    MeshRenderer* red = piece(root, {30, 0, 10}, Color::red());
    MeshRenderer* far = piece(root, {500, 0, 10}, grey);
    const StaticBatchResult got = batch_static(engine, *root);
    EXPECT_EQ(got.batches, 1);
    EXPECT_EQ(got.pieces, 2);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(red->enabled()) << "alone in its look";
    EXPECT_TRUE(far->enabled()) << "alone on its patch";
    const std::vector<MeshRenderer*> made = batches(root);
    ASSERT_EQ(made.size(), 1u);
    const Mesh& mesh = *made[0]->mesh;
    EXPECT_TRUE(mesh.closed());
    EXPECT_EQ(mesh.triangle_count(), 2 * a->mesh->triangle_count());
    EXPECT_EQ(made[0]->shared_material()->color(), grey);
    // The vertices are where the pieces stood: the first box spans 9.5 to 10.5 in x.
    const Vec3 lo = mesh.bounds_min(), hi = mesh.bounds_max();
    EXPECT_NEAR(lo.x, 9.5f, 1e-4f);
    EXPECT_NEAR(hi.x, 20.5f, 1e-4f);
    EXPECT_NEAR(lo.y, -0.5f, 1e-4f);
}

TEST_F(StaticBatch, BlendedAndSwitchedOffPiecesStayApart) {
    SceneObject* root = engine.create_object("Town");
    const Color glass{0.5f, 0.5f, 1, 0.4f};
    MeshRenderer* a = piece(root, {0, 0, 0}, glass);
    MeshRenderer* b = piece(root, {2, 0, 0}, glass);
    a->shared_material()->render_queue = 3000;
    b->shared_material()->render_queue = 3000;
    MeshRenderer* off = piece(root, {4, 0, 0}, Color::white());
    MeshRenderer* on = piece(root, {6, 0, 0}, Color::white());
    off->set_enabled(false);
    SceneObject* hidden = engine.create_object("Hidden", &root->transform());
    hidden->set_active(false);
    piece(hidden, {8, 0, 0}, Color::white());
    EXPECT_EQ(batch_static(engine, *root).batches, 0);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(on->enabled());
}

}  // namespace
