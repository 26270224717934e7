/*
 * Puts together the car radio: a player on its own "Radio" object, a screen with texts and
 * buttons, and a HUD button. The keys, the HUD button and the screen's buttons act on the same
 * player. CarRadioKeys handles the keys and refreshes the station's name and state each frame,
 * while RadioMnger on the screen is given the other texts and the NO INTERNET marker. Whether the
 * radio is open is held in the screen's active flag. Opening the screen or going to the next
 * station also points the internet check at the station's host.
 */
#include "scenes/kit/radio_panel.h"

#include "platform/engine/core/engine.h"
#include "platform/radio/internet_probe.h"
#include "platform/radio/station_list.h"
#include "platform/radio/stream_player.h"
#include "scenes/kit/widgets.h"
#include "world/radio_mnger.h"

namespace pitlane::scenes::kit {
using pitlane::world::RadioMnger;

namespace {

constexpr Color kPanel{0.05f, 0.06f, 0.09f, 0.82f};
constexpr Color kDim{0.7f, 0.74f, 0.8f, 1};
constexpr Color kOnAir{0.5f, 0.9f, 0.6f, 1};
constexpr Color kOffAir{1.0f, 0.6f, 0.45f, 1};

// The screen's internet marker follows whether the playing station's host answers.
void watch(const radio::RadioPlayer& player) {
    // Has to be called again after a station change, or the check stays with the former station's
    // address.
    radio::watch_internet_at(player.station().url);
}

// Opens the screen with the radio on, or closes it with the radio off.
void toggle(radio::RadioPlayer& player, SceneObject& screen) {
    // The screen's own active flag is the switch. STOP silences the radio but leaves the screen
    // open, so the next toggle closes the screen rather than starting to play.
    const bool open = !screen.active_self();
    screen.set_active(open);
    if (open) watch(player);
    open ? player.play() : player.stop();
}

void next_station(radio::RadioPlayer& player) {
    player.next();
    watch(player);
}

// The car's radio keys; the station's name and state follow the player.
struct CarRadioKeys : Component {
    Ref<radio::SimpleRadio> radio;
    Ref<SceneObject> screen;
    Ref<Text> station;
    Ref<Text> state;
    Ref<Text> error;
    Ref<SceneObject> no_internet;
    Key key = Key::M;
    void on_frame() override {
        radio::RadioPlayer* p = radio ? radio->player.get() : nullptr;
        if (!p) return;
        // This key needs a screen to toggle, but N below works with the screen closed as well.
        if (SceneObject* s = screen.get(); s && engine().input().key_down(key)) toggle(*p, *s);
        if (engine().input().key_down(Key::N)) next_station(*p);
        if (Text* t = station.get()) t->text = p->station().name;
        if (Text* t = state.get()) {
            // The colour is chosen by comparing with the word state_of() returns, so the two must
            // be changed together.
            t->text = state_of(*p);
            t->color = t->text == "ON AIR" ? kOnAir : kOffAir;
        }
    }
    // ON AIR only while the station's sound comes: never beside an error or NO INTERNET.
    std::string state_of(const radio::RadioPlayer& p) const {
        // Off wins over everything. When the radio is on, the marker or an error text gives NO
        // SIGNAL even if the player reports on air; with neither, a player not yet on air gives
        // TUNING IN. A missing marker or error widget counts as no trouble.
        if (!p.is_on()) return "OFF";
        const bool offline = no_internet && no_internet->active_self();
        const bool failed = error && !error->text.empty();
        if (p.on_air() && !offline && !failed) return "ON AIR";
        return offline || failed ? "NO SIGNAL" : "TUNING IN";
    }
    std::string type_name() const override { return "CarRadioKeys"; }
};

Text* line(Engine& e, SceneObject* panel, const char* name, float y, int size, Color c,
           float width = 720) {
    // With the pivot at the top left, y is the line's top edge and x = 40 its left margin,
    // whatever the width.
    return kit::label(e, panel,
                      {.name = name,
                       .text = "",
                       .place = {.anchor = kit::TopLeft,
                                 .pos = {40, y},
                                 .size = {width, 60},
                                 .pivot = kit::TopLeft},
                       .font_size = size,
                       .color = c,
                       .align = TextAnchor::MiddleLeft});
}

std::vector<radio::RadioStation> stations_of(Engine& e) {
    if (!e.config().data_dir) return radio::default_stations();
    return radio::load_station_list(*e.config().data_dir / "radio_stations.txt");
}

}  // namespace

RadioPanel radio_panel(Engine& e, SceneObject* canvas, const RadioPanelDef& def) {
    SceneObject* radio_obj = e.create_object("Radio");
    // The player is created while SimpleRadio is configured, so simple->player is there for the
    // listeners and the state refresh set up below.
    auto* simple = radio_obj->add_configured<radio::SimpleRadio>([&](radio::SimpleRadio& r) {
        r.player = std::make_shared<radio::StreamRadioPlayer>(stations_of(e));
    });

    Image* panel =
        kit::panel(e, canvas, {.name = "RadioScreen", .place = def.screen, .color = kPanel});
    SceneObject* p = &panel->object();
    // The station's name stops short of the NO INTERNET marker in the top right corner.
    Text* station = line(e, p, "StationName", -20, 34, Color::white(), 420);
    Text* state = line(e, p, "RadioState", -70, 28, kOnAir);
    Text* title = line(e, p, "RecordTitle", -120, 44, Color::white());
    Text* artist = line(e, p, "RecordArtist", -175, 34, kDim);
    Text* next = line(e, p, "NextRecordDelay", -225, 30, kDim);
    Text* elapsed = line(e, p, "ElapsedStationTime", -270, 30, kDim);
    Text* station_bytes = line(e, p, "DownloadSizeStation", -310, 30, kDim);
    Text* total = line(e, p, "DownloadSize", -350, 30, kDim);
    Text* error = line(e, p, "ErrorText", -395, 28, {1.0f, 0.5f, 0.4f, 1});
    // The game's own words follow the language; the station's name and titles stay as sent.
    for (Text* t : {state, elapsed, station_bytes, total, error}) kit::follow_language(t);
    // The marker's left edge is 330 from the screen's right edge and the station's name ends at 40
    // + 420 = 460, so the two stay apart while the screen is at least 790 wide.
    Image* marker = kit::panel(e, p,
                               {.name = "InternetNotAvailable",
                                .place = {.anchor = kit::TopRight,
                                          .pos = {-30, -30},
                                          .size = {300, 60},
                                          .pivot = kit::TopRight},
                                .color = {0.75f, 0.12f, 0.1f, 0.95f}});
    kit::label(e, &marker->object(),
               {.name = "Text",
                .text = "NO INTERNET",
                .place = {.size = {300, 60}},
                .font_size = 30,
                .style = FontStyle::Bold});
    marker->object().set_active(false);

    // The buttons start 250 apart and are 220 wide, which leaves 30 between them; the last one
    // ends at 760.
    const auto control = [&](const char* name, const char* caption, float x) {
        return kit::button(e, p,
                           {.name = name,
                            .text = caption,
                            .place = {.anchor = kit::BottomLeft,
                                      .pos = {x, 30},
                                      .size = {220, 90},
                                      .pivot = kit::BottomLeft},
                            .font_size = 38});
    };
    // These listeners hold a plain pointer, so the Radio object has to live as long as the
    // buttons.
    control("Play", "PLAY", 40)->on_click.add_listener([simple] { simple->player->play(); });
    control("Stop", "STOP", 290)->on_click.add_listener([simple] { simple->player->stop(); });
    control("Next", "NEXT", 540)->on_click.add_listener([simple] {
        next_station(*simple->player);
    });

    // The radio screen's component sits on the screen itself, so it lives as long as it does.
    p->add_configured<RadioMnger>([&](RadioMnger& m) {
        m.Player = simple;
        m.DownloadSize = total;
        m.InternetNotAvailable = &marker->object();
        m.ErrorText = error;
        m.DownloadSizeStation = station_bytes;
        m.NextRecordDelay = next;
        m.RecordTitle = title;
        m.RecordArtist = artist;
        m.ElapsedStationTime = elapsed;
    });

    // The HUD button of the car: as the radio key.
    Button* button = kit::button(e, canvas,
                                 {.name = "RadioButton",
                                  .text = "RADIO",
                                  .place = def.button,
                                  .color = {0.15f, 0.2f, 0.35f, 0.9f}});
    button->on_click.add_listener([simple, p] { toggle(*simple->player, *p); });
    // Sets the visibility only; play() and watch() are called by toggle(), not here.
    p->set_active(def.open);
    // Sits on the Radio object rather than on the screen, so closing the screen does not
    // deactivate it and the key can open the screen again.
    radio_obj->add_configured<CarRadioKeys>([&](CarRadioKeys& k) {
        k.radio = simple;
        k.screen = p;
        k.station = station;
        k.state = state;
        k.error = error;
        k.no_internet = &marker->object();
        k.key = def.key;
    });
    return {.radio = radio_obj, .screen = p, .button = button};
}

}  // namespace pitlane::scenes::kit
