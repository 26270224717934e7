// The streaming player against a loopback server that behaves well and badly: ICY titles and
// timings, a stall, a dropped connection, 10 MB of metadata, invalid UTF-8, the wrong content
// type, a 404, a server that never answers and an address that is not http. Every loop here
// is bounded by a deadline and the server only listens on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/radio/stream_player.h"
#include "radio/fake_station.h"
#include "radio/tones.h"

namespace pitlane::radio {
namespace {

using testing::FakeStation;
using testing::icy_block;

constexpr size_t kMetaint = 8192;

// Streams `audio` in a loop with a title block every `every` metadata intervals, until the
// client goes or `max_bytes` have been sent.
void serve_icy(const FakeStation::Client& c, const std::string& audio, const std::string& type,
               const std::function<std::string(int)>& title_of, size_t max_bytes = 64 << 20) {
    if (!c.send("ICY 200 OK\r\nContent-Type: " + type +
                "\r\nicy-metaint: " + std::to_string(kMetaint) + "\r\nicy-name: Loop\r\n\r\n")) {
        return;
    }
    size_t at = 0, sent = 0;
    for (int block = 0; sent < max_bytes; ++block) {
        std::string chunk;
        while (chunk.size() < kMetaint) {
            const size_t take = std::min(kMetaint - chunk.size(), audio.size() - at);
            chunk.append(audio, at, take);
            at = (at + take) % audio.size();
        }
        const std::string t = title_of(block);
        chunk += t.empty() ? std::string(1, '\0') : icy_block("StreamTitle='" + t + "';");
        if (!c.send(chunk)) return;
        sent += chunk.size();
    }
}

struct Events {
    int starts = 0, ends = 0, play_times = 0;
    std::vector<std::string> errors;
    std::vector<RadioRecord> records;
    float last_delay = -1;
    float last_play_time = 0;
};

class RadioStream : public ::testing::Test {
  protected:
    void SetUp() override {
        mp3_ = testing::read_file(testing::make_tone("loop.mp3", 3, 330));
        ASSERT_FALSE(mp3_.empty()) << "ffmpeg could not make the tone";
    }
    void TearDown() override {
        if (player) player->stop();
    }

