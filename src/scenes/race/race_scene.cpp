#include "scenes/race/race_scene.h"

#include "scenes/kit/services.h"

#include <algorithm>
#include <cmath>

#include "garage/car_spawn.h"
#include "garage/car_spoiler.h"
#include "garage/color_loader.h"
#include "garage/neons_tuning.h"
#include "garage/t_rings.h"
#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/waypoint_driver.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/text.h"
#include "race/checkpoint_finish.h"
#include "race/checkpoint_system.h"
#include "race/game_manager.h"
#include "race/level_manager.h"
#include "race/level_save_system.h"
#include "race/player_recovery.h"
#include "race/position_manager.h"
#include "race/race_line.h"
#include "race/race_progress.h"
#include "race/track_mesh.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/race_tracks.h"
#include "scenes/content/sound_bank.h"
#include "scenes/kit/outdoor.h"
#include "scenes/kit/pause_menu.h"
#include "scenes/kit/surfaces.h"
#include "scenes/race/hud.h"
#include "scenes/race/scenery.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::scenes {
using pitlane::garage::Car_Spoiler;
using pitlane::garage::CarSpawn;
using pitlane::garage::ColorLoader;
using pitlane::garage::Neons_Tuning;
using pitlane::garage::T_Rings;
using pitlane::race::build_track;
using pitlane::race::build_track_path;
using pitlane::race::CheckpointFinish;
using pitlane::race::CheckpointSystem;
using pitlane::race::GameManager;
using pitlane::race::GameType;
using pitlane::race::lane;
using pitlane::race::LevelManager;
using pitlane::race::LevelSaveSystem;
using pitlane::race::PlayerRecovery;
using pitlane::race::PositionManager;
using pitlane::race::RaceLine;
using pitlane::race::RaceProgress;
using pitlane::race::TrackPath;

namespace {

// Checkpoints of the player's chain come every this many path samples, those of the position
// chain twice as often; a path sample is about 4 m.
constexpr int kCheckpointEvery = 25;
constexpr int kPositionEvery = 12;
constexpr float kLaneOffset_m = 4.5f;
constexpr float kKeepClearOffTheLine_m = 250;

std::shared_ptr<Material> flat_material(const char* name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    return m;
}

void add_renderer(SceneObject* obj, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    auto* r = obj->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->set_shared_material(std::move(mat));
}

SceneObject* trigger_gate(Engine& e, SceneObject* parent, const std::string& name,
                          const TrackPath& path, size_t index, float width_m) {
    const size_t n = path.points.size();
    SceneObject* gate = e.create_object(name, &parent->transform());
    gate->transform().set_position(path.points[index % n]);
    gate->transform().set_rotation(look_rotation(path.tangents[index % n]));
    auto* box = gate->add<BoxCollider>();
    box->is_trigger = true;
    box->size = {width_m + 4, 8, 3};
    box->center = {0, 3, 0};
    return gate;
}

void build_finish_banner(Engine& e, SceneObject* finish, float width_m) {
    auto white = flat_material("FinishPost", Color(0.95f, 0.95f, 0.95f, 1));
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* post = e.create_object("Post", &finish->transform());
        post->transform().set_local_position({side * (width_m * 0.5f + 1.2f), 2.5f, 0});
        post->transform().set_local_scale({0.4f, 5, 0.4f});
        add_renderer(post, Mesh::primitive(PrimitiveKind::Box), white);
    }
    SceneObject* banner = e.create_object("Banner", &finish->transform());
    banner->transform().set_local_position({0, 5.2f, 0});
    banner->transform().set_local_scale({width_m + 2.8f, 1.0f, 0.2f});
    add_renderer(banner, Mesh::primitive(PrimitiveKind::Box),
                 flat_material("FinishBanner", Color(0.1f, 0.1f, 0.1f, 1)));
}

// The checkpoint to reach, as the driver sees it: a yellow post at each side of the road and a
// stripe across it (only the checkpoint to reach is showing).
void build_checkpoint_marker(Engine& e, SceneObject* gate, float width_m,
                             const std::shared_ptr<Material>& yellow) {
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* post = e.create_object("Marker", &gate->transform());
        post->transform().set_local_position({side * (width_m * 0.5f + 0.3f), 1.5f, 0});
        post->transform().set_local_scale({0.3f, 3, 0.3f});
        add_renderer(post, Mesh::primitive(PrimitiveKind::Box), yellow);
    }
    SceneObject* stripe = e.create_object("Stripe", &gate->transform());
    stripe->transform().set_local_position({0, 0.03f, 0});
    stripe->transform().set_local_scale({width_m, 0.02f, 0.6f});
    add_renderer(stripe, Mesh::primitive(PrimitiveKind::Box), yellow);
}

