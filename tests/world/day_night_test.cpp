// The day-night clock: its length, the sun's fade, the stars, the ambient approach, the period
// names, the clock hands and the sky blend's swing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/engine/core/engine.h"
#include "platform/engine/ui/overlay.h"
#include "world/day_and_night_control.h"
#include "world/day_night_rig.h"
#include "world/skybox_dinamik.h"
#include "world/visual_clock_controller.h"

namespace pitlane::world {

namespace {

// Checks the day-night clock, the light and ambient colours that follow from it, the dial, the sky
// swing and the rig that puts them together. DayScene builds a controller with a sun, a star and
// three easily told colour sets, and runs one frame of zero length so that start-up is over. Tests
// then write currentTime, run a frame of chosen length or call the controller directly, and read
// the sun, the star material and the render settings. Time of day runs from 0 to 1, so an hour is
// 1/24.
struct DayScene {
    DayScene() {
        SceneObject* ctl = engine.create_object("Day and Night Controller");
        sun = engine.create_object("Sun")->add<Light>();
        // A strength other than 1 shows that the fade scales the sun's own intensity; factor()
        // divides it out again.
        sun->intensity = 2;
        SceneObject* dome = engine.create_object("StarDome");
        SceneObject* star = engine.create_object("Star", &dome->transform());
        auto* r = star->add<MeshRenderer>();
        r->mesh = Mesh::primitive(PrimitiveKind::Sphere);
        r->set_shared_material(Material::create("Unlit/Transparent"));
        control = ctl->add_configured<DayAndNightControl>([&](DayAndNightControl& c) {
            c.directionalLight = sun;
            c.StarDome = dome;
            // Each period's sky has one colour channel to itself, so the ambient colour tells
            // which set it was drawn towards.
            c.nightColors.skyColor = {0, 0, 1, 1};
            c.dawnColors.skyColor = {1, 0, 0, 1};
            c.dayColors.skyColor = {0, 1, 0, 1};
        });
        engine.frame(0);  // the first frame: start-up, nothing moves
    }
    // One update of the light at time t with a frame of dt game seconds.
    void light_at(float t, float dt) {
        control->currentTime = t;
        // Longer frames are made from a 0.3333 second frame and a time scale: for 1.5 game seconds
        // the scale is 1.5 / 0.3333 = 4.5. Short frames put the scale back to 1, so an earlier
        // long call has no effect on them.
        engine.set_time_scale(dt > 0.3333f ? dt / 0.3333f : 1);
        engine.frame(dt > 0.3333f ? 0.3333 : dt);
    }
    float factor() const { return sun->intensity / 2; }
    float star_alpha() const { return control->starMat->color().a; }
    RenderSettings& rs() { return engine.service<RenderSettings>(); }