    // A player for `urls` on a radio object in `engine`, with short timeouts.
    void start(std::vector<std::string> urls, StreamPlayerConfig cfg = quick()) {
        std::vector<RadioStation> list;
        for (auto& u : urls) list.push_back({"Station " + std::to_string(list.size()), u});
        player = std::make_shared<StreamRadioPlayer>(list, cfg);
        player->OnPlaybackStart.subscribe([this](const RadioStation&) { ++ev.starts; });
        player->OnPlaybackEnd.subscribe([this](const RadioStation&) { ++ev.ends; });
        player->OnAudioPlayTime.subscribe([this](const RadioStation&, float t) {
            ++ev.play_times;
            ev.last_play_time = t;
        });
        player->OnErrorInfo.subscribe(
            [this](const RadioStation&, const std::string& e) { ev.errors.push_back(e); });
        player->OnRecordChange.subscribe(
            [this](const RadioStation&, const RadioRecord& r) { ev.records.push_back(r); });
        player->OnNextRecordDelay.subscribe(
            [this](const RadioStation&, const RadioRecord&, float s) { ev.last_delay = s; });
        engine.create_object("Radio")->add_configured<SimpleRadio>([&](SimpleRadio& r) {
            r.player = player;
            r.play_on_start = true;
        });
    }
    static StreamPlayerConfig quick() {
        StreamPlayerConfig c;
        c.connect_timeout_s = 1;
        c.stall_timeout_s = 1;
        c.backoff_first_s = 0.2f;
        c.backoff_max_s = 0.4f;
        c.buffer_s = 4;
        c.start_s = 0.5f;
        return c;
    }
    // Runs frames (1/60 s of game time each, a few real ms apart) until `done` or 15 s pass.
    bool run_until(const std::function<bool()>& done, double limit_s = 15) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit_s);
        while (std::chrono::steady_clock::now() < end) {
            engine.frame(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    bool has_error(const std::string& text) const {
        for (const auto& e : ev.errors) {
            if (e == text) return true;
        }
        return false;
    }

    ScopedLogCapture log_;
    std::string mp3_;  // before the server, whose threads read it until it stops
    Engine engine;
    FakeStation server;
    std::shared_ptr<StreamRadioPlayer> player;
    Events ev;
};

TEST_F(RadioStream, PlaysIcyMp3WithTitlesTimingsAndTotals) {
    server.on("/live.mp3", [&](const FakeStation::Client& c) {
        serve_icy(c, mp3_, "audio/mpeg", [](int b) {
            return b % 4 == 0 ? "Band - Song " + std::to_string(b / 4) : std::string();
        });
    });
    const int64_t total_before = RadioPlayer::total_bytes();
    start({server.url("/live.mp3")});
    ASSERT_TRUE(run_until([&] { return ev.records.size() >= 2 && ev.last_play_time > 2.5f; }))
        << "records " << ev.records.size() << ", play time " << ev.last_play_time << ", error "
        << (ev.errors.empty() ? "none" : ev.errors.front());
    EXPECT_EQ(ev.starts, 1);
    EXPECT_EQ(ev.records[0], (RadioRecord{"Song 0", "Band"}));
    EXPECT_EQ(ev.records[1], (RadioRecord{"Song 1", "Band"}));
    EXPECT_GE(ev.last_delay, 0.0f);  // the next title was announced before it was heard
    EXPECT_GT(player->station_bytes(), 40000);
    EXPECT_GE(RadioPlayer::total_bytes() - total_before, player->station_bytes());
    EXPECT_NEAR(player->station_play_time(), ev.last_play_time, 0.1f);
    EXPECT_TRUE(ev.errors.empty()) << ev.errors.front();
    // The sound goes through the mixer as a streamed voice.
    bool streamed = false;
    for (const AudioVoice& v : engine.service<AudioMixer>().voices()) {
        streamed = streamed || (v.clip && v.clip->stream);
    }
    EXPECT_TRUE(streamed);
    player->stop();
    EXPECT_EQ(ev.ends, 1);
}

TEST_F(RadioStream, StallShowsAnErrorAndTheRadioReconnects) {
    server.on("/stall.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        c.send(mp3_.substr(0, 20000));
        c.idle(30);  // says nothing more
    });
    start({server.url("/stall.mp3")});
    ASSERT_TRUE(run_until([&] { return server.connections("/stall.mp3") >= 2; }));
    EXPECT_TRUE(has_error("Stream stalled"));
    EXPECT_EQ(ev.ends, 0);  // still the same play
}

// Hostile servers that keep the connection busy without playing: headers a byte at a time, a
// web page sent as audio/mpeg, audio a byte at a time. Each gets its notice within seconds.
TEST_F(RadioStream, BytesThatNeverPlayGetANotice) {
    const auto trickle = [](const FakeStation::Client& c, const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (!c.send(bytes.substr(i, 1))) return;
            c.idle(0.1);
        }
    };
    server.on("/slow-head.mp3", [&](const FakeStation::Client& c) {
        trickle(c, "HTTP/1.0 200 OK\r\nX-Filler: " + std::string(1000, 'a') + "\r\n\r\n");
    });
    server.on("/page.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        for (int i = 0; i < 200; ++i) {
            if (!c.send("<html><body>" + std::string(200, 'x') + "</body></html>\n")) return;
            c.idle(0.05);
        }
    });
    server.on("/slow-body.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        trickle(c, mp3_.substr(0, 2000));
    });
    struct Case {
        std::string path, error;
    };
    for (const Case& c : {Case{"/slow-head.mp3", "No answer from the station"},
                          Case{"/page.mp3", "The station sends nothing that plays"},
                          Case{"/slow-body.mp3", "The station sends nothing that plays"}}) {
        SCOPED_TRACE(c.path);
        ev = {};
        start({server.url(c.path)});
        EXPECT_TRUE(run_until([&] { return has_error(c.error); }));
        EXPECT_EQ(ev.starts, 0);
        player->stop();
    }
}

