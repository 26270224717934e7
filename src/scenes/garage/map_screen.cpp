// FREE DRIVE's choice of map: a card for each free-drive map with a picture and a line saying
// what it is. A card loads its map behind the loading screen, and the map played last is kept
// in the save so that its card is marked the next time.
#include <array>
#include <string>
#include <vector>

#include "garage/garage_screens.h"
#include "garage/main_menu.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/ui/canvas.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::scenes::garage {
using pitlane::garage::GarageScreens;
using pitlane::garage::MainMenu;

namespace {

// One flat shape of a card's picture, in the picture's own units (380 × 220, centred).
struct Shape {
    // The shape's centre, measured from the middle of the picture with y upwards. The sky at {0,
    // 55} with a height of 110 covers y from 0 to 110, the upper half.
    Vec2 pos;
    Vec2 size;
    Color color;
};

struct MapCard {
    const char* button;  // the card's button
    // Used for the lookup of the scene's build index, for the saved choice and for the comparison
    // that marks the card, so all three must use the same spelling.
    std::string_view scene;
    const char* title;
    const char* line;
    // Made in this order, so the backgrounds come first and the details lie over them.
    std::array<Shape, 6> picture;
};

constexpr Vec2 kPicture{380, 220};
constexpr Color kSky{0.45f, 0.65f, 0.9f, 1};
constexpr Color kGrass{0.3f, 0.55f, 0.25f, 1};
constexpr Color kRoad{0.2f, 0.2f, 0.22f, 1};
constexpr Color kCard{0.12f, 0.14f, 0.2f, 0.95f};
constexpr Color kChosen{0.95f, 0.7f, 0.1f, 1};

// The order here is the order on screen from left to right, and mark() finds a card again by its
// index.
const std::array<MapCard, 3> kCards{{
    {"MapFreeDrive",
     names::kFreeDriveScene,
     "FREE DRIVE",
     "A ring road through a small town, hills, ramps and a lake, on a small tank of fuel.",
     {{{{0, 55}, {380, 110}, kSky},
       {{0, -55}, {380, 110}, kGrass},
       {{-120, 20}, {120, 40}, {0.4f, 0.5f, 0.3f, 1}},
       {{120, -40}, {140, 50}, colors::kWater},
       {{0, -70}, {380, 26}, kRoad},
       {{-40, 10}, {40, 60}, {0.8f, 0.72f, 0.6f, 1}}}}},
    {"MapOpenWorld",
     names::kOpenWorldScene,
     "OPEN MAP",
     "Walk, get in a car, drive and fly: a town, an airfield with a runway and jump ramps.",
     {{{{0, 55}, {380, 110}, kSky},
       {{0, -55}, {380, 110}, kGrass},
       {{0, -40}, {380, 40}, kRoad},
       {{-130, 25}, {90, 50}, {0.62f, 0.66f, 0.72f, 1}},
       {{60, 60}, {70, 10}, {0.9f, 0.9f, 0.95f, 1}},
       {{60, 60}, {14, 40}, {0.9f, 0.9f, 0.95f, 1}}}}},
    {"MapDayNight",
     names::kDayNightScene,
     "DAY AND NIGHT",
     "A road lit by street lamps through a whole day: the sun sets and the stars come out.",
     {{{{0, 55}, {380, 110}, {0.08f, 0.1f, 0.25f, 1}},
       {{0, -55}, {380, 110}, {0.15f, 0.25f, 0.15f, 1}},
       {{0, -55}, {60, 110}, kRoad},
       {{110, 70}, {36, 36}, {0.95f, 0.95f, 0.85f, 1}},
       {{-80, -10}, {8, 70}, {0.2f, 0.2f, 0.22f, 1}},
       {{-80, 28}, {26, 14}, {1.0f, 0.82f, 0.45f, 1}}}}},
}};

// The centres lie at -460, 0 and 460, so the cards span 1,340 units and their frames 1,364. A
// fourth card would need a new layout, as the x formula below centres exactly three.
constexpr float kCardStep = 460;  // three cards fit the 1440-unit width of a 4:3 screen
constexpr Vec2 kCardSize{420, 560};

}  // namespace

