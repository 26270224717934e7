#include "scenes/garage/garage_scene.h"

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/render/render.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "race/level_select_scane.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/race/race_scene.h"
#include "scenes/kit/ui_build.h"
#include "state/saved_keys.h"
#include "state/t_money.h"

namespace pitlane::scenes {

namespace {

// The garage runs at normal speed whatever the last level left behind.
struct GarageClock : Component {
    void on_create() override {
        engine().set_time_scale(1);
        engine().set_target_frame_rate(60);
    }
};

// Turns the car on show slowly.
struct Turntable : Component {
    void on_frame() override { transform().rotate({0, 20 * time().delta_time, 0}, Space::World); }
};

void build_stage(Engine& e) {
    SceneObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({45, 30, 0});
    sun->add<Light>()->intensity = 1.1f;
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = {0.5f, 0.55f, 0.65f, 1};
    rs.ambient_equator_color = {0.35f, 0.35f, 0.38f, 1};
    rs.ambient_ground_color = {0.2f, 0.2f, 0.2f, 1};

    SceneObject* cam = e.create_object("MenuCamera");
    cam->set_tag("MainCamera");
    cam->transform().set_position({-4.2f, 2.2f, -5.5f});
    cam->transform().look_at({0, 0.6f, 0});
    auto* camera = cam->add<Camera>();
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = {0.12f, 0.13f, 0.16f, 1};

    SceneObject* floor = e.create_object("Floor");
    floor->transform().set_position({0, -0.5f, 0});
    floor->add<BoxCollider>()->size = {40, 1, 40};
    SceneObject* disc = e.create_object("Turntable", &floor->transform());
    disc->transform().set_local_position({0, 0.5f, 0});
    disc->transform().set_local_scale({7, 0.05f, 7});
    auto* r = disc->add<MeshRenderer>();
    r->mesh = Mesh::primitive(PrimitiveKind::Cylinder);
    auto mat = Material::create("Standard", "Turntable");
    mat->set_color({0.3f, 0.3f, 0.33f, 1});
    r->set_shared_material(mat);

    // The selected car, held still on the turntable.
    const auto& cars = car_catalogue();
    int index = e.prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    if (index < 0 || index >= static_cast<int>(cars.size())) index = 0;
    SceneObject* stand = e.create_object("CarStand");
    stand->add<Turntable>();
    if (SceneObject* car = e.instantiate(cars[static_cast<size_t>(index)].template_name,
                                         {0, 0.02f, 0}, {1, 0, 0, 0}, &stand->transform())) {
        if (auto* vc = car->get<VehicleController>()) {
            vc->can_control = false;
            vc->set_customization_mode(true);
        }
        if (auto* body = car->get<Rigidbody>()) body->is_kinematic = true;
    }
}

}  // namespace

void build_garage(Engine& e) {
    e.create_object("GarageClock")->add<GarageClock>();
    build_stage(e);

    SceneObject* canvas = ui::canvas(e, "GarageUI");
    const Color ink = Color::white();
    ui::label(e, canvas, "Title", {0.5f, 1}, {0, -80}, {1200, 120}, 96, "<b>PITLANE</b>", ink);

    Text* balance = ui::label(e, canvas, "Money", {1, 1}, {-220, -70}, {400, 90}, 56, "", ink,
                              TextAnchor::MiddleRight);
    SceneObject* money = e.create_object("T_Money");
    auto* source = money->add<AudioSource>();
    source->play_on_awake = false;
    money->add_configured<T_Money>([&](T_Money& m) {
        m.totalMoneyText = balance;
        m.buyClip = e.asset<AudioClip>("purchase");
        m.errorClip = e.asset<AudioClip>("error");
    });

    // Level selection: one button per race level, a lock over each locked one.
    auto* select = e.create_object("LevelSelect")->add<LevelSelectScane>();
    const Ref<LevelSelectScane> to(select);
    const int levels = race_level_count();
    for (int i = 0; i < levels; ++i) {
        const float x = -750 + 300.0f * static_cast<float>(i % 6);
        const float y = 300 - 200.0f * static_cast<float>(i / 6);
        Button* b = ui::button(e, canvas, "Level" + std::to_string(i), {0.5f, 0}, {x, y},
                               {260, 160}, std::to_string(i + 1), {0.15f, 0.4f, 0.75f, 0.95f});
        b->on_click.add_listener([to, i] { to->LoadLevel(i); });
        Image* lock = ui::panel(e, &b->object(), "Lock", {0.5f, 0.5f}, {0, 0}, {260, 160},
                                {0.1f, 0.1f, 0.1f, 0.75f});
        ui::label(e, &lock->object(), "Text", {0.5f, 0.5f}, {0, 0}, {260, 160}, 40, "LOCKED", ink);
        select->lock_İcons.emplace_back(&lock->object());
    }
    // Made last so that it covers everything while the race loads.
    Image* loading = ui::panel(e, canvas, "LoadingScreen", {0.5f, 0.5f}, {0, 0}, {1920, 1080},
                               {0.05f, 0.05f, 0.07f, 1});
    ui::label(e, &loading->object(), "Text", {0.5f, 0.5f}, {0, 0}, {800, 120}, 72, "Loading...",
              ink);
    loading->object().set_active(false);

    select->loadingScreen = &loading->object();
}

}  // namespace pitlane::scenes
