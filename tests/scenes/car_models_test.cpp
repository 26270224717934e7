// Every catalogue car wears its own model: a packaged body where its row names one (and the art
// pack is installed) or the body made by code, four turned tyres, the ten rim models on every
// wheel, real spoiler and neon parts, and paint on the body alone. The credits name every file
// the art pack decoded, and without the pack the game builds its own shapes and says so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "garage/car_spoiler.h"
#include "garage/color_loader.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "platform/art/art_pack.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/render/render.h"
#include "scenes/content/art_credits.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_items.h"
#include "scenes/content/car_looks.h"
#include "scenes/content/car_models.h"

namespace pitlane::scenes {
using pitlane::garage::Car_Spoiler;
using pitlane::garage::ColorLoader;
using pitlane::garage::Neons_Tuning;
using pitlane::garage::T_Rings;

namespace {

struct Garage {
    ScopedLogCapture log;
    Engine engine;
    Garage() {
        register_car_looks(engine);
        register_car_items(engine);
        register_car_templates(engine);
    }
    SceneObject* car(size_t i) {
        return engine.instantiate(car_catalogue()[i].car.template_name,
                                  {12.0f * static_cast<float>(i), 0, 0});
    }
};

MeshRenderer* renderer(SceneObject* root, const char* path) {
    Transform* t = root->transform().find(path);
    return t ? t->object().get<MeshRenderer>() : nullptr;
}

// Restores the art pack's root however a test ends.
struct DataRoot {
    std::string before = art::data_root();
    explicit DataRoot(std::string root) { art::set_data_root(std::move(root)); }
    ~DataRoot() { art::set_data_root(before); }
};

}  // namespace

TEST(CarModels, EveryCarHasItsOwnRowAndShape) {
    std::set<std::string> packaged, shapes;
    for (const CarRow& row : car_catalogue()) {
        SCOPED_TRACE(row.car.template_name);
        const CarModelRow* m = car_model(row.car.template_name);
        ASSERT_NE(m, nullptr) << "no model row";
        if (m->packaged) {
            EXPECT_TRUE(packaged.insert(m->packaged->model).second)
                << "two cars share a packaged body";
        } else {
            ASSERT_GE(m->body.size(), 2u);
            ASSERT_GE(m->glasshouse.size(), 2u);
            // A silhouette is its profile: no two code-made cars may share one.
            std::ostringstream key;
            for (const auto& p : m->body)
                key << p.along << ',' << p.height << ',' << p.width << ';';
            for (const auto& p : m->glasshouse)
                key << p.along << ',' << p.height << ',' << p.width << ';';
            EXPECT_TRUE(shapes.insert(key.str()).second) << "same silhouette as another car";
            for (size_t k = 1; k < m->body.size(); ++k)
                EXPECT_GT(m->body[k].along, m->body[k - 1].along);
        }
    }
}

// The test that names any car, rim, spoiler or neon that fell back to a stand-in.
TEST(CarModels, EveryCarRimSpoilerAndNeonLoadsItsModel) {
    Garage g;
    std::vector<std::string> fell_back;
    for (size_t i = 0; i < car_catalogue().size(); ++i) {
        const std::string name = car_catalogue()[i].car.template_name;
        SceneObject* car = g.car(i);
        MeshRenderer* shell = renderer(car, "Body/Shell");
        ASSERT_NE(shell, nullptr) << name;
        const CarModelRow* row = car_model(name);
        const bool want_packaged = row && row->packaged && art::available();
        const bool is_packaged = shell->mesh->name() == row->packaged_model_name();
        if (shell->mesh->kind() != PrimitiveKind::Custom || shell->mesh->triangle_count() < 100 ||
            (want_packaged && !is_packaged)) {
            fell_back.push_back(name + " body");
        }
        for (const char* wheel :
             {"Wheel_FL_Model", "Wheel_FR_Model", "Wheel_RL_Model", "Wheel_RR_Model"}) {
            MeshRenderer* tyre = renderer(car, (std::string(wheel) + "/Tyre").c_str());
            if (!tyre || tyre->mesh->kind() != PrimitiveKind::Custom)
                fell_back.push_back(name + " tyre");
        }
        const auto* rims = car->get<T_Rings>();
        ASSERT_NE(rims, nullptr);
        for (int r = 0; r < T_Rings::kRims; ++r) {
            const auto& groups = rims->Wheel_[static_cast<size_t>(r)];
            if (groups.size() != 4) fell_back.push_back(name + " rim " + std::to_string(r));
            for (const auto& grp : groups) {
                auto* m = grp ? grp->get_in_children<MeshRenderer>(true) : nullptr;
                if (!m || m->mesh->triangle_count() < 40)
                    fell_back.push_back(name + " rim " + std::to_string(r));
            }
        }
        const auto* spoilers = car->get<Car_Spoiler>();
        ASSERT_NE(spoilers, nullptr);
        for (size_t s = 1; s < spoilers->Spoilers.size(); ++s) {
            if (!spoilers->Spoilers[s] ||
                !spoilers->Spoilers[s]->get_in_children<MeshRenderer>(true)) {
                fell_back.push_back(name + " spoiler " + std::to_string(s));
            }
        }
        const auto* neons = car->get<Neons_Tuning>();
        ASSERT_NE(neons, nullptr);
        for (size_t n = 1; n < neons->Neons.size(); ++n) {
            if (!neons->Neons[n] || !neons->Neons[n]->get_in_children<MeshRenderer>(true)) {
                fell_back.push_back(name + " neon " + std::to_string(n));
            }
        }
    }
    std::string names;
    for (const auto& f : fell_back) names += f + "; ";
    EXPECT_TRUE(fell_back.empty()) << "fell back: " << names;
}

// Paint is the body's: a new colour changes the shell (and its roof) and nothing of the glass,
// lamps, tyres or rims.
TEST(CarModels, PaintRecoloursTheBodyOnly) {
    Garage g;
    for (size_t i : {size_t{0}, size_t{3}}) {  // one packaged (where installed), one made by code
        SCOPED_TRACE(car_catalogue()[i].car.template_name);
        SceneObject* car = g.car(i);
        g.engine.frame(1.0 / 60);
        auto* loader = car->get<ColorLoader>();
        ASSERT_NE(loader, nullptr);
        ASSERT_TRUE(loader->material);
        std::vector<std::pair<MeshRenderer*, Color>> others;
        for (MeshRenderer* r : car->get_all_in_children<MeshRenderer>(true)) {
            if (r->shared_material() && r->shared_material() != loader->material) {
                others.emplace_back(r, r->shared_material()->color());
            }
        }
        ASSERT_FALSE(others.empty());
        const Color pink{1, 0.2f, 0.8f, 1};
        loader->material->set_color(pink);
        EXPECT_EQ(renderer(car, "Body/Shell")->shared_material()->color(), pink);
        for (const auto& [r, before] : others) {
            SCOPED_TRACE(r->object().name());
            EXPECT_EQ(r->shared_material()->color(), before);
        }
    }
}

// Every file the art pack decoded has a row in the credits, and the credits file that ships
// with the game lists every row.
TEST(ArtCredits, CoverEverythingLoaded) {
    {
        Garage g;
        for (size_t i = 0; i < car_catalogue().size(); ++i) g.car(i);
    }
    for (const std::string& file : art::loaded_files()) {
        EXPECT_NE(art_credit(file), nullptr) << file << " is loaded but not credited";
    }
    std::ifstream in(std::filesystem::path(PITLANE_SOURCE_ROOT) / "CREDITS.txt");
    ASSERT_TRUE(in) << "CREDITS.txt ships with the game";
    std::stringstream text;
    text << in.rdbuf();
    for (const ArtCredit& c : art_credits()) {
        EXPECT_NE(
            text.str().find(c.file + " | " + c.package + " | " + c.author + " | " + c.licence),
            std::string::npos)
            << c.file << " is missing from CREDITS.txt";
    }
}

// Without the data the cars are still whole (the packaged ones as the kit of boxes) and one
// line says why.
TEST(ArtPack, MissingDataFallsBackWithOneLine) {
    const auto empty = std::filesystem::temp_directory_path() / "pitlane-no-art";
    std::filesystem::create_directories(empty);
    DataRoot root(empty.string());
    Garage g;
    for (size_t i = 0; i < car_catalogue().size(); ++i) {
        SceneObject* car = g.car(i);
        MeshRenderer* shell = renderer(car, "Body/Shell");
        ASSERT_NE(shell, nullptr);
        ASSERT_TRUE(shell->mesh);
        const CarModelRow* row = car_model(car_catalogue()[i].car.template_name);
        if (row->packaged) EXPECT_EQ(shell->mesh->kind(), PrimitiveKind::Box);
    }
    EXPECT_EQ(Log::get().count(art::missing_line(empty.string())), 1);
    EXPECT_FALSE(art::available());
    EXPECT_EQ(art::texture("textures/detail.jpg"), nullptr);
    EXPECT_TRUE(art::loaded_files().empty());
}

}  // namespace pitlane::scenes
