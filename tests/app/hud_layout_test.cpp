// The race HUD at every window shape, laid out as the renderer lays it out: no text wraps or
// runs out of its box, no piece covers another or the advert banner in the top right corner,
// and nothing runs off the screen. The canvas is 1080 units tall and as wide as the window's
// shape makes it (1440 at 4:3, 2560 at 21:9).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "minigame/vx_game_manager.h"
#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/overlay.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/text.h"
#include "platform/review/review.h"
#include "race/checkpoint_system.h"
#include "race/race_hud.h"
#include "scenes/scenes.h"
#include "settings/game_language.h"

using namespace pitlane;
using pitlane::minigame::vx_GameManager;

namespace {

struct Piece {
    std::string name;
    Rect rect;
};

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x_max() && b.x < a.x_max() && a.y < b.y_max() && b.y < a.y_max();
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x_max() <= outer.x_max() + 0.5f && inner.y_max() <= outer.y_max() + 0.5f;
}

// The HUD's pieces a player reads or presses, each one rectangle; texts that sit on a panel of
// their own are checked with the panel.
const char* const kPieces[] = {
    "LevelNameGamePlay", "LapCounter", "PauseButton",  "TimeDownMenu", "PositionBack",
    "CarplayerText",     "SpeedBack",  "Left",         "Right",        "Brake",
    "Throttle",          "Count0",     "Count1",       "Count2",       "Count3",
    "PutBackNotice",     "WrongWay",   "WrongWayArrow"};

// The maps' HUD pieces: the pause button, the way back, the clock's panel, the read-outs, the
// controls help, the buttons and the pedals.
const char* const kMapPieces[] = {
    "PauseButton",  "GarageButton", "TimeOfDayPanel", "StatusBack", "ControlsHelp",
    "CameraButton", "PaintButton",  "RadioButton",    "FuelGauge",  "LevelNameGamePlay",
    "Left",         "Right",        "Brake",          "Throttle"};

class RaceHud {
  public:
    RaceHud(int w, int h, const char* scene = "Race",
            std::vector<const char*> names = {std::begin(kPieces), std::end(kPieces)})
        : names_(std::move(names)) {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.prefs().set_int("Level_ID", 0);
        engine.input().set_screen_size(w, h);
        engine.load_scene_now(engine.build_index(scene));
        engine.frame();
    }
    ~RaceHud() { Log::get().set_console(true); }

    Vec2 canvas() { return engine.service<UiService>().canvas_size(); }

    // The pieces shown now, with the banner the ad manager keeps in the top right corner.
    std::vector<Piece> pieces() {
        std::vector<Piece> out;
        for (const char* name : names_) {
            if (SceneObject* o = engine.find(name))
                out.push_back({name, o->get<RectTransform>()->canvas_rect()});
        }
        ad_network::BannerView top(engine.service<ad_network::AdNetwork>(), "top",
                                   ad_network::AdSize::banner(), ad_network::AdPosition::TopRight);
        out.push_back({"AdBanner", top.canvas_rect(canvas())});
        return out;
    }

    // Every shown text laid out in its box as drawn: a wrapped line or a text wider or taller
    // than its box is a fault, as is a box off the screen.
    void expect_texts_fit() {
        const Rect screen{0, 0, canvas().x, canvas().y};
        for (Text* t : engine.find_objects_of_type<Text>()) {
            const std::string plain = t->plain_text();
            if (plain.empty() || t->effective_color().a <= 0) continue;
            const Rect box = t->canvas_rect();
            const gl::TextLayout layout =
                gl::layout_text(fonts, t->font, t->runs(),
                                {.rect = box, .alignment = t->alignment, .wrap = t->wrap});
            std::set<float> baselines;
            for (const gl::PlacedGlyph& g : layout.glyphs) baselines.insert(std::round(g.baseline));
            const std::string what = t->object().name() + " \"" + plain + "\"";
            // One baseline for each line the text holds: more is a wrapped line.
            const size_t lines =
                1 + static_cast<size_t>(std::count(plain.begin(), plain.end(), '\n'));
            EXPECT_LE(baselines.size(), lines) << what << " wraps";
            EXPECT_LE(layout.width, box.width + 0.5f) << what << " is wider than its box";
            if (lines == 1) {
                EXPECT_LE(layout.line_height, box.height + 0.5f)
                    << what << " is taller than its box";
            }
            EXPECT_TRUE(inside(box, screen)) << what << " runs off the screen";
        }
    }

