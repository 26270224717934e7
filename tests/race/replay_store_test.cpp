// The kept races of a data folder: what stays after many races, and what a damaged file gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/core/log.h"
#include "race/replay_file.h"
#include "race/replay_store.h"

using namespace pitlane;
using namespace pitlane::race;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path dir = fs::temp_directory_path() /
                   ("pitlane-replays-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() { fs::remove_all(dir); }
};

Replay race_of(int level, double finish_s, int frames = 30) {
    Replay r;
    r.level = level;
    r.car.template_name = "Pica";
    r.finish_s = finish_s;
    r.place = 1;
    r.frames.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        ReplayFrame& f = r.frames[static_cast<size_t>(i)];
        f.race_s = static_cast<float>(i) / 60.0f;
        f.steps = {{1, 0, 0.25f * static_cast<float>(i % 3), 0}};
        f.cars[0].position = {0, 0, static_cast<float>(i)};
    }
    r.frames[0].texts = {{ReplayText::Clock, "00:59"}};
    r.finish_frame = frames - 1;
    r.splits_s = {0.2, 0.4};
    return r;
}

// Captured lines that hold `part`.
std::vector<std::string> lines_with(std::string_view part) {
    std::vector<std::string> out;
    for (const LogLine& l : Log::get().captured()) {
        if (l.text.find(part) != std::string::npos) out.push_back(l.text);
    }
    return out;
}

size_t files_in(const fs::path& dir) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

}  // namespace

TEST(ReplayStore, KeepsTheFastestAndTheLastFivePerLevelAndNothingHalfWritten) {
    TempFolder t;
    const ReplayStore store(t.dir);
    std::string why;
    // The second race is the fastest; nine more slower ones follow, and one of another level.
    const double times[] = {50, 41.5, 55, 52, 60, 58, 57, 56, 54, 53};
    for (double s : times) ASSERT_TRUE(store.save(race_of(0, s), why)) << why;
    ASSERT_TRUE(store.save(race_of(3, 70), why)) << why;

    const std::vector<KeptReplay> kept = store.list(0, false);
    ASSERT_EQ(kept.size(), static_cast<size_t>(ReplayStore::kKeptPerLevel) + 1);
    EXPECT_EQ(kept.front().number, 1);  // the fastest stays however old it is
    for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].number, static_cast<int>(4 + i));
    const auto best = store.best(0);
    ASSERT_TRUE(best);
    EXPECT_DOUBLE_EQ(best->header.finish_s, 41.5);
    EXPECT_EQ(store.list(3, false).size(), 1u);
    // The writes went through a temporary file; none is left over.
    EXPECT_EQ(files_in(store.folder()), kept.size() + 1);

    // A whole file reads back as it was written, frame for frame.
    const auto back = read_replay(best->file, why);
    ASSERT_TRUE(back) << why;
    const Replay want = race_of(0, 41.5);
    ASSERT_EQ(back->frames.size(), want.frames.size());
    EXPECT_EQ(back->frames[7].steps, want.frames[7].steps);
    EXPECT_EQ(back->frames[7].cars[0].position, want.frames[7].cars[0].position);
    EXPECT_EQ(back->frames[0].texts, want.frames[0].texts);
    EXPECT_EQ(back->splits_s, want.splits_s);
}

TEST(ReplayStore, ADamagedShortOrForeignFileIsRefusedWithOneLineAndLeftInPlace) {
    const std::vector<uint8_t> good = encode_replay(race_of(0, 40));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<uint8_t> foreign = good;
    foreign[12] = static_cast<uint8_t>(kReplayPhysicsVersion + 1);  // the physics version
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    const std::vector<Case> cases = {
        {"not a replay", {'h', 'e', 'l', 'l', 'o'}, "not a replay"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
         "checksum"},
        {"one byte changed", flipped, "checksum"},
        {"another physics version", foreign, "physics version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const ReplayStore store(t.dir);
        fs::create_directories(store.folder());
        const fs::path bad = store.folder() / "level0-000000.pitreplay";
        {
            std::ofstream out(bad, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        ScopedLogCapture log;
        EXPECT_FALSE(store.best(0));
        const auto lines = lines_with("Replay " + bad.string() + " refused: ");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        // A new race is numbered past it and the refused file is never pruned away.
        std::string why;
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(store.save(race_of(0, 45 + i), why)) << why;
        ASSERT_TRUE(fs::exists(bad));
        std::ifstream in(bad, std::ios::binary);
        const std::vector<uint8_t> now((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(now, c.bytes);
        EXPECT_DOUBLE_EQ(store.best(0)->header.finish_s, 45);
    }
}

TEST(ReplayFile, SplitTimesReadAsAheadOrBehind) {
    const std::pair<double, const char*> cases[] = {
        {-0.42, "-0.42"}, {1.1, "+1.10"}, {0, "+0.00"}, {-0.004, "+0.00"}, {-12.345, "-12.35"}};
    for (const auto& [delta, text] : cases) EXPECT_EQ(split_text(delta), text) << delta;
}
