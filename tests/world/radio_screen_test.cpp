// The radio screen: its text formats, what each player event shows, the once-a-second refresh
// of the totals and the internet marker, and leaving the player when it goes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/links/screen_sleep.h"
#include "world/radio_formats.h"
#include "world/radio_mnger.h"
#include "world/randomaudio.h"

namespace pitlane::world {
using radio::RadioRecord;
using radio::RadioStation;

namespace {

// The unit steps up by 1024 as far as TB, so 2^50 bytes stay "1024 TB". It is chosen before
// rounding: 1048575 bytes are just under 1 MB, so they stay in KB and round to "1024 KB". Up to
// two decimals are kept and trailing zeros dropped: 1100 / 1024 = 1.074 gives "1.07 KB", and ten
// bytes over 5 MB vanish.
TEST(RadioText, ByteCounts) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    for (const Case c :
         {Case{0, "0 B"}, Case{1023, "1023 B"}, Case{1024, "1 KB"}, Case{1536, "1.5 KB"},
          Case{1048575, "1024 KB"}, Case{1048576, "1 MB"}, Case{1073741824, "1 GB"},
          Case{int64_t{1} << 40, "1 TB"}, Case{int64_t{1} << 50, "1024 TB"},
          Case{int64_t{5} * 1024 * 1024 + 10, "5 MB"}, Case{1100, "1.07 KB"}}) {
        EXPECT_EQ(radio_text::bytes(c.bytes), c.text) << c.bytes;
    }
}

// Fractions of a second are cut, not rounded, so 7.9 gives 0:07. The hours field appears from 3600
// s and the day count from 86400 s, where hours are padded to two digits: 90061 = 86400 + 3600 +
// 60 + 1. A negative time reads as zero.
TEST(RadioText, Durations) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c :
         {Case{0, "0:00"}, Case{7.9, "0:07"}, Case{59, "0:59"}, Case{187, "3:07"},
          Case{3599, "59:59"}, Case{3600, "1:00:00"}, Case{86399, "23:59:59"},
          Case{86400, "1d 00:00:00"}, Case{90061, "1d 01:01:01"}, Case{-5, "0:00"}}) {
        EXPECT_EQ(radio_text::duration(c.seconds), c.text) << c.seconds;
    }
}

// One decimal is kept even for whole numbers, and 0.04 rounds down to "0.0" rather than to an
// empty text.
TEST(RadioText, NextRecordDelay) {
    EXPECT_EQ(radio_text::delay(10), "10.0");
    EXPECT_EQ(radio_text::delay(0.04f), "0.0");
    EXPECT_EQ(radio_text::delay(0.5f), "0.5");
}

// A player that does what the test says.
struct FakePlayer : radio::RadioPlayer {
    void play() override { playing = true; }
    void stop() override { playing = false; }
    void next() override {}
    bool is_playing() const override { return playing; }
    // Separate from is_playing() so that a test can have a station that is connected but still
    // silent.
    bool on_air() const override { return playing && sounding; }
    // Does nothing, so running frames raises no player event; tests invoke the events themselves.
    void update() override {}
    const RadioStation& station() const override { return st; }
    int64_t station_bytes() const override { return bytes; }
    float station_play_time() const override { return seconds; }
    RadioStation st{"Test FM", "http://127.0.0.1/"};
    bool playing = false;
    bool sounding = true;
    int64_t bytes = 0;
    float seconds = 0;
};

// Builds a radio, the marker, the texts and finally the screen that points at them. Tests run a
// frame before they raise events, then read the texts through the raw pointers, which belong to
// objects of the engine.
struct Screen {
    explicit Screen(bool with_player = true) {
        // Fixes the answer so the marker does not depend on the network of the machine running the
        // tests.
        radio::force_internet_available(true);
        SceneObject* r = engine.create_object("Radio");
        simple = r->add_configured<radio::SimpleRadio>([&](radio::SimpleRadio& s) {
            // Without a player the SimpleRadio component still exists and the screen's Player
            // still points to it; what is null is the player inside it.
            if (with_player) s.player = player;
        });
        marker = engine.create_object("NoInternet");
        const auto text = [&](const char* name) { return engine.create_object(name)->add<Text>(); };
        total = text("Total");
        error = text("Error");
        station_bytes = text("StationBytes");
        next = text("Next");
        title = text("Title");
        artist = text("Artist");
        elapsed = text("Elapsed");
        screen = engine.create_object("Screen")->add_configured<RadioMnger>([&](RadioMnger& m) {
            m.Player = simple;
            m.DownloadSize = total;
            m.InternetNotAvailable = marker;
            m.ErrorText = error;
            m.DownloadSizeStation = station_bytes;
            m.NextRecordDelay = next;
            m.RecordTitle = title;
            m.RecordArtist = artist;
            m.ElapsedStationTime = elapsed;
        });
    }
    // The forced state lives outside the fixture, so a test that set it to false would otherwise
    // pass that on to the next one.
    ~Screen() { radio::force_internet_available(true, true); }

