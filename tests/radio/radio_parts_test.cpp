// The radio package's parts on their own: the station list, ICY metadata, text cleaning, the
// content types, and the two decoders on generated tones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
    // The Jazz line ends in \r\n, so its address matches only if the carriage return is trimmed;
    // HTTPS in capitals passes as a scheme.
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
    // A file left by an earlier run would be read instead of written afresh.
    std::filesystem::remove(path);
    const auto first = load_station_list(path);
    EXPECT_EQ(first.size(), default_stations().size());
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto again = load_station_list(path);
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(again[0].url, first[0].url);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next load. That load finds the file but no station in it, and falls back to the
    // defaults.
    std::ofstream(path) << "only | gopher://x\n";
    EXPECT_EQ(load_station_list(path).size(), default_stations().size());  // nothing usable
}

TEST(Icy, DemuxerSplitsAudioAndMetadataHoweverTheBytesArrive) {
    std::string stream;
    // The length byte counts units of 16, so 2 announces 32 bytes: 20 of text and 12 of zero
    // padding. The explicit 32 keeps the zeros, at which a plain C string would end.
    const std::string block =
        std::string(1, 2) + std::string("StreamTitle='A - B';\0\0\0\0\0\0\0\0\0\0\0\0", 32);
    // Three intervals of 10 audio bytes: the first and last are followed by the 33-byte block, the
    // middle one by a lone zero length byte, which means no metadata. That makes 97 bytes.
    for (int i = 0; i < 3; ++i)
        stream +=
            std::string(10, static_cast<char>('a' + i)) + (i == 1 ? std::string(1, '\0') : block);
    // Small chunks break inside the audio and inside a metadata block, so the demuxer must keep
    // its place between calls; the last size hands over the whole stream at once.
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
        // The pieces are joined before comparing, since their sizes depend on the chunk. A
        // metadata byte taken for audio, or the reverse, would show here.
        EXPECT_EQ(audio, std::string(10, 'a') + std::string(10, 'b') + std::string(10, 'c'))
            << chunk;
        // Two, not three: the zero length byte causes no metadata callback.
        ASSERT_EQ(metas.size(), 2u) << chunk;
        EXPECT_EQ(parse_icy_block(metas[0])->title, "B");
        EXPECT_EQ(d.audio_bytes(), 30u);
    }
}

// The text splits at " - " into artist and title; without it the whole text is the title. An empty
// title is still a result, while a block without StreamTitle, or with a quote that never closes,
// gives none. The apostrophe in "Don't" shows that a quote alone does not end the value.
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

