// Scene build list, loads at once and asynchronously, objects that survive loads, assets.
#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

using namespace pitlane;

namespace {

struct Marker : Component {
    static inline int destroyed = 0;
    void on_destroy() override { ++destroyed; }
};

class Scenes : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;
    void SetUp() override {
        Marker::destroyed = 0;
        engine.register_scene("Start", [](Engine& e) {
            SceneObject* keeper = e.create_object("Keeper");
            keeper->add<Marker>();
            e.keep_across_loads(*keeper);
            e.create_object("StartThing")->add<Marker>();
        });
        engine.register_scene("0bMainMenu", [](Engine& e) { e.create_object("Garage"); });
    }
    Engine engine;
};

TEST_F(Scenes, LoadSwitchesAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    engine.load_scene_now(0);
    EXPECT_EQ(engine.active_scene_name(), "Start");
    EXPECT_EQ(engine.build_index("0bMainMenu"), 1);

    EXPECT_TRUE(engine.load_scene("0bMainMenu"));
    EXPECT_NE(engine.find("StartThing"), nullptr);  // still there until the frame ends
    engine.frame();
    EXPECT_EQ(engine.active_scene_name(), "0bMainMenu");
    EXPECT_EQ(engine.find("StartThing"), nullptr);
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_NE(engine.find("Garage"), nullptr);
    EXPECT_EQ(Marker::destroyed, 1);
}

TEST_F(Scenes, AsyncLoadReportsRisingProgressThenSwitches) {
    engine.load_scene_now(0);
    auto load = engine.load_scene_async(1);
    ASSERT_TRUE(load);
    float last = load->progress;
    int frames = 0;
    while (!load->is_done && frames < 20) {
        EXPECT_EQ(engine.active_scene_name(), "Start");
        engine.frame();
        ++frames;
        EXPECT_GE(load->progress, last);
        last = load->progress;
    }
    EXPECT_TRUE(load->is_done);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(engine.active_scene_name(), "0bMainMenu");
}

TEST_F(Scenes, UnknownScenesAreRefusedWithOneErrorLine) {
    EXPECT_FALSE(engine.load_scene("Nowhere"));
    EXPECT_EQ(engine.load_scene_async(7), nullptr);
    EXPECT_EQ(Log::get().captured().size(), 2u);
}

TEST_F(Scenes, AssetsAreTyped) {
    engine.set_asset("SpawnCars", std::make_shared<std::vector<int>>(std::vector<int>{1, 2}));
    ASSERT_TRUE(engine.asset<std::vector<int>>("SpawnCars"));
    EXPECT_EQ(engine.asset<std::vector<int>>("SpawnCars")->size(), 2u);
    EXPECT_EQ(engine.asset<std::string>("SpawnCars"), nullptr);
    EXPECT_EQ(engine.asset<std::string>("Missing"), nullptr);
}

// A costly asset is made once, when first asked for, and never when it is replaced first.
TEST_F(Scenes, AssetMakersRunOnFirstUseOnly) {
    int made = 0;
    auto maker = [&made] {
        ++made;
        return std::make_shared<int>(made);
    };
    engine.set_asset_maker<int>("Late", maker);
    EXPECT_TRUE(engine.has_asset("Late"));
    EXPECT_EQ(made, 0);
    auto first = engine.asset<int>("Late");
    ASSERT_TRUE(first);
    EXPECT_EQ(engine.asset<int>("Late"), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine.asset<std::string>("Late"), nullptr);  // still typed

    // A maker does not displace an asset that is there; an asset set outright drops a maker.
    engine.set_asset_maker<int>("Late", maker);
    EXPECT_EQ(engine.asset<int>("Late"), first);
    engine.set_asset_maker<int>("Replaced", maker);
    engine.set_asset("Replaced", std::make_shared<int>(42));
    EXPECT_EQ(*engine.asset<int>("Replaced"), 42);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(engine.has_asset("Missing"));
}

}  // namespace