    Engine engine;
    Light* sun = nullptr;
    DayAndNightControl* control = nullptr;
};

TEST(DayAndNight, ADayLasts120SecondsAndTwiceAsFastAtMultiplierTwo) {
    for (const float multiplier : {1.0f, 2.0f}) {
        DayScene s;
        s.control->timeMultiplier = multiplier;
        // Frames of 0.1 seconds: 1200 for a day at multiplier 1 and 600 at multiplier 2.
        const int frames = static_cast<int>(120 / multiplier * 10);
        s.engine.run_frames(frames - 1, 0.1);
        EXPECT_EQ(s.control->currentDay, 0) << multiplier;
        // Two frames and not one, because the sum of many small float steps may reach the end of
        // the day a frame late.
        s.engine.run_frames(2, 0.1);
        EXPECT_EQ(s.control->currentDay, 1) << multiplier;
        EXPECT_LT(s.control->currentTime, 0.01f) << multiplier;  // the overshoot is dropped
    }
}

// The fades are linear and 0.02 of a day long: in from 0.23 to 0.25, out from 0.73 to 0.75. At
// 0.24 the factor is (0.24 - 0.23) × 50 = 0.5.
TEST(DayAndNight, SunFadesInAtDawnAndOutAtDusk) {
    struct Case {
        float t;
        float factor;
    };
    for (const Case c : {Case{0.23f, 0}, Case{0.24f, 0.5f}, Case{0.25f, 1}, Case{0.5f, 1},
                         Case{0.74f, 0.5f}, Case{0.75f, 0}, Case{0.9f, 0}}) {
        DayScene s;
        // The frame is kept short so that the clock hardly leaves the time under test; the
        // tolerance takes up the rest.
        s.light_at(c.t, 0.01f);
        EXPECT_NEAR(s.factor(), c.factor, 0.02f) << "t = " << c.t;
    }
}

TEST(DayAndNight, StarAlphaComesFromTheFrameTimeAndALongFrameGoesAllTheWay) {
    DayScene night;
    night.light_at(0.1f, 0.25f);
    // The alpha runs from 1 towards 0 by the length of this one frame, 1 - 0.25 = 0.75, and does
    // not build up over frames. A frame of a second or more reaches the end value, hence 0 after
    // 1.5 seconds.
    EXPECT_NEAR(night.star_alpha(), 0.75f, 1e-4f);
    night.light_at(0.1f, 1.5f);
    EXPECT_NEAR(night.star_alpha(), 0.0f, 1e-4f);
    DayScene dawn;
    dawn.light_at(0.24f, 1.5f);
    // At dawn the direction is reversed, so the long frame ends at 1.
    EXPECT_NEAR(dawn.star_alpha(), 1.0f, 1e-4f);
    dawn.light_at(0.5f, 0.1f);  // the day leaves the stars as they are
    EXPECT_NEAR(dawn.star_alpha(), 1.0f, 1e-4f);
    // A long frame moves the ambient colours all the way to the night set.
    night.light_at(0.1f, 1.5f);
    EXPECT_EQ(night.rs().ambient_sky_color, (Color{0, 0, 1, 1}));
}

TEST(DayAndNight, AmbientApproachesTheSetOfThePeriodAndRestsOnTheBoundaries) {
    struct Case {
        float t;
        Color target;
    };
    const Color night{0, 0, 1, 1}, dawn{1, 0, 0, 1}, day{0, 1, 0, 1};
    // One time from inside each period, plus 0.9, where the ambient colour still goes towards the
    // day set.
    for (const Case c : {Case{0.1f, night}, Case{0.3f, dawn}, Case{0.5f, day}, Case{0.9f, day}}) {
        DayScene s;
        s.light_at(c.t, 1.5f);
        EXPECT_EQ(s.rs().ambient_sky_color, c.target) << "t = " << c.t;
    }
    for (const float boundary : {0.4f, 0.75f}) {
        DayScene s;
        const Color before = s.rs().ambient_sky_color;
        s.control->currentTime = boundary;
        // Called directly and not through a frame, which would move the clock off the exact
        // boundary. On the boundary no period matches, so the colour stays as it was.
        s.control->UpdateLight();
        EXPECT_EQ(s.rs().ambient_sky_color, before) << boundary;
    }
    DayScene s;  // a short frame goes a fraction dt of the way
    const Color before = s.rs().ambient_sky_color;
    s.light_at(0.5f, 0.25f);
    EXPECT_NEAR(s.rs().ambient_sky_color.g, before.g + (1 - before.g) * 0.25f, 1e-4f);
}

// The periods exclude both their ends, so a time exactly on a boundary such as 0.1 or 0.5 has an
// empty name. No frame runs between setting the time and asking, so the clock cannot drift off it.
TEST(DayAndNight, PeriodNamesAreEmptyOnTheirBoundaries) {
    DayScene s;
    struct Case {
        float t;
        const char* name;
    };
    for (const Case c :
         {Case{0, ""}, Case{0.05f, "Midnight"}, Case{0.1f, ""}, Case{0.3f, "Morning"},
          Case{0.5f, ""}, Case{0.55f, "Mid Noon"}, Case{0.6f, ""}, Case{0.7f, "Evening"},
          Case{0.8f, ""}, Case{0.9f, "Night"}}) {
        s.control->currentTime = c.t;
        EXPECT_EQ(s.control->TimeOfDay(), c.name) << "t = " << c.t;
    }
}

TEST(DayAndNight, StartDayStartsAtMorningWithTheStarsHidden) {
    Engine engine;
    SceneObject* dome = engine.create_object("StarDome");
    // Here the renderer sits on the dome itself, while DayScene has it on a child; the controller
    // must find the star material in both layouts.
    dome->add<MeshRenderer>()->set_shared_material(Material::create("Unlit/Transparent"));
    auto* c = engine.create_object("Day and Night Controller")
                  ->add_configured<DayAndNightControl>([&](DayAndNightControl& d) {
                      d.StartDay = true;
                      d.StarDome = dome;
                  });
    // A frame of zero length runs start-up without moving the clock, so the time is still the 0.3
    // that StartDay sets.
    engine.frame(0);
    EXPECT_FLOAT_EQ(c->currentTime, 0.3f);
    EXPECT_FLOAT_EQ(c->starMat->color().a, 0);
    EXPECT_EQ(engine.service<RenderSettings>().ambient_mode, AmbientMode::Trilight);
}

// Looks at what one frame draws with showUI on: four commands, the first the day count and the
// last the slider below its label.
TEST(DayAndNight, OverlaySliderSetsTheTime) {
    DayScene s;
    s.control->showUI = true;
    s.engine.frame(0);
    const auto& cmds = s.engine.service<Overlay>().commands();
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].text, "Day: 0");
    EXPECT_EQ(cmds[2].text, "Time slider");
    EXPECT_EQ(cmds[3].kind, OverlayCommandKind::VerticalSlider);
}

