// The garage as a player meets it: the real scene "0bMainMenu" with the real catalogue, prices
// and screens, driven through its buttons and sliders. Each case names the fault it would catch:
// money lost or made, ownership or fittings forgotten, a preview kept, a damaged save breaking the
// garage.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "garage/car_spoiler.h"
#include "garage/color_loader.h"
#include "garage/main_menu.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "platform/ad_network/ad_network.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/input/input.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/input_field.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/links/link_opener.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/garage_shop.h"
#include "scenes/race/race_scene.h"
#include "scenes/scenes.h"
#include "state/names.h"
#include "state/notice.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::scenes {
using pitlane::garage::ColorLoader;
using pitlane::garage::MainMenu;
using pitlane::garage::T_Rings;

namespace {

using Saved = std::function<void(PrefsStore&)>;

// The garage opened headless on a save that `saved` prepares (by default: a nickname, so the
// first-start panel stays away, and the balance given).
class GarageScene {
  public:
    explicit GarageScene(int money, const Saved& saved = {}) {
        scenes::register_all(engine);
        engine.prefs().set_string(keys::kPlayerNickname, "Tester");
        engine.prefs().set_int(keys::kFirstRunMoney, keys::kOwned);  // no first-start grant
        engine.prefs().set_int(keys::kTotalMoney, money);
        if (saved) saved(engine.prefs());
        open();
    }

    // (Re)opens the garage scene on the same save.
    void open() {
        Log::get().clear_capture();
        engine.load_scene_now(engine.build_index(names::kGarageScene));
        engine.run_frames(5);
    }

    // A press of the active button `name`, as a finger gives it; false when there is none.
    bool press(std::string_view name) {
        SceneObject* obj = engine.find(name);
        Button* b = obj ? obj->get<Button>() : nullptr;
        if (!b || !b->press()) {
            ADD_FAILURE() << "no active button " << name << " to press";
            return false;
        }
        engine.run_frames(2);
        return true;
    }
    std::string text(std::string_view name) {
        SceneObject* obj = engine.find(name);
        Text* t = obj ? obj->get<Text>() : nullptr;
        return t ? t->text : "(no active text " + std::string(name) + ")";
    }
    bool active(std::string_view name) { return engine.find(name) != nullptr; }

    MainMenu& menu() { return *engine.find_object_of_type<MainMenu>(); }
    SceneObject& car_on_show() { return menu().currentCar->object(); }
    int money() { return engine.prefs().get_int(keys::kTotalMoney, -1); }
    PrefsStore& prefs() { return engine.prefs(); }

