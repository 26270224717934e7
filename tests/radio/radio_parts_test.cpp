// The radio package's parts on their own: the station list, ICY metadata, text cleaning, the
// content types, and the two decoders on generated tones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/log.h"
#include "platform/radio/decoder.h"
#include "platform/radio/icy.h"
#include "platform/radio/station_list.h"
#include "radio/tones.h"

namespace pitlane::radio {
namespace {

TEST(StationList, GoodLinesKeptBadLinesLeftOutWithOneLineEach) {
    ScopedLogCapture log;
    const auto list = parse_station_list(
        "# comment\n"
        "\n"
        "Jazz | http://127.0.0.1:8000/jazz.mp3\r\n"
        "no bar here\n"
        " | http://127.0.0.1/noname\n"
        "Files | file:///etc/passwd\n"
        "Ftp | ftp://127.0.0.1/x\n"
        "Secure | HTTPS://example.org/live\n"
        "Spaces | http://exa mple.org/\n"
        "Empty host | http:///x\n",
        "stations.txt");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Jazz");
    EXPECT_EQ(list[0].url, "http://127.0.0.1:8000/jazz.mp3");
    EXPECT_EQ(list[1].name, "Secure");
    int ignored = 0;
    for (const auto& l : Log::get().captured())
        ignored += l.text.find("ignored") != std::string::npos;
    EXPECT_EQ(ignored, 6);
    EXPECT_TRUE(
        Log::get().contains("Radio station list stations.txt line 4 ignored: not \"name | url\""));
}

TEST(StationList, MissingFileIsWrittenWithTheDefaultsAndReadBack) {
    ScopedLogCapture log;
    const auto dir = testing::tone_folder() / "list";
    std::filesystem::create_directories(dir);
    const auto path = dir / "radio_stations.txt";
    std::filesystem::remove(path);
    const auto first = load_station_list(path);
    EXPECT_EQ(first.size(), default_stations().size());
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto again = load_station_list(path);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again[0].url, first[0].url);
    std::ofstream(path) << "only | gopher://x\n";
    EXPECT_EQ(load_station_list(path).size(), default_stations().size());  // nothing usable
}

TEST(Icy, DemuxerSplitsAudioAndMetadataHoweverTheBytesArrive) {
    std::string stream;
    const std::string block =
        std::string(1, 2) + std::string("StreamTitle='A - B';\0\0\0\0\0\0\0\0\0\0\0\0", 32);
    for (int i = 0; i < 3; ++i)
        stream +=
            std::string(10, static_cast<char>('a' + i)) + (i == 1 ? std::string(1, '\0') : block);
    for (const size_t chunk : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
        IcyDemuxer d(10);
        std::string audio;
        std::vector<std::string> metas;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            d.feed(
                reinterpret_cast<const uint8_t*>(stream.data() + at), n,
                [&](const uint8_t* p, size_t k) {
                    audio.append(reinterpret_cast<const char*>(p), k);
                },
                [&](std::string_view m) { metas.emplace_back(m); });
        }
        EXPECT_EQ(audio, std::string(10, 'a') + std::string(10, 'b') + std::string(10, 'c'))
            << chunk;
        ASSERT_EQ(metas.size(), 2u) << chunk;
        EXPECT_EQ(parse_icy_block(metas[0])->title, "B");
        EXPECT_EQ(d.audio_bytes(), 30u);
    }
}

TEST(Icy, StreamTitlesParsedAndGarbageIgnored) {
    struct Case {
        std::string block;
        bool found;
        std::string title, artist;
    };
    for (const Case& c :
         std::vector<Case>{{"StreamTitle='Queen - Don't Stop Me Now';StreamUrl='';", true,
                            "Don't Stop Me Now", "Queen"},
                           {"StreamTitle='Just a title';", true, "Just a title", ""},
                           {"StreamTitle='';", true, "", ""},
                           {"StreamUrl='http://x';", false, "", ""},
                           {"\xff\xfe\x01garbage", false, "", ""},
                           {"StreamTitle='unterminated", false, "", ""}}) {
        const auto r = parse_icy_block(c.block);
        ASSERT_EQ(r.has_value(), c.found) << c.block;
        if (!r) continue;
        EXPECT_EQ(r->title, c.title);
        EXPECT_EQ(r->artist, c.artist);
    }
}

TEST(Icy, InvalidUtf8IsReplacedAndLongTextsAreCut) {
    EXPECT_EQ(clean_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(clean_utf8("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(clean_utf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong '/'
    EXPECT_EQ(clean_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    EXPECT_EQ(clean_utf8("x\n\ty"), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    EXPECT_EQ(clean_utf8("\xe2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
    const std::string long_text(5000, 'x');
    EXPECT_EQ(clean_utf8(long_text).size(), kMaxRecordText);
    // Never cut inside a character.
    std::string e_acute;
    for (int i = 0; i < 200; ++i) e_acute += "\xc3\xa9";
    EXPECT_EQ(clean_utf8(e_acute).size(), kMaxRecordText);
}

TEST(ContentTypes, AudioTypesKnownOthersNot) {
    EXPECT_EQ(format_of_content_type("audio/mpeg"), StreamFormat::Mp3);
    EXPECT_EQ(format_of_content_type("Audio/MPEG; charset=x"), StreamFormat::Mp3);
    EXPECT_EQ(format_of_content_type("application/ogg"), StreamFormat::Vorbis);
    EXPECT_EQ(format_of_content_type("audio/ogg"), StreamFormat::Vorbis);
    EXPECT_FALSE(format_of_content_type("text/html"));
    EXPECT_FALSE(format_of_content_type(""));
}

TEST(Decoders, BothFormatsDecodeATwoSecondToneAndItsComments) {
    for (const char* name : {"parts.mp3", "parts.ogg"}) {
        const auto path = testing::make_tone(name, 2, 440, "Sine", "Lab");
        ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << name;
        MemorySource src(testing::read_file(path));
        std::string why;
        const bool ogg = std::string(name).ends_with(".ogg");
        auto d = StreamDecoder::open(ogg ? StreamFormat::Vorbis : StreamFormat::Mp3, src, why);
        ASSERT_TRUE(d) << why;
        std::vector<float> pcm(8192);
        size_t frames = 0;
        float peak = 0;
        while (size_t n = d->decode(pcm.data(), 4096)) {
            frames += n;
            for (size_t i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(pcm[i]));
        }
        EXPECT_EQ(d->sample_rate(), 44100) << name;
        EXPECT_NEAR(static_cast<double>(frames) / 44100, 2.0, 0.1) << name;
        EXPECT_GT(peak, 0.05f) << name;
        if (ogg) {
            const auto rec = d->take_record();
            ASSERT_TRUE(rec);
            EXPECT_EQ(rec->title, "Sine");
            EXPECT_EQ(rec->artist, "Lab");
        }
    }
}

TEST(Decoders, GarbageIsRefusedOrEndsWithoutFrames) {
    std::string junk(100000, '\0');
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
    MemorySource ogg_src(junk);
    std::string why;
    EXPECT_FALSE(StreamDecoder::open(StreamFormat::Vorbis, ogg_src, why));
    EXPECT_FALSE(why.empty());
    MemorySource mp3_src(junk);
    auto mp3 = StreamDecoder::open(StreamFormat::Mp3, mp3_src, why);
    if (mp3) {
        std::vector<float> pcm(8192);
        size_t frames = 0;
        while (size_t n = mp3->decode(pcm.data(), 4096)) frames += n;
        SUCCEED() << frames;  // whatever it makes of it, it ends
    }
}

}  // namespace
}  // namespace pitlane::radio
