// The race HUD at every window shape, laid out as the renderer lays it out: no text wraps or
// runs out of its box, no piece covers another or the advert banner in the top right corner,
// and nothing runs off the screen. The canvas is 1080 units tall and as wide as the window's
// shape makes it (1440 at 4:3, 2560 at 21:9).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/ad_network/ad_network.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_service.h"
#include "platform/gl/text.h"
#include "scenes/scenes.h"

using namespace pitlane;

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
    "LevelNameGamePlay", "LapCounter", "PauseButton", "TimeDownMenu", "PositionBack",
    "CarplayerText",     "SpeedBack",  "Left",        "Right",        "Brake",
    "Throttle",          "Count0",     "Count1",      "Count2",       "Count3",
    "PutBackNotice",     "WrongWay",   "WrongWayArrow"};

class RaceHud {
  public:
    RaceHud(int w, int h) {
        Log::get().set_console(false);
        scenes::register_all(engine);
        engine.prefs().set_int("Level_ID", 0);
        engine.input().set_screen_size(w, h);
        engine.load_scene_now(engine.build_index("Race"));
        engine.frame();
    }
    ~RaceHud() { Log::get().set_console(true); }

    Vec2 canvas() { return engine.service<UiService>().canvas_size(); }

    // The pieces shown now, with the banner the ad manager keeps in the top right corner.
    std::vector<Piece> pieces() {
        std::vector<Piece> out;
        for (const char* name : kPieces) {
            if (SceneObject* o = engine.find(name)) out.push_back({name, o->get<RectTransform>()->canvas_rect()});
        }
        ad_network::BannerView top(engine.service<ad_network::AdNetwork>(), "top", ad_network::AdSize::banner(),
                            ad_network::AdPosition::TopRight);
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
            const gl::TextLayout layout = gl::layout_text(
                fonts, t->font, t->runs(), {.rect = box, .alignment = t->alignment, .wrap = t->wrap});
            std::set<float> baselines;
            for (const gl::PlacedGlyph& g : layout.glyphs) baselines.insert(std::round(g.baseline));
            const std::string what = t->object().name() + " \"" + plain + "\"";
            EXPECT_LE(baselines.size(), 1u) << what << " wraps";
            EXPECT_LE(layout.width, box.width + 0.5f) << what << " is wider than its box";
            EXPECT_LE(layout.line_height, box.height + 0.5f) << what << " is taller than its box";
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

}  // namespace
