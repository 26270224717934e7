// The settings screen: language, graphic quality, screen resolution and the frame-time
// overlay, opened from the showroom's SETTINGS button.
#include <string>
#include <vector>

#include <functional>

#include "ads/general.h"
#include "ads/in_app_review.h"
#include "garage/garage_screens.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "race/ghost_car.h"
#include "scenes/content/ui_colors.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/kit/services.h"
#include "settings/fps_display.h"
#include "settings/game_language.h"
#include "settings/graphics_quality.h"
#include "settings/settings_marks.h"
#include "settings/sliderresolation.h"

namespace pitlane::scenes::garage {
using pitlane::ads::General;
using pitlane::ads::InAppReview;
using pitlane::ads::OpenURL;
using pitlane::garage::GarageScreens;
using pitlane::settings::FPSDisplay;
using pitlane::settings::GameLanguage;
using pitlane::settings::GraphicsQuality;
using pitlane::settings::Quality;
using pitlane::settings::ResolutionPicker;
using pitlane::settings::SettingsMarks;
using pitlane::settings::Sliderresolation;

namespace {

constexpr Color kMarker{0.95f, 0.75f, 0.1f, 1};  // under the chosen language
// The resting colour: the choice buttons are built with it, SettingsMarks gets it as the unchosen
// colour, and GHOST CAR goes back to it when off. One shared value keeps all unmarked buttons
// looking alike.
constexpr Color kChoice{0.2f, 0.2f, 0.25f, 1};
constexpr const char* kSocialPage = "https://www.facebook.com/pitlane.game";
constexpr Color kMarkedChoice{0.1f, 0.55f, 0.25f, 1};  // the quality in force, FRAME TIME on

// A heading over a row, left of the screen's middle column.
void heading(Engine& e, SceneObject* root, const std::string& name, const std::string& text,
             float y) {
    kit::label(e, root,
               {.name = name,
                .text = text,
                .place = {.anchor = kit::Top, .pos = {0, y}, .size = {1200, 70}},
                .font_size = 46,
                .style = FontStyle::Bold});
}

void language_row(Garage& g, SceneObject* root) {
    heading(g.e, root, "LanguageHeading", "LANGUAGE SELECTION", -190);
    struct Choice {
        const char* button;
        const char* text;
        const char* marker;
        const char* code;
        float x;
    };
    const Choice choices[] = {{"LanguageEN", "English", "SelectEN", "en", -200},
                              {"LanguageTR", "Türkçe", "SelectTR", "tr", 200}};
    // Filled in the order of choices, so 0 is the English bar and 1 the Turkish one. The call to
    // kit::language below relies on that order and needs both bars to exist.
    SceneObject* markers[2] = {};
    std::vector<Button*> buttons;
    for (int i = 0; i < 2; ++i) {
        const Choice& c = choices[i];
        markers[i] =
            &kit::panel(g.e, root,
                        {.name = c.marker,
                         .place = {.anchor = kit::Top, .pos = {c.x, -330}, .size = {340, 12}},
                         .color = kMarker})
                 ->object();
        buttons.push_back(
            kit::button(g.e, root,
                        {.name = c.button,
                         .text = c.text,
                         .place = {.anchor = kit::Top, .pos = {c.x, -270}, .size = {340, 100}},
                         .color = kChoice}));
    }
    // Both markers start hidden: the language component shows the chosen one.
    markers[0]->set_active(false);
    markers[1]->set_active(false);
    const Ref<GameLanguage> lang(kit::language(g.e, markers[0], markers[1]));
    for (int i = 0; i < 2; ++i) {
        // Each listener keeps its own copy of the code and a Ref, so nothing in it points at the
        // local array, which is gone by the time a button is pressed.
        const std::string code = choices[i].code;
        buttons[i]->on_click.add_listener([lang, code] {
            if (lang) lang->Setlanguage(code);
        });
    }
}

// Builds one button per quality level and leaves each button's Image in marks. A press only calls
// choose and sets no colour itself, so showing the level in force is left to SettingsMarks, which
// must have its two colours already.
void quality_row(Garage& g, SceneObject* root, SettingsMarks& marks) {
    heading(g.e, root, "QualityHeading", "GRAPHIC SETTINGS", -400);
    const std::pair<const char*, Quality> levels[] = {{"QualityHigh", Quality::High},
                                                      {"QualityMedium", Quality::Medium},
                                                      {"QualityLow", Quality::Low}};
    // The listeners outlive this call and keep this bare pointer, so the engine has to outlive the
    // buttons. The service itself is looked up at each press.
    Engine* e = &g.e;
    for (size_t i = 0; i < std::size(levels); ++i) {
        const Quality q = levels[i].second;
        // The x positions come out as -380, 0 and 380 for i of 0, 1 and 2; at 340 wide, the
        // buttons have 40 units between them.
        Button* b = kit::button(g.e, root,
                                {.name = levels[i].first,
                                 .text = GraphicsQuality::name(q),
                                 .place = {.anchor = kit::Top,
                                           .pos = {-380.0f + 380.0f * static_cast<float>(i), -480},
                                           .size = {340, 100}},
                                 .color = kChoice});
        b->on_click.add_listener([e, q] { e->service<GraphicsQuality>().choose(q); });
        // The slot is the row's index in levels, not the Quality value: 0 is High, 1 Medium and 2
        // Low. Reordering levels moves the images to other slots, so SettingsMarks has to agree.
        marks.qualityButtons[static_cast<size_t>(i)] = b->object().get<Image>();
    }
}

void resolution_row(Garage& g, SceneObject* root) {
    heading(g.e, root, "ResolutionHeading", "SCREEN RESOLUTION", -610);
    Slider* slider =
        kit::slider(g.e, root,
                    {.name = "ResolutionSlider",
                     .place = {.anchor = kit::Top, .pos = {-150, -690}, .size = {700, 50}},
                     .interactable = true});
    Text* text = kit::label(g.e, root,
                            {.name = "ResolutionText",
                             .place = {.anchor = kit::Top, .pos = {380, -690}, .size = {300, 70}},
                             .font_size = 42});
    SceneObject* holder_obj = g.e.create_object("Sliderresolation", &root->transform());
    auto* holder = holder_obj->add_configured<Sliderresolation>([&](Sliderresolation& h) {
        h.resolutionSlider = slider;
        h.resolutionText = text;
    });
    // Added after Sliderresolation because it needs the pointer to it. Both components sit on the
    // same object under the screen's root.
    holder_obj->add_configured<ResolutionPicker>([&](ResolutionPicker& p) { p.holder = holder; });
}

void fps_switch(Garage& g, SceneObject* root, SettingsMarks& marks) {
    Button* b = kit::button(g.e, root,
                            {.name = "FPSSwitch",
                             .text = "FRAME TIME",
                             .place = {.anchor = kit::Top, .pos = {0, -830}, .size = {420, 100}},
                             .color = kChoice});
    Engine* e = &g.e;
    // Gets the display afresh at each press and flips its shown flag, so that flag is the only
    // state. The button's colour is not touched here: its Image goes to SettingsMarks below.
    b->on_click.add_listener([e] {
        FPSDisplay& fps = FPSDisplay::ensure(*e);
        fps.shown = !fps.shown;
    });
    marks.frameTimeButton = b->object().get<Image>();
}

// The ghost of the level's best run in races (saved key "GhostCar", on unless switched off),
// marked in green while on.
void ghost_switch(Garage& g, SceneObject* root) {
    Button* b = kit::button(g.e, root,
                            {.name = "GhostSwitch",
                             .text = "GHOST CAR",
                             .place = {.anchor = kit::Top, .pos = {-420, -830}, .size = {260, 100}},
                             .color = kChoice,
                             .font_size = 30});
    Engine* e = &g.e;
    const Ref<Image> mark(b->object().get<Image>());
    // Reads the saved key each time instead of keeping a copy; the default of 1 makes a missing
    // key count as on. The captures are by value, so the copy held by the listener stays usable
    // after this function returns.
    const auto show = [e, mark] {
        const bool on = e->prefs().get_int(pitlane::race::kGhostCarKey, 1) != 0;
        if (mark) mark->color = on ? kMarkedChoice : kChoice;
    };
    show();
    b->on_click.add_listener([e, show] {
        // A non-zero value becomes 0, and 0 becomes 1. With nothing saved the read gives 1, so the
        // first press stores 0. The write has to come before show, which reads the key back to
        // pick the colour.
        e->prefs().set_int(pitlane::race::kGhostCarKey,
                           e->prefs().get_int(pitlane::race::kGhostCarKey, 1) ? 0 : 1);
        show();
    });
}

// The store and social links: the game's store page, the publisher's games, the game's social
// page and a review asked for now. The store services live across loads from the start-up
// scene; a garage opened on its own (--scene) makes the one it needs, which then lives on.
void store_links(Garage& g, SceneObject* root) {
    Engine* e = &g.e;
    // General stands for the pair here: when one is found, neither component is added, so opening
    // the garage again does not pile up a second set.
    if (!e->find_object_of_type<General>()) {
        SceneObject* services = e->create_object("StoreServices");
        services->add<General>();
        services->add<OpenURL>();
    }
    // The actions take the engine and search for their service when pressed, so no pointer to a
    // service is held here. A press that finds none does nothing.
    struct Link {
        const char* name;
        const char* text;
        std::function<void(Engine&)> open;
    };
    const Link links[] = {
        {"RateUs", "RATE US",
         [](Engine& en) {
             if (General* s = en.find_object_of_type<General>()) s->Rate_us();
         }},
        {"MoreGames", "MORE GAMES",
         [](Engine& en) {
             if (General* s = en.find_object_of_type<General>()) s->more_apps();
         }},
        {"Follow", "FOLLOW",
         [](Engine& en) {
             if (OpenURL* s = en.find_object_of_type<OpenURL>())
                 s->OpenSocialMediaLink(kSocialPage);
         }},
        {"ReviewNow", "REVIEW",
         [](Engine& en) {
             if (InAppReview* r = en.find_object_of_type<InAppReview>()) r->requestFunction();
         }},
    };
    // With a step of 290 the x positions are -435, -145, 145 and 435, even about the middle, and
    // the 280 wide buttons stand 10 units apart. The limit of 4 must match the number of links.
    for (int i = 0; i < 4; ++i) {
        Button* b = kit::button(g.e, root,
                                {.name = links[i].name,
                                 .text = links[i].text,
                                 .place = {.anchor = kit::Top,
                                           .pos = {-435.0f + 290.0f * static_cast<float>(i), -950},
                                           .size = {280, 80}},
                                 .color = kChoice,
                                 .font_size = 32});
        // The action is copied into the listener because links is a local array and is gone once
        // the function returns.
        b->on_click.add_listener([e, open = links[i].open] { open(*e); });
    }
}

}  // namespace

// The order counts: screen() makes and registers the root, SettingsMarks must exist before
// quality_row and fps_switch put their images into it, and the showroom must already be built for
// its SETTINGS button to be added.
void build_settings_screen(Garage& g) {
    SceneObject* root = screen(g, kSettingsScreen, "SETTINGS");
    // A backing under the rows, so that their words and the slider read clearly over the car;
    // its top stays under the balance, which reaches this far down on a 4:3 screen.
    Image* back = kit::panel(g.e, root,
                             {.name = "SettingsBack",
                              .place = {.anchor = kit::Top, .pos = {0, -598}, .size = {1200, 825}},
                              .color = {0.08f, 0.09f, 0.12f, 0.88f}});
    // Keeps the backing out of pointer hits, as it covers a large area and has nothing to press.
    back->raycast_target = false;
    auto* marks = root->add<SettingsMarks>();
    marks->chosen = kMarkedChoice;
    marks->unchosen = kChoice;
    language_row(g, root);
    quality_row(g, root, *marks);
    resolution_row(g, root);
    fps_switch(g, root, *marks);
    ghost_switch(g, root);
    store_links(g, root);
    FPSDisplay::ensure(g.e);
    // The way in, on the showroom.
    if (SceneObject* showroom = g.e.find(kShowroom)) {
        // With no showroom object found, the screen is still built and registered, but no SETTINGS
        // button leads to it.
        Button* open =
            kit::button(g.e, showroom,
                        {.name = "OpenSettings",
                         .text = "SETTINGS",
                         .place = {.anchor = kit::TopLeft, .pos = {180, -260}, .size = {300, 80}},
                         .font_size = 38});
        const Ref<GarageScreens> to(g.screens);
        open->on_click.add_listener([to] {
            if (to) to->Open(kSettingsScreen);
        });
    }
}

}  // namespace pitlane::scenes::garage
