// Skid marks: sections in a fixed ring, strips joined into quads, the oldest marks overwritten,
// and a mesh rebuilt from the same memory every time.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "vehicles/skidmarks.h"

namespace pitlane::vehicles {

namespace {

struct Marks {
    ScopedLogCapture log;
    Engine engine;
    Skidmarks* s;
    explicit Marks(int ring = 1024) {
        s = engine.create_object("Skidmarks")->add_configured<Skidmarks>([&](Skidmarks& k) {
            k.maxMarks = ring;
        });
    }
    Mesh& mesh() const { return *s->object().get<MeshRenderer>()->mesh; }
};

}  // namespace

TEST(Skidmarks, AddingSectionsReturnsTheirIndexAndBuildsTheStripEdges) {
    Marks m;
    EXPECT_EQ(m.s->AddSkidMark({0, 0, 0}, {0, 1, 0}, -0.1f, -1), -1) << "negative intensity";
    EXPECT_EQ(m.s->numMarks, 0);
    const int first = m.s->AddSkidMark({0, 0, 0}, {0, 1, 0}, 2.0f, -1);
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(m.s->skidmarks[0].intensity, 1) << "clamped to 1";
    EXPECT_FLOAT_EQ(m.s->skidmarks[0].pos.y, m.s->groundOffset) << "lifted along the normal";
    const int second = m.s->AddSkidMark({0, 0, 1}, {0, 1, 0}, 0.8f, first);
    EXPECT_EQ(second, 1);
    const MarkSection& a = m.s->skidmarks[0];
    const MarkSection& b = m.s->skidmarks[1];
    // Moving along +z with the normal up, the sideways direction is -x: the left edge.
    EXPECT_NEAR(b.posl.x, -m.s->markWidth * 0.5f, 1e-5f);
    EXPECT_NEAR(b.posr.x, m.s->markWidth * 0.5f, 1e-5f);
    EXPECT_EQ(b.tangent, Vec4(-1, 0, 0, 1));
    EXPECT_EQ(a.tangent, b.tangent) << "the strip's start takes the same edges";
    EXPECT_EQ(a.posl, b.posl);
    m.engine.frame();
    EXPECT_EQ(m.s->quad_count(), 1);
    EXPECT_EQ(m.mesh().vertex_count(), 4);
    EXPECT_EQ(m.mesh().colors()[3].a, 0.8f) << "intensity in the vertex alpha";
}

TEST(Skidmarks, TheRingOverwritesTheOldestAndDropsQuadsWhosePredecessorIsGone) {
    Marks m(8);
    int last = -1;
    for (int i = 0; i < 20; ++i)
        last = m.s->AddSkidMark({0, 0, static_cast<float>(i)}, {0, 1, 0}, 1, last);
    EXPECT_EQ(last, 19) << "indices count every section ever added";
    EXPECT_EQ(m.s->numMarks, 20);
    m.engine.frame();
    // Sections 12..19 are left. A section takes part only when what it continues is newer
    // than numMarks - maxMarks (12): 12 (after 11, gone) and 13 (after 12, the boundary) drop.
    EXPECT_EQ(m.s->quad_count(), 6);
}

TEST(Skidmarks, RebuildingTheMeshReusesTheSameTwoBuffers) {
    Marks m(64);
    std::set<const Vec3*> buffers;
    int last = -1;
    for (int i = 0; i < 300; ++i) {
        last = m.s->AddSkidMark({0, 0, i * 0.5f}, {0, 1, 0}, 1, i % 10 == 0 ? -1 : last);
        m.engine.frame();
        buffers.insert(m.mesh().positions().data());
    }
    EXPECT_LE(buffers.size(), 2u) << "a mark allocates nothing";
}

}  // namespace pitlane::vehicles