    // Declared before the engine, so it is built first and destroyed last, and covers what is
    // logged while the engine is torn down.
    ScopedLogCapture log;
    Engine engine;
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    radio::SimpleRadio* simple = nullptr;
    SceneObject* marker = nullptr;
    Text *total, *error, *station_bytes, *next, *title, *artist, *elapsed;
    RadioMnger* screen = nullptr;
};

TEST(RadioScreen, FirstFrameResetsTheStationTextsAndKeepsTheScreenAwake) {
    // The timeout is shared by the whole process. Starting from another value shows that this
    // screen set NeverSleep, not an earlier test.
    links::set_sleep_timeout(links::SleepTimeout::SystemSetting);
    Screen s;
    // A stale value shows that the first frame really writes the text, since a new one could be
    // empty anyway.
    s.title->text = "old";
    s.engine.frame();
    EXPECT_EQ(s.elapsed->text, "");
    EXPECT_EQ(s.station_bytes->text, "");
    EXPECT_EQ(s.total->text, "");
    EXPECT_EQ(s.title->text, "");
    EXPECT_EQ(s.error->text, "");
    EXPECT_EQ(links::sleep_timeout(), links::SleepTimeout::NeverSleep);
    EXPECT_EQ(s.player->OnRecordChange.count(), 1u);
}

TEST(RadioScreen, MissingPlayerLogsAndShowsTheErrorButTheMarkerStillRefreshes) {
    Screen s(false);
    // Must come after the fixture is built, because its constructor forces the internet to be
    // available.
    radio::force_internet_available(false);
    s.engine.frame();
    EXPECT_EQ(s.error->text, "'Player' is null!");
    EXPECT_TRUE(Log::get().contains("'Player' is null!"));
    EXPECT_TRUE(s.marker->active_self());
}

TEST(RadioScreen, EventsFillTheTexts) {
    Screen s;
    s.engine.frame();
    const RadioStation& st = s.player->st;
    s.player->OnErrorInfo.invoke(st, "Connection failed: refused");
    EXPECT_EQ(s.error->text, "Connection failed: refused");
    s.player->OnPlaybackStart.invoke(st);
    EXPECT_EQ(s.error->text, "");
    s.player->OnNextRecordDelay.invoke(st, RadioRecord{"Next", "Band"}, 12);
    EXPECT_EQ(s.next->text, "12.0");
    s.player->OnRecordChange.invoke(st, RadioRecord{"Song", "Singer"});
    EXPECT_EQ(s.title->text, "Song");
    EXPECT_EQ(s.artist->text, "Singer");
    // A new record ends the countdown to it, so the delay shown above is cleared.
    EXPECT_EQ(s.next->text, "");
    // An ASSERT, because the next line dereferences the record.
    ASSERT_TRUE(s.screen->currentRecord);
    EXPECT_EQ(s.screen->currentRecord->title, "Song");
    s.player->OnPlaybackEnd.invoke(st);
    EXPECT_EQ(s.title->text, "");
    EXPECT_EQ(s.elapsed->text, "");
}

