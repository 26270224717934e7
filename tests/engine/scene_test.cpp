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

// The key carries the type; two keys of one name with different types are a fault that the
// reader hears about in one line, and a missing asset needed by a scene gets its stand-in loudly.
TEST_F(Scenes, AssetsAreTyped) {
    constexpr AssetKey<std::vector<int>> cars{"SpawnCars"};
    constexpr AssetKey<std::string> cars_as_text{"SpawnCars"};
    engine.set_asset(cars, std::make_shared<std::vector<int>>(std::vector<int>{1, 2}));
    ASSERT_TRUE(engine.asset(cars));
    EXPECT_EQ(engine.asset(cars)->size(), 2u);
    EXPECT_TRUE(Log::get().captured().empty());

    EXPECT_EQ(engine.asset(cars_as_text), nullptr);
    ASSERT_EQ(Log::get().captured().size(), 1u);
    EXPECT_NE(Log::get().captured()[0].text.find("\"SpawnCars\""), std::string::npos);

    constexpr AssetKey<std::string> missing{"Missing"};
    EXPECT_EQ(engine.asset(missing), nullptr);  // optional assets: quietly absent
    EXPECT_EQ(Log::get().captured().size(), 1u);
    auto stand_in = std::make_shared<std::string>("stand-in");
    EXPECT_EQ(engine.asset_or(missing, stand_in), stand_in);
    ASSERT_EQ(Log::get().captured().size(), 2u);
    EXPECT_NE(Log::get().captured()[1].text.find("\"Missing\""), std::string::npos);
    EXPECT_EQ(engine.asset_or(cars, {})->size(), 2u);
}

// A costly asset is made once, when first asked for, and never when it is replaced first.
TEST_F(Scenes, AssetMakersRunOnFirstUseOnly) {
    int made = 0;
    auto maker = [&made] {
        ++made;
        return std::make_shared<int>(made);
    };
    constexpr AssetKey<int> late{"Late"}, replaced{"Replaced"}, missing{"Missing"};
    engine.set_asset_maker<int>(late, maker);
    EXPECT_TRUE(engine.has_asset(late));
    EXPECT_EQ(made, 0);
    auto first = engine.asset(late);
    ASSERT_TRUE(first);
    EXPECT_EQ(engine.asset(late), first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine.asset(AssetKey<std::string>{"Late"}), nullptr);  // still typed

    // A maker does not displace an asset that is there; an asset set outright drops a maker.
    engine.set_asset_maker<int>(late, maker);
    EXPECT_EQ(engine.asset(late), first);
    engine.set_asset_maker<int>(replaced, maker);
    engine.set_asset(replaced, std::make_shared<int>(42));
    EXPECT_EQ(*engine.asset(replaced), 42);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(engine.has_asset(missing));
}

}  // namespace