    // Lines of the given level captured since the scene opened.
    int lines(LogLevel level) {
        int n = 0;
        for (const LogLine& l : Log::get().captured()) n += l.level == level ? 1 : 0;
        return n;
    }
    // Captured lines that contain `part`.
    int lines_with(std::string_view part) {
        int n = 0;
        for (const LogLine& l : Log::get().captured()) {
            n += l.text.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    ScopedLogCapture capture;
    Engine engine;
};

const int kLastCar = static_cast<int>(scenes::car_catalogue().size()) - 1;
const int kPicaPrice = scenes::car_catalogue()[1].price;

bool rim_shown(SceneObject& car, int rim) {
    const T_Rings* rings = car.get_in_children<T_Rings>();
    if (!rings) return false;
    for (const Ref<SceneObject>& m : rings->Wheel_[static_cast<size_t>(rim)]) {
        if (!m || !m->active_self()) return false;
    }
    return !rings->Wheel_[static_cast<size_t>(rim)].empty();
}

int rims_shown(SceneObject& car) {
    int n = 0;
    for (int i = 0; i < T_Rings::kRims; ++i) n += rim_shown(car, i) ? 1 : 0;
    return n;
}

// Every saved key with its value, to see what a visit rewrote.
std::map<std::string, PrefsStore::Value, std::less<>> snapshot(PrefsStore& prefs) {
    return prefs.entries();
}

// The slider's drag, as the script's slider step gives it.
void drag(GarageScene& g, std::string_view slider, float v) {
    SceneObject* obj = g.engine.find(slider);
    ASSERT_NE(obj, nullptr) << slider;
    obj->get<Slider>()->set_value(v);
    g.engine.run_frames(2);
}

TEST(GarageShowroom, AnEqualBalanceBuysAndTheBalanceNeverGoesNegative) {
    struct Case {
        int money;
        bool bought;
        int left;
    };
    for (const Case& c : {Case{kPicaPrice, true, 0}, Case{kPicaPrice - 1, false, kPicaPrice - 1},
                          Case{kPicaPrice + 1, true, 1}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.money);
        GarageScene g(c.money);
        ASSERT_TRUE(g.press("NextCar"));  // car 1, not owned
        ASSERT_TRUE(g.active("BuyCar"));
        // A second press after the first: a bought car shows SELECT, a refused one asks again.
        for (int i = 0; i < 2 && g.active("BuyCar"); ++i) g.press("BuyCar");
        EXPECT_EQ(g.money(), c.left);
        EXPECT_GE(g.money(), 0);
        EXPECT_EQ(g.prefs().get_int(keys::owned(g.car_on_show().name()), 0), c.bought ? 1 : 0);
        EXPECT_EQ(g.active("SelectCar"), c.bought);
        EXPECT_EQ(g.prefs().get_int(keys::kSelectedPlayerCarIndex, -1), c.bought ? 1 : 0);
        EXPECT_EQ(g.lines_with("Para yok"), c.bought ? 0 : 2);
        // A refusal is said on the screen, not only by a sound and a log line.
        EXPECT_EQ(g.active("NoticePanel"), !c.bought);
        if (!c.bought) EXPECT_EQ(g.text("NoticeText"), "NOT ENOUGH MONEY");
    }
}

// Every refused purchase of the garage shows the notice: a car, an upgrade, the tuning, an item.
TEST(GarageShowroom, EveryRefusedPurchaseSaysNotEnoughMoneyForAMoment) {
    GarageScene g(0);
    auto refused = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(g.active("NoticePanel"));
        EXPECT_EQ(g.text("NoticeText"), "NOT ENOUGH MONEY");
        g.engine.run_frames(static_cast<int>(Notice::kShownSeconds * 60) + 5);
        EXPECT_FALSE(g.active("NoticePanel")) << "the notice stays up";
    };
    EXPECT_FALSE(g.active("NoticePanel"));
    ASSERT_TRUE(g.press("NextCar"));
    ASSERT_TRUE(g.press("BuyCar"));
    refused("car");
    ASSERT_TRUE(g.press("PrevCar"));
    ASSERT_TRUE(g.press("OpenUpgrades"));
    ASSERT_TRUE(g.press("EngineUpgrade"));
    refused("upgrade");
    ASSERT_TRUE(g.press("UpgradeScreenBack"));
    ASSERT_TRUE(g.press("OpenTuning"));
    drag(g, "FrontCamber", -3);
    ASSERT_TRUE(g.press("BuyTuning"));
    refused("tuning");
    EXPECT_EQ(g.money(), 0);
}

// The settings screen shows which quality is in force and whether FRAME TIME is on, following
// its buttons and F3.
TEST(GarageSettings, TheChosenQualityAndTheFrameTimeSwitchAreMarked) {
    GarageScene g(0);
    ASSERT_TRUE(g.press("OpenSettings"));
    auto marked = [&](std::string_view button) {
        const Color c = g.engine.find(button)->get<Image>()->color;
        return c.g > c.r + 0.2f;  // the chosen green, not the plain slate
    };
    EXPECT_TRUE(marked("QualityHigh"));
    EXPECT_FALSE(marked("QualityLow"));
    EXPECT_FALSE(marked("FPSSwitch"));
    ASSERT_TRUE(g.press("QualityLow"));
    EXPECT_TRUE(marked("QualityLow"));
    EXPECT_FALSE(marked("QualityHigh"));
    EXPECT_FALSE(marked("QualityMedium"));
    ASSERT_TRUE(g.press("FPSSwitch"));
    EXPECT_TRUE(marked("FPSSwitch"));
    g.engine.set_input_script([](Engine& e) { e.input().press_key(Key::F3); });
    g.engine.frame();
    g.engine.set_input_script({});
    g.engine.frame();
    EXPECT_FALSE(marked("FPSSwitch"));
    ASSERT_TRUE(g.press("QualityHigh"));
}

// The store and social links are reachable from a screen: the settings screen's last row.
TEST(GarageSettings, TheStoreAndSocialLinksOpenFromTheSettingsScreen) {
    GarageScene g(0);
    std::vector<std::string> opened;
    g.engine.service<links::LinkOpener>().handler = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    ASSERT_TRUE(g.press("OpenSettings"));
    ASSERT_TRUE(g.press("RateUs"));
    ASSERT_TRUE(g.press("MoreGames"));
    ASSERT_TRUE(g.press("Follow"));
    ASSERT_TRUE(g.press("ReviewNow"));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_NE(opened[0].find("details?id="), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("pub:"), std::string::npos) << opened[1];
    EXPECT_EQ(opened[2].rfind("https://", 0), 0u) << opened[2];
    EXPECT_EQ(g.lines(LogLevel::Error), 0);
}

// An empty (or blank) nickname is refused with a hint, and the panel stays for the real one.
TEST(GarageShowroom, AnEmptyNicknameIsRefusedWithAHint) {
    GarageScene g(0, [](PrefsStore& p) { p.set_string(keys::kPlayerNickname, ""); });
    ASSERT_TRUE(g.active("NicknamePanel"));
    ASSERT_TRUE(g.press("SubmitNickname"));
    EXPECT_TRUE(g.active("NicknamePanel"));
    EXPECT_EQ(g.text("NoticeText"), "ENTER A NICKNAME FIRST");
    EXPECT_FALSE(g.prefs().has_key(keys::kPlayerNickname) &&
                 !g.prefs().get_string(keys::kPlayerNickname).empty());
    g.engine.find("NicknameInput")->get<InputField>()->set_text("Ace");
    ASSERT_TRUE(g.press("SubmitNickname"));
    EXPECT_FALSE(g.active("NicknamePanel"));
    EXPECT_EQ(g.prefs().get_string(keys::kPlayerNickname), "Ace");
}

// A car browsed to but not bought cannot be driven: a free-drive map leaves the stored selection on
// the owned car (it used to store the car on show, and the races used it too).
TEST(GarageShowroom, FreeDriveWithACarNotOwnedDrivesTheOwnedOne) {
    GarageScene g(0);
    ASSERT_TRUE(g.press("NextCar"));
    ASSERT_TRUE(g.active("BuyCar"));
    ASSERT_TRUE(g.press("FreeDrive"));
    ASSERT_TRUE(g.press("MapFreeDrive"));
    EXPECT_EQ(g.prefs().get_int(keys::kSelectedPlayerCarIndex, -1), 0);
    for (int i = 0; i < 120 && g.engine.active_scene_name() != names::kFreeDriveScene; ++i) {
        g.engine.frame();
    }
    ASSERT_EQ(g.engine.active_scene_name(), names::kFreeDriveScene);
    g.engine.run_frames(3);
    SceneObject* player = g.engine.find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), scenes::car_catalogue()[0].car.template_name + "(Clone)");
}

