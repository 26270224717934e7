// The open map's rows hold together: every car stands on open ground inside the map (not in a
// house, a ramp or the lake), the first car is the one the figure stands beside, the ramps are
// named so the cars find them and leave the runway's centre line free, the houses stay off the
// streets, and the hills keep clear of the town and the airfield.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "scenes/content/openworld_map.h"

namespace pitlane::scenes {
using namespace pitlane::scenes;
using namespace pitlane::scenes::openworld;

namespace {

bool inside_box(Vec3 p, const BuildingRow& b, float margin) {
    return std::abs(p.x - b.pos.x) < b.size.x * 0.5f + margin &&
           std::abs(p.z - b.pos.z) < b.size.z * 0.5f + margin;
}

float flat_distance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

TEST(OpenWorldMap, CarsStandOnOpenGroundInsideTheMap) {
    std::set<std::string> names;
    const auto& paints = openworld_paints();
    for (const ArcadeCarRow& car : openworld_cars()) {
        SCOPED_TRACE(car.name);
        EXPECT_TRUE(names.insert(car.name).second) << "names are unique";
        EXPECT_LT(std::abs(car.pos.x), kOpenWorldHalfSize - 50);
        EXPECT_LT(std::abs(car.pos.z), kOpenWorldHalfSize - 50);
        EXPECT_EQ(car.pos.y, 0);
        EXPECT_GE(car.paint, 0);
        EXPECT_LT(car.paint, static_cast<int>(paints.size()));
        for (const BuildingRow& b : openworld_buildings()) EXPECT_FALSE(inside_box(car.pos, b, 4));
        for (const RampRow& r : openworld_ramps()) EXPECT_GT(flat_distance(car.pos, r.pos), 25);
        EXPECT_GT(flat_distance(car.pos, kOpenWorldLake.center), kOpenWorldLake.radius + 10);
    }
    ASSERT_GE(openworld_cars().size(), 3u) << "a few cars";
    const Vec3 figure = openworld_figure_start();
    EXPECT_LT(flat_distance(figure, openworld_cars().front().pos), 3.5f) << "beside the first";
    for (const ArcadeCarRow& car : openworld_cars()) {
        if (&car != &openworld_cars().front()) {
            EXPECT_GT(flat_distance(figure, car.pos), 20);
        }
    }
}

TEST(OpenWorldMap, RampsAreFoundByNameAndLeaveTheRunwayCentreLineFree) {
    for (const RampRow& r : openworld_ramps()) {
        SCOPED_TRACE(r.name);
        EXPECT_NE(std::string(r.name).find("Ramp"), std::string::npos);
        EXPECT_GT(r.length, r.height * 2) << "a slope a car can climb";
        const RunwayDef& rw = kOpenWorldRunway;
        const bool on_runway = r.pos.z > rw.start.z && r.pos.z < rw.start.z + rw.length &&
                               std::abs(r.pos.x - rw.start.x) < rw.width * 0.5f;
        if (on_runway) {
            EXPECT_GT(std::abs(r.pos.x - rw.start.x), r.width * 0.5f + 4) << "off the centre line";
        }
    }
}

TEST(OpenWorldMap, HousesStayOffTheStreetsAndHillsOffTownAndAirfield) {
    const StreetGrid& g = kOpenWorldStreets;
    for (const BuildingRow& b : openworld_buildings()) {
        for (float at = -g.half_extent; at <= g.half_extent + 0.1f; at += g.spacing) {
            EXPECT_GT(std::abs(b.pos.x - at), b.size.x * 0.5f + g.width * 0.5f);
            EXPECT_GT(std::abs(b.pos.z - at), b.size.z * 0.5f + g.width * 0.5f);
        }
        EXPECT_GT(b.size.y, 0);
    }
    for (const HillRow& h : openworld_hills()) {
        EXPECT_GT(std::abs(h.center.x) - h.radius, g.half_extent) << "west of the town";
        EXPECT_LT(h.center.x + h.radius, kOpenWorldRunway.start.x);
        EXPECT_LT(std::abs(h.center.x) + h.radius, kOpenWorldHalfSize + 1);
        EXPECT_GT(flat_distance(h.center, kOpenWorldLake.center), h.radius);
    }
    EXPECT_LT(kOpenWorldRunway.start.z + kOpenWorldRunway.length, kOpenWorldHalfSize);
    EXPECT_GT(kOpenWorldRunway.length, 800) << "a long runway";
}

}  // namespace pitlane::scenes