TEST_F(RadioStream, DroppedConnectionReconnectsAndPlaysOn) {
    server.on("/drop.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        c.send(mp3_.substr(0, 30000));  // then the server hangs up
    });
    start({server.url("/drop.mp3")});
    ASSERT_TRUE(run_until([&] { return server.connections("/drop.mp3") >= 3 && ev.starts >= 2; }));
    EXPECT_TRUE(has_error("Stream ended"));
    EXPECT_GT(ev.last_play_time, 0.0f);
}

TEST_F(RadioStream, TenMegabytesOfMetadataKeepMemoryBoundedAndTheRealTitleComesThrough) {
    // Every metadata interval carries a full 4080-byte block: mostly garbage, and one title.
    server.on("/meta.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-metaint: 512\r\n\r\n")) {
            return;
        }
        size_t at = 0, meta = 0;
        for (int i = 0; meta < (10u << 20); ++i) {
            std::string chunk = mp3_.substr(at, 512);
            at = (at + 512) % (mp3_.size() - 512);
            std::string block(4080, '\0');
            for (size_t k = 0; k < block.size(); ++k)
                block[k] = static_cast<char>((k * 31 + i) % 256);
            if (i == 40) {
                const std::string t = "StreamTitle='Real - Title';";
                block.replace(0, t.size(), t);
            }
            chunk += static_cast<char>(255);
            chunk += block;
            meta += block.size();
            if (!c.send(chunk)) return;
        }
    });
    StreamPlayerConfig cfg = quick();
    start({server.url("/meta.mp3")}, cfg);
    size_t most = 0;
    ASSERT_TRUE(run_until([&] {
        most = std::max(most, player->queued_bytes());
        return server.connections("/meta.mp3") >= 1 && !ev.records.empty() && ev.last_play_time > 1;
    }));
    EXPECT_EQ(ev.records.front(), (RadioRecord{"Title", "Real"}));
    // The byte queue and the audio ring, nothing more: far below what was sent.
    EXPECT_LE(most, cfg.byte_queue + static_cast<size_t>(cfg.buffer_s * 48000) * 8);
}

