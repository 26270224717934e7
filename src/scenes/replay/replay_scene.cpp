// The replay viewer's scene: the level of the kept race with its scenery, the three cars as
// drawn copies, television posts along the track, and the race HUD's texts over it. The race is
// the file WATCH REPLAY handed over, or the newest kept race when the scene is opened on its own.
#include "scenes/replay/replay_scene.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/button.h"
#include "race/car_copy.h"
#include "race/race_replay.h"
#include "race/replay_store.h"
#include "race/replay_viewer.h"
#include "race/track_mesh.h"
#include "race/track_path.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"
#include "scenes/content/ui_colors.h"
#include "scenes/kit/outdoor.h"
#include "scenes/kit/services.h"
#include "scenes/kit/widgets.h"
#include "scenes/race/replay_parts.h"
#include "scenes/race/scenery.h"
#include "settings/game_language.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::scenes {
using pitlane::race::build_car_copy;
using pitlane::race::ReplayText;
using pitlane::race::ReplayViewer;

namespace {

// A post every this many path samples (about 4 m each), by alternate sides of the road.
constexpr size_t kPostEvery = 30;
// The first is measured from the road's edge, not from its middle; the second is the height above
// the path point.
constexpr float kPostAside_m = 9, kPostHigh_m = 4.5f;

// Gives null when there is no data folder, no kept race, or a file that cannot be read. The scene
// is still built then, with a NO REPLAY label instead of a track.
std::shared_ptr<pitlane::race::Replay> the_replay(Engine& e) {
    if (!e.config().data_dir) return nullptr;
    const pitlane::race::ReplayStore store(*e.config().data_dir);
    std::string file;
    // WATCH REPLAY hands over an empty string when it has no file, so an empty name is treated
    // like no request at all.
    if (auto asked = e.asset(pitlane::race::kReplayToWatch)) file = *asked;
    if (file.empty()) {
        if (auto newest = store.newest()) file = newest->file.string();
    }
    if (file.empty()) return nullptr;
    std::string why;
    auto r = pitlane::race::read_replay(file, why);
    // A refused file is not replaced by the newest one: the reason is logged and the viewer stays
    // empty, so the player is not shown a different race from the one asked for.
    if (!r) {
        log_error(pitlane::race::refused_line(file, why));
        return nullptr;
    }
    return std::make_shared<pitlane::race::Replay>(std::move(*r));
}

// Walks the path once from the start, placing posts beside the road. The path must have points,
// since n is used as a divisor. In the loop, k counts the samples covered and ends the walk after
// one round, while i is the real index and wraps past the end of the array.
std::vector<Vec3> tv_posts(const pitlane::race::TrackPath& path, float road_width_m) {
    std::vector<Vec3> posts;
    const size_t n = path.points.size();
    int side = 1;
    // The first post half a spacing past the grid, clear of the finish gantry.
    for (size_t i = (path.start_index + kPostEvery / 2) % n, k = 0; k < n;
         k += kPostEvery, i = (i + kPostEvery) % n) {
        // None just behind the start gantry: its legs and beam would fill the picture.
        const size_t before_start = (path.start_index + n - i) % n;
        // With 300 samples and the start at 0, the walk visits 15, 45 and so on up to 285. Sample
        // 285 is 15 before the start, less than 30, and is skipped; 255 is 45 before it and gets a
        // post. A skipped post does not change the side, so the posts that are placed still
        // alternate.
        if (path.closed && before_start < kPostEvery) continue;
        const Vec3 right = pitlane::race::right_of(path.tangents[i]);
        // Half the road's width leads from the middle to the edge, and the distance aside is added
        // to that. On a 10 m road a post stands 5 + 9 = 14 m from the middle line, to the right
        // when side is 1 and to the left when it is -1.
        posts.push_back(path.points[i] +
                        right * (road_width_m * 0.5f + kPostAside_m) * float(side) +
                        Vec3(0, kPostHigh_m, 0));
        side = -side;
        // An open track has no way round, so the walk stops before the index would wrap to the
        // beginning. With 300 samples, the post at 285 is the last.
        if (!path.closed && i + kPostEvery >= n) break;
    }
    return posts;
}

// The position may lie beyond the end of the path, as it counts whole laps; it is brought back
// into range by the modulo below.
void finish_banner(Engine& e, SceneObject* level, const pitlane::race::TrackPath& path, size_t at,
                   float width_m) {
    const size_t n = path.points.size();
    SceneObject* finish = e.create_object("Finish", &level->transform());
    finish->transform().set_position(path.points[at % n]);
    // Turned along the track, so that the banner's x axis lies across the road and its width can
    // follow the road's.
    finish->transform().set_rotation(look_rotation(path.tangents[at % n]));
    SceneObject* banner = e.create_object("Banner", &finish->transform());
    banner->transform().set_local_position({0, 5.2f, 0});
    banner->transform().set_local_scale({width_m + 2.8f, 1.0f, 0.2f});
    auto* r = banner->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    auto m = Material::create("Standard", "FinishBanner");
    m->set_color(Color(0.1f, 0.1f, 0.1f, 1));
    r->set_shared_material(m);
}

// An index outside the catalogue is drawn to its nearest end: with 12 cars, 20 becomes 11 and -1
// becomes 0. The catalogue must not be empty, or the upper limit would fall below the lower one.
std::string car_model(int catalogue_index) {
    const auto& cars = car_catalogue();
    const size_t i =
        static_cast<size_t>(std::clamp(catalogue_index, 0, static_cast<int>(cars.size()) - 1));
    return cars[i].car.template_name;
}

Text* hud_text(Engine& e, SceneObject* canvas, const char* name, const kit::Place& place,
               int size) {
    return kit::label(e, canvas,
                      {.name = name, .place = place, .font_size = size, .style = FontStyle::Bold});
}

// Fills the same ReplayText slots that the race scene gives its recorder, so a recorded text finds
// its counterpart by index. Each back panel is made just before the text that shares its place.
// The texts start without words, apart from the key help and the button.
void build_hud(Engine& e, ReplayViewer& v) {
    SceneObject* canvas = kit::canvas(e, {.name = "ReplayHUD", .sort_order = 1});
    kit::panel(e, canvas,
               {.name = "ClockBack",
                .place = {.anchor = kit::Top, .pos = {0, -165}, .size = {300, 110}},
                .color = colors::kShade});
    v.texts[static_cast<size_t>(ReplayText::Clock)] = hud_text(
        e, canvas, "Clock", {.anchor = kit::Top, .pos = {0, -165}, .size = {300, 110}}, 72);
    kit::panel(e, canvas,
               {.name = "PositionBack",
                .place = {.anchor = kit::TopRight, .pos = {-170, -170}, .size = {300, 110}},
                .color = colors::kShade});
    v.texts[static_cast<size_t>(ReplayText::Position)] =
        hud_text(e, canvas, "PlayerPosition",
                 {.anchor = kit::TopRight, .pos = {-170, -170}, .size = {300, 110}}, 64);
    v.texts[static_cast<size_t>(ReplayText::Rank)] =
        hud_text(e, canvas, "CarplayerText",
                 {.anchor = kit::TopRight, .pos = {-170, -255}, .size = {300, 50}}, 36);
    v.texts[static_cast<size_t>(ReplayText::Speed)] =
        hud_text(e, canvas, "Speedometer",
                 {.anchor = kit::BottomRight, .pos = {-200, 120}, .size = {320, 90}}, 56);
    v.texts[static_cast<size_t>(ReplayText::Lap)] =
        hud_text(e, canvas, "LapCounter",
                 {.anchor = kit::BottomRight, .pos = {-200, 210}, .size = {320, 70}}, 40);
    kit::panel(e, canvas,
               {.name = "StatusBack",
                .place = {.anchor = kit::Bottom, .pos = {0, 130}, .size = {900, 70}},
                .color = colors::kShade});
    v.status = kit::label(e, canvas,
                          {.name = "ReplayStatus",
                           .place = {.anchor = kit::Bottom, .pos = {0, 130}, .size = {900, 70}},
                           .font_size = 40});
    kit::label(e, canvas,
               {.name = "ReplayKeys",
                .text = "C camera  Space pause  Up/Down speed  Left/Right frame  R restart",
                .place = {.anchor = kit::Bottom, .pos = {0, 60}, .size = {1400, 50}},
                .font_size = 30,
                .color = {1, 1, 1, 0.85f}});
    Button* back =
        kit::button(e, canvas,
                    {.name = "ReplayBack",
                     .text = "GARAGE",
                     .place = {.anchor = kit::TopLeft, .pos = {180, -80}, .size = {300, 90}},
                     .color = colors::kBackButton});
    // The listener outlives this function, so it holds a copy of the pointer.
    Engine* engine = &e;
    back->on_click.add_listener([engine] { engine->load_scene(names::kGarageScene); });
}

// The words are looked up once, while the scene is built, and handed to the viewer ready for use.
// English is the language when none has been saved.
void say_words(Engine& e, ReplayViewer& v) {
    const std::string lang = e.prefs().get_string(keys::kGameLanguage, "en");
    const auto say = [&](const char* text) {
        return settings::GameLanguage::shown_text(lang, text);
    };
    v.word_replay = say("REPLAY");
    v.word_paused = say("PAUSED");
    v.word_chase = say("CHASE CAMERA");
    v.word_tv = say("TV");
    v.word_frame = say("frame");
}

}  // namespace

