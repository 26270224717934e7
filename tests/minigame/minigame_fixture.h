// A mini-game scene without the tunnel's looks: the side changer with its four records, the
// player block, the manager with a small level table, the screen effects and, on request, the
// spawner with a pooled group template of three variants and a pick-up. Tests step frames,
// inject touches or keys and read the components.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "minigame/vx_changer_manager.h"
#include "minigame/vx_event.h"
#include "minigame/vx_game_manager.h"
#include "minigame/vx_item_pick_up.h"
#include "minigame/vx_obstacle.h"
#include "minigame/vx_obstacle_collision.h"
#include "minigame/vx_obstacle_root.h"
#include "minigame/vx_obstacles_manager.h"
#include "minigame/vx_player_controller.h"
#include "minigame/vx_shaker.h"
#include "minigame/vx_showwave.h"
#include "minigame/vx_slow_motion.h"
#include "minigame/vx_stylish.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "state/key_masters.h"

namespace pitlane::testing {

// Builds a small playable scene in the constructor and offers helpers that advance it. Options go
// into the engine and the saved preferences first, then the build functions create the objects
// inside one creation batch, and a first frame runs before the test gets control. Each frame calls
// the current script, which is how hold and lift feed in touches. This constant is the distance
// from the tunnel's axis to each of its four faces, and the start position, the clamps and the
// side records all derive from it.
inline constexpr float kPlane = 3.6f;

struct MiniGameOptions {
    // The tests use 1 for the mode scored by picked-up points and 2 for the one with the
    // progressive score.
    int mode = 1;            // saved "QK-CG-GameMode" before the scene is made
    bool obstacles = false;  // the spawner and its templates
    // PointsNeeded is a running total that must be exceeded to leave the row: 10 points stay in
    // ONE and the 11th enters TWO, which then spans 25 - 10 = 15 points. Tests in the manager's
    // suite rely on these numbers.
    std::vector<minigame::vx_LevelInfo> levels = {
        {.Name = "ONE", .Speed = 1, .PointsNeeded = 10, .ProgresiveNeeded = 100},
        {.Name = "TWO",
         .Speed = 2,
         .PointsNeeded = 25,
         .ProgresiveNeeded = 200,
         .isNewLevel = true},
        {.Name = "THREE",
         .SubName = "LAST",
         .Speed = 3,
         .PointsNeeded = 50,
         .ProgresiveNeeded = 300},
    };
    // With no value the engine gets no data folder. A test that wants the crash picture written
    // has to supply one.
    std::optional<std::filesystem::path> data_dir = std::nullopt;
};

// The pointers are borrowed from the engine's scene and the fixture never deletes them. The input
// callback keeps `this`, so a fixture must stay at one address for as long as its engine runs
// frames.
struct MiniGameFixture {
    Engine engine;
    minigame::vx_ChangerManager* changer = nullptr;
    minigame::vx_PlayerController* player = nullptr;
    minigame::vx_GameManager* gm = nullptr;
    minigame::vx_Shaker* shaker = nullptr;
    minigame::vx_SlowMotion* slow = nullptr;
    minigame::vx_Stylish* style = nullptr;
    // Stays null unless the obstacles option is set.
    minigame::vx_ObstaclesManager* om = nullptr;
    SceneObject* camera = nullptr;
    Image* fill = nullptr;
    // Called on every frame until it is replaced; when empty, no input is injected. A key pressed
    // by one script therefore needs another script to release it.
    std::function<void(Input&)> script;  // this frame's input

    explicit MiniGameFixture(MiniGameOptions o = {})
        : engine(EngineConfig{.data_dir = o.data_dir}) {
        // The bus outlives any single fixture. Emptying it before the components exist drops
        // handlers left by an earlier test without touching those the new scene will register.
        minigame::Glintcube::vx_Event::Global().Clear();
        // Touch positions are in these pixels, so hold(900) is a finger nine tenths of the way to
        // the right.
        engine.input().set_screen_size(1000, 600);
        engine.prefs().set_int(KeyMasters::GameMode, o.mode);
        engine.set_input_script([this](Engine& e) {
            if (script) script(e.input());
        });
        // Batching lets objects that refer to each other all be made before creation completes.
        // The order still matters: the manager looks up the player by name and the shaker takes
        // the camera's transform, so both must have been built earlier.
        engine.begin_creation_batch();
        build_camera();
        build_sides();
        build_player();
        build_manager(o);
        build_effects();
        if (o.obstacles) build_obstacles();
        engine.end_creation_batch();
        engine.frame();
    }

