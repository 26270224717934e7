// The race tracks are drivable: they start on the grid, have no bends tighter than a car can
// take, never cross themselves and have sensible lengths.
#include <gtest/gtest.h>

#include "scenes/content/race_tracks.h"

using namespace pitlane;
using namespace pitlane::scenes;

namespace {

TEST(RaceTracks, TwelveDrivableTracks) {
    const auto& tracks = race_tracks();
    ASSERT_EQ(tracks.size(), 12u);
    int closed = 0;
    for (const TrackDef& def : tracks) {
        SCOPED_TRACE(def.name);
        const TrackPath path = build_track_path(def);
        ASSERT_GT(path.points.size(), 50u);
        closed += def.closed;
        // The grid: the origin, heading +z, level.
        const size_t grid = path.start_index;
        EXPECT_NEAR(glm::length(path.points[grid]), 0, 0.5f);
        EXPECT_GT(path.tangents[grid].z, 0.98f);
        EXPECT_NEAR(path.points[grid + 1].y, 0, 0.2f);
        // Road behind the grid, so that no wheel of a car on the grid hangs off its end.
        if (!def.closed) {
            EXPECT_GE(grid, 5u);
        }
        EXPECT_GE(tightest_radius(path), 30.0f);
        const float race_m = path.length_m * static_cast<float>(def.laps);
        EXPECT_GT(race_m, 700.0f);
        EXPECT_LT(race_m, 5000.0f);
        if (def.closed) {
            EXPECT_LT(glm::distance(path.points.back(), path.points.front()), 6.0f);
        }
        // No two stretches of road closer than a road width unless neighbours along the path.
        const size_t n = path.points.size();
        const size_t near = static_cast<size_t>(3 * def.road_width_m / 4.0f);
        for (size_t i = 0; i < n; i += 3) {
            for (size_t j = i + near; j < n; j += 3) {
                if (def.closed && n - j + i < near) continue;
                const Vec3 a = path.points[i], b = path.points[j];
                ASSERT_GT(glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)), def.road_width_m * 1.5f)
                    << "points " << i << " and " << j;
            }
        }
    }
    EXPECT_GE(closed, 4);
    EXPECT_LE(closed, 10);
}

TEST(RaceTracks, RoadFacesUpAndLanesSitBesideTheLine) {
    const TrackPath path = build_track_path(race_tracks()[1]);
    const RoadGeometry road = build_road(path, 16);
    ASSERT_EQ(road.vertices.size(), path.points.size() * 2);
    for (const Vec3& n : road.normals) EXPECT_GT(n.y, 0.9f);
    const auto right = lane(path, 4);
    EXPECT_NEAR(glm::distance(right[0], path.points[0]), 4, 1e-3);
    EXPECT_GT(right[0].x, 0);  // right of +z is +x
}

}  // namespace