// The whole part of the play time decides: 1.2 and 1.9 both give 1, so the 4096 bytes wait until
// 2.0. The fake's playing flag stays false and no frame runs between the events, so these texts
// come from the event alone.
TEST(RadioScreen, StationTextsChangeOncePerWholeSecondOfPlay) {
    Screen s;
    s.engine.frame();
    const RadioStation& st = s.player->st;
    s.player->bytes = 1536;
    // The fake's own play time is kept equal to the event's argument, so the two sources agree.
    s.player->seconds = 1.2f;
    s.player->OnAudioPlayTime.invoke(st, 1.2f);
    EXPECT_EQ(s.station_bytes->text, "Station data 1.5 KB");
    EXPECT_EQ(s.elapsed->text, "Play time 0:01");
    s.player->bytes = 4096;
    s.player->seconds = 1.9f;
    s.player->OnAudioPlayTime.invoke(st, 1.9f);  // the same second: no refresh
    EXPECT_EQ(s.station_bytes->text, "Station data 1.5 KB");
    s.player->seconds = 2.0f;
    s.player->OnAudioPlayTime.invoke(st, 2.0f);
    EXPECT_EQ(s.station_bytes->text, "Station data 4 KB");
    EXPECT_EQ(s.elapsed->text, "Play time 0:02");
    EXPECT_EQ(s.screen->playtime, 2);
}

TEST(RadioScreen, TotalAndMarkerRefreshAtMostOncePerSecond) {
    Screen s;
    s.engine.frame(0.1);  // delayCount starts at 1: the first frame refreshes
    EXPECT_FALSE(s.marker->active_self());
    radio::force_internet_available(false);
    s.engine.run_frames(9, 0.1);  // 0.9 s: not yet past a second
    EXPECT_FALSE(s.marker->active_self());
    // Eleven frames of 0.1 s since the refresh make 1.1 s, clear of the one-second limit even with
    // rounding in the sum.
    s.engine.run_frames(2, 0.1);
    EXPECT_TRUE(s.marker->active_self());
    EXPECT_EQ(s.total->text, "");  // nothing plays
    s.player->playing = true;
    s.engine.run_frames(11, 0.1);
    // The total is static, shared by all players in the process, so the expected text is computed
    // instead of written out.
    EXPECT_EQ(s.total->text, "Total data " + radio_text::bytes(radio::RadioPlayer::total_bytes()));
}

// The play time and the amounts only while the station's sound comes, each with its label; a
// station that connects but does not sound yet shows none of them either.
TEST(RadioScreen, TimesAndAmountsOnlyWhilePlayingAndLabelled) {
    Screen s;
    // Twelve frames are 1.2 s, enough for a refresh to have happened, so an empty text is a result
    // and not just a wait.
    s.engine.run_frames(12, 0.1);
    for (Text* t : {s.elapsed, s.station_bytes, s.total})
        EXPECT_EQ(t->text, "") << t->object().name();
    s.player->playing = true;
    s.player->sounding = false;
    s.engine.run_frames(12, 0.1);
    EXPECT_EQ(s.total->text, "");
    s.player->sounding = true;
    s.player->seconds = 3;
    s.player->bytes = 2048;
    s.player->OnAudioPlayTime.invoke(s.player->st, 3);
    s.engine.run_frames(12, 0.1);
    EXPECT_EQ(s.elapsed->text, "Play time 0:03");
    EXPECT_EQ(s.station_bytes->text, "Station data 2 KB");
    // rfind from position 0 is a "starts with" test; the amount itself is left open because it is
    // process-wide.
    EXPECT_EQ(s.total->text.rfind("Total data ", 0), 0u) << s.total->text;
    s.player->playing = false;
    // No frame follows, so the end event itself has to clear the texts, the total included,
    // without waiting for the next refresh.
    s.player->OnPlaybackEnd.invoke(s.player->st);
    for (Text* t : {s.elapsed, s.station_bytes, s.total})
        EXPECT_EQ(t->text, "") << t->object().name();
}

// Another station: the last one's error and record go; its late events are not shown.
TEST(RadioScreen, TheErrorShownIsAlwaysThePresentStations) {
    Screen s;
    s.engine.frame();
    // A copy, unlike the references in other tests: st is overwritten below, and a reference would
    // then name the new station.
    const RadioStation dead = s.player->st;
    s.player->OnErrorInfo.invoke(dead, "HTTP 404");
    EXPECT_EQ(s.error->text, "HTTP 404");
    s.player->st = {"Second FM", "http://127.0.0.1/second"};
    // Changing st raises no event, so the screen finds the new station during this frame and drops
    // the old error.
    s.engine.frame();
    EXPECT_EQ(s.error->text, "");
    s.player->OnErrorInfo.invoke(dead, "HTTP 404");  // a late word of the last station
    EXPECT_EQ(s.error->text, "");
    s.player->OnErrorInfo.invoke(s.player->st, "Stream ended");
    EXPECT_EQ(s.error->text, "Stream ended");
}