TEST_F(RadioStream, InvalidUtf8InATitleArrivesCleaned) {
    server.on("/utf8.mp3", [&](const FakeStation::Client& c) {
        serve_icy(c, mp3_, "audio/mpeg", [](int b) {
            return b == 0 ? std::string("Caf\xc3\xa9 \xff\xfe - Bad \xc0 Title") : "";
        });
    });
    start({server.url("/utf8.mp3")});
    ASSERT_TRUE(run_until([&] { return !ev.records.empty(); }));
    EXPECT_EQ(ev.records[0].artist, "Caf\xc3\xa9 \xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(ev.records[0].title, "Bad \xEF\xBF\xBD Title");
}

TEST_F(RadioStream, WrongTypeAndMissingStationEndThePlayWithTheirErrorAndNoRetry) {
    server.on("/page.html", [&](const FakeStation::Client& c) {
        c.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>hello</html>");
    });
    // A 404 with no body at all, as small servers answer.
    server.on("/bare.mp3",
              [&](const FakeStation::Client& c) { c.send("HTTP/1.0 404 Not Found\r\n\r\n"); });
    struct Case {
        std::string path, error;
    };
    // Megabytes of headers, one line or many: refused for what they are.
    server.on("/long-line.mp3", [&](const FakeStation::Client& c) {
        c.send("HTTP/1.0 200 OK\r\nX-Filler: " + std::string(4 << 20, 'a') + "\r\n\r\n");
    });
    server.on("/many-lines.mp3", [&](const FakeStation::Client& c) {
        std::string head = "HTTP/1.0 200 OK\r\n";
        for (int i = 0; i < 20000; ++i) head += "X-Filler: " + std::string(40, 'a') + "\r\n";
        c.send(head + "\r\n");
    });
    for (const Case& c : {Case{"/page.html", "Unsupported stream type: text/html"},
                          Case{"/missing.mp3", "HTTP 404"}, Case{"/bare.mp3", "HTTP 404"},
                          Case{"/long-line.mp3", "The station's headers are too large"},
                          Case{"/many-lines.mp3", "The station's headers are too large"}}) {
        ev = {};
        start({server.url(c.path)});
        ASSERT_TRUE(run_until([&] { return ev.ends == 1; })) << c.path;
        EXPECT_EQ(ev.errors, std::vector<std::string>{c.error});
        EXPECT_FALSE(player->is_playing());
        run_until([] { return false; }, 0.5);
        EXPECT_EQ(server.connections(c.path), 1) << c.path;
    }
}

// A station that sends its headers and then nothing: its stream stopped, it did answer.
TEST_F(RadioStream, StallAfterTheHeadersSaysTheStreamStopped) {
    server.on("/headers.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        c.idle(30);
    });
    start({server.url("/headers.mp3")});
    ASSERT_TRUE(run_until([&] { return !ev.errors.empty(); }));
    EXPECT_EQ(ev.errors[0], "The stream stopped");
    EXPECT_FALSE(player->on_air());
}

// After a station fails for good the radio stays on: NEXT plays the next station (and is on
// air once its sound comes); after STOP, NEXT only moves on.
TEST_F(RadioStream, AStationThatFailsForGoodLeavesTheRadioOnAndNextPlaysTheNext) {
    server.on("/page.html", [&](const FakeStation::Client& c) {
        c.send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>hello</html>");
    });
    server.on("/a.mp3", [&](const FakeStation::Client& c) {
        serve_icy(c, mp3_, "audio/mpeg", [](int) { return std::string("A - One"); });
    });
    start({server.url("/page.html"), server.url("/missing.mp3"), server.url("/a.mp3")});
    ASSERT_TRUE(run_until([&] { return ev.ends == 1; }));
    EXPECT_TRUE(player->is_on());
    EXPECT_FALSE(player->on_air());
    player->next();  // the 404
    ASSERT_TRUE(run_until([&] { return ev.ends == 2; }));
    EXPECT_EQ(ev.errors.back(), "HTTP 404");
    EXPECT_TRUE(player->is_on());
    player->next();
    EXPECT_EQ(player->station_index(), 2);
    ASSERT_TRUE(run_until([&] { return !ev.records.empty() && player->on_air(); }));
    EXPECT_EQ(server.connections("/a.mp3"), 1);
    player->stop();
    EXPECT_FALSE(player->is_on());
    player->next();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(server.connections("/page.html"), 1);
}

TEST_F(RadioStream, ServerThatNeverAnswersTimesOutAndIsTriedAgain) {
    server.on("/silent", [&](const FakeStation::Client& c) { c.idle(30); });
    start({server.url("/silent")});
    ASSERT_TRUE(run_until([&] { return server.connections("/silent") >= 2; }));
    EXPECT_TRUE(has_error("No answer from the station"));
    EXPECT_EQ(ev.starts, 0);
}

TEST_F(RadioStream, AddressThatIsNotHttpIsRefusedWithoutConnecting) {
    start({"file:///etc/passwd"});
    ASSERT_TRUE(run_until([&] { return ev.ends == 1; }));
    ASSERT_EQ(ev.errors.size(), 1u);
    EXPECT_EQ(ev.errors[0], "Not an http or https address: file:///etc/passwd");
}

