// pitlane bench radio [FILE]: the radio's decoding speed and what streaming costs the frame.
// Decodes FILE (an MP3 or Ogg Vorbis stream; without one, a tone in each format made with
// ffmpeg) at full speed, then streams it from a server on the loopback to a radio in an
// otherwise empty scene for a few seconds of real frames and times those frames.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/commands.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/radio/decoder.h"
#include "platform/radio/stream_player.h"
#include "tools/loop_server.h"

namespace pitlane::app {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Figures {
    double decode_x = 0;  // seconds of audio per second of decoding
    double frame_us = 0;  // mean frame while streaming
    double audio_s = 0;
    int frames = 0;
    double heard_s = 0;
};

bool measure(const fs::path& file, Figures& f) {
    const bool ogg = file.extension() == ".ogg" || file.extension() == ".oga";
    const std::string bytes = read_all(file);
    // Decoding at full speed, a few rounds so that short files still time well.
    size_t frames = 0;
    int rate = 0;
    const auto t0 = Clock::now();
    int rounds = 0;
    do {
        radio::MemorySource src(bytes);
        std::string why;
        auto d = radio::StreamDecoder::open(
            ogg ? radio::StreamFormat::Vorbis : radio::StreamFormat::Mp3, src, why);
        if (!d) {
            std::fprintf(stderr, "radio: %s: %s\n", file.string().c_str(), why.c_str());
            return false;
        }
        std::vector<float> pcm(4096 * 2);
        while (size_t n = d->decode(pcm.data(), 4096)) frames += n;
        rate = d->sample_rate();
        ++rounds;
    } while (std::chrono::duration<double>(Clock::now() - t0).count() < 0.5 && rounds < 1000);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (rate <= 0 || frames == 0) {
        std::fprintf(stderr, "radio: %s holds no audio\n", file.string().c_str());
        return false;
    }
    f.audio_s = static_cast<double>(frames) / rate / rounds;
    f.decode_x = static_cast<double>(frames) / rate / wall;

    // Streaming: real frames at 60 per second for four seconds, after a second to fill up.
    LoopServer server(bytes, ogg ? "application/ogg" : "audio/mpeg");
    Engine engine;
    auto player = std::make_shared<radio::StreamRadioPlayer>(
        std::vector<radio::RadioStation>{{"Bench", server.url()}});
    engine.create_object("Radio")->add_configured<radio::SimpleRadio>([&](radio::SimpleRadio& r) {
        r.player = player;
        r.play_on_start = true;
    });
    double spent = 0;
    auto last = Clock::now();
    for (int i = 0; i < 300; ++i) {
        const auto start = Clock::now();
        engine.frame(std::chrono::duration<double>(start - last).count());
        last = start;
        const auto end = Clock::now();
        if (i >= 60) {
            spent += std::chrono::duration<double, std::micro>(end - start).count();
            ++f.frames;
        }
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    f.heard_s = player->station_play_time();
    f.frame_us = spent / f.frames;
    player->stop();
    return true;
}

int bench_radio(const std::vector<std::string>& args) {
    Log::get().set_console(false);
    std::vector<fs::path> files;
    fs::path made;
    if (!args.empty()) {
        files.push_back(args[0]);
    } else {
        char tmpl[] = "/tmp/pitlane-bench-radio-XXXXXX";
        made = ::mkdtemp(tmpl);
        for (const char* name : {"tone.mp3", "tone.ogg"}) {
            const fs::path p = made / name;
            const std::string cmd =
                std::string(
                    "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:"
                    "sample_rate=44100:duration=30 -ac 2 ") +
                (p.extension() == ".ogg" ? "-c:a libvorbis -q:a 4 "
                                         : "-c:a libmp3lame -b:a 128k ") +
                "'" + p.string() + "'";
            if (std::system(cmd.c_str()) != 0) {
                std::fprintf(stderr,
                             "radio: ffmpeg could not make a tone; give a file: pitlane "
                             "bench radio FILE\n");
                return 2;
            }
            files.push_back(p);
        }
    }
    double worst_x = 0, worst_us = 0;
    bool first = true;
    for (const fs::path& file : files) {
        Figures f;
        if (!measure(file, f)) return 1;
        std::printf(
            "radio %s: %.0f x real time decode (%.1f s of audio), frame cost: %.1f us over "
            "%d frames while %.1f s were heard\n",
            file.filename().string().c_str(), f.decode_x, f.audio_s, f.frame_us, f.frames,
            f.heard_s);
        worst_x = first ? f.decode_x : std::min(worst_x, f.decode_x);
        worst_us = std::max(worst_us, f.frame_us);
        first = false;
    }
    std::printf("radio: %.0f x real time decode, frame cost: %.1f us while streaming\n", worst_x,
                worst_us);
    if (!made.empty()) {
        std::error_code ec;
        fs::remove_all(made, ec);
    }
    return 0;
}

}  // namespace

PITLANE_COMMAND("bench radio",
                "decode a stream file at full speed, then stream it on the loopback: decode speed "
                "and frame cost ([FILE], default a tone in MP3 and Ogg)",
                bench_radio);

}  // namespace pitlane::app
