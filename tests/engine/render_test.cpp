// Render data: cameras and their projections, materials, meshes, particles, render settings.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/render/render.h"

using namespace pitlane;

namespace {

class Render : public ::testing::Test {
  protected:
    pitlane::ScopedLogCapture log_capture_;
    Camera* camera(const char* name, Vec3 pos, Vec3 euler) {
        SceneObject* o = engine.create_object(name);
        o->transform().set_position(pos);
        o->transform().set_euler_angles(euler);
        return o->add<Camera>();
    }
    Engine engine;
};

TEST_F(Render, APointStraightAheadIsTheScreenCentre) {
    struct Case {
        const char* name;
        Vec3 pos, euler;
        bool ortho;
        int target_w, target_h;  // 0: the 1920×1080 screen
        Rect viewport;
        Vec2 centre;
    };
    const Case cases[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, false, 0, 0, {0, 0, 1, 1}, {960, 540}},
        {"turned and raised", {5, 3, -2}, {20, 135, 10}, false, 0, 0, {0, 0, 1, 1}, {960, 540}},
        {"orthographic", {0, 1, 0}, {90, 0, 0}, true, 0, 0, {0, 0, 1, 1}, {960, 540}},
        {"into a texture", {1, 1, 1}, {0, 45, 0}, false, 256, 128, {0, 0, 1, 1}, {128, 64}},
        {"right half viewport", {0, 0, 0}, {0, 0, 0}, false, 0, 0, {0.5f, 0, 0.5f, 1}, {1440, 540}},
    };
    for (const Case& c : cases) {
        Camera* cam = camera(c.name, c.pos, c.euler);
        cam->orthographic = c.ortho;
        cam->viewport = c.viewport;
        if (c.target_w)
            cam->target_texture = std::make_shared<RenderTexture>(c.target_w, c.target_h);
        const Vec3 ahead = c.pos + cam->transform().forward() * 10.0f;
        const Vec3 s = cam->world_to_screen_point(ahead);
        EXPECT_NEAR(s.x, c.centre.x, 1e-2) << c.name;
        EXPECT_NEAR(s.y, c.centre.y, 1e-2) << c.name;
        EXPECT_NEAR(s.z, 10, 1e-3) << c.name;
        // Back again: the ray through the centre runs along the view, and a screen point at a
        // depth lands on the point it came from.
        const Ray r = cam->screen_point_to_ray(c.centre);
        EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1, 1e-4) << c.name;
        const Vec3 back = cam->screen_to_world_point(s);
        EXPECT_NEAR(glm::length(back - ahead), 0, 1e-3) << c.name;
    }
}

TEST_F(Render, ScreenAxesFollowTheCamerasRightAndUp) {
    Camera* cam = camera("Main", {0, 0, 0}, {0, 0, 0});
    const Vec3 right = cam->world_to_screen_point({1, 0, 10});
    const Vec3 up = cam->world_to_screen_point({0, 1, 10});
    const Vec3 behind = cam->world_to_screen_point({0, 0, -5});
    EXPECT_GT(right.x, 960);
    EXPECT_NEAR(right.y, 540, 1e-3);
    EXPECT_GT(up.y, 540);
    EXPECT_LT(behind.z, 0);
    // 60° vertical field of view: tan(30°) × 10 up sits on the top edge.
    const Vec3 top = cam->world_to_screen_point({0, std::tan(glm::radians(30.0f)) * 10, 10});
    EXPECT_NEAR(top.y, 1080, 0.05);
    // Orthographic size 5: 5 units up is the top edge at any distance.
    cam->orthographic = true;
    EXPECT_NEAR(cam->world_to_screen_point({0, 5, 50}).y, 1080, 0.05);
    // A projection override is used until reset; mirrored here, up goes down.
    cam->orthographic = false;
    cam->set_projection_matrix(cam->default_projection_matrix() *
                               glm::scale(Mat4(1), Vec3(1, -1, 1)));
    EXPECT_LT(cam->world_to_screen_point({0, 1, 10}).y, 540);
    cam->reset_projection_matrix();
    EXPECT_GT(cam->world_to_screen_point({0, 1, 10}).y, 540);
}

