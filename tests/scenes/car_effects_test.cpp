// What a catalogue car leaves behind and sounds like when things go wrong: a slide lays skid
// marks and smoke where a straight run lays none, grass throws dust, a wall hit is one knock
// and a shower of sparks however long the car stays pressed on the wall, and the knock is left
// out while the sound is held (an advert). The quality picks the shadow.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/car_physics/vehicle_controller.h"
#include "platform/car_physics/vehicle_scene_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/effect_particles.h"
#include "platform/engine/render/render.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/content/car_looks.h"
#include "settings/graphics_quality.h"
#include "vehicles/car_impacts.h"
#include "vehicles/car_shadow.h"
#include "vehicles/skidmarks.h"
#include "vehicles/wheel_effects.h"

namespace pitlane::scenes {
using settings::GraphicsQuality;
using settings::Quality;
using vehicles::CarImpacts;
using vehicles::CarShadow;
using vehicles::Skidmarks;
using vehicles::WheelEffects;

namespace {

struct Inputs {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};

struct Track {
    ScopedLogCapture log;
    Engine engine;
    Inputs in;
    VehicleController* car = nullptr;

    // A straight road, or a field of grass when `grass`: flat, 1 km long, in 100 m tiles (one
    // huge box makes a wheel's short ray imprecise).
    explicit Track(bool grass = false) {
        register_car_looks(engine);
        register_car_templates(engine);
        for (int i = 0; i < 12; ++i) {
            SceneObject* g = engine.create_object(grass ? "Grass" : "Road");
            g->transform().set_position({0, -0.5f, -150.0f + 100.0f * static_cast<float>(i)});
            g->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {200, 1, 100}; });
        }
        const auto list = VehicleSceneManager::vehicle_list(engine);
        car = VehicleSceneManager::get(engine).spawn(*list->at(0), {0, 0, -90}, {1, 0, 0, 0}, true,
                                                     true, true);
        Ref<VehicleController> ref = car;
        engine.set_input_script([ref, this](Engine&) {
            if (VehicleController* c = ref.get()) {
                c->throttle_input = in.throttle;
                c->brake_input = in.brake;
                c->steer_input = in.steer;
                c->handbrake_input = in.handbrake;
            }
        });
    }
    void seconds(double s) { engine.run_frames(static_cast<int>(s * 60 + 0.5)); }
    bool run_until(const std::function<bool()>& done, double max_s) {
        for (int i = 0; i < static_cast<int>(max_s * 60); ++i) {
            engine.frame();
            if (done()) return true;
        }
        return false;
    }
    WheelEffects& fx() { return *car->object().get<WheelEffects>(); }
    CarImpacts& impacts() { return *car->object().get<CarImpacts>(); }
    int quads() const {
        SceneObject* o = engine.find("Skidmarks");
        return o ? o->get<Skidmarks>()->quad_count() : 0;
    }
};

}  // namespace

TEST(CarEffects, ASlideLaysSkidMarksAndSmokeAndAStraightRunNone) {
    Track t;
    ASSERT_NE(t.car->object().get<WheelEffects>(), nullptr) << "the looks fit the effects";
    // Full throttle from a stand and on to speed, straight ahead.
    t.in.throttle = 1;
    ASSERT_TRUE(t.run_until([&] { return t.car->speed_kmh() > 90; }, 20));
    t.seconds(1);
    EXPECT_EQ(t.fx().marks_laid(), 0) << "no marks from a straight run";
    EXPECT_EQ(t.fx().smoke_puffs(), 0);
    EXPECT_EQ(t.quads(), 0);
    // Handbrake and full lock at speed: the rear steps out.
    t.in = {.throttle = 0, .steer = 1, .handbrake = 1};
    t.seconds(1.5);
    EXPECT_GT(t.fx().marks_laid(), 10);
    EXPECT_GT(t.quads(), 5) << "the marks are on the ground, in the scene's one ring";
    EXPECT_GT(t.fx().smoke_puffs(), 10);
    EXPECT_EQ(t.fx().dust_puffs(), 0) << "on the road: no dust";
    EXPECT_GT(t.engine.service<ParticleEffects>().pool(EffectKind::Smoke).particle_count(), 0);
}