SceneObject* computer_car(Engine& e, SceneObject* level, const RivalDef& rival, float lane_m,
                          const TrackPath& path, const TrackDef& def, const char* name,
                          Color paint) {
    const auto& cars = car_catalogue();
    const CarRow& row =
        cars[static_cast<size_t>(std::clamp<int>(rival.car, 0, static_cast<int>(cars.size()) - 1))];
    SceneObject* car =
        e.instantiate(row.car.template_name, {lane_m, 0.05f, 0}, {1, 0, 0, 0}, &level->transform());
    car->set_name(name);
    car->set_tag(std::string(names::kAiCarTag));
    // Its own paint, so that the computer cars never look like the player's: the template's
    // paint loader would put the player's saved colour for this model on it.
    if (auto* paint_loader = car->get<ColorLoader>()) paint_loader->set_enabled(false);
    // Nor the rims, spoiler and neon the player bought for this model: it wears the factory's.
    if (auto* rims = car->get<T_Rings>()) {
        rims->set_enabled(false);
        for (int i = 0; i < T_Rings::kRims; ++i) rims->SetWheel(i, i == 0);
    }
    if (auto* spoiler = car->get<Car_Spoiler>()) {
        spoiler->set_enabled(false);
        spoiler->SetSpoiler(0, true);
    }
    if (auto* neon = car->get<Neons_Tuning>()) {
        neon->set_enabled(false);
        neon->SetNeon(0, true);
    }
    for (const char* part : {"Body/Shell", "Cabin/Roof"}) {
        if (Transform* t = car->transform().find(part)) {
            if (auto* r = t->object().get<MeshRenderer>()) r->material()->set_color(paint);
        }
    }
    car->add_configured<WaypointDriver>([&](WaypointDriver& d) {
        d.waypoints = lane(path, rival.line_m);
        d.closed_path = def.shape.closed;
        d.target_speed_kmh = rival.pace_kmh;
        d.corner_accel = rival.corner_accel;
        d.braking_decel = rival.braking_decel;
        d.skill = 1;
        // The grid is three abreast and each computer car's line lies nearer the middle than
        // its grid place: pulling over at once would take it through the player's flank.
        d.keep_clear_for_m = kKeepClearOffTheLine_m;
    });
    SceneObject* label = e.create_object(std::string(names::kRankLabel), &car->transform());
    label->transform().set_local_position({0, 2.4f, 0});
    auto* text = label->add<WorldText>();
    text->font_size = 48;
    text->character_size = 0.014f;  // about 0.7 m tall letters over the car
    text->face_camera = true;
    text->color = {1, 0.85f, 0.2f, 1};
    kit::in_language(*label);  // "1st" over the car reads "1." in Turkish
    return car;
}

// The race controller's HUD: its menus, the driving controls it hides, the clock and the
// countdown signs; and the level's time limit.
void wire_level_manager(LevelManager& lm, const TrackDef& def, const race::SharedHud& hud) {
    lm.WinMenu = hud.win_menu;
    lm.LoseMenu = hud.lose_menu;
    lm.ControllerUI = hud.controls;
    lm.TimeDownMenu = hud.clock_panel;
    lm.sure = hud.clock;
    lm.counter_images = hud.countdown;
    lm.dakika = def.dakika;
    lm.saniye = def.saniye;
}

// What the two trigger chains of a level share. Distances along the race are in path samples
// from the grid.
struct LevelRun {
    Engine& e;
    SceneObject* level;
    const TrackPath& path;
    const TrackDef& def;
    size_t start;      // the grid's path sample
    size_t finish_at;  // the finish line's distance
    SceneObject* ai1;
    SceneObject* ai2;
    const race::SharedHud& hud;
    RaceProgress* progress;
};

