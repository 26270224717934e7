// Screen effects: shakes, slow motion, palettes, the bar's gradient; and the cameras.
#include <gtest/gtest.h>

#include "minigame/minigame_fixture.h"
#include "minigame/vx_camera_controller.h"
#include "minigame/vx_camera_til.h"
#include "minigame/vx_desactive_in_time.h"
#include "minigame/vx_invert_camera.h"
#include "minigame/vx_text_gradient.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pitlane::minigame {
using namespace pitlane::minigame::Glintcube;
using pitlane::testing::kPlane;
using pitlane::testing::MiniGameFixture;

namespace {

// Drives the screen effects and camera components through whole frames and checks the state they
// leave: transforms, colours, time scale, field of view. Tests that need the player, the manager
// or the shaker build the fixture's scene; the others make a bare engine with one component. Slow
// motion ties several parts together, since DoSlow changes the engine's time scale, raises a
// global event, widens the rig's view and can finish with a shake. The rig tests start a run
// first, then change side or end the run and give the camera time to settle.
TEST(Shake, TheDefaultPresetLastsTenFramesAndEndsExactlyAtTheOrigin) {
    MiniGameFixture f;
    const Vec3 origin = f.camera->transform().local_position();
    const Quat rot = f.camera->transform().local_rotation();
    f.shaker->Do();
    EXPECT_NE(f.camera->transform().local_position(), origin);
    f.frames(9);  // ten shaken frames: this one and nine more
    EXPECT_NE(f.camera->transform().local_position(), origin);
    EXPECT_LE(f.shaker->shakeIntensity, 1e-6f);
    f.frames(1);
    EXPECT_EQ(f.camera->transform().local_position(), origin);
    EXPECT_EQ(f.camera->transform().local_rotation(), rot);
}

TEST(SlowMotion, TwoRealSecondsAtATenthThenNormalSpeedAndTheEndShake) {
    MiniGameFixture f;
    int heard = 0;
    // Counts through a pointer into the test's own variable. On dereferences n unchecked, so n has
    // to be set before the first slow motion is raised.
    struct Ear : Component {
        int* n = nullptr;
        float duration = 0;
        void On(const vx_GlobalEvents::OnSlowMotion& e) {
            ++*n;
            duration = e.Duration;
        }
    };
    auto* ear = f.engine.create_object("Ear")->add<Ear>();
    ear->n = &heard;
    vx_Event::Global().AddListener(ear, &Ear::On);
    f.slow->DoSlow(2, 0.1f, true);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(ear->duration, 2);
    EXPECT_FLOAT_EQ(f.engine.time().time_scale, 0.1f);
    // 114 frames, which is 1.9 real seconds but only about 0.19 s of scaled game time. The 12
    // frames further down bring the total to 126, or 2.1 s, so the effect must be measuring
    // unscaled time to be over by then.
    f.seconds(1.9);
    EXPECT_FLOAT_EQ(f.engine.time().time_scale, 0.1f);
    f.seconds(0.2);
    EXPECT_FLOAT_EQ(f.engine.time().time_scale, 1);
    EXPECT_FALSE(f.slow->isAuto);
    EXPECT_GT(f.shaker->shakeIntensity, 0);  // preset 3
}

TEST(Palette, ChangeStylePaintsTheMaterialsAndTheBarUnlessStylesAreOff) {
    MiniGameFixture f;
    auto floor = Material::create("Standard");
    auto player = Material::create("Standard");
    Image* bar = f.engine.create_object("Bar")->add<Image>();
    // The style component is only given the bar's image. It has to find this gradient on the same
    // object, so the two must stay together.
    auto* gradient = bar->object().add<vx_TextGradient>();
    f.style->WallHorizonatalMat = floor;
    f.style->PlayerMat = player;
    f.style->FillImage = bar;
    f.style->Palettes[2].WallHorizontal = {0.1f, 0.2f, 0.3f, 1};
    f.style->Palettes[2].WallHorizontalRim = {0.4f, 0.5f, 0.6f, 1};
    f.style->Palettes[2].FillImageColor = {1, 0, 0, 1};
    f.style->Palettes[2].FillImageColorBottom = {0, 0, 1, 1};
    f.style->ChangeStyle(2);
    EXPECT_EQ(floor->get_color("_Color"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(floor->get_color("_RimColor"), Color(0.4f, 0.5f, 0.6f, 1));
    EXPECT_EQ(bar->color, Color(1, 0, 0, 1));
    EXPECT_EQ(gradient->StartColor, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(gradient->EndColor, (Color32{0, 0, 255, 255}));
    // With the switch off ChangeStyle returns without painting, so the floor keeps the colour of
    // palette 2.
    f.style->ApplyNewStyles = false;
    f.style->ChangeStyle(0);
    EXPECT_EQ(floor->get_color("_Color"), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST(Gradient, BottomVerticesTakeTheEndColourAndTopOnesTheStartColour) {
    Engine engine;
    auto* g = engine.create_object("G")->add<vx_TextGradient>();
    g->StartColor = {255, 255, 255, 255};
    g->EndColor = {0, 0, 0, 255};
    std::vector<UiVertex> v(4);
    v[0].position = {0, 0};
    v[1].position = {0, 100};
    v[2].position = {50, 100};
    v[3].position = {50, 0};
    for (auto& x : v) x.color.a = 0.5f;
    Image dummy;
    // Height chooses the colour: y = 0 is the lowest vertex and takes EndColor, y = 100 the
    // highest and takes StartColor. Both gradient colours have alpha 255, yet 0.5 must survive.
    g->modify_mesh(dummy, v);
    EXPECT_EQ(v[0].color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(v[1].color, Color(1, 1, 1, 0.5f));  // the image's own alpha stays
    // An empty mesh has no lowest or highest vertex to measure, so it has to come back untouched.
    std::vector<UiVertex> none;
    g->modify_mesh(dummy, none);
    EXPECT_TRUE(none.empty());
}

// Adds a following camera rig to the finished base scene. The player already exists by then, so
// its transform can be handed over as Target; the rig and its child camera are made in a batch of
// their own and then get one frame.
struct CameraFixture : MiniGameFixture {
    vx_CameraController* rig = nullptr;
    Camera* cam = nullptr;
    CameraFixture() {
        engine.begin_creation_batch();
        SceneObject* r = engine.create_object("Rig");
        // The block rests at y = -3.6 and z = 0, so the rig starts at y = -1.6, two above it and
        // seven behind. From this the controller derives verticalDif = -1.6 - (-3.6) = 2 and
        // distance = -7 - 0 = -7.
        r->transform().set_position({0, -kPlane + 2, -7});
        SceneObject* c = engine.create_object("RigCamera", &r->transform());
        cam = c->add<Camera>();
        cam->field_of_view = 60;
        rig = r->add_configured<vx_CameraController>(
            [&](vx_CameraController& cc) { cc.Target = &player->transform(); });
        engine.end_creation_batch();
        frames(1);
    }
};

TEST(Cameras, TheRigRollsSoThatTheFaceIsDownAfterAShortHold) {
    CameraFixture f;
    EXPECT_FLOAT_EQ(f.rig->distance, -7);
    EXPECT_FLOAT_EQ(f.rig->verticalDif, 2);
    f.start_run();
    f.changer->Change(LevelSides::Up, false, false);
    const float z_roll = f.rig->transform().euler_angles().z;
    f.frames(2);  // 0.033 s: the position may follow again (0.025), the roll not yet (0.05)
    EXPECT_FLOAT_EQ(f.rig->transform().euler_angles().z, z_roll);
    f.seconds(2);
    EXPECT_NEAR(f.rig->transform().euler_angles().z, 180, 1);
    // The height offset turns over with the face: 3.6 - 2 = 1.6, where the floor gave -3.6 + 2 =
    // -1.6.
    EXPECT_NEAR(f.rig->transform().position().y, kPlane - 2, 0.05f);  // below the ceiling
    struct Case {
        LevelSides side;
        float roll;
    };
    for (const Case c :
         {Case{LevelSides::Left, 270}, Case{LevelSides::Right, 90}, Case{LevelSides::Down, 0}}) {
        f.changer->Change(c.side, false, false);
        f.seconds(2);
        // Adding 360 before the remainder brings a negative angle into the 0 to 360 range, so -90
        // is compared as 270.
        EXPECT_NEAR(std::fmod(f.rig->transform().euler_angles().z + 360, 360), c.roll, 1)
            << static_cast<int>(c.side);
    }
}

TEST(Cameras, SlowMotionWidensTheViewAndItComesBackFasterAfterwards) {
    CameraFixture f;
    f.start_run();
    f.slow->DoSlow(2, 0.1f, false);
    EXPECT_TRUE(f.rig->inZoom);
    f.seconds(1.9);
    EXPECT_GT(f.cam->field_of_view, 140);
    f.seconds(0.2);
    EXPECT_FALSE(f.rig->inZoom);
    f.seconds(1.5);
    // 114 + 12 + 90 = 216 frames have passed since DoSlow, 3.6 s in all, which leaves about 1.6 s
    // for the way back from over 140 degrees.
    EXPECT_NEAR(f.cam->field_of_view, 60, 1);
}

TEST(Cameras, AfterACrashTheRigDriftsBackToWhereItStarted) {
    CameraFixture f;
    const Vec3 home = f.rig->transform().position();
    f.start_run();
    f.changer->Change(LevelSides::Right, false, false);
    f.seconds(1);
    // Proves the rig really left home; without it the last check would also pass for a rig that
    // never moved.
    EXPECT_GT(glm::length(f.rig->transform().position() - home), 1);
    f.gm->GameOver();
    f.seconds(3);
    EXPECT_LT(glm::length(f.rig->transform().position() - home), 0.05f);
}

TEST(Cameras, TheTiltLeansWithTheSlideAndNodsAfterASideChange) {
    MiniGameFixture f;
    auto* tilt = f.engine.create_object("Tilt")->add<vx_CameraTil>();
    f.start_run();
    f.hold(900);
    f.seconds(1);
    const Vec3 e = tilt->transform().local_euler_angles();
    EXPECT_NEAR(e.z, 6, 0.5f);
    f.lift();
    f.seconds(2);
    // Wraps the angle to lie around zero, because a tiny negative lean can read as nearly a full
    // turn: 359.8 + 180 leaves 179.8 after the remainder, and minus 180 gives -0.2.
    EXPECT_NEAR(std::fmod(tilt->transform().local_euler_angles().z + 180, 360) - 180, 0, 0.5f);
    f.changer->Change(LevelSides::Left, false, false);
    f.seconds(0.5);  // 0.4 s wait, then the dip
    EXPECT_GT(tilt->transform().local_euler_angles().x, 1);
}

}  // namespace

namespace {

TEST(SmallParts, AutoHideWaitsASecondThenItsTimeFadingItsImage) {
    Engine engine;
    SceneObject* o = engine.create_object("Badge");
    Image* img = o->add<Image>();
    // A faint start value shows that the component itself sets the image to full alpha, before any
    // frame has run.
    img->set_alpha(0.2f);
    o->add_configured<vx_DesactiveInTime>([](vx_DesactiveInTime& d) {
        d.Time = 2;
        d.FadeImage = true;
    });
    EXPECT_FLOAT_EQ(img->alpha(), 1);
    // 120 frames are two seconds: one of waiting and one of the two-second fade, so alpha is near
    // a half. Another 65 make 185 frames, just past the three seconds at which the object goes
    // inactive.
    engine.run_frames(60 + 60);
    EXPECT_TRUE(o->active_self());
    EXPECT_LT(img->alpha(), 0.6f);
    engine.run_frames(65);
    EXPECT_FALSE(o->active_self());
}

TEST(SmallParts, TheMirrorCameraFlipsItsProjectionAndItsCulling) {
    Engine engine;
    SceneObject* o = engine.create_object("Mirror");
    Camera* cam = o->add<Camera>();
    o->add<vx_InvertCamera>();
    engine.frame();
    // Scaling y by -1 mirrors the picture and also reverses the winding of each triangle, so
    // culling has to be inverted with it or the wrong faces would be dropped.
    const Mat4 want = cam->default_projection_matrix() * glm::scale(Mat4(1), Vec3{1, -1, 1});
    EXPECT_EQ(cam->projection_matrix(), want);
    EXPECT_TRUE(cam->invert_culling);
}

}  // namespace

}  // namespace pitlane::minigame