    void expect_pieces_on_screen_and_apart() {
        const Rect screen{0, 0, canvas().x, canvas().y};
        const std::vector<Piece> shown = pieces();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(inside(shown[i].rect, screen)) << shown[i].name << " runs off the screen";
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(overlap(shown[i].rect, shown[j].rect))
                    << shown[i].name << " and " << shown[j].name;
            }
        }
    }

    Engine engine;
    gl::FontLibrary fonts;

  private:
    std::vector<const char*> names_;
};

TEST(RaceHudLayout, CountdownRaceAndPauseFitFromFourThreeToTwentyOneNine) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080},
                               std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RaceHud hud(w, h);
        // Each countdown sign as it comes, then the race under way.
        std::set<std::string> signs;
        for (int f = 0; f < 60 * 10 && signs.size() < 4; ++f) {
            hud.engine.frame();
            for (const char* sign : {"Count0", "Count1", "Count2", "Count3"}) {
                if (!hud.engine.find(sign) || !signs.insert(sign).second) continue;
                SCOPED_TRACE(sign);
                hud.expect_texts_fit();
                hud.expect_pieces_on_screen_and_apart();
            }
        }
        EXPECT_EQ(signs.size(), 4u) << "the countdown showed every sign";
        hud.engine.run_frames(60 * 3);
        ASSERT_NE(hud.engine.find("Speedometer"), nullptr);
        // The notices too, as they would show together over the race.
        for (SceneObject* o : hud.engine.all_objects()) {
            if (o->name() == "PutBackNotice" || o->name() == "WrongWay") o->set_active(true);
        }
        hud.engine.frame();
        {
            SCOPED_TRACE("racing");
            hud.expect_texts_fit();
            hud.expect_pieces_on_screen_and_apart();
        }
        // Paused: the pause panel's captions on their buttons.
        ASSERT_TRUE(hud.engine.find("PauseButton")->get<Button>()->press());
        hud.engine.run_frames(2);
        ASSERT_NE(hud.engine.find("Resume"), nullptr);
        SCOPED_TRACE("paused");
        hud.expect_texts_fit();
    }
}

// The free-drive maps at every window shape: styled panels instead of debug output on the
// overlay (no box, no help line drawn there), every text on one line in its box, nothing
// covering another piece or the banner; the open map's controls help shows on the first visit.
TEST(MapHudLayout, EveryMapsPanelsFitFromFourThreeToTwentyOneNineWithNothingOnTheOverlay) {
    for (const char* scene : {"FreeDrive", "OpenWorld", "DayNight"}) {
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080},
                                   std::pair{2560, 1080}}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(w) + "x" + std::to_string(h));
            RaceHud hud(w, h, scene, {std::begin(kMapPieces), std::end(kMapPieces)});
            hud.engine.run_frames(30);
            EXPECT_NE(hud.engine.find("PauseButton"), nullptr);
            EXPECT_NE(hud.engine.find("TimeOfDayPanel"), nullptr);
            if (std::string(scene) == "OpenWorld") {
                EXPECT_NE(hud.engine.find("ControlsHelp"), nullptr);
            }
            for (const OverlayCommand& c : hud.engine.service<Overlay>().commands()) {
                ADD_FAILURE() << "on the overlay: \"" << c.text << "\"";
            }
            hud.expect_texts_fit();
            hud.expect_pieces_on_screen_and_apart();
        }
    }
}