// A camera that keeps its sides down to 16:9 shows at 4:3 the same width a 16:9 screen shows
// (the turntable car and the cars beside the player's on the grid were cut off at 4:3), and
// changes nothing on a wider screen.
TEST_F(Render, KeepingTheSidesWidensTheViewOnANarrowerScreenOnly) {
    Camera* cam = camera("Main", {0, 0, 0}, {0, 0, 0});
    cam->field_of_view = 40;
    cam->keep_sides_down_to_aspect = 16.0f / 9.0f;
    // The right edge of a 16:9 view at 10 m.
    const float edge_x = std::tan(glm::radians(20.0f)) * 10 * 16.0f / 9.0f;
    engine.input().set_screen_size(1920, 1080);
    EXPECT_NEAR(cam->world_to_screen_point({edge_x, 0, 10}).x, 1920, 0.5f);
    EXPECT_FLOAT_EQ(cam->vertical_fov_deg(), 40);
    engine.input().set_screen_size(1024, 768);
    EXPECT_NEAR(cam->world_to_screen_point({edge_x, 0, 10}).x, 1024, 0.5f);
    EXPECT_GT(cam->vertical_fov_deg(), 40);
    engine.input().set_screen_size(2560, 1080);
    EXPECT_FLOAT_EQ(cam->vertical_fov_deg(), 40);
    cam->keep_sides_down_to_aspect = 0;
    engine.input().set_screen_size(1024, 768);
    EXPECT_GT(cam->world_to_screen_point({edge_x, 0, 10}).x, 1024) << "off, the sides are lost";
}

TEST_F(Render, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera* untagged = camera("Side", {}, {});
    Camera* off = camera("Off", {}, {});
    off->object().set_tag("MainCamera");
    off->set_enabled(false);
    Camera* hidden = camera("Hidden", {}, {});
    hidden->object().set_tag("MainCamera");
    hidden->object().set_active(false);
    Camera* main = camera("Main", {}, {});
    main->object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(engine), main);
    untagged->depth = 2;
    main->depth = -1;
    EXPECT_EQ(Camera::all(engine), (std::vector<Camera*>{main, untagged}));
}

// The cameras are listed as they come and go, so the main one is found without a walk over
// every component: a destroyed one is gone at once, one on an object switched on later counts.
TEST_F(Render, MainCameraFollowsCamerasComingAndGoing) {
    Camera* first = camera("First", {}, {});
    first->object().set_tag("MainCamera");
    Camera* later = camera("Later", {}, {});
    later->object().set_tag("MainCamera");
    later->object().set_active(false);
    EXPECT_EQ(Camera::main(engine), first);
    first->object().destroy();
    EXPECT_EQ(Camera::main(engine), nullptr);
    engine.frame();
    later->object().set_active(true);
    EXPECT_EQ(Camera::main(engine), later);
    EXPECT_EQ(Camera::all(engine), std::vector<Camera*>{later});
}