// The volume the player set in a level's settings stays when the garage opens (it used to be
// put back to full at every visit).
TEST(GarageShowroom, TheVolumeThePlayerSetIsKeptAcrossAVisit) {
    GarageScene g(0);
    g.engine.service<AudioMixer>().volume = 0.3f;
    g.open();
    EXPECT_FLOAT_EQ(g.engine.service<AudioMixer>().volume, 0.3f);
    EXPECT_FALSE(g.engine.service<AudioMixer>().paused);
}

TEST(GarageShowroom, BrowsingWrapsAtBothEndsAndLeavesTheSelectionOnAnOwnedCar) {
    GarageScene g(0);
    ASSERT_EQ(g.menu().carIndex, 0);
    ASSERT_TRUE(g.press("PrevCar"));
    EXPECT_EQ(g.menu().carIndex, kLastCar);
    EXPECT_EQ(g.text("VehicleName"), scenes::car_catalogue().back().display_name);
    // The last car is not owned: the selection stays on car 0.
    EXPECT_EQ(g.prefs().get_int(keys::kSelectedPlayerCarIndex, -1), 0);
    ASSERT_TRUE(g.press("NextCar"));
    EXPECT_EQ(g.menu().carIndex, 0);
    EXPECT_EQ(g.text("VehicleName"), scenes::car_catalogue().front().display_name);
    // Only the car on show is active, whichever way the browse went.
    int shown = 0;
    for (const Ref<SceneObject>& copy : g.menu().createdCars) shown += copy->active_self() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST(GarageShowroom, OwnershipOnlyGrowsAcrossBrowsingPurchasesAndVisits) {
    GarageScene g(kPicaPrice);
    g.press("NextCar");
    g.press("BuyCar");
    const auto owned_before = snapshot(g.prefs());
    for (int i = 0; i <= kLastCar + 1; ++i) g.press("NextCar");
    for (int i = 0; i <= kLastCar + 1; ++i) g.press("PrevCar");
    g.open();
    const auto after = snapshot(g.prefs());
    for (const auto& [key, value] : owned_before) {
        const bool ownership =
            key.ends_with("Owned") || (key.starts_with("Car") && key.size() <= 5);
        if (!ownership) continue;
        SCOPED_TRACE(key);
        ASSERT_TRUE(after.contains(key));
        EXPECT_EQ(after.at(key), value);
    }
    EXPECT_EQ(g.prefs().get_int(keys::car(1), 0), keys::kOwned);
    // The visit opens on the car bought last, owned.
    EXPECT_EQ(g.menu().carIndex, 1);
    EXPECT_TRUE(g.active("SelectCar"));
}

TEST(GarageShowroom, AStoredCarOutsideTheCatalogueShowsCarZeroWithOneLine) {
    for (int stored : {kLastCar + 1, 99, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(stored);
        GarageScene g(
            500, [stored](PrefsStore& p) { p.set_int(keys::kSelectedPlayerCarIndex, stored); });
        EXPECT_EQ(g.menu().carIndex, 0);
        EXPECT_EQ(g.text("VehicleName"), scenes::car_catalogue().front().display_name);
        EXPECT_EQ(g.lines_with("is not in the catalogue"), 1);
        EXPECT_EQ(g.lines(LogLevel::Error), 0);
        // Car 0 is owned, and showing an owned car selects it: that write is the showroom's.
        EXPECT_EQ(g.prefs().get_int(keys::kSelectedPlayerCarIndex, -1), 0);
        EXPECT_EQ(g.money(), 500);
    }
}

TEST(GarageShowroom, ALongOrControlCharacterNicknameIsShownTidiedAndKeptAsStored) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    const std::string longest(10000, 'x');
    for (const Case& c :
         {Case{longest, std::string(20, 'x') + "\u2026"}, Case{"Ab\x01\x1b[31mC\n\t", "Ab[31mC"},
          Case{"\u011f\u00fc\u015f\u0131\u00f6\u00e7", "\u011f\u00fc\u015f\u0131\u00f6\u00e7"}}) {
        SCOPED_TRACE(c.shown);
        GarageScene g(0, [&c](PrefsStore& p) { p.set_string(keys::kPlayerNickname, c.stored); });
        EXPECT_FALSE(g.active("NicknamePanel"));
        EXPECT_EQ(g.text("Username"), c.shown);
        EXPECT_EQ(g.lines_with("nickname"), c.shown == c.stored ? 0 : 1);
        EXPECT_EQ(g.lines(LogLevel::Error), 0);
        EXPECT_EQ(g.prefs().get_string(keys::kPlayerNickname), c.stored);
    }
}

TEST(GarageUpgrades, TheTopLevelRefusesAndAnEqualBalanceReachesIt) {
    const int last_price = scenes::shop::engine_prices().back();
    // Engine at 3 with exactly the last price: one purchase to 4, then nothing more.
    GarageScene g(last_price, [](PrefsStore& p) { p.set_int(keys::engine(0), 3); });
    ASSERT_TRUE(g.press("OpenUpgrades"));
    EXPECT_EQ(g.text("EngineLevel"), "3 /4");
    // Prices are written as the balance is ("1,500 $", not "1500 $").
    EXPECT_EQ(g.text("EnginePrice"), T_Money::BalanceText(last_price));
    ASSERT_TRUE(g.press("EngineUpgrade"));
    EXPECT_EQ(g.money(), 0);
    EXPECT_EQ(g.prefs().get_int(keys::engine(0), -1), 4);
    EXPECT_EQ(g.text("EngineLevel"), "4 /4");
    EXPECT_EQ(g.text("EnginePrice"), "Completed");
    g.prefs().set_int(keys::kTotalMoney, 1000000);
    g.press("EngineUpgrade");
    EXPECT_EQ(g.money(), 1000000);
    EXPECT_EQ(g.prefs().get_int(keys::engine(0), -1), 4);
    EXPECT_EQ(g.text("EngineLevel"), "4 /4");
}

TEST(GarageUpgrades, TheSparksStopWhenTheScreenCloses) {
    GarageScene g(100000);
    ASSERT_TRUE(g.press("OpenUpgrades"));
    ASSERT_TRUE(g.press("SpeedUpgrade"));
    SceneObject* fx = g.engine.find("BuyEffect");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->get<ParticleSystem>()->is_playing());
    // Back within the effect's second.
    ASSERT_TRUE(g.press("UpgradeScreenBack"));
    EXPECT_FALSE(fx->get<ParticleSystem>()->is_playing());
    g.engine.run_frames(90);
    EXPECT_FALSE(fx->get<ParticleSystem>()->is_playing());
}