// Every fixed text of the garage's screens and the race's menus, in English and in Turkish, laid
// out as drawn: a caption never breaks inside a word ("YÜKSELTM / E") nor runs out of its box.
// A line break is allowed only at a blank, and only where the text has room for more lines.
class Screens {
  public:
    Screens(int w, int h, const char* language) {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.prefs().set_string("PlayerNickname", "Tester");
        engine.prefs().set_string("GameLanguage", language);
        engine.input().set_screen_size(w, h);
    }
    ~Screens() { Log::get().set_console(true); }

    bool press(std::string_view name) {
        SceneObject* o = engine.find(name);
        Button* b = o ? o->get<Button>() : nullptr;
        if (!b || !b->press()) {
            ADD_FAILURE() << "no active button " << name;
            return false;
        }
        engine.run_frames(2);
        return true;
    }

    void expect_no_word_split() {
        const Vec2 canvas = engine.service<UiService>().canvas_size();
        const Rect screen{0, 0, canvas.x, canvas.y};
        for (Text* t : engine.find_objects_of_type<Text>()) {
            const std::string plain = t->plain_text();
            if (plain.empty() || t->effective_color().a <= 0) continue;
            const Rect box = t->canvas_rect();
            const gl::TextLayout layout =
                gl::layout_text(fonts, t->font, t->runs(),
                                {.rect = box, .alignment = t->alignment, .wrap = t->wrap});
            const std::string what = t->object().name() + " \"" + plain + "\"";
            // The code points of the text, to see what stands on either side of a line break.
            std::vector<uint32_t> cps;
            for (size_t i = 0; i < plain.size();) {
                const auto c = static_cast<unsigned char>(plain[i]);
                const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
                cps.push_back(c < 0x80 ? c : 0x80);
                i += n;
            }
            auto blank = [&](size_t i) {
                return i < cps.size() && (cps[i] == ' ' || cps[i] == '\n');
            };
            // A button's caption keeps to one line ("TEKRAR / OYNA" was a fault too); other
            // texts may wrap at a blank.
            Transform* up = t->transform().parent();
            const bool caption =
                up && up->object().get<Button>() != nullptr && t->object().name() == "Text";
            for (size_t i = 1; i < layout.carets.size() && i <= cps.size(); ++i) {
                if (std::round(layout.carets[i].y) == std::round(layout.carets[i - 1].y)) continue;
                EXPECT_FALSE(caption) << what << " takes two lines on its button";
                EXPECT_TRUE(blank(i - 1) || blank(i)) << what << " breaks inside a word";
            }
            EXPECT_LE(layout.width, box.width + 0.5f) << what << " is wider than its box";
            EXPECT_LE(layout.height, box.height + 0.5f) << what << " is taller than its box";
            EXPECT_TRUE(inside(box, screen)) << what << " runs off the screen";
        }
    }

    Engine engine;
    gl::FontLibrary fonts;
};

