// The game scene's stage: the tunnel, the player block on its faces, the corner triggers, the
// camera rig and the screen effects that act on it.
#include "minigame/vx_camera_controller.h"
#include "minigame/vx_camera_til.h"
#include "minigame/vx_changer_manager.h"
#include "minigame/vx_invert_camera.h"
#include "minigame/vx_player_controller.h"
#include "minigame/vx_shaker.h"
#include "minigame/vx_side_limit_detector.h"
#include "minigame/vx_slow_motion.h"
#include "minigame/vx_stylish.h"
#include "platform/engine/animation/animation.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "scenes/minigame/game_parts.h"
#include "state/names.h"

namespace pitlane::scenes::minigame {
using pitlane::minigame::LevelSides;
using pitlane::minigame::vx_CameraController;
using pitlane::minigame::vx_CameraTil;
using pitlane::minigame::vx_ChangerManager;
using pitlane::minigame::vx_InvertCamera;
using pitlane::minigame::vx_PlayerController;
using pitlane::minigame::vx_PlayerScale;
using pitlane::minigame::vx_Shaker;
using pitlane::minigame::vx_SideLimitDetector;
using pitlane::minigame::vx_SidesInfo;
using pitlane::minigame::vx_SlowMotion;
using pitlane::minigame::vx_Stylish;

namespace {

// The records form two mutual pairs, Left with Right and Up with Down. YOffSet is the signed
// coordinate of the face: -kPlane for left and floor, kPlane for right and ceiling, the same
// values the corner positions use.
std::vector<vx_SidesInfo> side_records() {
    // The fourth record is where a visit starts: the floor.
    return {
        {.Side = LevelSides::Left, .Oposite = LevelSides::Right, .YOffSet = -kPlane},
        {.Side = LevelSides::Right, .Oposite = LevelSides::Left, .YOffSet = kPlane},
        {.Side = LevelSides::Up, .Oposite = LevelSides::Down, .YOffSet = kPlane},
        {.Side = LevelSides::Down, .Oposite = LevelSides::Up, .YOffSet = -kPlane},
    };
}

// One meeting point of two faces. In the table below each row's right_change is the next row's
// left_change, so pushing right goes Left, Down, Right, Up and back to Left. A row that breaks the
// chain would leave the block turning onto the wrong face.
struct Corner {
    const char* name;
    Vec2 at;
    LevelSides left_change, right_change;
};

// Standing on `left_change` and pushing right reaches `right_change`, and back.
constexpr Corner kCorners[] = {
    {"CornerBottomLeft", {-kPlane, -kPlane}, LevelSides::Left, LevelSides::Down},
    {"CornerBottomRight", {kPlane, -kPlane}, LevelSides::Down, LevelSides::Right},
    {"CornerTopRight", {kPlane, kPlane}, LevelSides::Right, LevelSides::Up},
    {"CornerTopLeft", {-kPlane, kPlane}, LevelSides::Up, LevelSides::Left},
};

void build_sides(Engine& e) {
    SceneObject* changer = e.create_object("ChangerManager");
    changer->add_configured<vx_ChangerManager>(
        [](vx_ChangerManager& c) { c.Sides = side_records(); });
    for (const Corner& c : kCorners) {
        SceneObject* o = e.create_object(c.name, &changer->transform());
        // Set in world space at z = 0, the depth the player block is created at.
        o->transform().set_position({c.at.x, c.at.y, 0});
        auto* box = o->add<BoxCollider>();
        // A trigger reports the overlap without pushing back, so the block can enter the corner.
        // The box is centred on the corner and reaches 0.35 units each way in x and y, and 3 in z.
        box->is_trigger = true;
        box->size = {0.7f, 0.7f, 6};
        o->add_configured<vx_SideLimitDetector>([&](vx_SideLimitDetector& d) {
            d.LeftChange = c.left_change;
            d.RightChange = c.right_change;
        });
    }
}

// Returns the block so that build_stage can store it in parts.player, which the camera and the
// game manager both point at.
SceneObject* build_player(Engine& e, const Materials& m) {
    SceneObject* p = e.create_object("Player");
    p->set_tag(std::string(names::kPlayerTag));
    // Starts on the floor, at the same -kPlane as the Down record's YOffSet.
    p->transform().set_position({0, -kPlane, 0});
    p->transform().set_local_scale({kBlock, kBlock, kBlock});
    auto* r = p->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Box);
    r->set_shared_material(m.player);
    p->add<BoxCollider>();
    // The start animation: the block pops in.
    auto* anim = p->add<Animator>();
    anim->add_state({.name = "Idle", .length = 1, .loop = true});
    const Ref<Transform> xf(&p->transform());
    // The pop starts at 0.4 of the normal size and ends at 1.3 - 0.6 * 0.5 = 1.0, so the block
    // finishes at exactly the kBlock scale set above. Changing the end value would leave it at
    // another size after the animation.
    anim->add_state({.name = "InitGame", .length = 1, .sample = [xf](Animator&, float t) {
                         if (!xf) return;
                         const float s =
                             kBlock * (t < 0.5f ? 0.4f + 1.4f * t : 1.3f - 0.6f * (t - 0.5f));
                         xf->set_local_scale({s, s, s});
                     }});
    p->add_configured<vx_PlayerController>([](vx_PlayerController& pc) {
        pc.MoveSpeed = 0.12f;
        pc.FlipLerp = 30;
        // Both ranges end on the planes where the corner triggers are centred. Narrowing them far
        // enough would keep the block from ever touching a trigger, and with it from sliding round
        // a corner.
        pc.HorizontalClamp = {-kPlane, kPlane};
        pc.VerticalClamp = {-kPlane, kPlane};
        vx_PlayerScale& s = pc.m_Scale;
        // Stretched to 1.5 along the direction of the flip and squeezed to 0.7 across it, so a
        // vertical flip is tall and a horizontal one wide.
        s.FlipScaleVertical = {kBlock * 0.7f, kBlock * 1.5f, kBlock * 0.7f};
        s.FlipScaleHorizontal = {kBlock * 1.5f, kBlock * 0.7f, kBlock * 0.7f};
        s.OnChangeSide = {kBlock * 1.25f, kBlock * 1.25f, kBlock * 0.8f};
        s.OnMoveHorizontal = s.OnMoveVertical = {kBlock, kBlock, kBlock};
        // An absolute size, unlike the scales above, so it does not follow a change of kBlock.
        s.OnDeath = {0.1f, 0.1f, 0.1f};
        s.TimeMaintain = 0.25f;
    });
    // A glow that trails the block.
    auto* trail = e.create_object("Trail", &p->transform())->add<ParticleSystem>();
    trail->start_lifetime = 0.4f;
    trail->start_speed = 0.5f;
    trail->start_size = 0.35f;
    // At 40 particles a second, each living 0.4 seconds, about 16 are alive at a time.
    trail->emission_rate = 40;
    trail->shape = ParticleShape::Box;
    trail->shape_box = {0.5f, 0.5f, 0.2f};
    // Particles stay where they were emitted, although the emitter is a child of the block. In
    // local space they would move along with it and leave no trail.
    trail->simulation_space = SimulationSpace::World;
    trail->start_color = {0.3f, 1, 1, 0.6f};
    trail->material = m.spark;
    return p;
}

// The rig, tilt and shake objects are nested so that each effect moves a transform of its own and
// the results add up. On a shared transform, one effect could overwrite another. parts.player must
// be set already, since the camera controller targets it.
void build_camera(Engine& e, GameParts& parts) {
    SceneObject* rig = e.create_object("CameraRig");
    // 2.4 units above the block's starting height and 7 behind it.
    rig->transform().set_position({0, -kPlane + 2.4f, -7});
    SceneObject* tilt = e.create_object("Tilt", &rig->transform());
    SceneObject* shake = e.create_object("Shake", &tilt->transform());
    SceneObject* cam = e.create_object("MainCamera", &shake->transform());
    cam->set_tag(std::string(names::kMainCameraTag));
    cam->transform().set_local_euler_angles({8, 0, 0});
    auto* camera = cam->add<Camera>();
    camera->field_of_view = 62;
    camera->far_clip = 200;
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = {0.02f, 0.0f, 0.06f, 1};
    cam->add<AudioSource>()->play_on_awake = false;
    // A second view of the tunnel, upside down, in the bottom-left corner: it rides the same
    // rig (roll, tilt, shake), so it shows where the block is heading from the other side.
    SceneObject* mirror = e.create_object("MirrorCamera", &shake->transform());
    // Pitch, field of view and far clip repeat the main camera's, so the two views match apart
    // from the inversion. Change them in both places.
    mirror->transform().set_local_euler_angles({8, 0, 0});
    auto* mirrored = mirror->add<Camera>();
    mirrored->field_of_view = 62;
    mirrored->far_clip = 200;
    mirrored->depth = 1;  // over the main view
    // The same constant is declared beside build_mirror_frame, so the view and the frame drawn
    // round it share one rectangle: 0.02 to 0.26 across and 0.03 to 0.27 up.
    mirrored->viewport = kMirrorViewport;
    mirrored->clear_flags = CameraClearFlags::SolidColor;
    mirrored->background_color = camera->background_color;
    mirror->add<vx_InvertCamera>();
    rig->add_configured<vx_CameraController>([&](vx_CameraController& c) {
        c.Target = &parts.player->transform();
        c.FoVTarget = 100;  // a wide but readable rush during slow motion
    });
    tilt->add<vx_CameraTil>();

    SceneObject* fx = e.create_object("Effects");
    // Presets are told apart by their position in the list, so the empty "Spare" entry has to
    // stay: removing it would move "SlowOut" from 3 to 2 and "PickUp" from 4 to 3.
    fx->add_configured<vx_Shaker>([&](vx_Shaker& s) {
        s.ShakeObject = &shake->transform();
        // 0 point (Free), 1 game over, 2 spare, 3 after a slow motion, 4 point (PickUp).
        s.ShakesPresents = {{.Name = "Point", .ShakeDecay = 0.01f, .ShakeIntensity = 0.08f},
                            {.Name = "Crash", .ShakeDecay = 0.01f, .ShakeIntensity = 0.5f},
                            {.Name = "Spare"},
                            {.Name = "SlowOut", .ShakeDecay = 0.01f, .ShakeIntensity = 0.25f},
                            {.Name = "PickUp", .ShakeDecay = 0.01f, .ShakeIntensity = 0.1f}};
    });
    auto* slow_src = fx->add<AudioSource>();
    slow_src->play_on_awake = false;
    fx->add_configured<vx_SlowMotion>([&](vx_SlowMotion& s) {
        s.Source = slow_src;
        s.SlowInAudio = clip(e, "mg_slow_in");
        s.SlowOutAudio = clip(e, "mg_slow_out");
    });
    // Works on the materials in parts.mats, the set the tunnel and the block are built from, so
    // those must be made before the stage. The pointer is kept in parts for the builders that run
    // later.
    parts.style = fx->add_configured<vx_Stylish>([&](vx_Stylish& st) {
        st.Palettes = palettes();
        st.WallHorizonatalMat = parts.mats.floor;
        st.WallVerticalMat = parts.mats.wall;
        st.ObstaclesMat = parts.mats.obstacle;
        st.PlayerMat = parts.mats.player;
        st.ItemMat = parts.mats.item;
    });
}

}  // namespace

// The player comes before the camera because build_camera reads parts.player. On return
// parts.player and parts.style are both set.
void build_stage(Engine& e, GameParts& parts) {
    SceneObject* level = e.create_object("Level");
    build_tunnel(e, level, parts.mats);
    build_sides(e);
    parts.player = build_player(e, parts.mats);
    build_camera(e, parts);
}

}  // namespace pitlane::scenes::minigame
