// The money balance: first-run grant, adding and paying, the balance text, the developer top-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/text.h"
#include "state/money.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

using namespace pitlane;

namespace {

// One garage-like scene: a money component with its text and audio source.
struct MoneyScene {
    // The hook runs on the new engine's preferences before the money component exists, so a test
    // can plant saved values for that component to find. The text and money pointers refer to
    // components living in this engine, so they are good only as long as the scene.
    explicit MoneyScene(EngineConfig cfg = {}, bool test_top_up = false,
                        std::function<void(PrefsStore&)> before = {})
        : engine(std::move(cfg)) {
        if (before) before(engine.prefs());
        // The label is made first because the component's setup below is handed its pointer.
        SceneObject* label = engine.create_object("MoneyText");
        text = label->add<Text>();
        SceneObject* holder = engine.create_object("Money");
        holder->add<AudioSource>();
        money = holder->add_configured<T_Money>([&](T_Money& m) {
            m.totalMoneyText = text;
            m.buyClip = AudioClip::make("buy", 0.5f);
            m.errorClip = AudioClip::make("error", 0.3f);
            m.testMoneyTake = test_top_up;
        });
        engine.frame();
    }
    Engine engine;
    Text* text = nullptr;
    T_Money* money = nullptr;
};

TEST(TMoney, FreshInstallGrantsTenThousandOnce) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("pitlane-money-" + std::to_string(::getpid()));
    // Process ids get reused, so a directory left by an aborted run could otherwise pass for this
    // one's and the install would not be fresh.
    std::filesystem::remove_all(dir);
    {
        // The inner scope destroys the first engine before the second one opens the same
        // directory.
        MoneyScene s(EngineConfig{.data_dir = dir});
        EXPECT_EQ(s.text->text, "10,000 $");
        EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), 10000);
        EXPECT_EQ(s.engine.prefs().get_int("FirstRunMoney"), 3);
        // Leaves 10000 - 2500 = 7500 in the store. A grant that ran again would put the next scene
        // back at 10000.
        s.money->ChangeMoney(-2500);
    }
    {
        MoneyScene again(EngineConfig{.data_dir = dir});  // a second start adds nothing
        EXPECT_EQ(again.money->GetMoney(), 7500);
        EXPECT_EQ(again.text->text, "7,500 $");
    }
    // EXPECT failures do not end the test, so this cleanup is still reached after one.
    std::filesystem::remove_all(dir);
}

TEST(TMoney, FirstRunGrantSetsTheBalanceToTenThousandWhateverItHeld) {
    // The seeded 123 tells setting from adding, since adding would give 10123. The first-run key
    // is not seeded, so a stored balance alone does not stop the grant.
    MoneyScene s({}, false, [](PrefsStore& p) { p.set_int("totalMoneyKey", 123); });
    EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), 10000);
}

TEST(TMoney, ALaterCopyRemovesItself) {
    MoneyScene s;
    // Held through a Ref because the component is already gone when the call returns, with no
    // frame in between; a plain pointer would dangle.
    Ref<T_Money> second = s.engine.create_object("Money2")->add_configured<T_Money>(
        [&](T_Money& m) { m.totalMoneyText = s.text; });
    EXPECT_EQ(T_Money::instance.get(), s.money);
    EXPECT_FALSE(second);
    s.engine.frame();
    EXPECT_NE(s.engine.find("Money2"), nullptr);  // the component goes, not its object
}

TEST(TMoney, SetMoneyAddsLikeChangeMoney) {
    MoneyScene s;
    // The argument is a difference, not a new balance: 10000 - 500 is 9500, where assigning would
    // store -500.
    s.money->SetMoney(-500);
    EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), 9500);
    s.money->ChangeMoney(-500);
    EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), 9000);
    EXPECT_EQ(s.money->GetMoney(), 9000);
}

TEST(TMoney, BalanceText) {
    struct Case {
        int money;
        const char* text;
    };
    // A comma goes before each group of three digits counted from the right, so 1000 is the first
    // row with one and 1234567890 gets three. The minus sign stays in front of the digits.
    for (const Case& c :
         {Case{0, "0 $"}, Case{50, "50 $"}, Case{51, "51 $"}, Case{1000, "1,000 $"},
          Case{10000, "10,000 $"}, Case{1234567890, "1,234,567,890 $"}, Case{-20, "-20 $"}}) {
        EXPECT_EQ(T_Money::BalanceText(c.money), c.text) << c.money;
    }
}

TEST(TMoney, DeveloperTopUpAddsAMillionEveryStartAndNoGrant) {
    MoneyScene s({}, true);
    // Nothing was stored, so the sum is 0 + 1000000. A grant as well would show up both in this
    // figure and as the first-run key.
    EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), 1000000);
    EXPECT_FALSE(s.engine.prefs().has_key("FirstRunMoney"));
    EXPECT_EQ(s.text->text, "1,000,000 $");
}