void build_map_screen(Garage& g) {
    Engine& e = g.e;
    SceneObject* root = screen(g, kMapScreen, "FREE DRIVE");
    kit::label(e, root,
               {.name = "MapScreenHint",
                .text = "Choose a map",
                .place = {.anchor = kit::Top, .pos = {0, -190}, .size = {900, 70}},
                .font_size = 40});
    // The map played last: a frame round its card and a line on it, set when the screen opens.
    std::vector<Ref<SceneObject>> marks;
    // Taken now, so g.menu must be set before this call. If it is null, a card still saves the
    // choice but loads nothing.
    const Ref<MainMenu> menu(g.menu);
    // The listeners run long after the caller's Garage is gone, so they capture this pointer and
    // Refs rather than g.
    Engine* engine = &e;
    for (size_t i = 0; i < kCards.size(); ++i) {
        const MapCard& c = kCards[i];
        // The index becomes a float before the subtraction, because an unsigned 0 - 1 would wrap
        // round instead of giving -1.
        const float x = kCardStep * (static_cast<float>(i) - 1.0f);
        // Made before the card so that it lies behind it. Being 24 units larger each way, it shows
        // as a border 12 units wide.
        Image* frame = kit::panel(e, root,
                                  {.name = std::string(c.button) + "Chosen",
                                   .place = {.pos = {x, -40}, .size = kCardSize + Vec2{24, 24}},
                                   .color = kChosen});
        frame->raycast_target = false;
        Button* card = kit::button(
            e, root,
            {.name = c.button, .place = {.pos = {x, -40}, .size = kCardSize}, .color = kCard});
        SceneObject* face = &card->object();
        Text* last =
            kit::label(e, face,
                       {.name = "LastPlayed",
                        .text = "LAST PLAYED",
                        .place = {.anchor = kit::Bottom, .pos = {0, 30}, .size = {400, 50}},
                        .font_size = 28,
                        .color = kChosen,
                        .style = FontStyle::Bold});
        // Always pushed as a pair, two marks to a card, because mark() halves the index to find
        // the card.
        marks.emplace_back(&frame->object());
        marks.emplace_back(&last->object());
        Image* picture = kit::panel(
            e, face,
            {.name = "Picture", .place = {.anchor = kit::Top, .pos = {0, -135}, .size = kPicture}});
        picture->raycast_target = false;
        for (const Shape& s : c.picture) {
            Image* part = kit::panel(
                e, &picture->object(),
                {.name = "Part", .place = {.pos = s.pos, .size = s.size}, .color = s.color});
            part->raycast_target = false;
        }
        kit::label(e, face,
                   {.name = "Title",
                    .text = c.title,
                    .place = {.pos = {0, -15}, .size = {400, 70}},
                    .font_size = 38,  // "GECE VE GÜNDÜZ" on one line
                    .style = FontStyle::Bold});
        kit::label(e, face,
                   {.name = "Line",
                    .text = c.line,
                    .place = {.pos = {0, -135}, .size = {380, 150}},
                    .font_size = 28});
        const std::string scene(c.scene);
        card->on_click.add_listener([menu, engine, scene] {
            const int index = engine->build_index(scene);
            // A negative index means that the scene isn't in the build. The press is logged and
            // the saved choice stays as it was, so a map that can't load is never marked as the
            // last played.
            if (index < 0) {
                log_info("Map choice: no scene " + scene + " in this build");
                return;
            }
            engine->prefs().set_string(keys::kFreeDriveMap, scene);
            if (menu) menu->SelectScene(index);
        });
    }
    // The driver on foot, under the cards: no map to drive, so never the one played last.
    Button* yard =
        kit::button(e, root,
                    {.name = "MapDriverYard",
                     .text = "DRIVER YARD",
                     .place = {.anchor = kit::Bottom, .pos = {0, 110}, .size = {520, 100}},
                     .color = kCard,
                     .font_size = 40});
    yard->on_click.add_listener([menu, engine] {
        // A missing scene or menu makes the press do nothing, and nothing is written to the save.
        const int index = engine->build_index(names::kDriverYardScene);
        if (index >= 0 && menu) menu->SelectScene(index);
    });
    // Copies the list of marks, since the screen keeps this function after the local vector is
    // gone.
    auto mark = [engine, marks] {
        // With nothing saved yet the free drive scene stands in, so the first card is marked. A
        // saved name that fits no card leaves all of them unmarked.
        const std::string last =
            engine->prefs().get_string(keys::kFreeDriveMap, std::string(names::kFreeDriveScene));
        for (size_t i = 0; i < marks.size(); ++i) {
            // Marks 2 and 3 both give card 1, OPEN MAP, so its frame and its line switch together.
            if (SceneObject* o = marks[i].get()) o->set_active(kCards[i / 2].scene == last);
        }
    };
    // Finds the entry that screen() registered above, and the marks are then read afresh from the
    // save at every opening.
    for (GarageScreens::Screen& s : g.screens->screens) {
        if (s.name == kMapScreen) s.on_open = mark;
    }
    // Run once now as well, so that the marks are right before the first opening and not all left
    // as they were made.
    mark();
}

}  // namespace pitlane::scenes::garage