// The player's checkpoints, one showing at a time, the last one showing the finish.
void build_checkpoint_chain(const LevelRun& r, SceneObject* finish) {
    SceneObject* chain = r.e.create_object("Checkpoints", &r.level->transform());
    auto marker = flat_material("CheckpointMarker", Color(1.0f, 0.8f, 0.1f, 1));
    std::vector<CheckpointSystem*> checkpoints;
    for (size_t k = kCheckpointEvery; k + 10 <= r.finish_at; k += kCheckpointEvery) {
        // Numbered from 1 along the race, so a script or a test can wait for the n-th one.
        SceneObject* gate =
            trigger_gate(r.e, chain, "Checkpoint" + std::to_string(checkpoints.size() + 1), r.path,
                         r.start + k, r.def.road_width_m);
        build_checkpoint_marker(r.e, gate, r.def.road_width_m, marker);
        auto* cs = gate->add<CheckpointSystem>();
        cs->aiCar01 = &r.ai1->transform();
        cs->aiCar02 = &r.ai2->transform();
        cs->CarplayerText = r.hud.player_rank;
        cs->progress = r.progress;
        cs->Car01Text = r.ai1->transform().find(names::kRankLabel)->object().get<WorldText>();
        cs->Car02Text = r.ai2->transform().find(names::kRankLabel)->object().get<WorldText>();
        if (!checkpoints.empty()) {
            checkpoints.back()->NextCheckPoint = gate;
            // Built hidden: a checkpoint hides its next one on its first frame, but one that
            // is hidden before its own first frame would leave the one after it showing.
            gate->set_active(false);
        }
        checkpoints.push_back(cs);
    }
    checkpoints.back()->NextCheckPoint = finish;  // the finish shows once the chain is done
    // While the finish shows, the player's rank label goes on ranking by the distance to the
    // line itself (no volume: nothing takes it), so it is never left standing at the place of
    // the last checkpoint, 40 m or more before the line.
    SceneObject* last_rank = r.e.create_object("FinishRank", &finish->transform());
    auto* cs = last_rank->add<CheckpointSystem>();
    cs->aiCar01 = &r.ai1->transform();
    cs->aiCar02 = &r.ai2->transform();
    cs->CarplayerText = r.hud.player_rank;
    cs->Car01Text = r.ai1->transform().find(names::kRankLabel)->object().get<WorldText>();
    cs->Car02Text = r.ai2->transform().find(names::kRankLabel)->object().get<WorldText>();
    cs->progress = r.progress;
    finish->set_active(false);
}

// The position markers that every car passes, ending under "PositionsEnd".
// The position chain follows the leading car, so it must not end at the finish line: once the
// leader took its last gate the ranking would stand still, and a player passed just before the
// line would still be judged by the place it held back then. It runs on past the finish (a whole
// lap, or to the end of a sprint's run-off) and ends in a gate that no car can take, so there is
// always a gate ahead of the leader to rank the cars by.
void build_position_chain(const LevelRun& r) {
    const size_t chain_end = r.def.shape.closed ? r.finish_at + r.path.points.size()
                                                : r.path.points.size() - 1 - r.start;
    SceneObject* positions = r.e.create_object("Positions", &r.level->transform());
    SceneObject* end = r.e.create_object("PositionsEnd", &positions->transform());
    std::vector<PositionManager*> markers;
    for (size_t k = kPositionEvery;; k += kPositionEvery) {
        const size_t at = std::min(k, chain_end);
        SceneObject* gate =
            trigger_gate(r.e, positions, "Position", r.path, r.start + at, r.def.road_width_m);
        if (at == chain_end) gate->get<BoxCollider>()->size = {0, 0, 0};  // never taken
        auto* pm = gate->add<PositionManager>();
        pm->AI = {Ref<SceneObject>(r.ai1), Ref<SceneObject>(r.ai2)};
        pm->Player_posText = r.hud.player_position;
        pm->ai_1_posText = r.hud.ai1_position;
        pm->ai_2_posText = r.hud.ai2_position;
        pm->progress = r.progress;
        if (!markers.empty()) {
            markers.back()->NextCheckPoint = gate;
            gate->set_active(false);  // only the first of this chain is waiting at the start
        }
        markers.push_back(pm);
        if (at == chain_end) break;
    }
    markers.back()->NextCheckPoint = end;
}

