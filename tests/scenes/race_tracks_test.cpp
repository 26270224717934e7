// The race tracks are drivable: they start on the grid, close (loops), have no bends tighter
// than a car can take, never cross themselves and have sensible lengths; and their rows hold
// together (unique names, laps, clocks, room for the grid, two computer cars of the catalogue).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"

namespace pitlane::scenes {
using pitlane::race::build_track_path;
using pitlane::race::SprintPiece;
using pitlane::race::tightest_radius;
using pitlane::race::TrackPath;
using namespace pitlane::scenes;

namespace {

// The one place that says how many levels there are: the career table in the README and the
// prize rule (levels 1 to 9 pay) are set for twelve, so a new level means looking at both.
TEST(RaceTracks, TwelveLevels) {
    EXPECT_EQ(race_tracks().size(), 12u);
}

TEST(RaceTracks, EveryTrackIsDrivable) {
    const auto& tracks = race_tracks();
    ASSERT_FALSE(tracks.empty());
    int closed = 0;
    for (const TrackDef& def : tracks) {
        SCOPED_TRACE(def.name);
        const TrackPath path = build_track_path(def.shape);
        ASSERT_GT(path.points.size(), 50u);
        closed += def.shape.closed;
        // The grid: the origin, heading +z, level.
        const size_t grid = path.start_index;
        EXPECT_NEAR(glm::length(path.points[grid]), 0, 0.5f);
        EXPECT_GT(path.tangents[grid].z, 0.98f);
        EXPECT_NEAR(path.points[grid + 1].y, 0, 0.2f);
        // Road behind the grid, so that no wheel of a car on the grid hangs off its end.
        if (!def.shape.closed) {
            EXPECT_GE(grid, 5u);
        }
        EXPECT_GE(tightest_radius(path), 30.0f);
        const float race_m = path.length_m * static_cast<float>(def.laps);
        EXPECT_GT(race_m, 700.0f);
        EXPECT_LT(race_m, 5000.0f);
        if (def.shape.closed) {
            EXPECT_LT(glm::distance(path.points.back(), path.points.front()), 6.0f);
        }
        // No two stretches of road closer than a road width unless neighbours along the path.
        const size_t n = path.points.size();
        const size_t near = static_cast<size_t>(3 * def.road_width_m / 4.0f);
        for (size_t i = 0; i < n; i += 3) {
            for (size_t j = i + near; j < n; j += 3) {
                if (def.shape.closed && n - j + i < near) continue;
                const Vec3 a = path.points[i], b = path.points[j];
                ASSERT_GT(glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)), def.road_width_m * 1.5f)
                    << "points " << i << " and " << j;
            }
        }
    }
    // A mix of both kinds: at least a third loops and a sixth sprints.
    const int levels = static_cast<int>(tracks.size());
    EXPECT_GE(closed, levels / 3);
    EXPECT_GE(levels - closed, levels / 6);
}

TEST(RaceTracks, RowsHoldTogether) {
    std::set<std::string> names;
    for (const TrackDef& def : race_tracks()) {
        SCOPED_TRACE(def.name);
        EXPECT_FALSE(def.name.empty());
        names.insert(def.name);
        if (def.shape.closed) {
            EXPECT_GE(def.laps, 1);
            EXPECT_TRUE(def.shape.pieces.empty()) << "pieces of a loop are never driven";
        } else {
            EXPECT_EQ(def.laps, 1) << "a sprint is driven once";
            ASSERT_FALSE(def.shape.pieces.empty());
            for (const SprintPiece& p : def.shape.pieces) EXPECT_GT(p.radius_m, 0);
        }
        // The clock shows whole minutes and seconds below 60, and there is time to race.
        EXPECT_GE(def.dakika, 0);
        EXPECT_EQ(def.dakika, std::floor(def.dakika));
        EXPECT_GE(def.saniye, 0);
        EXPECT_LT(def.saniye, 60);
        EXPECT_GT(def.dakika * 60 + def.saniye, 30);
        // The two computer cars start 4.5 m either side of the player: all three on the road.
        EXPECT_GE(def.road_width_m, 12);
        // Its two computer cars: catalogue cars, the quicker first and setting the level's pace.
        for (const RivalDef& r : def.rivals) {
            EXPECT_GE(r.car, 0);
            EXPECT_LT(r.car, static_cast<int>(car_catalogue().size()));
            EXPECT_GT(r.pace_kmh, 0) << "a row without its computer cars";
        }
        EXPECT_EQ(def.pace_kmh, def.rivals[0].pace_kmh);
        EXPECT_LT(def.rivals[1].pace_kmh, def.rivals[0].pace_kmh);
        EXPECT_NE(def.rivals[0].line_m, def.rivals[1].line_m) << "two cars on one line";
    }
    EXPECT_EQ(names.size(), race_tracks().size());
}

}  // namespace

}  // namespace pitlane::scenes