TEST_F(Render, MaterialsShareUntilCopiedAndReadDefaults) {
    auto shared = Material::create("Custom/Rim", "Player");
    shared->set_color({1, 0, 0, 1});
    shared->set_color("_RimColor", {0, 1, 0, 1});
    shared->set_float("_CubemapTransition", 0.25f);
    shared->set_main_texture_offset({0, -2.5f});

    SceneObject* a = engine.create_object("A");
    SceneObject* b = engine.create_object("B");
    auto* ra = a->add<MeshRenderer>();
    auto* rb = b->add<MeshRenderer>();
    ra->set_shared_material(shared);
    rb->set_shared_material(shared);
    shared->set_color({0, 0, 1, 1});  // a shared change reaches both
    EXPECT_EQ(rb->shared_material()->color(), Color(0, 0, 1, 1));

    // The own material of A is an instance: changes stay on A.
    auto own = ra->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Player (Instance)");
    EXPECT_EQ(ra->material(), own);  // made once
    own->set_color("_RimColor", {1, 1, 1, 0});
    EXPECT_EQ(shared->get_color("_RimColor"), Color(0, 1, 0, 1));
    EXPECT_EQ(own->get_float("_CubemapTransition"), 0.25f);
    EXPECT_EQ(own->main_texture_offset(), Vec2(0, -2.5f));
    EXPECT_EQ(rb->shared_material(), shared);

    // Missing properties read as white, 0, and an empty slot at offset 0, scale 1.
    EXPECT_EQ(shared->get_color("_Nope"), Color::white());
    EXPECT_EQ(shared->get_float("_Nope"), 0);
    EXPECT_EQ(shared->get_texture("_Nope"), nullptr);
    EXPECT_EQ(shared->get_texture_scale("_Nope"), Vec2(1, 1));
    EXPECT_FALSE(shared->has_property("_Nope"));
    EXPECT_TRUE(shared->has_property("_MainTex"));
}