TEST(ScreenLayout, NoCaptionBreaksInsideAWordInEitherLanguageAtAnySize) {
    const std::vector<std::pair<const char*, const char*>> ways = {
        {"", ""},
        {"OpenUpgrades", "UpgradeScreenBack"},
        {"OpenTuning", "TuningScreenBack"},
        {"OpenRims", "RimsScreenBack"},
        {"OpenNeon", "NeonScreenBack"},
        {"OpenSpoiler", "SpoilerScreenBack"},
        {"OpenPaint", "PaintScreenBack"},
        {"OpenSettings", "SettingsScreenBack"},
        {"Race", "LevelsScreenBack"}};
    for (const char* language : {"en", "tr"}) {
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080},
                                   std::pair{2560, 1080}}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(w) + "x" + std::to_string(h));
            {
                Screens g(w, h, language);
                g.engine.load_scene_now(g.engine.build_index("0bMainMenu"));
                g.engine.run_frames(5);
                for (const auto& [open, back] : ways) {
                    SCOPED_TRACE(open);
                    if (*open && !g.press(open)) continue;
                    g.expect_no_word_split();
                    if (*back) g.press(back);
                }
            }
            {
                Screens r(w, h, language);
                r.engine.prefs().set_int("Level_ID", 0);
                r.engine.load_scene_now(r.engine.build_index("Race"));
                r.engine.run_frames(3);
                ASSERT_TRUE(r.press("PauseButton"));
                SCOPED_TRACE("paused");
                r.expect_no_word_split();
                for (const char* menu : {"WinMenu", "LoseMenu"}) {
                    SCOPED_TRACE(menu);
                    for (SceneObject* o : r.engine.all_objects()) {
                        if (o->name() == menu) o->set_active(true);
                    }
                    r.engine.frame();
                    r.expect_no_word_split();
                    for (SceneObject* o : r.engine.all_objects()) {
                        if (o->name() == menu) o->set_active(false);
                    }
                }
            }
        }
    }
}

