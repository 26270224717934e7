#include "platform/engine/core/engine.h"
#include "platform/engine/core/prefs_store.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/render.h"
#include "platform/vehicle/vehicle_controller.h"
#include "scenes/content/car_catalogue.h"
#include "scenes/garage/garage_parts.h"
#include "state/names.h"
#include "state/saved_keys.h"

namespace pitlane::scenes::garage {

namespace {

// Turns the car on show slowly.
struct Turntable : Component {
    void on_frame() override { transform().rotate({0, 20 * time().delta_time, 0}, Space::World); }
};

void build_light_and_camera(Engine& e) {
    SceneObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({45, 30, 0});
    sun->add<Light>()->intensity = 1.1f;
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = {0.5f, 0.55f, 0.65f, 1};
    rs.ambient_equator_color = {0.35f, 0.35f, 0.38f, 1};
    rs.ambient_ground_color = {0.2f, 0.2f, 0.2f, 1};

    SceneObject* cam = e.create_object("MenuCamera");
    cam->set_tag(std::string(names::kMainCameraTag));
    cam->transform().set_position({-4.2f, 2.2f, -5.5f});
    cam->transform().look_at({0, 0.6f, 0});
    auto* camera = cam->add<Camera>();
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = {0.12f, 0.13f, 0.16f, 1};
}

void build_floor(Engine& e) {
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
}

// The selected car, held still on the turntable.
void build_car_on_show(Engine& e) {
    const auto& cars = car_catalogue();
    int index = e.prefs().get_int(keys::kSelectedPlayerCarIndex, 0);
    if (index < 0 || index >= static_cast<int>(cars.size())) index = 0;
    SceneObject* stand = e.create_object("CarStand");
    stand->add<Turntable>();
    if (SceneObject* car = e.instantiate(cars[static_cast<size_t>(index)].car.template_name,
                                         {0, 0.02f, 0}, {1, 0, 0, 0}, &stand->transform())) {
        if (auto* vc = car->get<VehicleController>()) {
            vc->can_control = false;
            vc->set_customization_mode(true);
        }
        if (auto* body = car->get<Rigidbody>()) body->is_kinematic = true;
    }
}

}  // namespace

void build_stage(Engine& e) {
    build_light_and_camera(e);
    build_floor(e);
    build_car_on_show(e);
}

}  // namespace pitlane::scenes::garage