TEST(GarageTuning, BackWithoutBuyingRestoresTheStoredTuningAndCostsNothing) {
    GarageScene g(10000);
    ASSERT_TRUE(g.press("OpenTuning"));
    VehicleController* car = g.menu().currentCar.get();
    const float offset = car->wheel(WheelPosition::FrontLeft).offset_m;
    const float camber = car->wheel(WheelPosition::RearLeft).camber_deg;
    const auto before = snapshot(g.prefs());
    drag(g, "FrontOffset", 0.12f);
    drag(g, "RearCamber", -9);
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontLeft).offset_m, 0.12f);
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::RearRight).camber_deg, -9);
    EXPECT_TRUE(g.active("TuningBuyPrice"));
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontLeft).offset_m, offset);
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::RearRight).camber_deg, camber);
    EXPECT_EQ(snapshot(g.prefs()), before);
    EXPECT_EQ(g.money(), 10000);

    // Bought, the change stays after back and costs the price once.
    ASSERT_TRUE(g.press("OpenTuning"));
    drag(g, "FrontOffset", 0.1f);
    drag(g, "RearCamber", -4);
    ASSERT_TRUE(g.press("BuyTuning"));
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontRight).offset_m, 0.1f);
    EXPECT_EQ(g.money(), 10000 - scenes::shop::kTuningPrice);
    EXPECT_FLOAT_EQ(g.prefs().get_float(g.car_on_show().name() + "_RearCamber", 0), -4);
}