    void build_camera() {
        camera = engine.create_object("MainCamera");
        camera->set_tag("MainCamera");
        camera->transform().set_position({0, -1, -7});
        camera->add<Camera>();
    }
    void build_sides() {
        changer = engine.create_object("Changer")->add_configured<minigame::vx_ChangerManager>(
            [](minigame::vx_ChangerManager& c) {
                // Opposite faces differ in the sign of their offset: Down is -3.6, the height at
                // which the block starts, and Up is 3.6. Each record's Oposite must point back at
                // its partner.
                c.Sides = {{.Side = minigame::LevelSides::Left,
                            .Oposite = minigame::LevelSides::Right,
                            .YOffSet = -kPlane},
                           {.Side = minigame::LevelSides::Right,
                            .Oposite = minigame::LevelSides::Left,
                            .YOffSet = kPlane},
                           {.Side = minigame::LevelSides::Up,
                            .Oposite = minigame::LevelSides::Down,
                            .YOffSet = kPlane},
                           {.Side = minigame::LevelSides::Down,
                            .Oposite = minigame::LevelSides::Up,
                            .YOffSet = -kPlane}};
            });
    }
    void build_player() {
        SceneObject* p = engine.create_object("Player");
        p->set_tag("Player");
        p->transform().set_position({0, -kPlane, 0});
        p->transform().set_local_scale({0.8f, 0.8f, 0.8f});
        p->add<BoxCollider>();
        auto* anim = p->add<Animator>();
        // Idle repeats, whereas InitGame plays once for a second; start_run has to wait longer
        // than that.
        anim->add_state({.name = "Idle", .length = 1, .loop = true});
        anim->add_state({.name = "InitGame", .length = 1});
        player =
            p->add_configured<minigame::vx_PlayerController>([](minigame::vx_PlayerController& pc) {
                pc.MoveSpeed = 0.1f;
                pc.FlipLerp = 20;
                // Both clamps match the face offsets, so the block can slide right into a corner
                // but not beyond it.
                pc.HorizontalClamp = {-kPlane, kPlane};
                pc.VerticalClamp = {-kPlane, kPlane};
                pc.m_Scale.FlipScaleVertical = {0.5f, 1.2f, 0.5f};
                pc.m_Scale.OnChangeSide = {1.1f, 1.1f, 0.6f};
            });
    }
    void build_manager(const MiniGameOptions& o) {
        SceneObject* obj = engine.create_object("GameManager");
        fill = engine.create_object("Fill")->add<Image>();
        fill->raycast_target = false;  // no canvas: it would cover the screen for the pointer
        // The callback reads the options by reference, which holds because they live until the
        // constructor has finished.
        gm = obj->add_configured<minigame::vx_GameManager>([&](minigame::vx_GameManager& g) {
            g.Levels = o.levels;
            g.player = &engine.find("Player")->transform();
            g.FilledScoreImg = fill;
            g.LevelText = engine.create_object("LevelText")->add<Text>();
            g.SubLevelText = engine.create_object("SubLevelText")->add<Text>();
            g.ProgresiveScoreText = engine.create_object("Progresive")->add<Text>();
        });
    }
    void build_effects() {
        SceneObject* fx = engine.create_object("Effects");
        shaker = fx->add_configured<minigame::vx_Shaker>([&](minigame::vx_Shaker& s) {
            s.ShakeObject = &camera->transform();
            // Slow motion ends with preset 3, so there must be at least four entries.
            s.ShakesPresents.resize(5);
        });
        slow = fx->add<minigame::vx_SlowMotion>();
        style = fx->add_configured<minigame::vx_Stylish>(
            [](minigame::vx_Stylish& s) { s.Palettes.resize(4); });
        SceneObject* flash = engine.create_object("Flash");
        flash->add<Image>()->raycast_target = false;
        auto* a = flash->add<Animator>();
        for (const char* st : {"Idle", "middle", "little", "full"})
            a->add_state({.name = st, .length = 0.3f});
        flash->add<minigame::vx_Showwave>();
    }
    // A group of three variants (IDs 0, 1, 2), each with one deadly part across the floor, the
    // walls or the ceiling, and a pick-up template.
    void build_obstacles() {
        // Runs for each group the engine makes from the template and builds all three variants
        // beneath the given root.
        engine.register_template("Group", [this](SceneObject& root) {
            auto* g = root.add<minigame::vx_ObstacleRoot>();
            g->HorizontalLimit = {-kPlane, kPlane};
            g->VerticalLimit = {-kPlane, kPlane};
            // Entry i of both arrays describes variant i. The floor part is centred at -3.1 and
            // 1.8 high, so it covers -4.0 to -2.2, while the 0.8 block resting at -3.6 covers -4.0
            // to -3.2 and is hit. A width of 8 reaches from -4 to 4, corner to corner for the
            // block. A block halfway up the right wall clears all three.
            const Vec3 centres[] = {{0, -3.1f, 0}, {-3.1f, 0, 0}, {0, 3.1f, 0}};
            const Vec3 sizes[] = {{8, 1.8f, 1}, {1.8f, 8, 1}, {8, 1.8f, 1}};
            for (int id = 0; id < 3; ++id) {
                SceneObject* v =
                    engine.create_object("Variant" + std::to_string(id), &root.transform());
                SceneObject* part = engine.create_object("Part", &v->transform());
                part->transform().set_local_position(centres[id]);
                // The scale goes on the part alone, leaving the variant that carries the ID
                // unscaled.
                part->transform().set_local_scale(sizes[id]);
                part->add<BoxCollider>()->is_trigger = true;
                part->add<minigame::vx_ObstacleCollision>();
                auto* o = v->add<minigame::vx_Obstacle>();
                // The ID equals the variant's place in AllObstacles, so a test can use either to
                // tell which one it has.
                o->ID = id;
                g->AllObstacles.emplace_back(o);
            }
        });
        engine.register_template("Item", [](SceneObject& root) {
            root.add<BoxCollider>()->is_trigger = true;
            root.add<minigame::vx_ItemPickUp>();
        });
        SceneObject* spawn = engine.create_object("Spawn");
        // Centred on the axis so that the parts line up with the faces, and 60 units along z from
        // the block.
        spawn->transform().set_position({0, 0, 60});
        SceneObject* items = engine.create_object("Items");
        om = engine.create_object("Spawner")->add_configured<minigame::vx_ObstaclesManager>(
            [&](minigame::vx_ObstaclesManager& m) {
                // These names must match the ones registered above.
                m.ObstaclePrefabs = {"Group"};
                m.ItemPrefab = "Item";
                m.SpawnObtacles = &spawn->transform();
                m.ItemParent = &items->transform();
            });
    }