TEST_F(RadioStream, NextStationStopsOneAndPlaysTheOther) {
    server.on("/a.mp3", [&](const FakeStation::Client& c) {
        serve_icy(c, mp3_, "audio/mpeg", [](int) { return std::string("A - One"); });
    });
    server.on("/b.mp3", [&](const FakeStation::Client& c) {
        serve_icy(c, mp3_, "audio/mpeg", [](int) { return std::string("B - Two"); });
    });
    start({server.url("/a.mp3"), server.url("/b.mp3")});
    ASSERT_TRUE(run_until([&] { return !ev.records.empty(); }));
    player->next();
    EXPECT_EQ(ev.ends, 1);
    EXPECT_EQ(player->station_index(), 1);
    ASSERT_TRUE(run_until([&] { return ev.records.back().artist == "B"; }));
    EXPECT_EQ(server.connections("/b.mp3"), 1);
}

}  // namespace
}  // namespace pitlane::radio

namespace pitlane::radio {
namespace {

// The station goes quiet for as long as it takes the player to hear half a second from what it
// has buffered (the player's own play position says when, not a clock), then goes on. The sound
// never stops, and there is no error and no second connection. The timeouts are far longer than
// the pause can take, however slow the machine.
TEST_F(RadioStream, ShortStallIsCarriedByTheBufferWithoutAnError) {
    std::atomic<bool> paused{false}, resume{false};
    server.on("/pause.mp3", [&](const FakeStation::Client& c) {
        if (!c.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n")) return;
        if (!c.send(mp3_.substr(0, 24000))) return;  // about 1.5 s of sound
        paused = true;
        while (!resume && !c.stopping->load()) c.idle(0.01);
        // Then the stream goes on for as long as the player listens.
        for (size_t at = 24000;; at = (at + 8000) % (mp3_.size() - 8000)) {
            if (!c.send(mp3_.substr(at, 8000))) return;
        }
    });
    StreamPlayerConfig cfg = quick();
    cfg.connect_timeout_s = 30;
    cfg.stall_timeout_s = 30;
    start({server.url("/pause.mp3")}, cfg);
    bool heard = false, gap = false;
    // Whether the sound, once it started, ever stopped to wait for data again.
    const auto watch_gap = [&] {
        const auto clip = player->audio_clip();
        if (!clip || !clip->stream) return;
        if (!clip->stream->waiting()) heard = true;
        if (heard && clip->stream->waiting()) gap = true;
    };
    ASSERT_TRUE(run_until([&] {
        watch_gap();
        return paused.load();
    }));
    const float at_pause = player->station_play_time();
    ASSERT_TRUE(run_until([&] {
        watch_gap();
        return player->station_play_time() >= at_pause + 0.5f;
    })) << "heard "
        << player->station_play_time() << " s, paused at " << at_pause << " s";
    resume = true;
    const float at_resume = player->station_play_time();
    ASSERT_TRUE(run_until([&] {
        watch_gap();
        return player->station_play_time() >= at_resume + 1.0f;
    }));
    EXPECT_FALSE(gap);
    EXPECT_TRUE(ev.errors.empty()) << ev.errors.front();
    EXPECT_EQ(server.connections("/pause.mp3"), 1);
    EXPECT_EQ(ev.starts, 1);
}

TEST_F(RadioStream, NoServerAtTheAddressIsAnErrorAndTriedAgain) {
    // A port that was just free: nothing listens there.
    std::string url;
    {
        FakeStation gone;
        url = gone.url("/x.mp3");
    }
    start({url});
    ASSERT_TRUE(run_until([&] { return ev.errors.size() >= 2; }));
    // The station does not answer; that says nothing about the network.
    EXPECT_EQ(ev.errors[0], "No answer from the station");
    EXPECT_FALSE(player->on_air());
    EXPECT_TRUE(player->is_playing());  // it keeps trying
    EXPECT_EQ(ev.ends, 0);
}

}  // namespace
}  // namespace pitlane::radio