// A bought tuning is what the turntable shows on the next visit, and opening the tuning screen
// then closing it writes nothing over it (it used to store the factory values at the entry).
TEST(GarageTuning, BoughtTuningIsShownOnTheNextVisitAndOpeningTheScreenWritesNothing) {
    GarageScene g(10000);
    ASSERT_TRUE(g.press("OpenTuning"));
    drag(g, "FrontCamber", -8);
    drag(g, "RearSuspension", 0.3f);
    ASSERT_TRUE(g.press("BuyTuning"));
    ASSERT_TRUE(g.press("TuningScreenBack"));
    const std::string key = g.car_on_show().name() + "_FrontCamber";
    ASSERT_FLOAT_EQ(g.prefs().get_float(key, 0), -8);

    g.open();
    VehicleController* car = g.menu().currentCar.get();
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontRight).camber_deg, -8)
        << "the turntable car looks untuned";
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::RearLeft).collider->suspension_distance, 0.3f);
    const auto before = snapshot(g.prefs());
    ASSERT_TRUE(g.press("OpenTuning"));
    EXPECT_FLOAT_EQ(g.engine.find("FrontCamber")->get<Slider>()->value(), -8);
    EXPECT_EQ(snapshot(g.prefs()), before) << "opening the screen wrote";
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_EQ(snapshot(g.prefs()), before);
    EXPECT_FLOAT_EQ(g.prefs().get_float(key, 0), -8);
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontLeft).camber_deg, -8);

    // A change tried on and left is dropped on a revisit too, back to the bought value, and
    // the price tag goes with it.
    ASSERT_TRUE(g.press("OpenTuning"));
    drag(g, "FrontCamber", 3);
    EXPECT_TRUE(g.active("TuningBuyPrice"));
    ASSERT_TRUE(g.press("TuningScreenBack"));
    ASSERT_TRUE(g.press("OpenTuning"));
    EXPECT_FALSE(g.active("TuningBuyPrice")) << "the price of a dropped change is still shown";
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_FLOAT_EQ(car->wheel(WheelPosition::FrontLeft).camber_deg, -8);
    EXPECT_EQ(snapshot(g.prefs()), before);
}

// The showroom car is held still, so nothing but the stance moves its body: a longer travel must
// lift it at once while its wheels stay on the stand, and back without buying must lower it again.
TEST(GarageTuning, TheBodyFollowsTheSuspensionSlidersAtOnceWithTheWheelsOnTheStand) {
    GarageScene g(0);
    ASSERT_TRUE(g.press("OpenTuning"));
    VehicleController* car = g.menu().currentCar.get();
    Transform& body = car->transform();
    auto wheel_y = [car] {
        return car->wheel(WheelPosition::FrontLeft).model->transform().position().y;
    };
    const float body0 = body.position().y, wheel0 = wheel_y();
    struct Case {
        float front, rear;
        int rises;   // +1 higher than as built, -1 lower
        float nose;  // the sign of the body's forward axis' height, 0 level
    };
    const Case cases[] = {
        {0.4f, 0.4f, +1, 0}, {0.08f, 0.08f, -1, 0}, {0.4f, 0.08f, +1, +1}, {0.08f, 0.4f, +1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.front) + " / " + std::to_string(c.rear));
        drag(g, "FrontSuspension", c.front);
        drag(g, "RearSuspension", c.rear);
        const float rise = body.position().y - body0;
        EXPECT_GT(rise * static_cast<float>(c.rises), 0.01f) << "the body stands where it stood";
        EXPECT_NEAR(body.forward().y, 0, c.nose == 0 ? 1e-4f : 1.0f);
        if (c.nose != 0) {
            EXPECT_GT(body.forward().y * c.nose, 0.01f);
        }
        EXPECT_NEAR(wheel_y(), wheel0, 0.03f) << "the wheels leave the stand";
    }
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_NEAR(body.position().y, body0, 1e-4f);
    EXPECT_NEAR(body.forward().y, 0, 1e-4f);
}