TEST_F(Render, MeshesVersionTheirChangesAndKeepIndicesValid) {
    for (PrimitiveKind k : {PrimitiveKind::Box, PrimitiveKind::Cylinder, PrimitiveKind::Sphere,
                            PrimitiveKind::Plane, PrimitiveKind::Quad}) {
        auto m = Mesh::primitive(k);
        ASSERT_GT(m->triangle_count(), 0);
        ASSERT_EQ(m->normals().size(), m->positions().size());
        for (uint32_t i : m->indices()) ASSERT_LT(i, static_cast<uint32_t>(m->vertex_count()));
        // Front faces wind so that the cross product of their edges points along the normal.
        for (size_t t = 0; t < m->indices().size(); t += 3) {
            const auto& p = m->positions();
            const auto& idx = m->indices();
            const Vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
            if (glm::length(face) < 1e-8f) continue;  // the sphere's poles
            ASSERT_GT(glm::dot(face, m->normals()[idx[t]]), 0) << m->name() << " triangle " << t;
        }
    }
    EXPECT_EQ(Mesh::primitive(PrimitiveKind::Box)->bounds_max(), Vec3(0.5f, 0.5f, 0.5f));

    Mesh skid("Skidmarks");
    const uint64_t v0 = skid.version();
    skid.set_positions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    skid.set_colors({{0, 0, 0, 0.3f}, {0, 0, 0, 0.3f}, {0, 0, 0, 1}});
    skid.set_indices({0, 2, 1, 0, 1, 7});  // the second triangle points past the vertices
    EXPECT_GT(skid.version(), v0);
    EXPECT_EQ(skid.indices(), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_TRUE(
        Log::get().contains("Mesh Skidmarks: triangles outside the vertex list were dropped"));
    skid.recalculate_normals();
    EXPECT_NEAR(skid.normals()[0].y, 1, 1e-5);
    const uint64_t v1 = skid.version();
    skid.clear();
    EXPECT_GT(skid.version(), v1);
    EXPECT_EQ(skid.vertex_count(), 0);
}

TEST_F(Render, TexturesRefusePixelsOfTheWrongSize) {
    Texture t("shot", 4, 2, TextureFormat::RGB8);
    EXPECT_FALSE(t.set_pixels(std::vector<uint8_t>(4 * 2 * 4)));
    EXPECT_TRUE(t.pixels().empty());
    const uint64_t v = t.version();
    EXPECT_TRUE(t.set_pixels(std::vector<uint8_t>(4 * 2 * 3, 7)));
    EXPECT_GT(t.version(), v);
    RenderTexture rt(1024, 1024, 0, TextureFormat::R8);
    EXPECT_EQ(rt.channels(), 1);
    EXPECT_EQ(rt.depth_bits, 0);
}

TEST_F(Render, ParticlesPlayStopAndFadeOut) {
    SceneObject* o = engine.create_object("BuyEffect");
    auto* ps = o->add_configured<ParticleSystem>([](ParticleSystem& p) {
        p.play_on_awake = false;
        p.emission_rate = 60;  // one per frame
        p.start_lifetime = 0.5f;
    });
    auto* sparks = engine.create_object("Sparks", &o->transform())
                       ->add_configured<ParticleSystem>([](ParticleSystem& p) {
                           p.play_on_awake = false;
                           p.burst_count = 5;
                           p.emission_rate = 0;
                           p.start_lifetime = 0.5f;
                       });
    engine.run_frames(10);
    EXPECT_FALSE(ps->is_playing());
    EXPECT_EQ(ps->particle_count(), 0);

    ps->play();  // children play with it
    EXPECT_TRUE(sparks->is_playing());
    EXPECT_EQ(sparks->particle_count(), 5);
    engine.run_frames(10);
    EXPECT_TRUE(ps->is_playing());
    EXPECT_EQ(ps->particle_count(), 10);
    engine.run_frames(60);
    EXPECT_NEAR(ps->particle_count(), 30, 1);  // half a second's worth lives at once
    EXPECT_EQ(sparks->particle_count(), 0);

    ps->stop();
    EXPECT_FALSE(ps->is_playing());
    EXPECT_TRUE(ps->is_alive());
    engine.run_frames(31);
    EXPECT_EQ(ps->particle_count(), 0);
    EXPECT_FALSE(ps->is_alive());

    ps->play();
    engine.run_frames(5);
    ps->stop(true, true);
    EXPECT_EQ(ps->particle_count(), 0);
}

// A pooled pick-up effect: made ready while the pool fills, then played twice in quick
// succession. Neither play moves its particles to new memory.
TEST_F(Render, APreparedBurstPlaysTwiceWithoutGrowing) {
    auto* fx =
        engine.create_object("PickupEffect")->add_configured<ParticleSystem>([](ParticleSystem& p) {
            p.play_on_awake = false;
            p.looping = false;
            p.duration = 0.2f;
            p.emission_rate = 0;
            p.burst_count = 40;
            p.start_lifetime = 0.6f;
        });
    fx->prepare();
    ASSERT_EQ(fx->particle_count(), 0);
    const Particle* storage = fx->particles().data();
    fx->play();
    engine.run_frames(15);  // the first burst is still fading when the next one comes
    ASSERT_FALSE(fx->is_playing());
    fx->play();
    EXPECT_EQ(fx->particle_count(), 80);
    EXPECT_EQ(fx->particles().data(), storage);
}

TEST_F(Render, ParticlesRepeatWithTheSameSeed) {
    auto run = [](uint64_t seed) {
        Engine e(EngineConfig{std::nullopt, seed, true});
        auto* ps = e.create_object("Smoke")->add_configured<ParticleSystem>(
            [](ParticleSystem& p) { p.shape = ParticleShape::Sphere; });
        e.run_frames(30);
        std::vector<float> xs;
        for (const Particle& p : ps->particles()) xs.push_back(p.position.x);
        return xs;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Render, RenderSettingsBelongToTheScene) {
    int builds = 0;
    engine.register_scene("Day", [&](Engine& e) {
        ++builds;
        RenderSettings& rs = e.service<RenderSettings>();
        EXPECT_FALSE(rs.fog);  // each scene starts from the defaults
        EXPECT_EQ(rs.ambient_mode, AmbientMode::Skybox);
        rs.ambient_mode = AmbientMode::Trilight;
        rs.fog = true;
        rs.set_ambient_light(Color::white());
        rs.sun = e.create_object("Sun")->add<Light>();
    });
    engine.load_scene_now(0);
    RenderSettings& rs = engine.service<RenderSettings>();
    EXPECT_EQ(rs.ambient_sky_color, Color::white());
    ASSERT_TRUE(rs.sun);
    EXPECT_EQ(rs.sun->type, LightType::Directional);
    engine.load_scene_now(0);
    EXPECT_EQ(builds, 2);
}

}  // namespace

// A projector looking straight down from 10 m over the origin, 4 m square, reaching 20 m.
class ProjectorTest : public Render {
  protected:
    Projector* projector() {
        SceneObject* o = engine.create_object("Shadow");
        o->transform().set_position({0, 10, 0});
        o->transform().set_euler_angles({90, 0, 0});
        auto* p = o->add<Projector>();
        p->orthographic_size = 2;
        p->near_clip = 0.1f;
        p->far_clip = 20;
        return p;
    }
};

TEST_F(ProjectorTest, ProjectsLikeACameraOnTheSameObject) {
    // The shadow texture is drawn by a camera on the projector's object: both must map the
    // world alike, or the shadow lands beside its caster.
    Projector* p = projector();
    Camera* cam = p->object().add<Camera>();
    cam->orthographic = true;
    cam->orthographic_size = 2;
    cam->near_clip = 0.1f;
    cam->far_clip = 20;
    auto rt = std::make_shared<RenderTexture>(64, 64);
    cam->target_texture = rt;
    const Mat4 a = p->projection_matrix() * p->world_to_projector_matrix();
    const Mat4 b = cam->projection_matrix() * cam->world_to_camera_matrix();
    for (const Vec3& w : {Vec3{1, 0, 0}, Vec3{0, 0, 1}, Vec3{-1.5f, 3, 0.5f}}) {
        const Vec4 pa = a * Vec4(w, 1), pb = b * Vec4(w, 1);
        EXPECT_NEAR(glm::distance(pa, pb), 0, 1e-4f) << w.x << " " << w.y << " " << w.z;
    }
    // Right is +x and up is +z for a projector looking down; 1 m is half the half-width.
    const Vec4 right = a * Vec4(1, 0, 0, 1);
    const Vec4 ahead = a * Vec4(0, 0, 1, 1);
    EXPECT_NEAR(right.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    EXPECT_GT(right.z, -1);
    EXPECT_LT(right.z, 1);
}

TEST_F(ProjectorTest, FootprintBoundsWhereTheVolumeMeetsABox) {
    Projector* p = projector();
    struct Case {
        const char* name;
        Vec3 lo, hi;
        bool meets;
        Vec3 want_lo, want_hi;  // bounds of the points found
    };
    const Case cases[] = {
        {"wide flat ground: the volume's square",
         {-50, 0, -50},
         {50, 0, 50},
         true,
         {-2, 0, -2},
         {2, 0, 2}},
        {"small box inside: the box itself",
         {-0.5f, 0, -0.5f},
         {0.5f, 1, 0.5f},
         true,
         {-0.5f, 0, -0.5f},
         {0.5f, 1, 0.5f}},
        {"pole across: the part inside",
         {-10, 1, -0.1f},
         {10, 1.2f, 0.1f},
         true,
         {-2, 1, -0.1f},
         {2, 1.2f, 0.1f}},
        {"box beside", {5, 0, -1}, {7, 1, 1}, false, {}, {}},
        {"ground beyond the far end", {-50, -20, -50}, {50, -15, 50}, false, {}, {}},
        {"above the projector", {-1, 12, -1}, {1, 13, 1}, false, {}, {}},
    };
    std::vector<Vec3> pts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(p->footprint(c.lo, c.hi, pts), c.meets);
        if (!c.meets) {
            EXPECT_TRUE(pts.empty());
            continue;
        }
        Vec3 lo = pts[0], hi = pts[0];
        for (const Vec3& v : pts) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        EXPECT_NEAR(glm::distance(lo, c.want_lo), 0, 0.01f);
        EXPECT_NEAR(glm::distance(hi, c.want_hi), 0, 0.01f);
    }
}

TEST_F(ProjectorTest, IgnoredLayersReceiveNothing) {
    Projector* p = projector();
    p->ignore_layers = 1u << 8;
    EXPECT_FALSE(p->projects_onto(8));
    EXPECT_TRUE(p->projects_onto(0));
    EXPECT_TRUE(p->projects_onto(9));
}