// Each rejected byte becomes one U+FFFD (EF BF BD), so a bad sequence of two bytes gives two marks
// and one of three gives three.
TEST(Icy, InvalidUtf8IsReplacedAndLongTextsAreCut) {
    EXPECT_EQ(clean_utf8("caf\xc3\xa9"), "caf\xc3\xa9");
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ(clean_utf8("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(clean_utf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong '/'
    EXPECT_EQ(clean_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    // Line feed and tab are valid UTF-8 but are replaced as well, one mark each.
    EXPECT_EQ(clean_utf8("x\n\ty"), "x\xEF\xBF\xBD\xEF\xBF\xBDy");
    EXPECT_EQ(clean_utf8("\xe2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
    const std::string long_text(5000, 'x');
    EXPECT_EQ(clean_utf8(long_text).size(), kMaxRecordText);
    // Never cut inside a character.
    std::string e_acute;
    for (int i = 0; i < 200; ++i) e_acute += "\xc3\xa9";
    // 200 characters of two bytes make 400. Equality needs an even limit of at most 400: with an
    // odd one, a cut between characters would come out a byte short.
    EXPECT_EQ(clean_utf8(e_acute).size(), kMaxRecordText);
}

TEST(ContentTypes, AudioTypesKnownOthersNot) {
    EXPECT_EQ(format_of_content_type("audio/mpeg"), StreamFormat::Mp3);
    // Matching ignores case and whatever follows the semicolon.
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
        // Room for 4096 stereo frames: decode() takes and returns counts of frames, and each frame
        // fills two floats.
        std::vector<float> pcm(8192);
        size_t frames = 0;
        float peak = 0;
        while (size_t n = d->decode(pcm.data(), 4096)) {
            frames += n;
            for (size_t i = 0; i < n * 2; ++i) peak = std::max(peak, std::abs(pcm[i]));
        }
        EXPECT_EQ(d->sample_rate(), 44100) << name;
        // Two seconds at 44100 Hz are 88200 frames. The margin allows 4410 either way, as MP3
        // encoding pads the sound.
        EXPECT_NEAR(static_cast<double>(frames) / 44100, 2.0, 0.1) << name;
        // Rules out a decoder that returns the right number of silent frames.
        EXPECT_GT(peak, 0.05f) << name;
        // Title and artist are asked of the Vorbis decoder alone, though both files are made with
        // them.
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
    // A fixed pattern: 7919 % 251 is 138, so it runs 0, 138, 25 and so on, and repeats every 251
    // bytes.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 251);
    MemorySource ogg_src(junk);
    std::string why;
    // Vorbis needs its header packets before any sound, so junk is refused at open, with a reason.
    EXPECT_FALSE(StreamDecoder::open(StreamFormat::Vorbis, ogg_src, why));
    EXPECT_FALSE(why.empty());
    MemorySource mp3_src(junk);
    auto mp3 = StreamDecoder::open(StreamFormat::Mp3, mp3_src, why);
    // The MP3 decoder may refuse the junk or accept it, and both pass. What matters is that
    // decoding comes to a 0 instead of looping for ever.
    if (mp3) {
        std::vector<float> pcm(8192);
        size_t frames = 0;
        while (size_t n = mp3->decode(pcm.data(), 4096)) frames += n;
        SUCCEED() << frames;  // whatever it makes of it, it ends
    }
}

// What a decoder says of damaged bytes goes to the player's error line, never to the terminal:
// a table of broken streams, each decoded to its end with the process's stderr caught.
TEST(Decoders, DamagedStreamsNeverWriteToStderr) {
    const std::string mp3 = testing::read_file(testing::make_tone("damaged.mp3", 2, 440));
    const std::string ogg = testing::read_file(testing::make_tone("damaged.ogg", 2, 440));
    ASSERT_FALSE(mp3.empty() || ogg.empty()) << "ffmpeg could not make the tones";
    // XOR with 0x5a changes a byte whatever its value, so every chosen position is really damaged.
    // The string is taken by value, which leaves the good stream intact for the other rows.
    const auto flipped = [](std::string s, size_t every, size_t from = 0) {
        for (size_t i = from; i < s.size(); i += every) s[i] = static_cast<char>(s[i] ^ 0x5a);
        return s;
    };
    // Seeded, so a row has the same bytes on every run and a failure can be repeated. The unsigned
    // product wraps by definition; bits 16 to 23 are used because the lowest bits of such a
    // generator repeat quickly.
    const auto noise = [](size_t n, unsigned seed) {
        std::string s(n, '\0');
        for (char& c : s) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 16);
        }
        return s;
    };
    const auto repeated = [](const std::string& unit, size_t times) {
        std::string s;
        for (size_t i = 0; i < times; ++i) s += unit;
        return s;
    };
    // Pieces of the stream in the wrong order, cut mid-frame.
    std::string spliced;
    // Starts are taken modulo size - 997, so a piece of 997 bytes always fits, provided the file
    // is longer than that. Forty pieces make 39880 bytes.
    for (size_t i = 0; i < 40; ++i) spliced += mp3.substr((i * 7919) % (mp3.size() - 997), 997);
    struct Case {
        const char* name;
        StreamFormat format;
        std::string bytes;
    };
    // Literals built with a count keep their zero bytes. An ID3v2 size holds 7 bits per byte, so
    // 7f 7f 7f 7f claims 268435455 bytes, far more than follow. Flipping from 6000 on leaves the
    // start of the ogg whole, so the damage can reach the decoding and not just open().
    const Case cases[] = {
        {"mp3, a byte in 97 flipped", StreamFormat::Mp3, flipped(mp3, 97)},
        {"mp3, every frame header hit", StreamFormat::Mp3, flipped(mp3, 417, 0)},
        {"mp3 cut short, then noise", StreamFormat::Mp3,
         mp3.substr(0, mp3.size() / 3) + noise(20000, 1)},
        {"mp3 spliced", StreamFormat::Mp3, spliced},
        {"ID3v2 tag with a wrong size", StreamFormat::Mp3,
         std::string("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + noise(3000, 2) + mp3},
        {"ID3v2 tag with broken frames", StreamFormat::Mp3,
         std::string("ID3\x03\x00\x00\x00\x00\x02\x00", 10) + "TIT2\xff\xff\xff\xff\x00\x00" +
             noise(240, 3) + mp3},
        {"sync words and noise", StreamFormat::Mp3,
         repeated(std::string("\xff\xfb\x90\x64", 4) + noise(60, 4), 2000)},
        {"free-format and reserved headers", StreamFormat::Mp3,
         repeated(
             std::string("\xff\xfb\x00\x00\xff\xff\xff\xff\xff\xe2\x0c\x00", 12) + noise(30, 5),
             2000)},
        {"layer I and II headers", StreamFormat::Mp3,
         repeated(std::string("\xff\xfe\x90\x00", 4) + noise(100, 6) +
                      std::string("\xff\xfd\x90\x00", 4) + noise(100, 7),
                  800)},
        {"a broken Xing frame", StreamFormat::Mp3,
         std::string("\xff\xfb\x90\x64", 4) + std::string(32, '\0') + "Xing" +
             std::string("\x00\x00\x00\x0f\x7f\xff\xff\xff\x7f\xff\xff\xff", 12) + noise(2000, 8) +
             mp3},
        {"a web page", StreamFormat::Mp3,
         repeated("<html><body>" + std::string(200, 'x') + "</body></html>\n", 200)},
        {"mp3 noise", StreamFormat::Mp3, noise(100000, 9)},
        {"ogg, a byte in 97 flipped after its headers", StreamFormat::Vorbis,
         flipped(ogg, 97, 6000)},
        {"ogg cut short, then noise", StreamFormat::Vorbis,
         ogg.substr(0, ogg.size() / 2) + noise(20000, 10)},
        {"ogg pages of noise", StreamFormat::Vorbis, repeated("OggS" + noise(300, 11), 300)},
        {"ogg headers, then mp3", StreamFormat::Vorbis, ogg.substr(0, 6000) + mp3},
        {"ogg, its headers hit", StreamFormat::Vorbis, flipped(ogg, 53)},
        {"ogg noise", StreamFormat::Vorbis, noise(100000, 12)},
    };
    std::fflush(stderr);
    // Keeps the real stderr, to be put back after each row.
    const int saved = dup(2);
    ASSERT_GE(saved, 0);
    std::FILE* caught = std::tmpfile();
    ASSERT_TRUE(caught);
    size_t dropped = 0;
    // Empties what earlier tests left behind, so that said holds only lines from these rows.
    take_decoder_messages(dropped);
    std::vector<std::string> said;
    for (const Case& c : cases) {
        // Redirects the descriptor itself, which catches a library's direct writes as well as
        // those through stdio.
        ASSERT_EQ(dup2(fileno(caught), 2), 2);
        MemorySource src(c.bytes);
        std::string why;
        size_t frames = 0;
        // The decoder lives only inside this block, so anything its destructor prints is caught
        // too.
        if (auto d = StreamDecoder::open(c.format, src, why)) {
            std::vector<float> pcm(8192);
            // Bounded, so a decoder that never returns 0 cannot hang the test: it stops after at
            // most 40960000 frames.
            for (int i = 0; i < 10000; ++i) {
                const size_t n = d->decode(pcm.data(), 4096);
                if (n == 0) break;
                frames += n;
            }
        }
        // Must come before descriptor 2 is put back, or text still buffered would go to the real
        // stderr and be missed.
        std::fflush(stderr);
        dup2(saved, 2);
        for (std::string& line : take_decoder_messages(dropped)) said.push_back(std::move(line));
        std::fseek(caught, 0, SEEK_END);
        const long written = std::ftell(caught);
        // Quotes at most 2000 bytes in the failure message; the check itself uses the full length.
        std::string text(static_cast<size_t>(std::min(written, 2000L)), '\0');
        std::rewind(caught);
        if (!text.empty()) std::fread(text.data(), 1, text.size(), caught);
        EXPECT_EQ(written, 0) << c.name << " (" << frames << " frames) wrote: " << text;
        // Descriptor 2 shares this file's offset when redirected, so length and position both
        // return to zero; otherwise the next row's text would start after a gap.
        ASSERT_EQ(ftruncate(fileno(caught), 0), 0);
        std::rewind(caught);
    }
    // What is not the library's still reaches the real stderr, as it was written.
    ASSERT_EQ(dup2(fileno(caught), 2), 2);
    std::fprintf(stderr, "the game's own line\n");
    std::fflush(stderr);
    dup2(saved, 2);
    // The line is 20 bytes long, so 64 leaves room to notice anything added to it.
    std::string own(64, '\0');
    std::rewind(caught);
    own.resize(std::fread(own.data(), 1, own.size(), caught));
    EXPECT_EQ(own, "the game's own line\n");
    std::fclose(caught);
    close(saved);
    // What libmpg123 prints of broken stereo frames, whatever its quiet flag, is kept for the log.
    EXPECT_NE(std::find(said.begin(), said.end(), "Truncating stereo boundary to sideband limit."),
              said.end())
        << said.size() << " lines kept";
}

}  // namespace
}  // namespace pitlane::radio