// The race HUD at speed and its result panels, the free-drive fuel gauge, an advert's card and
// the store's review dialog, in English and in Turkish at every size: the texts the game puts
// together ("Sıralama : 3.", "Seviye : 12", "YAKIT 3.5 L", "Ödül kazanıldı: dolu bir depo") at
// their longest never break inside a word nor run out of their boxes or off the screen.
TEST(ScreenLayout, TheRaceHudResultPanelsAndAdvertCardFitInEitherLanguageAtAnySize) {
    using pitlane::race::RaceHud;
    for (const char* language : {"en", "tr"}) {
        const bool tr = std::string(language) == "tr";
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080},
                                   std::pair{2560, 1080}}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(w) + "x" + std::to_string(h));
            {
                Screens r(w, h, language);
                Engine& e = r.engine;
                e.prefs().set_int("Level_ID", 0);
                e.load_scene_now(e.build_index("Race"));
                e.run_frames(60 * 8);  // through the countdown, under way
                ASSERT_NE(e.find("PlayerPositionShown"), nullptr);
                EXPECT_EQ(e.find("LevelNameGamePlay")->get<Text>()->text,
                          tr ? "Seviye : 1" : "Level : 1");
                // The longest each read-out gets.
                for (SceneObject* o : e.all_objects()) {
                    if (o->name() == "WrongWay" || o->name() == "Count0") o->set_active(true);
                }
                e.find("WrongWay")->get<Text>()->set_text("<< WRONG WAY");
                e.find("Speedometer")->get<Text>()->set_text("288 km/h");
                e.find("PlayerPosition")->get<Text>()->set_text("3/3rd");
                e.frame();
                EXPECT_EQ(e.find("PlayerPositionShown")->get<Text>()->text, tr ? "3/3." : "3/3rd");
                EXPECT_EQ(e.find("Speedometer")->get<Text>()->text, tr ? "288 km/sa" : "288 km/h");
                EXPECT_EQ(e.find("Count0")->transform().find("Text")->object().get<Text>()->text,
                          tr ? "BAŞLA!" : "GO!");
                {
                    SCOPED_TRACE("racing");
                    r.expect_no_word_split();
                }
                RaceHud& hud = *RaceHud::instance;
                // As at the finish: the checkpoints no longer write the places.
                for (auto* c : e.find_objects_of_type<pitlane::race::CheckpointSystem>()) {
                    c->set_enabled(false);
                }
                for (const char* menu : {"WinMenu", "LoseMenu"}) {
                    SCOPED_TRACE(menu);
                    for (SceneObject* o : e.all_objects()) {
                        if (o->name() == menu) o->set_active(true);
                    }
                    for (Ref<Text>* level : {&hud.Levelname_finish, &hud.Levelname_gameover}) {
                        (*level)->set_text("Level : 12");
                    }
                    hud.FinalPosition_Finish->set_text("Racing Position : 2nd");
                    hud.FinalPosition_GameOver->set_text("Race Position : 3rd");
                    hud.RacinLevelCash->set_text("12,000 $");
                    hud.Level_FinishScore->set_text("1,234,567 $");
                    hud.Level_GameOverScore->set_text("1,234,567 $");
                    e.frame();
                    const bool won = std::string(menu) == "WinMenu";
                    EXPECT_EQ(
                        won ? hud.FinalPosition_Finish->text : hud.FinalPosition_GameOver->text,
                        tr ? (won ? "Sıralama : 2." : "Sıralama : 3.")
                           : (won ? "Racing Position : 2nd" : "Race Position : 3rd"));
                    EXPECT_EQ(won ? hud.Levelname_finish->text : hud.Levelname_gameover->text,
                              tr ? "Seviye : 12" : "Level : 12");
                    r.expect_no_word_split();
                    for (SceneObject* o : e.all_objects()) {
                        if (o->name() == menu) o->set_active(false);
                    }
                }
                // A rewarded advert's card, counting down and then naming the reward.
                auto& network = e.service<ad_network::AdNetwork>();
                network.settings.fill = 1;
                network.settings.network_error = 0;
                network.settings.open_failure = 0;
                std::shared_ptr<ad_network::RewardedAd> ad;
                ad_network::RewardedAd::load(e, "u", {},
                                             [&](auto a, const ad_network::AdError*) { ad = a; });
                e.run_frames(60 * 3);
                ASSERT_TRUE(ad);
                ad->reward_label = "a full tank";
                ad->show([](ad_network::Reward) {});
                e.run_frames(60);
                ASSERT_NE(e.find("AdCountdown"), nullptr);
                EXPECT_EQ(e.find("AdBadge")->get<Text>()->text, tr ? "Reklam" : "Ad");
                {
                    SCOPED_TRACE("counting down");
                    r.expect_no_word_split();
                }
                e.run_frames(60 * 8);
                ASSERT_NE(e.find("AdCountdown"), nullptr);
                EXPECT_EQ(e.find("AdCountdown")->get<Text>()->text,
                          tr ? "Ödül kazanıldı: dolu bir depo" : "Reward earned: a full tank");
                SCOPED_TRACE("earned");
                r.expect_no_word_split();
            }
            {
                Screens f(w, h, language);
                f.engine.load_scene_now(f.engine.build_index("FreeDrive"));
                f.engine.run_frames(30);
                ASSERT_NE(f.engine.find("FuelText"), nullptr);
                // The store's review dialog over the map.
                auto& reviews = f.engine.service<review::ReviewService>();
                const auto asked = reviews.request();
                f.engine.frame();
                ASSERT_TRUE(asked->IsDone);
                reviews.launch(asked->result);
                f.engine.frame();
                ASSERT_NE(f.engine.find("ReviewDialog"), nullptr);
                // The gauge writes the litres every frame: "YAKIT 3.5 L".
                const std::string fuel = f.engine.find("FuelText")->get<Text>()->text;
                EXPECT_EQ(fuel.rfind(tr ? "YAKIT " : "FUEL ", 0), 0u) << fuel;
                EXPECT_EQ(fuel.substr(fuel.size() - 2), " L") << fuel;
                EXPECT_EQ(f.engine.find("ReviewNotNow")
                              ->transform()
                              .find("Text")
                              ->object()
                              .get<Text>()
                              ->plain_text(),
                          tr ? "Şimdi değil" : "Not now");
                f.expect_no_word_split();
            }
        }
    }
}

// The maps and the mini-game in both languages at every window shape, every screen a player
// reaches: each text on its lines without a word broken, inside its box and the screen; in
// Turkish no line the language table knows is left in English (a score's heading, a state, the
// open map's help, the level's name, the tutorial's hint).
class Tour : public Screens {
  public:
    Tour(int w, int h, const char* language)
        : Screens(w, h, language), turkish_(*language == 't') {}