void build_replay_viewer(Engine& e) {
    kit::outdoor_light(e, {});
    SceneObject* cam = e.create_object("Main Camera");
    cam->set_tag(std::string(names::kMainCameraTag));
    auto* lens = cam->add<Camera>();
    lens->far_clip = 1500;
    lens->clear_flags = CameraClearFlags::Skybox;
    lens->background_color = e.service<RenderSettings>().fog_color;
    lens->keep_sides_down_to_aspect = 16.0f / 9.0f;

    // The set-up captures local variables by reference and has to finish within this call; the
    // code after it already relies on the viewer's replay and status.
    auto* viewer =
        e.create_object("ReplayViewer")->add_configured<ReplayViewer>([&](ReplayViewer& v) {
            v.replay = the_replay(e);
            v.camera = &cam->transform();
            // The HUD and the words come before the check for a replay, because the NO REPLAY
            // label below needs the status text to find the canvas.
            build_hud(e, v);
            say_words(e, v);
            if (!v.replay) return;
            const auto& tracks = race_tracks();
            // A level number outside the list is moved to the nearest one that exists, so the
            // lookup below stays in range.
            const int index = std::clamp(v.replay->level, 0, static_cast<int>(tracks.size()) - 1);
            const TrackDef& def = tracks[static_cast<size_t>(index)];
            const pitlane::race::TrackPath path = pitlane::race::build_track_path(def.shape);
            SceneObject* level = e.create_object("Level_" + std::to_string(index));
            pitlane::race::build_track(e, *level, path, def.road_width_m);
            // The index seeds the woods, so a level gets the same seed each time it is viewed.
            dress_track(e, *level, path, path.start_index, def, index);
            const size_t n = path.points.size();
            // A closed track counts at least one lap, even if its definition says zero or less.
            const size_t laps = def.shape.closed ? static_cast<size_t>(std::max(1, def.laps)) : 1;
            // Counted in samples from the start. On a closed track of 300 samples with 3 laps this
            // is 903; with the start at 10 the banner goes to 913 % 300 = 13, three samples past
            // the start. On an open track, adding the start index gives two samples before
            // end_index.
            const size_t finish_at =
                def.shape.closed ? laps * n + 3 : path.end_index - path.start_index - 2;
            finish_banner(e, level, path, path.start_index + finish_at, def.road_width_m);
            v.tv_cameras = tv_posts(path, def.road_width_m);
            // Refers into the replay, which the viewer holds, so the reference stays good for the
            // dress function below.
            const auto& c = v.replay->car;
            v.cars[0] = build_car_copy(e, {.name = "ReplayCar",
                                           .template_name = c.template_name,
                                           .paint = {c.paint[0], c.paint[1], c.paint[2], 1},
                                           .dress = [&c](SceneObject& source) {
                                               scenes::race::fit_replay_items(source, c);
                                           }});
            // The replay's own car data is used only for the first car. The two rivals take their
            // models from the track's definition and have fixed paints, so changing a level's
            // rivals also changes how its older replays look.
            v.cars[1] = build_car_copy(e, {.name = "ReplayComputerCar1",
                                           .template_name = car_model(def.rivals[0].car),
                                           .paint = {0.15f, 0.35f, 0.85f, 1}});
            v.cars[2] = build_car_copy(e, {.name = "ReplayComputerCar2",
                                           .template_name = car_model(def.rivals[1].car),
                                           .paint = {0.1f, 0.6f, 0.25f, 1}});
        });
    if (!viewer->replay) {
        // Climbs from the status text to the root of its hierarchy, the HUD's canvas, as build_hud
        // does not return it.
        kit::label(e, &viewer->status->object().transform().root()->object(),
                   {.name = "NoReplay",
                    .text = "NO REPLAY",
                    .place = {.size = {900, 120}},
                    .font_size = 80,
                    .style = FontStyle::Bold});
    }
    // Made with or without a replay. It has a collider but nothing to draw; being 1 m thick and
    // centred at -0.8, its top lies at -0.3, a little below height zero.
    SceneObject* ground = e.create_object("Ground");
    ground->transform().set_position({0, -0.8f, 0});
    ground->add<BoxCollider>()->size = {6000, 1, 6000};
    // Comes last, after the final label has been made.
    kit::language(e);
}

}  // namespace pitlane::scenes