TEST(TMoney, PlayAudioPicksTheClip) {
    MoneyScene s;
    s.money->PlayAudio(0);
    s.money->PlayAudio(1);
    s.money->PlayAudio(7);
    const auto& played = s.engine.service<AudioMixer>().played();
    // An ASSERT, because the lines below index three entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "buy");
    EXPECT_EQ(played[1].clip, "error");
    EXPECT_EQ(played[2].clip, "error");
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Money, AddingHoldsAtTheThirtyTwoBitLimitsAndSaysSo) {
    // The amount is 64 bits wide while balance and result are 32, so the table can also hold
    // amounts that no balance could reach.
    struct Case {
        int32_t balance;
        int64_t amount;
        int32_t result;
        const char* line;  // the one line logged when the sum is held, else nullptr
    };
    for (const Case& c : {
             // Each limit is tested on both sides. From kMax - 1000, adding 1000 lands exactly on
             // kMax and logs nothing; from kMax - 999 the sum is one too large, so it is held and
             // logged. The last row's amount has no positive 64-bit counterpart, yet its digits
             // must be printed after the minus sign, so plain negation will not do.
             Case{10000, -500, 9500, nullptr},
             Case{kMax - 1000, 1000, kMax, nullptr},  // exactly the limit fits
             Case{kMax - 999, 1000, kMax,
                  "Money held at 2147483647: 2147482648 + 1000 does not fit"},
             Case{kMax, 1, kMax, "Money held at 2147483647: 2147483647 + 1 does not fit"},
             Case{kMax, 1000000, kMax,
                  "Money held at 2147483647: 2147483647 + 1000000 does not fit"},
             Case{kMax, -1, kMax - 1, nullptr},
             Case{kMin + 500, -500, kMin, nullptr},
             Case{kMin + 499, -500, kMin,
                  "Money held at -2147483648: -2147483149 - 500 does not fit"},
             Case{kMin, kMax, -1, nullptr},
             Case{0, std::numeric_limits<int64_t>::max(), kMax,
                  "Money held at 2147483647: 0 + 9223372036854775807 does not fit"},
             Case{0, std::numeric_limits<int64_t>::min(), kMin,
                  "Money held at -2147483648: 0 - 9223372036854775808 does not fit"},
         }) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.amount));
        // A fresh capture for each case, so that the count of one line below cannot include an
        // earlier case's.
        ScopedLogCapture capture;
        EXPECT_EQ(add_money(c.balance, c.amount), c.result);
        if (c.line) {
            ASSERT_EQ(Log::get().captured().size(), 1u);
            EXPECT_EQ(Log::get().captured()[0].level, LogLevel::Error);
            EXPECT_EQ(Log::get().captured()[0].text, c.line);
        } else {
            EXPECT_TRUE(Log::get().captured().empty());
        }
    }
}

TEST(Money, ABalanceNearTheLimitTakesARewardAndATopUpWithoutWrapping) {
    ScopedLogCapture capture;
    {
        MoneyScene s;
        // Brings the balance to kMax - 10, so the 5000 that follows overshoots by 4990 and is
        // held.
        s.money->ChangeMoney(kMax - s.money->GetMoney() - 10);
        s.money->ChangeMoney(5000);  // a rewarded advert's payment
        EXPECT_EQ(s.money->GetMoney(), kMax);
        EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), kMax);
        EXPECT_EQ(s.text->text, "2,147,483,647 $");
        // Nobody pays without checking, but paying must not wrap either.
        for (int i = 0; i < 3; ++i) s.money->SetMoney(-kMax);
        // The three payments go from kMax to 0, then to -kMax, which is kMin + 1, and the third is
        // held at kMin.
        EXPECT_EQ(s.money->GetMoney(), kMin);
        EXPECT_EQ(s.engine.prefs().get_int("totalMoneyKey"), kMin);
    }
    {
        // Here the start-up top-up does the adding, so this covers that path as well as
        // ChangeMoney.
        MoneyScene topped({}, true, [](PrefsStore& p) { p.set_int("totalMoneyKey", kMax - 5); });
        EXPECT_EQ(topped.engine.prefs().get_int("totalMoneyKey"), kMax);
        EXPECT_EQ(topped.text->text, "2,147,483,647 $");
    }
    // The outer capture spans both scenes, but the first scene's held sums have other numbers in
    // their text, so just the top-up's line matches.
    EXPECT_EQ(Log::get().count("Money held at 2147483647: 2147483642 + 1000000 does not fit"), 1);
}

TEST(SavedKeys, ComposedKeysHaveNoSeparator) {
    // These strings name values in players' saves, so changing how they are composed would leave
    // the values stored under the old names unread. In the car timers the 2 is fixed and the index
    // follows it: car 0 gives 20 and car 3 gives 23.
    EXPECT_EQ(keys::item(10, "Neon", 2), "10Neon2");
    EXPECT_EQ(keys::item(2, "Wheel", 5), "2Wheel5");
    EXPECT_EQ(keys::item_id(3, "Wheel"), "3WheelID");
    EXPECT_EQ(keys::car_minutes(0), "CarMinutes_20");
    EXPECT_EQ(keys::car_seconds(0), "CarSeconds_20");
    EXPECT_EQ(keys::car_minutes(3), "CarMinutes_23");
    EXPECT_EQ(keys::car(-1), "Car-1");
    EXPECT_EQ(keys::owned("Car_Sport"), "Car_SportOwned");
}

TEST(SavedKeys, LevelNumReadsZeroBeforeTheSelectionScreen) {
    Engine e;
    // Nothing has written the key in this new engine, so the read falls back to 0.
    EXPECT_EQ(e.prefs().get_int("LevelNum"), 0);
}

}  // namespace