    void frames(int n) { engine.run_frames(n); }
    // Converts at 60 frames a second and rounds to the nearest frame. Adding 0.5 matters because a
    // product such as 1.9 * 60 may fall just under 114 and would otherwise be cut to 113.
    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    // Starts a run and waits out the block's start animation.
    void start_run() {
        gm->StartGame();
        // 96 frames, enough to outlast the one-second InitGame state.
        seconds(1.6);
    }
    Vec3 player_pos() const { return player->transform().position(); }
    // One finger held at x (pixels) for this and every following frame, until `lift`.
    void hold(float x) {
        // x is captured by value since the script runs long after this call returns. The finger is
        // Stationary from its first frame, so no Began phase is ever sent.
        script = [x](Input& in) {
            in.set_touches({Touch{0, {x, 300}, {0, 0}, 0, TouchPhase::Stationary, 1}});
        };
    }
    // Ends the same finger, id 0, for exactly one frame. The script is then dropped, so that Ended
    // is not sent again, and the touch list is emptied, so that later frames see no finger.
    void lift() {
        script = [](Input& in) {
            in.set_touches({Touch{0, {0, 300}, {0, 0}, 0, TouchPhase::Ended, 1}});
        };
        frames(1);
        script = nullptr;
        engine.input().clear_touches();
    }
};

}  // namespace pitlane::testing