TEST(GarageTuning, NaNAndAbsurdStoredTuningLeaveASensibleCarAndTheKeysAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GarageScene g(0, [nan](PrefsStore& p) {
        p.set_float("Sparrow(Clone)_FrontCamber", nan);
        p.set_float("Sparrow(Clone)_RearOffset", 1e30f);
        p.set_float("Sparrow(Clone)_FrontSuspensionsSpring", -1e30f);
        p.set_float("Sparrow(Clone)_RearSuspensionsDistance",
                    std::numeric_limits<float>::infinity());
    });
    EXPECT_EQ(g.lines(LogLevel::Error), 0);
    VehicleController* car = g.menu().currentCar.get();
    for (WheelPosition w : {WheelPosition::FrontLeft, WheelPosition::RearRight}) {
        EXPECT_TRUE(std::isfinite(car->wheel(w).camber_deg));
        EXPECT_LE(std::abs(car->wheel(w).offset_m), 1.0f);
    }
    // Opening the showroom or the tuning screen stores nothing over them.
    ASSERT_TRUE(g.press("OpenTuning"));
    ASSERT_TRUE(g.press("TuningScreenBack"));
    EXPECT_TRUE(std::isnan(g.prefs().get_float("Sparrow(Clone)_FrontCamber", 0)));
    EXPECT_EQ(g.prefs().get_float("Sparrow(Clone)_RearOffset", 0), 1e30f);
}

TEST(GarageItems, APreviewThenBuyFitsTheRimAndAPreviewThenBackRestoresIt) {
    const int rim1 = scenes::shop::rims()[1].price;
    GarageScene g(rim1);
    SceneObject& car = g.car_on_show();
    ASSERT_TRUE(rim_shown(car, 0));
    ASSERT_TRUE(g.press("OpenRims"));
    ASSERT_TRUE(g.press("Rim1"));
    // Previewed: on the car, in the shop window, nothing stored.
    EXPECT_TRUE(rim_shown(car, 1));
    EXPECT_EQ(rims_shown(car), 1);
    EXPECT_TRUE(g.active("ShopWindow"));
    EXPECT_EQ(g.prefs().get_int(keys::item_id(0, "Wheel"), 0), 0);
    ASSERT_TRUE(g.press("BuyItem"));
    EXPECT_EQ(g.money(), 0);
    EXPECT_EQ(g.prefs().get_int(keys::item(0, "Wheel", 1), 0), keys::kOwned);
    EXPECT_EQ(g.prefs().get_int(keys::item_id(0, "Wheel"), 0), 1);
    EXPECT_FALSE(g.active("ShopWindow"));

    // Rim 2 cannot be paid for: previewed, refused, then back brings the fitted rim 1 again.
    ASSERT_TRUE(g.press("Rim2"));
    EXPECT_TRUE(rim_shown(car, 2));
    ASSERT_TRUE(g.press("BuyItem"));
    EXPECT_EQ(g.money(), 0);
    EXPECT_NE(g.prefs().get_int(keys::item(0, "Wheel", 2), 0), keys::kOwned);
    ASSERT_TRUE(g.press("RimsScreenBack"));
    EXPECT_TRUE(rim_shown(car, 1));
    EXPECT_EQ(rims_shown(car), 1);
    EXPECT_EQ(g.prefs().get_int(keys::item_id(0, "Wheel"), 0), 1);

    // The next visit shows the fitted rim.
    g.open();
    EXPECT_TRUE(rim_shown(g.car_on_show(), 1));
}

// The shop window names the item as its tile does and writes prices as the balance is written
// (it said "RIM 2" and "1500 $").
TEST(GarageItems, TheShopWindowNamesTheItemAsItsTileDoes) {
    GarageScene g(0);
    ASSERT_TRUE(g.press("OpenRims"));
    ASSERT_TRUE(g.press("Rim2"));
    const auto& rim = scenes::shop::rims()[2];
    EXPECT_EQ(g.text("ShopOffer"), rim.name);
    EXPECT_EQ(g.text("ShopPrice"), T_Money::BalanceText(rim.price));
    ASSERT_TRUE(g.press("CloseShop"));
}