    void load(const char* scene) {
        engine.load_scene_now(engine.build_index(scene));
        engine.run_frames(5);
    }

    void check(const std::string& where) {
        SCOPED_TRACE(where);
        expect_no_word_split();
        if (!turkish_) return;
        for (Text* t : engine.find_objects_of_type<Text>()) {
            const std::string plain = t->plain_text();
            if (plain.empty() || t->effective_color().a <= 0) continue;
            EXPECT_EQ(settings::GameLanguage::shown_lines("tr", plain), plain)
                << t->object().name() << " is still English";
        }
    }

  private:
    bool turkish_;
};

TEST(TurkishLayout, MapsAndMiniGameFitWithNoWordLeftEnglishFromFourThreeToTwentyOneNine) {
    for (const char* language : {"en", "tr"}) {
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{1920, 1080},
                                   std::pair{2560, 1080}}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(w) + "x" + std::to_string(h));
            {
                Tour t(w, h, language);
                t.load("0bMainMenu");
                ASSERT_TRUE(t.press("FreeDrive"));
                t.check("the choice of map");
            }
            for (const char* scene : {"FreeDrive", "OpenWorld", "DayNight", "DriverYard"}) {
                Tour t(w, h, language);
                t.load(scene);
                t.engine.run_frames(30);
                if (std::string(scene) == "OpenWorld") {
                    EXPECT_NE(t.engine.find("ControlsHelp"), nullptr) << "the first visit's help";
                }
                t.check(scene);
                // The radio screen with the car's radio on: its state, marker and controls.
                if (std::string(scene) == "FreeDrive" && t.press("RadioButton")) {
                    t.engine.run_frames(30);
                    t.check("FreeDrive radio");
                    t.press("RadioButton");
                }
                if (!t.press("PauseButton")) continue;
                t.check(std::string(scene) + " paused");
            }
            {
                Tour t(w, h, language);
                t.load("Menu");
                t.check("the carousel");
                // The carousel's pages in turn (PLAY is the mode choice), each closed by BACK.
                for (const char* page : {"OptionsPage", "CreditsPage", "InfoPage", "QuitPage"}) {
                    ASSERT_TRUE(t.press("Next"));
                    t.engine.run_frames(40);
                    ASSERT_TRUE(t.press("Select"));
                    t.engine.run_frames(5);
                    SceneObject* p = t.engine.find(page);
                    ASSERT_NE(p, nullptr) << page;
                    t.check(page);
                    p->transform().find("CloseButton")->object().get<Button>()->press();
                    t.engine.run_frames(5);
                }
                ASSERT_TRUE(t.press("Next"));
                t.engine.run_frames(40);
                ASSERT_TRUE(t.press("Select"));
                t.check("the mode choice");
                ASSERT_TRUE(t.press("PlayButton"));  // no mode picked yet: its hint shows
                t.engine.run_frames(5);
                t.check("the mode choice, no mode picked");
            }
            {
                Tour t(w, h, language);
                t.load("Game");
                t.check("before the run");
                ASSERT_TRUE(t.press("PlayButton"));
                t.engine.run_frames(30);
                t.check("the run, its level and tutorial");
                // The controls line at the foot stays right of the mirror view's frame.
                const auto box = [&](const char* name) {
                    SceneObject* o = t.engine.find(name);
                    return o ? o->get<RectTransform>()->canvas_rect() : Rect{};
                };
                for (const char* bar : {"MirrorRight", "MirrorTop", "MirrorLabel"}) {
                    EXPECT_FALSE(overlap(box("InstructionText"), box(bar))) << bar;
                }
                // Three gold cubes in a row: a combo and a score on the bar.
                if (auto* gm = t.engine.find_object_of_type<vx_GameManager>()) {
                    for (int i = 0; i < 3; ++i) gm->set_point(gm->point() + 1);
                }
                t.engine.run_frames(20);  // past the score's swell
                t.check("scoring");
                ASSERT_TRUE(t.press("PauseButton"));
                t.engine.run_frames(30);
                t.check("paused");
                ASSERT_TRUE(t.press("SettingsButton"));
                t.engine.run_frames(30);
                t.check("the run's settings");
                ASSERT_TRUE(t.press("BackButton"));
                t.engine.run_frames(30);
                ASSERT_TRUE(t.press("ResumeButton"));
                t.engine.run_frames(30);
                auto* gm = t.engine.find_object_of_type<vx_GameManager>();
                ASSERT_NE(gm, nullptr);
                gm->GameOver();
                t.engine.run_frames(60 * 3);
                ASSERT_NE(t.engine.find("GameOverPanel"), nullptr);
                t.check("game over");
            }
        }
    }
}

