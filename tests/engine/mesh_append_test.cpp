// Mesh append: the second mesh's triangles keep pointing at its own vertices, and an array that
// only one side has is padded so that every array keeps one entry per vertex.
#include <gtest/gtest.h>

#include "platform/engine/render/mesh_append.h"

using namespace pitlane;

namespace {

// Builds small one-triangle meshes and joins them into an initially empty mesh, then checks the
// counts, indices and per-vertex arrays of the result. Each test starts from an empty target, so
// the first append also covers joining onto nothing. The x offset and the optional colours let a
// test tell which side an entry came from.
Mesh triangle(float x, bool with_colours) {
    Mesh m;
    m.set_positions({{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}});
    m.set_normals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    if (with_colours) m.set_colors({Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(1, 0, 0, 1)});
    // The order 0, 2, 1 makes the winding agree with the +y normals: (0,0,1) cross (1,0,0) is
    // (0,1,0).
    m.set_indices({0, 2, 1});
    return m;
}

TEST(MeshAppend, IndicesMovePastTheVerticesAlreadyThere) {
    Mesh joined;
    append_mesh(joined, triangle(0, true));
    append_mesh(joined, triangle(5, true));
    ASSERT_EQ(joined.vertex_count(), 6);
    // Three vertices came first, so the second 0, 2, 1 becomes 3, 5, 4.
    EXPECT_EQ(joined.indices(), (std::vector<uint32_t>{0, 2, 1, 3, 5, 4}));
    EXPECT_EQ(joined.positions()[3], Vec3(5, 0, 0));
    EXPECT_EQ(joined.colors().size(), 6u);
    EXPECT_TRUE(joined.uvs().empty()) << "neither side had uvs";
    EXPECT_EQ(joined.kind(), PrimitiveKind::Custom);
}

TEST(MeshAppend, AnArrayOnOneSideOnlyIsPaddedToOneEntryPerVertex) {
    struct Case {
        bool first_coloured, second_coloured;
    };
    // Both orders matter: either the appended part or the vertices already there need white
    // filler.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Mesh joined;
        append_mesh(joined, triangle(0, c.first_coloured));
        append_mesh(joined, triangle(5, c.second_coloured));
        // Stops here on a wrong size, because entries 0 and 5 are read below.
        ASSERT_EQ(joined.colors().size(), 6u);
        const Color red(1, 0, 0, 1);
        EXPECT_EQ(joined.colors()[0], c.first_coloured ? red : Color::white());
        EXPECT_EQ(joined.colors()[5], c.second_coloured ? red : Color::white());
        EXPECT_EQ(joined.normals().size(), 6u);
    }
}

TEST(MeshAppend, AppendingAnEmptyMeshChangesNothing) {
    Mesh joined;
    append_mesh(joined, triangle(0, true));
    append_mesh(joined, Mesh{});
    EXPECT_EQ(joined.vertex_count(), 3);
    EXPECT_EQ(joined.triangle_count(), 1);
    EXPECT_EQ(joined.colors().size(), 3u);
}

}  // namespace
