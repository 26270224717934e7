// The review counter and dialog, the analytics start-up and file, the store links and the
// consent form, each against its platform stand-in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/analytics_init.h"
#include "ads/gdpr_script.h"
#include "ads/general.h"
#include "ads/in_app_review.h"
#include "platform/consent/consent.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/button.h"
#include "platform/links/link_opener.h"
#include "platform/links/screen_sleep.h"
#include "platform/review/review.h"
#include "state/saved_keys.h"

namespace pitlane::ads {
namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps two test processes running at once apart, and `name`
// separates the cases inside one process. Removing comes first, so files left by a run that
// stopped before its own cleanup cannot be read as this run's. The folder exists and is empty on
// return; each case removes it again at its end.
fs::path fresh_dir(const std::string& name) {
    const fs::path d =
        fs::temp_directory_path() / ("pitlane-store-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A file that cannot be opened gives an empty string rather than an error. The callers that hand
// the text to the JSON parser still fail then, as an empty text does not parse.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// ASSERT_* leaves the function it stands in, so a missing object ends this helper but not the test
// that called it: the failure is recorded and the caller runs on. The helper has to return void
// for ASSERT_* to compile.
void press(Engine& e, const char* name) {
    SceneObject* o = e.find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->get<Button>()->press()) << name;
}

// One visit of the scene that holds the review component, on a shared saved state.
struct Visits {
    Engine engine;
    // The order of registration matters: "Garage" becomes build index 0 and "Reset" index 1, and
    // the tests load them by those numbers.
    Visits() {
        engine.register_scene(
            "Garage", [](Engine& e) { e.create_object("InAppReview")->add<InAppReview>(); });
        engine.register_scene("Reset",
                              [](Engine& e) { e.create_object("Reset")->add<appmenunumber>(); });
    }
    // True when the visit put the review dialog up.
    bool visit() {
        // Each load builds a new InAppReview, while the engine and its saved count stay, so
        // calling this again is the next visit of the same player.
        engine.load_scene_now(0);
        engine.run_frames(4);
        // Looked up before the press, because the answer takes the dialog down. Closing it here
        // leaves no dialog over for the next visit to find.
        const bool shown = engine.find("ReviewDialog") != nullptr;
        if (shown) press(engine, "ReviewNotNow");
        engine.run_frames(2);
        return shown;
    }
};

// The reset scene stores 0, and each visit adds one: the first makes it 1 and is quiet, the second
// makes it 2 and asks, the third makes it 3 and is quiet again.
TEST(InAppReview, AfterAResetTheSecondVisitAsksAndTheThirdDoesNot) {
    Visits v;
    v.engine.load_scene_now(1);
    v.engine.run_frames(2);
    EXPECT_EQ(v.engine.prefs().get_int(keys::kAppMenuNumber), 0);
    ScopedLogCapture log;
    EXPECT_FALSE(v.visit());
    EXPECT_TRUE(v.visit());
    EXPECT_TRUE(Log::get().contains("InAPPReview2"));
    EXPECT_TRUE(Log::get().contains("aa: 2"));
    EXPECT_TRUE(Log::get().contains("Review: not now"));
    EXPECT_FALSE(v.visit());
    EXPECT_EQ(v.engine.prefs().get_int(keys::kAppMenuNumber), 3);
}

// Starting from 5 shows that a visit reaching 6 does not ask by itself, so the dialog that follows
// can come only from the direct call.
TEST(InAppReview, AStoredFiveGoesToSixQuietlyAndTheButtonAsksWhateverTheCount) {
    Visits v;
    v.engine.prefs().set_int(keys::kAppMenuNumber, 5);
    EXPECT_FALSE(v.visit());
    EXPECT_EQ(v.engine.prefs().get_int(keys::kAppMenuNumber), 6);
    // The garage scene from the visit is still loaded, so its component can be called here as the
    // button would call it.
    v.engine.find_object_of_type<InAppReview>()->requestFunction();
    v.engine.run_frames(3);
    ASSERT_NE(v.engine.find("ReviewDialog"), nullptr);
    InAppReview* r = v.engine.find_object_of_type<InAppReview>();
    // The review info is held while the dialog is up and dropped once it is answered, which the
    // same pointer shows further down; no scene is loaded in between, so `r` stays valid.
    EXPECT_TRUE(r->_playReviewInfo.has_value());
    press(v.engine, "ReviewStar4");
    v.engine.run_frames(2);
    EXPECT_EQ(v.engine.find("ReviewDialog"), nullptr);
    EXPECT_FALSE(r->_playReviewInfo.has_value());
    EXPECT_EQ(v.engine.service<review::ReviewService>().last_answer->stars, 4);
}

// One more than 2147483647 does not fit a 32-bit int, and signed overflow is undefined in C++, so
// the visit has to leave the count where it is.
TEST(InAppReview, TheCounterStaysAtTheLargestInt) {
    Visits v;
    v.engine.prefs().set_int(keys::kAppMenuNumber, 2147483647);
    ScopedLogCapture log;
    EXPECT_FALSE(v.visit());
    EXPECT_EQ(v.engine.prefs().get_int(keys::kAppMenuNumber), 2147483647);
}

TEST(InAppReview, ARefusedRequestEndsWithoutADialogOrALine) {
    Visits v;
    // The stored 1 makes this the visit that reaches 2 and would normally ask, so a missing dialog
    // is due to the refusal and not to the count.
    v.engine.service<review::ReviewService>().refuse_requests = true;
    v.engine.prefs().set_int(keys::kAppMenuNumber, 1);
    ScopedLogCapture log;
    EXPECT_FALSE(v.visit());
    EXPECT_EQ(Log::get().captured().size(), 2u);  // "InAPPReview2" and "aa: 2" only
}

TEST(Analytics, TheAppOpenEventIsAJsonLineAndTheCheckKeepsTheApp) {
    const fs::path dir = fresh_dir("events");
    Engine e(EngineConfig{.data_dir = dir});
    ScopedLogCapture log;
    auto* init = e.create_object("Analytics")->add<analyticsInit>();
    e.run_frames(3);
    EXPECT_TRUE(init->app.has_value());
    EXPECT_TRUE(Log::get().contains("Analytics: checking dependencies"));
    // The parser accepts a single JSON value, so a second event in the file would make this throw.
    // The engine is still running here, which shows that the line is written at once and not at
    // shutdown.
    const auto line = nlohmann::json::parse(read(dir / "analytics.jsonl"));
    EXPECT_EQ(line["name"], "app_open");
    // 1.6e9 seconds after the Unix epoch is in September 2020, so the time must come from the
    // calendar clock; seconds counted from the engine's start would be far too small.
    EXPECT_GT(line["time"].get<double>(), 1.6e9);
    EXPECT_TRUE(line["parameters"].is_object());
    fs::remove_all(dir);
}

TEST(Analytics, ACutOffFileGetsAFreshLineAndAnUnwritableOneOneErrorLine) {
    const fs::path dir = fresh_dir("bad");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine starts. It has no line end, and an event simply appended would run into it.
    std::ofstream(dir / "analytics.jsonl") << "{\"name\":\"app_op";
    {
        Engine e(EngineConfig{.data_dir = dir});
        ScopedLogCapture log;
        auto& a = e.service<analytics::Analytics>();
        a.LogEvent("one", {{"quote", "a \"b\"\n"}});
        a.LogEvent("two");
        // One log line in all for the two events.
        EXPECT_EQ(Log::get().captured().size(), 1u);
        // The cut-off piece stays as the first line and is not parsed; the events follow on lines
        // two and three. The quote marks and line break in the first event must come back
        // unchanged, and an unescaped line break would have split its line.
        std::istringstream lines(read(dir / "analytics.jsonl"));
        std::string first, second, third;
        std::getline(lines, first);
        std::getline(lines, second);
        std::getline(lines, third);
        EXPECT_EQ(nlohmann::json::parse(second)["parameters"]["quote"], "a \"b\"\n");
        EXPECT_EQ(nlohmann::json::parse(third)["name"], "two");
    }
    fs::remove(dir / "analytics.jsonl");
    fs::create_directory(dir / "analytics.jsonl");  // cannot be opened as a file
    {
        Engine e(EngineConfig{.data_dir = dir});
        ScopedLogCapture log;
        auto& a = e.service<analytics::Analytics>();
        a.LogEvent("one");
        a.LogEvent("two");
        // Two events fail to reach the file but the error is logged once. Both are kept in memory
        // instead.
        ASSERT_EQ(Log::get().captured().size(), 1u);
        EXPECT_EQ(Log::get().captured()[0].level, LogLevel::Error);
        EXPECT_EQ(a.events().size(), 2u);
    }
    fs::remove_all(dir);
}

// A long session logs an event per scene and per advert: events in the file are not kept in
// memory too, and memory holds a bounded tail when there is no file.
TEST(Analytics, EventsDoNotPileUpInMemory) {
    const fs::path dir = fresh_dir("many");
    {
        Engine e(EngineConfig{.data_dir = dir});
        auto& a = e.service<analytics::Analytics>();
        for (int i = 0; i < 3000; ++i) a.LogEvent("scene_" + std::to_string(i));
        EXPECT_TRUE(a.events().empty());
        std::istringstream lines(read(dir / "analytics.jsonl"));
        int n = 0;
        for (std::string line; std::getline(lines, line);) ++n;
        EXPECT_EQ(n, 3000);
    }
    // An engine without a data folder has no file to write to, so the events stay in memory. The
    // newest, "scene_2999", must be last, which means that the oldest are the ones dropped.
    Engine memory;
    auto& a = memory.service<analytics::Analytics>();
    for (int i = 0; i < 3000; ++i) a.LogEvent("scene_" + std::to_string(i));
    ASSERT_EQ(a.events().size(), analytics::kKeptInMemory);
    EXPECT_EQ(a.events().back().name, "scene_2999");
    fs::remove_all(dir);
}

TEST(Analytics, AFailedDependencyCheckIsOneErrorLineAndNoApp) {
    Engine e;
    // Set before the component is added, so that its check meets the failure.
    e.service<analytics::Analytics>().dependency_status =
        analytics::DependencyStatus::UnavailableOther;
    ScopedLogCapture log;
    auto* init = e.create_object("Analytics")->add<analyticsInit>();
    e.run_frames(3);
    EXPECT_FALSE(init->app.has_value());
    EXPECT_TRUE(
        Log::get().contains("Could not resolve all analytics dependencies: UnavailableOther"));
}

TEST(General, StoreButtonsOpenTheStorePagesAndTheScreenStaysAwake) {
    Engine e;
    auto& opener = e.service<links::LinkOpener>();
    // The handler takes the place of the system's opener and reports success, so no browser starts
    // during the test.
    opener.handler = [](const std::string&) { return true; };
    SceneObject* o = e.create_object("General");
    auto* g = o->add<General>();
    auto* url = o->add<OpenURL>();
    e.frame();
    EXPECT_EQ(links::sleep_timeout(), links::SleepTimeout::NeverSleep);
    g->Rate_us();
    g->more_apps();
    url->OpenSocialMediaLink("https://example.com/pitlane");
    // The address with "$(" in it is refused: four calls are made, and three addresses are
    // recorded.
    url->OpenSocialMediaLink("https://example.com/$(reboot)");
    ASSERT_EQ(opener.opened().size(), 3u);
    EXPECT_EQ(opener.opened()[0], "https://play.google.com/store/apps/details?id=" + g->packageId);
    EXPECT_EQ(opener.opened()[1],
              "https://play.google.com/store/apps/search?q=pub:" + g->publisherName);
    EXPECT_EQ(opener.opened()[2], "https://example.com/pitlane");
    // The timeout belongs to the process and not to the engine, so it is put back for the cases
    // that run after this one.
    links::set_sleep_timeout(links::SleepTimeout::SystemSetting);
}

// One run of the game's consent flow on a data folder.
struct ConsentRun {
    Engine engine;
    // The region and any failures are set before the script is added, since its flow reads them
    // once frames run. An empty `setup` is skipped, as calling an empty std::function throws. The
    // nullptr initializer of `script` runs before this body, so the assignment here stands.
    explicit ConsentRun(const fs::path& dir, consent::Region region,
                        const std::function<void(consent::ConsentService&)>& setup = {})
        : engine(EngineConfig{.data_dir = dir}) {
        auto& sdk = engine.service<consent::ConsentService>();
        sdk.region = region;
        if (setup) setup(sdk);
        script = engine.create_object("GDPR")->add<GDPRScript>();
        engine.run_frames(5);
    }
    GDPRScript* script = nullptr;
};

TEST(GDPRScript, TheEeaSeesTheFormOnTheFirstRunAndNotAfterItIsAnswered) {
    const fs::path dir = fresh_dir("consent");
    {
        ScopedLogCapture log;
        ConsentRun run(dir, consent::Region::EEA);
        ASSERT_NE(run.engine.find("ConsentForm"), nullptr);
        EXPECT_TRUE(Log::get().contains("form yuklendi"));
        press(run.engine, "ConsentDecline");
        run.engine.run_frames(4);
        EXPECT_EQ(run.engine.find("ConsentForm"), nullptr);
        EXPECT_TRUE(Log::get().contains("form gösterildimi ne"));
        // Once for the form that was shown and once for the one loaded after the answer.
        EXPECT_EQ(Log::get().count("form yuklendi"), 2);
        EXPECT_NE(run.script->_consentForm, nullptr);  // held again, not shown
    }
    EXPECT_EQ(nlohmann::json::parse(read(dir / "consent.json"))["answer"], "decline");
    // A second engine on the same folder stands for the next start of the game. Declining counts
    // as an answer too: the status is Obtained and the form stays away.
    ConsentRun again(dir, consent::Region::EEA);
    EXPECT_EQ(again.engine.find("ConsentForm"), nullptr);
    EXPECT_NE(again.script->_consentForm, nullptr);
    EXPECT_EQ(again.engine.service<consent::ConsentService>().ConsentStatus(), consent::Obtained);
    fs::remove_all(dir);
}

TEST(GDPRScript, OutsideTheEeaTheFormIsLoadedButNeverShown) {
    const fs::path dir = fresh_dir("other");
    ConsentRun run(dir, consent::Region::Other);
    EXPECT_NE(run.script->_consentForm, nullptr);
    EXPECT_EQ(run.engine.find("ConsentForm"), nullptr);
    EXPECT_EQ(run.engine.service<consent::ConsentService>().ConsentStatus(), consent::NotRequired);
    fs::remove_all(dir);
}

TEST(GDPRScript, EachSdkErrorIsOneErrorLineAndEndsTheFlow) {
    const fs::path dir = fresh_dir("errors");
    struct Case {
        const char* what;
        std::function<void(consent::ConsentService&)> setup;
        bool loaded;
    } cases[] = {
        {"update", [](consent::ConsentService& s) { s.fail_update = "no network"; }, false},
        {"load", [](consent::ConsentService& s) { s.fail_load = "no form"; }, false},
    };
    // The cases can share one folder because neither gets as far as a form, so no answer is saved
    // between them.
    for (const Case& c : cases) {
        ScopedLogCapture log;
        ConsentRun run(dir, consent::Region::EEA, c.setup);
        int errors = 0;
        for (const auto& l : Log::get().captured()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1) << c.what;
        EXPECT_EQ(run.script->_consentForm != nullptr, c.loaded) << c.what;
        EXPECT_EQ(run.engine.find("ConsentForm"), nullptr) << c.what;
        // The line is expected even when loading fails, so it marks that the load has reported
        // back, not that there is a form.
        EXPECT_EQ(Log::get().contains("form yuklendi"), std::string(c.what) == "load") << c.what;
    }
    // An answer that cannot be kept: the form goes away, one error line, the run goes on.
    fs::create_directory(dir / "consent.json");
    ScopedLogCapture log;
    ConsentRun run(dir, consent::Region::EEA);
    press(run.engine, "ConsentAccept");
    run.engine.run_frames(3);
    EXPECT_EQ(run.engine.find("ConsentForm"), nullptr);
    // One line for the answer that cannot be read, one for the one that cannot be kept.
    std::vector<std::string> errors;
    for (const auto& l : Log::get().captured()) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    }
    // The errors come in the order of the flow: reading at the start, then saving after the press,
    // so the second is the one checked for its text.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("cannot be saved"), std::string::npos) << errors[1];
    fs::remove_all(dir);
}

TEST(GDPRScript, ADamagedAnswerFileAsksAgain) {
    const fs::path dir = fresh_dir("damaged");
    // The text lacks its closing brace, so it is not valid JSON and holds no usable answer; the
    // player counts as not yet asked.
    std::ofstream(dir / "consent.json") << "{\"answer\": 7";
    ScopedLogCapture log;
    ConsentRun run(dir, consent::Region::EEA);
    EXPECT_NE(run.engine.find("ConsentForm"), nullptr);
    EXPECT_EQ(Log::get().captured()[0].level, LogLevel::Error);
    fs::remove_all(dir);
}

}  // namespace

}  // namespace pitlane::ads
