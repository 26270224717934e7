// Track meshing: the road faces up, lanes sit beside the line, and a level's track is built as
// its four named pieces, the markings merged into one mesh, the road and barriers solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "race/track_mesh.h"

namespace pitlane::race {

namespace {

// A three-lobed hilly loop, the shape of a middling circuit.
const TrackShape kLoop{.radius_m = 150, .swell = 0.18f, .lobes = 3, .phase_deg = 30, .hill_m = 6};

TEST(TrackMesh, RoadFacesUpAndLanesSitBesideTheLine) {
    const TrackPath path = build_track_path(kLoop);
    const RoadGeometry road = build_road(path, 16);
    ASSERT_EQ(road.vertices.size(), path.points.size() * 2);
    for (const Vec3& n : road.normals) EXPECT_GT(n.y, 0.9f);
    const auto right = lane(path, 4);
    EXPECT_NEAR(glm::distance(right[0], path.points[0]), 4, 1e-3);
    EXPECT_GT(right[0].x, 0);  // right of +z is +x
}

TEST(TrackMesh, SprintRoadHasNoQuadJoiningItsEnds) {
    const TrackShape sprint{
        .closed = false,
        .pieces = {{.straight_m = 100, .turn_deg = 60, .radius_m = 80}, {.straight_m = 100}}};
    const TrackPath path = build_track_path(sprint);
    const RoadGeometry road = build_road(path, 16);
    EXPECT_EQ(road.indices.size(), (path.points.size() - 1) * 6);
    const WallSolid wall = build_wall_solid(path, {.offset_m = 8.6f});
    EXPECT_EQ(wall.vertices.size(), path.points.size() * 4);
    EXPECT_EQ(wall.indices.size(), (path.points.size() - 1) * 18);
}

TEST(TrackMesh, LevelTrackIsFourPiecesWithMergedMarkingsAndSolidRoadAndBarriers) {
    ScopedLogCapture log;
    Engine engine;
    const TrackPath path = build_track_path(kLoop);
    engine.begin_creation_batch();
    SceneObject* level = engine.create_object("Level");
    build_track(engine, *level, path, 16);
    engine.end_creation_batch();
    engine.frame();

    const size_t segments = path.points.size();  // closed: one per sample
    for (const char* name : {"Road", "Markings", "BarrierLeft", "BarrierRight"}) {
        SCOPED_TRACE(name);
        Transform* piece = level->transform().find(name);
        ASSERT_NE(piece, nullptr);
        auto* renderer = piece->object().get<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->mesh);
        EXPECT_EQ(piece->object().get<MeshCollider>() != nullptr, std::string(name) != "Markings");
    }
    const Mesh& marks = *level->transform().find("Markings")->object().get<MeshRenderer>()->mesh;
    // Two kerbs and the centre dashes, four vertices and two triangles per segment each.
    EXPECT_EQ(marks.vertex_count(), static_cast<int>(3 * 4 * segments));
    EXPECT_EQ(marks.triangle_count(), static_cast<int>(3 * 2 * segments));
    EXPECT_EQ(marks.colors().size(), marks.positions().size());
    for (const Vec3& p : marks.positions()) {
        EXPECT_GT(p.y, -0.5f);
        EXPECT_LT(p.y, kLoop.hill_m + 0.5f);
    }
    // A car dropped onto the road lands on it, not through it.
    const auto hit = engine.physics().raycast({0, 20, 0}, {0, -1, 0}, 40);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, path.points[0].y, 0.05f);
    for (const LogLine& line : Log::get().captured())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// Between the road's edge and the barrier there must be no slot for a wheel to drop into: just
// inside the barrier face the ground is the road surface, level with the road, on flat loops
// and on a sprint high over the fields alike. Raised stretches stand on banks down to the
// ground instead of floating.
TEST(TrackMesh, RoadRunsToTheBarrierFaceAndRaisedRoadStandsOnBanks) {
    const struct {
        const char* name;
        TrackShape shape;
    } cases[] = {
        {"flat oval", {.radius_m = 110, .swell = 0, .lobes = 0, .stretch = 1.8f, .crests = 1}},
        {"hilly loop", kLoop},
        {"mountain sprint",
         {.closed = false,
          .pieces = {{.straight_m = 50, .turn_deg = 90, .radius_m = 60},
                     {.straight_m = 70, .turn_deg = -110, .radius_m = 55},
                     {.straight_m = 100, .turn_deg = 0, .radius_m = 60}},
          .hill_m = 18,
          .crests = 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        Engine engine;
        const TrackPath path = build_track_path(c.shape);
        engine.begin_creation_batch();
        SceneObject* level = engine.create_object("Level");
        build_track(engine, *level, path, 16, -0.3f);
        engine.end_creation_batch();
        engine.frame();

        // From the second sample: a sprint's road ends square at its first.
        for (size_t i = 2; i + 1 < path.points.size(); i += 5) {
            for (float side : {-1.0f, 1.0f}) {
                // 0.15 m short of the barrier face, 0.45 m beyond the painted edge.
                const Vec3 at = path.points[i] + right_of(path.tangents[i]) * (side * 8.45f);
                const auto hit = engine.physics().raycast(at + Vec3(0, 3, 0), {0, -1, 0}, 40);
                EXPECT_TRUE(hit && std::abs(hit->point.y - path.points[i].y) < 0.05f)
                    << "a slot at sample " << i << ", side " << side;
            }
        }

        Transform* bank = level->transform().find("Embankment");
        ASSERT_NE(bank, nullptr);
        const Mesh& mesh = *bank->object().get<MeshRenderer>()->mesh;
        float lowest = 1e9f;
        for (const Vec3& p : mesh.positions()) lowest = std::min(lowest, p.y);
        EXPECT_NEAR(lowest, -0.3f, 0.01f);  // it reaches the ground
    }
}

}  // namespace

}  // namespace pitlane::race
