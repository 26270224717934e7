// The physics benchmark's baseline: both worlds really drive, and no ratio is given for a run in
// which a car of either side did not race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/physics_bench_rig.h"

using namespace pitlane;

namespace {

// Builds one side's field from distances alone. Names follow the index, which is how a test can
// look for "car 0" in a refusal; the other fields keep their defaults until a test sets them.
std::vector<CarRun> cars(std::vector<double> metres) {
    std::vector<CarRun> out;
    for (size_t i = 0; i < metres.size(); ++i) {
        out.push_back({.name = "car " + std::to_string(i), .distance_m = metres[i]});
    }
    return out;
}

TEST(BenchRig, ARatioIsRefusedWhenACarOfEitherSideDidNotRace) {
    struct Case {
        const char* what;
        std::vector<CarRun> ours, bare;
        const char* refusal_has;  // empty: a ratio may be given
    };
    // The distances sit clearly on one side of the half mark: bare car 1 covers 400 m against our
    // 880, whose half is 440, and our car 0 covers 300 m against 1000.
    std::vector<Case> table = {
        {"all racing alike", cars({900, 880, 910}), cars({1000, 990, 1005}), ""},
        {"a bare car under half of ours", cars({900, 880, 910}), cars({1000, 400, 1005}),
         "under half"},
        {"one of ours under half of bare", cars({300, 880, 910}), cars({1000, 990, 1005}),
         "ours: car 0"},
        {"different fields", cars({900, 880}), cars({1000, 990, 1005}), "numbers of cars"},
        {"no cars", {}, {}, "no cars"},
    };
    Case off_road{"a car off the road", cars({900, 880, 910}), cars({1000, 990, 1005}),
                  "left the road"};
    // These distances pass in the first row, so the flag alone must cause the refusal. It is set
    // on the bare side here and the stopped flag on ours, so both sides get looked at.
    off_road.bare[2].left_road = true;
    table.push_back(off_road);
    Case stopped{"a car that stopped", cars({900, 880, 910}), cars({1000, 990, 1005}), "stopped"};
    stopped.ours[1].stopped = true;
    table.push_back(stopped);
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        PhysicsBenchResult r;
        r.ours_cars = c.ours;
        r.bare_cars = c.bare;
        const std::string why = r.refusal();
        // The empty case needs its own branch, because searching for an empty string succeeds in
        // any text and would hide an unwanted refusal.
        if (std::string(c.refusal_has).empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal_has), std::string::npos) << why;
        }
    }
}

TEST(BenchRig, BothWorldsDriveTheCircleTestAndARoadFarAwayIsLeft) {
    const PhysicsBenchResult r = measure_physics(build_circle_test_scene, 600, 150);
    // Without these counts, an empty side would skip the loop below and pass unchecked.
    ASSERT_EQ(r.ours_cars.size(), 3u);
    ASSERT_EQ(r.bare_cars.size(), 3u);
    for (const auto* side : {&r.ours_cars, &r.bare_cars}) {
        for (const CarRun& c : *side) {
            SCOPED_TRACE(c.name);
            // Holding about 15 m/s.
            EXPECT_GT(c.mean_speed_ms, 9);
            EXPECT_LT(c.mean_speed_ms, 20);
            EXPECT_FALSE(c.stopped);
        }
    }
    EXPECT_EQ(r.refusal(), "");
    // The ratios are only required to be positive, not to match a figure.
    EXPECT_GT(r.world_ratio(), 0);
    EXPECT_GT(r.step_ratio(), 0);

    // The same cars judged against a road 1 km away: every one of them left it.
    BenchCourse far{.centre = {{1000, 0, 0}, {1000, 0, 50}, {1050, 0, 50}}, .half_width_m = 6};
    const PhysicsBenchResult off = measure_physics(build_circle_test_scene, 100, 10, {}, far);
    for (const CarRun& c : off.bare_cars) EXPECT_TRUE(c.left_road) << c.name;
    EXPECT_NE(off.refusal().find("left the road"), std::string::npos);
}

}  // namespace