TEST(GarageItems, StoredItemAndColourIndicesOutOfRangeShowTheFirstItemWithALine) {
    GarageScene g(0, [](PrefsStore& p) {
        p.set_int(keys::item_id(0, "Wheel"), 99);
        p.set_int(keys::item_id(0, "Neon"), -3);
        p.set_int(keys::item_id(0, "Spoiler"), 1000);
        p.set_int(keys::kFirstColor, keys::kOwned);
        p.set_int(keys::car_color(0), 42);
    });
    SceneObject& car = g.car_on_show();
    EXPECT_EQ(g.lines(LogLevel::Error), 0);
    EXPECT_TRUE(rim_shown(car, 0));
    EXPECT_EQ(rims_shown(car), 1);
    EXPECT_EQ(g.lines_with("rim 99"), 1);
    EXPECT_EQ(g.lines_with("neon -3"), 1);
    EXPECT_EQ(g.lines_with("spoiler 1000"), 1);
    EXPECT_EQ(g.lines_with("colour 42"), 1);
    // Nothing rewritten: the stored values wait for the player's next choice.
    EXPECT_EQ(g.prefs().get_int(keys::item_id(0, "Wheel"), 0), 99);
    EXPECT_EQ(g.prefs().get_int(keys::car_color(0), 0), 42);
}

TEST(GaragePaint, EachCarKeepsItsOwnPaint) {
    const int pica = kPicaPrice;
    GarageScene g(pica, [](PrefsStore& p) { p.set_int(keys::kFirstColor, keys::kOwned); });
    const auto& colours = scenes::shop::paint_colors();
    auto paint_of = [&g] {
        return g.car_on_show().get_in_children<ColorLoader>()->material->color();
    };
    g.press("NextCar");
    g.press("BuyCar");
    ASSERT_TRUE(g.press("OpenPaint"));
    ASSERT_TRUE(g.press("Paint5"));
    ASSERT_TRUE(g.press("PaintScreenBack"));
    g.press("PrevCar");
    ASSERT_TRUE(g.press("OpenPaint"));
    ASSERT_TRUE(g.press("Paint3"));
    ASSERT_TRUE(g.press("PaintScreenBack"));
    EXPECT_EQ(paint_of(), colours[3]);
    g.press("NextCar");
    EXPECT_EQ(paint_of(), colours[5]);
    EXPECT_EQ(g.prefs().get_int(keys::car_color(0), -1), 3);
    EXPECT_EQ(g.prefs().get_int(keys::car_color(1), -1), 5);
    EXPECT_EQ(g.money(), 0);  // painting is free
    g.open();
    EXPECT_EQ(paint_of(), colours[5]);  // car 1 was selected last
}

// What a player can press on the present screen: every active button's rectangle in canvas units.
std::vector<std::pair<std::string, Rect>> buttons_on_screen(Engine& engine) {
    std::vector<std::pair<std::string, Rect>> out;
    for (Button* b : engine.find_objects_of_type<Button>()) {
        if (!b->object().active_in_hierarchy()) continue;
        if (auto* rt = b->object().get<RectTransform>())
            out.emplace_back(b->object().name(), rt->canvas_rect());
    }
    return out;
}

// What must stay clear of every button: the balance, and the advert banner that the ad manager
// keeps in the top right corner (drawn by the network over every scene).
std::vector<std::pair<std::string, Rect>> fixed_on_screen(Engine& engine) {
    ad_network::BannerView top(engine.service<ad_network::AdNetwork>(), "top",
                               ad_network::AdSize::banner(), ad_network::AdPosition::TopRight);
    const Vec2 canvas = engine.service<UiService>().canvas_size();
    return {{"Money", engine.find("Money")->get<RectTransform>()->canvas_rect()},
            {"AdBanner", top.canvas_rect(canvas)}};
}

Rect rect_of(SceneObject& obj) {
    return obj.get<RectTransform>()->canvas_rect();
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x_max() && b.x < a.x_max() && a.y < b.y_max() && b.y < a.y_max();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x_max() <= outer.x_max() + 0.5f && inner.y_max() <= outer.y_max() + 0.5f;
}

// Every rectangle inside the canvas, and no two of them overlapping.
void expect_on_screen_and_apart(const std::vector<std::pair<std::string, Rect>>& rects,
                                Vec2 canvas) {
    const Rect screen{0, 0, canvas.x, canvas.y};
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(inside(rects[i].second, screen)) << rects[i].first << " runs off the screen";
        for (size_t j = i + 1; j < rects.size(); ++j) {
            EXPECT_FALSE(overlap(rects[i].second, rects[j].second))
                << rects[i].first << " and " << rects[j].first;
        }
    }
}