// Where a hand points on the map's clock, read as a player in front of the dial reads it: degrees
// clockwise from twelve. The hand points up from its pivot; the face looks down the clock's -z.
float dial_angle(const SceneObject* clock, const SceneObject* hand) {
    const Vec3 tip = hand->transform().transform_point({0, 1, 0});
    const Vec3 centre = hand->transform().position();
    // Takes the clock's own rotation out, so the reading does not depend on which way the clock
    // faces in the world.
    const Vec3 local = glm::inverse(clock->transform().rotation()) * (tip - centre);
    // With x as the first argument the angle is 0 at the top and grows towards +x, the viewer's
    // right. A hand along +x reads 90, three o'clock; one along -x reads -90 and is returned as
    // 270.
    const float deg = std::atan2(local.x, local.y) * 180 / std::numbers::pi_v<float>;
    return deg < 0 ? deg + 360 : deg;
}

// The shorter way round between two angles: 359.8 and 0 are 0.2 apart, not 359.8, which matters
// for hands near twelve.
float dial_gap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

TEST(VisualClock, TheHandsOfTheMapClockTellTheTimeOfDay) {
    Engine engine;
    Camera* cam = engine.create_object("Cam")->add<Camera>();
    const world::DayNight d = world::add_day_and_night(engine, {.camera = cam, .clock_yaw = 150});
    // Stops the clock, so the hands show the time written for each case.
    d.control->timeMultiplier = 0;
    engine.frame(0);  // start-up sets the clock's start time
    const SceneObject* clock = &d.clock->object();
    struct Case {
        float hours;
        float hour_hand;  // degrees clockwise from twelve
        float minute_hand;
    };
    // The hour hand moves 30 degrees an hour on a twelve-hour dial and glides between the marks:
    // 21.5 is 9.5 × 30 = 285, with the minute hand at 0.5 × 360 = 180.
    const Case cases[] = {{12, 0, 0},        {15, 90, 0},       {6, 180, 0},
                          {21.5f, 285, 180}, {0.25f, 7.5f, 90}, {9.75f, 292.5f, 270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        d.control->currentTime = c.hours / 24;
        engine.frame(0);
        EXPECT_LT(dial_gap(dial_angle(clock, d.clock->hourHand.get()), c.hour_hand), 0.5f);
        EXPECT_LT(dial_gap(dial_angle(clock, d.clock->minuteHand.get()), c.minute_hand), 0.5f);
    }
}

TEST(SkyboxDinamik, SwingReflectsAtBothEnds) {
    Engine engine;
    auto sky = Material::create("Skybox/Cubemap Blend");
    // A left-over value, there to show that start-up puts the blend back to 0.
    sky->set_float("_CubemapTransition", 0.7f);
    Light* sun = engine.create_object("Sun")->add<Light>();
    auto* s = engine.create_object("Sky")->add_configured<skyboxDinamik>([&](skyboxDinamik& d) {
        d.skybox = sky;
        d.sunLight = sun;
        d.SunDayColor = {1, 1, 1, 1};
        d.SunNightColor = {0, 0, 0, 1};
    });
    engine.frame(0);
    EXPECT_FLOAT_EQ(sky->get_float("_CubemapTransition"), 0);
    s->value = 0.95f;
    s->speed = 0.5f;
    // The overshoot is mirrored at 1, not cut off: 2 - 1.05 = 0.95, and the speed changes its
    // sign.
    engine.frame(0.2);  // 0.95 + 0.1 = 1.05: back to 0.95, now falling
    EXPECT_NEAR(s->value, 0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(s->speed, -0.5f);
    EXPECT_NEAR(sky->get_float("_CubemapTransition"), 0.95f, 1e-5f);
    // The sun's colour goes from the day colour at 0 to the night colour at 1 with the same value:
    // 1 - 0.95 = 0.05.
    EXPECT_NEAR(sun->color.r, 0.05f, 1e-5f);
    // Just the value is replaced; the speed is still the -0.5 left by the first reflection, so
    // this frame falls through the lower end.
    s->value = 0.02f;
    engine.frame(0.1);  // 0.02 - 0.05 = -0.03: reflects to 0.03, rising again
    EXPECT_NEAR(s->value, 0.03f, 1e-5f);
    EXPECT_FLOAT_EQ(s->speed, 0.5f);
}

TEST(DayNightRig, OneCallGivesTheNamedControllerAndLampsThatComeOnAtNight) {
    Engine engine;
    Camera* cam = engine.create_object("Cam")->add<Camera>();
    // A start at 0.1 is in the night, so the first frame must have the lamps on without a time
    // being set by hand.
    const world::DayNight d = world::add_day_and_night(engine, {.camera = cam, .start_time = 0.1f});
    ASSERT_EQ(engine.find("Day and Night Controller"), d.controller);
    engine.frame();
    // Guards the access to the first lamp below.
    ASSERT_FALSE(d.night_lights->lights.empty());
    EXPECT_TRUE(d.night_lights->lights[0]->active_self());
    EXPECT_LT(cam->background_color.b, 0.1f);  // a night sky
    // Moves the same scene to noon, which shows that the lamps and the camera's background follow
    // the clock after start-up too.
    d.control->currentTime = 0.5f;
    engine.frame();
    EXPECT_FALSE(d.night_lights->lights[0]->active_self());
    EXPECT_GT(cam->background_color.b, 0.5f);
}

}  // namespace

}  // namespace pitlane::world