TEST(RadioScreen, TitlesAreTextCutToFitAndAnythingElseIsLeftOutWithOneLine) {
    Screen s;
    s.engine.frame();
    const RadioStation& st = s.player->st;
    s.player->OnRecordChange.invoke(st, RadioRecord{"  Song  ", "Band"});
    EXPECT_EQ(s.title->text, "Song");
    const std::string long_title(250, 'x');
    s.player->OnRecordChange.invoke(st, RadioRecord{long_title, std::string(100, 'y')});
    // The three dots count towards the limit, so a cut title is exactly kTitleChars long.
    EXPECT_EQ(s.title->text, std::string(RadioMnger::kTitleChars - 3, 'x') + "...");
    EXPECT_EQ(s.artist->text, std::string(RadioMnger::kArtistChars - 3, 'y') + "...");
    // Characters, not bytes: thirty accented letters fit whole.
    std::string accents;
    // Each letter takes two bytes in UTF-8, so the string is twice kTitleChars in bytes yet must
    // come through uncut.
    for (size_t i = 0; i < RadioMnger::kTitleChars; ++i) accents += "\xc3\xa9";
    s.player->OnRecordChange.invoke(st, RadioRecord{accents, ""});
    EXPECT_EQ(s.title->text, accents);
    // Binary junk, as the player hands it on (bytes that were not text marked U+FFFD), and
    // control characters: the last good title stays, one line each.
    for (const std::string& junk :
         {std::string("\xEF\xBF\xBD\xEF\xBF\xBDPK\xEF\xBF\xBD"), std::string("a\x01\x02z")}) {
        // Emptied for each junk title, so the counts below belong to this one alone.
        Log::get().clear_capture();
        s.player->OnRecordChange.invoke(st, RadioRecord{junk, "Band"});
        EXPECT_EQ(s.title->text, accents);
        EXPECT_EQ(Log::get().count("Radio: a title that is not text was left out (Test FM)"), 1);
        EXPECT_EQ(Log::get().captured().size(), 1u);
    }
}

TEST(RadioScreen, LeavesThePlayerWhenDestroyed) {
    Screen s;
    s.engine.frame();
    s.screen->object().destroy();
    // Destruction is given a frame to take effect before the handlers are counted.
    s.engine.frame();
    EXPECT_EQ(s.player->OnRecordChange.count(), 0u);
    EXPECT_EQ(s.player->OnAudioPlayTime.count(), 0u);
    // The fixture still holds the player, so it outlives the screen; a handler left behind would
    // run on a destroyed object.
    s.player->OnRecordChange.invoke(s.player->st, RadioRecord{"x", "y"});  // nobody to call
}

TEST(RandomAudio, PlaysARandomClipAtRandomGameTimesAndWaitsWhilePaused) {
    Engine engine;
    SceneObject* o = engine.create_object("Birds");
    // Keeps the source from starting by itself, which would blur what is counted as a random play.
    o->add_configured<AudioSource>([](AudioSource& a) { a.play_on_awake = false; });
    auto* r = o->add_configured<Randomaudio>([](Randomaudio& a) {
        a.audioClips = {AudioClip::make("one", 0.2f), AudioClip::make("two", 0.2f)};
        a.minPlayInterval = 1;
        a.maxPlayInterval = 2;
    });
    engine.frame();
    EXPECT_GE(r->nextPlayTime, 1.0f);
    // The longest interval is 2 s; the extra 0.1 leaves room for the time of the first frame.
    EXPECT_LE(r->nextPlayTime, 2.1f);
    engine.set_time_scale(0);
    // At sixty frames a second this would be 5 s, well past the longest interval, so silence shows
    // that the wait follows scaled time.
    engine.run_frames(300);
    AudioMixer& mixer = engine.service<AudioMixer>();
    EXPECT_TRUE(mixer.played().empty());
    engine.set_time_scale(1);
    engine.run_frames(60 * 20);
    const int plays = mixer.count_played("one") + mixer.count_played("two");
    // Twenty seconds hold about 10 plays at 2 s apart and 20 at 1 s apart; the bounds allow one
    // more either way.
    EXPECT_GE(plays, 9);  // one every 1 to 2 s
    EXPECT_LE(plays, 21);
    EXPECT_GT(mixer.count_played("one"), 0);
    EXPECT_GT(mixer.count_played("two"), 0);
}

}  // namespace

}  // namespace pitlane::world