TEST(GarageLayout, EveryScreensButtonsStayOnScreenAndApartFromFourThreeToTwentyOneNine) {
    struct Size {
        int w, h;
    };
    // The garage's own screens; the level selection is its own panel.
    const std::vector<std::pair<const char*, const char*>> ways = {
        {"", ""},
        {"OpenUpgrades", "UpgradeScreenBack"},
        {"OpenTuning", "TuningScreenBack"},
        {"OpenRims", "RimsScreenBack"},
        {"OpenNeon", "NeonScreenBack"},
        {"OpenSpoiler", "SpoilerScreenBack"},
        {"OpenPaint", "PaintScreenBack"},
        {"Rim1", ""},
        {"OpenSettings", "SettingsScreenBack"},
        {"Race", "LevelsScreenBack"}};
    for (const Size size : {Size{800, 600}, Size{1024, 768}, Size{1920, 1080}, Size{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        GarageScene g(0);
        g.engine.input().set_screen_size(size.w, size.h);
        const Vec2 canvas = g.engine.service<UiService>().canvas_size();
        EXPECT_NEAR(canvas.y, 1080, 0.5f) << "the shorter side spans the reference";
        for (const auto& [open, back] : ways) {
            SCOPED_TRACE(open);
            if (*open == 'R' && open[1] == 'i')
                g.press("OpenRims");  // the shop window over the rim screen
            if (*open) g.press(open);
            auto rects = buttons_on_screen(g.engine);
            EXPECT_GE(rects.size(), 2u);
            for (auto& fixed : fixed_on_screen(g.engine)) rects.push_back(std::move(fixed));
            expect_on_screen_and_apart(rects, canvas);
            if (*back) g.press(back);
            if (*open == 'R' && open[1] == 'i') {
                g.press("CloseShop");
                g.press("RimsScreenBack");
            }
        }
    }
}

// At 4:3 the turntable car is whole on the screen and the stat bars on the left stay clear of
// it (the car's tail was cut off, the bars lay over its bonnet).
TEST(GarageLayout, TheTurntableCarIsWholeAndClearOfTheStatBarsAtFourThree) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GarageScene g(0);
        g.engine.input().set_screen_size(w, h);
        g.engine.run_frames(90);  // the orbit camera settles on the showroom framing
        Camera* cam = Camera::main(g.engine);
        ASSERT_NE(cam, nullptr);
        VehicleController* car = g.menu().currentCar.get();
        float left = 1e9f;
        for (WheelPosition p : {WheelPosition::FrontLeft, WheelPosition::FrontRight,
                                WheelPosition::RearLeft, WheelPosition::RearRight}) {
            const Vec3 at = cam->world_to_screen_point(car->wheel(p).model->transform().position());
            EXPECT_GT(at.x, 0);
            EXPECT_LT(at.x, static_cast<float>(w));
            left = std::min(left, at.x);
        }
        const float px_per_unit = static_cast<float>(h) / 1080.0f;
        for (const char* bar : {"SpeedBar", "AccelerationBar", "HandlingBar"}) {
            SceneObject* o = g.engine.find(bar);
            ASSERT_NE(o, nullptr) << bar;
            const Rect r = o->get<RectTransform>()->canvas_rect();
            EXPECT_LT(r.x_max() * px_per_unit, left) << bar << " lies over the car";
        }
    }
}

TEST(GarageLayout, EachLockedLevelShowsItsNumberPadlockAndCaptionApartOnTheButton) {
    GarageScene g(0);
    g.engine.input().set_screen_size(800, 600);
    ASSERT_TRUE(g.press("Race"));
    const int levels = scenes::race_level_count();
    ASSERT_TRUE(g.active("Level" + std::to_string(levels - 1)));
    int locked = 0;
    for (int i = 0; i < levels; ++i) {
        SCOPED_TRACE(i);
        SceneObject& button = *g.engine.find("Level" + std::to_string(i));
        Transform* lock = button.transform().find("Lock");
        ASSERT_NE(lock, nullptr);
        if (!lock->object().active_self()) continue;
        ++locked;
        const Rect whole = rect_of(button);
        const std::vector<std::pair<std::string, Rect>> parts = {
            {"number", rect_of(button.transform().find("Text")->object())},
            {"padlock", rect_of(lock->find("Padlock")->object())},
            {"caption", rect_of(lock->find("Text")->object())}};
        for (size_t a = 0; a < parts.size(); ++a) {
            EXPECT_TRUE(inside(parts[a].second, whole)) << parts[a].first;
            for (size_t b = a + 1; b < parts.size(); ++b) {
                EXPECT_FALSE(overlap(parts[a].second, parts[b].second))
                    << parts[a].first << " and " << parts[b].first;
            }
        }
    }
    EXPECT_EQ(locked, levels - 1) << "a fresh save has only the first level open";
}

}  // namespace

}  // namespace pitlane::scenes