TEST(CarEffects, GrassThrowsDustAndNoSkidMarks) {
    Track t(true);
    t.in.throttle = 1;
    ASSERT_TRUE(t.run_until([&] { return t.car->speed_kmh() > 60; }, 20));
    t.in = {.throttle = 0.3f, .steer = 1, .handbrake = 1};
    t.seconds(1);
    EXPECT_GT(t.fx().dust_puffs(), 10);
    EXPECT_EQ(t.fx().marks_laid(), 0);
}

TEST(CarEffects, AWallHitIsOneKnockAndSparksAndNoKnockWhileTheSoundIsHeld) {
    for (const bool held : {false, true}) {
        Track t;
        SceneObject* wall = t.engine.create_object("Barrier");
        wall->set_layer(kWallLayer);
        wall->transform().set_position({0, 1, 10});
        wall->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {40, 2, 1}; });
        // An advert holds the mixer like this while it is on the screen.
        t.engine.service<AudioMixer>().paused = held;
        t.in.throttle = 1;
        ASSERT_TRUE(t.run_until([&] { return t.impacts().impacts() > 0; }, 20)) << "it hit";
        const float hit_kmh = t.car->speed_kmh();
        (void)hit_kmh;
        // Pressed on the wall for two more seconds: still the one impact.
        t.seconds(2);
        EXPECT_EQ(t.impacts().impacts(), 1) << (held ? "held" : "heard");
        EXPECT_GT(t.impacts().last_strength_ms(), t.engine.physics().impact_threshold_ms);
        EXPECT_GT(t.impacts().sparks_thrown(), 3) << "sparks off the wall";
        const int knocks = t.impacts().knocks_played();
        const AudioMixer& mixer = t.engine.service<AudioMixer>();
        if (held) {
            EXPECT_EQ(knocks, 0) << "no knock under an advert";
            const std::string knock = t.impacts().knock_clip->name;
            for (const AudioVoice& v : mixer.voices()) {
                EXPECT_NE(v.clip->name, knock) << "nor one waiting for the advert to end";
            }
        } else {
            EXPECT_EQ(knocks, 1);
        }
    }
}

TEST(CarEffects, EachQualityShowsItsOwnShadowAndFewerEffects) {
    struct Case {
        Quality quality;
        ShadowDetail shadow;
        float detail;
    };
    const Case cases[] = {{Quality::High, ShadowDetail::Shaped, 1.0f},
                          {Quality::Medium, ShadowDetail::Soft, 0.5f},
                          {Quality::Low, ShadowDetail::Plain, 0.25f}};
    for (const Case& c : cases) {
        Track t;
        t.engine.service<GraphicsQuality>().set_quality(c.quality);
        t.seconds(0.5);
        auto* shadow = t.car->object().get<CarShadow>();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->shown(), c.shadow);
        EXPECT_EQ(t.engine.service<RenderSettings>().shadow_detail, c.shadow);
        EXPECT_FLOAT_EQ(t.engine.service<ParticleEffects>().detail(), c.detail);
        // Exactly one of the three is drawn.
        const bool shaped = shadow->shaped_object()->active_self();
        const bool plain = shadow->plain_object()->active_self();
        const bool soft = shadow->soft->active_self();
        EXPECT_EQ(shaped + plain + soft, 1);
        EXPECT_EQ(shaped, c.shadow == ShadowDetail::Shaped);
        EXPECT_EQ(plain, c.shadow == ShadowDetail::Plain);
        if (c.shadow == ShadowDetail::Shaped) {
            EXPECT_GE(shadow->outline_points(), 6) << "the car's outline, not a box";
            const auto& mesh = *shadow->shaped_object()->get<MeshRenderer>()->mesh;
            EXPECT_GT(mesh.triangle_count(), 12);
            // It lies on the ground under the car, and the sun (from above, a little aside)
            // casts it about the car's size.
            const Vec3 lo = mesh.bounds_min(), hi = mesh.bounds_max();
            EXPECT_GT(hi.z - lo.z, 3.0f);
            EXPECT_LT(hi.z - lo.z, 9.0f);
        }
    }
}

}  // namespace pitlane::scenes