SceneObject* build_level(Engine& e, int index, const TrackDef& def, const race::SharedHud& hud) {
    const TrackPath path = build_track_path(def.shape);
    SceneObject* level = e.create_object("Level_" + std::to_string(index));
    level->set_active(false);
    AudioSource* beep = level->add<AudioSource>();
    beep->clip = e.asset(sound::clip_asset(sound::kBeep));
    if (!beep->clip) beep->clip = AudioClip::make("beep", 0.25f);
    beep->play_on_awake = false;

    // The computer cars' cars and pace come with the level's row.
    auto* line = level->add<RaceLine>();
    line->centre = path.points;
    line->closed = def.shape.closed;
    line->target_speed_kmh = def.pace_kmh;

    LevelManager* controller = level->add<LevelManager>();
    wire_level_manager(*controller, def, hud);

    build_track(e, *level, path, def.road_width_m);
    dress_track(e, *level, path, path.start_index, def, index);
    SceneObject* ai1 = computer_car(e, level, def.rivals[0], -kLaneOffset_m, path, def,
                                    "ComputerCar1", {0.15f, 0.35f, 0.85f, 1});
    SceneObject* ai2 = computer_car(e, level, def.rivals[1], kLaneOffset_m, path, def,
                                    "ComputerCar2", {0.1f, 0.6f, 0.25f, 1});

    // The checkpoints run over the whole race (every lap) to the finish line.
    const size_t n = path.points.size();
    const size_t laps = def.shape.closed ? static_cast<size_t>(std::max(1, def.laps)) : 1;
    // Distances along the race in path samples from the grid; a sprint's finish sits a little
    // before the end of its road proper.
    const size_t finish_at =
        def.shape.closed ? laps * n + 3 : path.end_index - path.start_index - 2;
    const size_t s0 = path.start_index;

    SceneObject* finish = trigger_gate(e, level, "Finish", path, s0 + finish_at, def.road_width_m);
    finish->add<CheckpointFinish>();
    build_finish_banner(e, finish, def.road_width_m);

    auto* progress = level->add_configured<RaceProgress>([&](RaceProgress& p) {
        p.line = line;
        p.start_index = s0;
        p.gate_every = kPositionEvery;
        p.laps = static_cast<int>(laps);
        p.race = controller;
        p.cars = {Ref<Transform>(), Ref<Transform>(&ai1->transform()),
                  Ref<Transform>(&ai2->transform())};
    });

    const LevelRun run{.e = e,
                       .level = level,
                       .path = path,
                       .def = def,
                       .start = s0,
                       .finish_at = finish_at,
                       .ai1 = ai1,
                       .ai2 = ai2,
                       .hud = hud,
                       .progress = progress};
    build_checkpoint_chain(run, finish);
    build_position_chain(run);
    return level;
}

void build_world(Engine& e) {
    // The race's light and camera are the kit's defaults.
    kit::outdoor_light(e, {});
    kit::chase_camera(e, {.background = e.service<RenderSettings>().fog_color});

    SceneObject* ground = e.create_object("Ground");
    ground->transform().set_position({0, -0.8f, 0});
    // Solid everywhere; the grass drawn on it comes with each level's track, cut where the
    // road and its banks lie over it.
    ground->add<BoxCollider>()->size = {6000, 1, 6000};
}

}  // namespace

int race_level_count() {
    return static_cast<int>(race_tracks().size());
}

void build_race(Engine& e) {
    build_world(e);
    auto* layouts = e.create_object("LevelSaveSystem")->add<LevelSaveSystem>();
    const race::SharedHud hud = race::build_hud(e, layouts);
    const auto& tracks = race_tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        layouts->_Levels.emplace_back(build_level(e, static_cast<int>(i), tracks[i], hud));
    }
    SceneObject* spawn = e.create_object("PlayerSpawn");
    spawn->transform().set_position({0, 0.05f, 0});
    spawn->add<CarSpawn>();
    e.create_object("PlayerRecovery")->add<PlayerRecovery>()->notice = hud.put_back_notice;
    // Races burn no fuel; the last level has no next one to skip to.
    const int level = e.prefs().get_int(keys::kLevelId);
    kit::pause_menu(e, {.offers_skip_level = level + 1 < race_level_count()});
    e.create_object("GameManager")->add_configured<GameManager>([](GameManager& g) {
        g.gametype = GameType::Racing;
    });
    kit::language(e);
}

}  // namespace pitlane::scenes
