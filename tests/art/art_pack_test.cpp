// The art pack decodes each file once per process and answers a missing file or a missing
// pack with a null and one line, never a crash. The cases that read real files need the
// trigger-rally-data package and are skipped without it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/art/art_pack.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"

namespace pitlane::art {

namespace {

struct DataRoot {
    std::string before = art::data_root();
    explicit DataRoot(std::string root) { art::set_data_root(std::move(root)); }
    ~DataRoot() { art::set_data_root(before); }
};

}  // namespace

TEST(ArtPack, DecodesEachFileOnceAndSharesIt) {
    if (!art::available()) GTEST_SKIP() << "trigger-rally-data is not installed";
    const auto a = art::texture("textures/detail.jpg");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(art::texture("textures/detail.jpg"), a);
    EXPECT_EQ(a->width, 512);
    EXPECT_EQ(static_cast<int>(a->pixels().size()), a->width * a->height * a->channels());

    const auto body = art::model("vehicles/evo_wrc/evo_wrc.obj");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(art::model("vehicles/evo_wrc/evo_wrc.obj"), body);
    // A rally car in metres: about 1.7 wide, 1.1 tall and 3.8 long, y up and z forward.
    const Vec3 size = body->bounds_max() - body->bounds_min();
    EXPECT_NEAR(size.x, 1.7f, 0.2f);
    EXPECT_NEAR(size.y, 1.1f, 0.2f);
    EXPECT_NEAR(size.z, 3.75f, 0.3f);
    EXPECT_EQ(body->uvs().size(), body->positions().size());

    const auto engine = art::sound("sounds/engine.wav");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->sample_rate, 44100);
    EXPECT_GT(engine->length, 1.0f);
    int seen = 0;
    for (const std::string& f : art::loaded_files()) seen += f == "textures/detail.jpg";
    EXPECT_EQ(seen, 1) << "decoded once, recorded once";
}

TEST(ArtPack, AMissingFileIsNullWithOneLine) {
    if (!art::available()) GTEST_SKIP() << "trigger-rally-data is not installed";
    ScopedLogCapture log;
    EXPECT_EQ(art::texture("textures/no-such-picture.png"), nullptr);
    EXPECT_EQ(art::texture("textures/no-such-picture.png"), nullptr);
    EXPECT_EQ(art::model("vehicles/none.obj"), nullptr);
    int lines = 0;
    for (const LogLine& l : Log::get().captured())
        lines += l.text.find("no-such-picture") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(ArtPack, WithoutThePackEverythingIsNullAndSaidOnce) {
    const auto empty = std::filesystem::temp_directory_path() / "pitlane-art-test-empty";
    std::filesystem::create_directories(empty);
    ScopedLogCapture log;
    DataRoot root(empty.string());
    EXPECT_FALSE(art::available());
    EXPECT_EQ(art::texture("textures/detail.jpg"), nullptr);
    EXPECT_EQ(art::model("vehicles/evo_wrc/evo_wrc.obj"), nullptr);
    EXPECT_EQ(art::sound("sounds/engine.wav"), nullptr);
    EXPECT_EQ(Log::get().count(art::missing_line(empty.string())), 1);
    EXPECT_EQ(Log::get().captured().size(), 1u);
}

}  // namespace pitlane::art