Rect rect_of(Engine& e, const char* name) {
    SceneObject* o = e.find(name);
    return o ? o->get<RectTransform>()->canvas_rect() : Rect{};
}

// The mini-game's menu at every window shape: the mode choice's dimmer covers the screen, the
// tutorial's hint and highlight stay off the pages and clear of their BACK buttons, point only
// at the button of their step, and back on the carousel say the carousel's hint again; in the
// run the mirror view in the corner has its frame.
TEST(MiniGameLayout, MenuTutorialDimmerAndMirrorFrameFromFourThreeToTwentyOneNine) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RaceHud menu(w, h, "Menu", {});
        menu.engine.run_frames(5);
        const Rect screen{0, 0, menu.canvas().x, menu.canvas().y};
        Engine& e = menu.engine;
        ASSERT_NE(e.find("Hint"), nullptr);
        EXPECT_EQ(e.find("Hint")->get<Text>()->text, "PRESS SELECT ON PLAY TO START");
        // The highlight: a line just under the button of the step, over no button.
        const auto expect_under = [&](const char* target,
                                      std::initializer_list<const char*> others) {
            const Rect hl = rect_of(e, "Highlight"), b = rect_of(e, target);
            EXPECT_GE(hl.x, b.x - 0.5f);
            EXPECT_LE(hl.x_max(), b.x_max() + 0.5f);
            EXPECT_LE(hl.y_max(), b.y + 0.5f);
            EXPECT_GT(hl.y_max(), b.y - 30);
            for (const char* o : others) EXPECT_FALSE(overlap(hl, rect_of(e, o))) << o;
        };
        expect_under("Select", {"Select", "Previous", "Next"});
        EXPECT_FALSE(overlap(rect_of(e, "Hint"), rect_of(e, "Select")));
        // OPTIONS: no hint, no highlight over its buttons.
        ASSERT_TRUE(e.find("Next")->get<Button>()->press());
        e.run_frames(40);
        ASSERT_TRUE(e.find("Select")->get<Button>()->press());
        e.run_frames(5);
        ASSERT_NE(e.find("OptionsPage"), nullptr);
        EXPECT_EQ(e.find("Hint"), nullptr);
        EXPECT_EQ(e.find("Highlight"), nullptr);
        ASSERT_TRUE(e.find("OptionsPage")
                        ->transform()
                        .find("CloseButton")
                        ->object()
                        .get<Button>()
                        ->press());
        e.run_frames(5);
        ASSERT_TRUE(e.find("Previous")->get<Button>()->press());
        e.run_frames(40);
        // PLAY: the mode choice over the whole screen, the hint under its BACK.
        ASSERT_TRUE(e.find("Select")->get<Button>()->press());
        e.run_frames(5);
        ASSERT_NE(e.find("GameModeUI"), nullptr);
        EXPECT_TRUE(inside(screen, rect_of(e, "GameModeUI")));
        EXPECT_EQ(e.find("Hint")->get<Text>()->text, "CHOOSE A MODE, THEN PLAY");
        const Rect back = e.find("GameModeUI")
                              ->transform()
                              .find("CloseButton")
                              ->object()
                              .get<RectTransform>()
                              ->canvas_rect();
        EXPECT_FALSE(overlap(rect_of(e, "Hint"), back));
        expect_under("PlayButton", {"PlayButton", "PickUpMode", "ProgressiveMode"});
        EXPECT_FALSE(overlap(rect_of(e, "Highlight"), back));
        // BACK to the carousel: its own hint again.
        e.find("GameModeUI")->transform().find("CloseButton")->object().get<Button>()->press();
        e.run_frames(5);
        EXPECT_EQ(e.find("GameModeUI"), nullptr);
        EXPECT_EQ(e.find("Hint")->get<Text>()->text, "PRESS SELECT ON PLAY TO START");
        menu.expect_texts_fit();

        RaceHud game(w, h, "Game", {});
        game.engine.run_frames(5);
        Camera* mirror = game.engine.find("MirrorCamera")->get<Camera>();
        const Vec2 c = game.canvas();
        const Rect view{mirror->viewport.x * c.x, mirror->viewport.y * c.y,
                        mirror->viewport.width * c.x, mirror->viewport.height * c.y};
        for (const char* bar : {"MirrorLeft", "MirrorRight", "MirrorBottom", "MirrorTop"}) {
            SCOPED_TRACE(bar);
            ASSERT_NE(game.engine.find(bar), nullptr);
            const Rect r = rect_of(game.engine, bar);
            const Rect inner{view.x + 0.5f, view.y + 0.5f, view.width - 1, view.height - 1};
            EXPECT_FALSE(overlap(r, inner)) << "over the mirror view";
            EXPECT_LT(
                std::abs(r.center().x - view.center().x) + std::abs(r.center().y - view.center().y),
                view.width);  // beside it
        }
        EXPECT_NE(game.engine.find("MirrorLabel"), nullptr);

        // A run: the score bar clear of the banner; then the game-over panel, every piece on
        // the screen, none over another or under the banner.
        auto banner = [&] {
            ad_network::BannerView top(game.engine.service<ad_network::AdNetwork>(), "top",
                                       ad_network::AdSize::banner(),
                                       ad_network::AdPosition::TopRight);
            return top.canvas_rect(c);
        };
        ASSERT_TRUE(game.engine.find("PlayButton")->get<Button>()->press());
        game.engine.run_frames(30);
        ASSERT_NE(game.engine.find("ScoreUI"), nullptr);
        EXPECT_FALSE(overlap(rect_of(game.engine, "ScoreUI"), banner())) << "the score bar";
        auto* gm = game.engine.find_object_of_type<vx_GameManager>();
        ASSERT_NE(gm, nullptr);
        gm->GameOver();
        game.engine.run_frames(60 * 3);
        SceneObject* over = game.engine.find("GameOverPanel");
        ASSERT_NE(over, nullptr);
        over->transform().find("NewHighScoreBox")->object().set_active(true);  // as on a new best
        game.engine.frame();
        std::vector<Piece> shown{{"AdBanner", banner()}};
        for (const char* name :
             {"Title", "GameOverScore", "BestScore", "LastScore", "LevelCaption", "LevelReached",
              "NewHighScoreBox", "ShotFrame", "PlayAgainButton", "ShareButton", "MenuButton"}) {
            Transform* t = over->transform().find(name);
            ASSERT_NE(t, nullptr) << name;
            shown.push_back({name, t->object().get<RectTransform>()->canvas_rect()});
        }
        const Rect game_screen{0, 0, c.x, c.y};
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(inside(shown[i].rect, game_screen))
                << shown[i].name << " runs off the screen";
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(overlap(shown[i].rect, shown[j].rect))
                    << shown[i].name << " and " << shown[j].name;
            }
        }
        game.expect_texts_fit();
    }
}

}  // namespace
