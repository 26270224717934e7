#include <cmath>
#include <vector>

#include "garage/menu_camera.h"
#include "garage/showroom_stance.h"
#include "garage/smooth_orbit_cam.h"
#include "garage/turntable.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/render/ground_cut.h"
#include "platform/engine/render/render.h"
#include "scenes/garage/garage_parts.h"
#include "state/names.h"

namespace pitlane::scenes::garage {
using pitlane::garage::MenuCamera;
using pitlane::garage::ShowroomStance;
using pitlane::garage::SmoothOrbitCam;
using pitlane::garage::Turntable;

namespace {

std::shared_ptr<Material> paint(const char* name, Color c) {
    auto m = Material::create("Standard", name);
    m->set_color(c);
    return m;
}

SceneObject* shape(Engine& e, const char* name, PrimitiveKind kind, Vec3 pos, Vec3 size,
                   std::shared_ptr<Material> mat, Transform* parent = nullptr) {
    SceneObject* obj = e.create_object(name, parent);
    obj->transform().set_local_position(pos);
    obj->transform().set_local_scale(size);
    auto* r = obj->add<MeshRenderer>();
    r->mesh = Mesh::primitive(kind);
    r->set_shared_material(std::move(mat));
    return obj;
}

void build_lights(Engine& e) {
    SceneObject* sun = e.create_object("Sun");
    sun->transform().set_euler_angles({50, 150, 0});
    sun->add<Light>()->intensity = 1.15f;
    RenderSettings& rs = e.service<RenderSettings>();
    rs.ambient_mode = AmbientMode::Trilight;
    rs.ambient_sky_color = {0.55f, 0.58f, 0.68f, 1};
    rs.ambient_equator_color = {0.35f, 0.35f, 0.4f, 1};
    rs.ambient_ground_color = {0.18f, 0.18f, 0.2f, 1};
}

// A flat ring from `inner_m` to `outer_m` at height `top_m`, with its outer edge down to the
// floor, facing up and out.
std::shared_ptr<Mesh> ring(float inner_m, float outer_m, float top_m) {
    constexpr int kAround = 64;
    std::vector<Vec3> pos, nrm;
    std::vector<uint32_t> idx;
    for (int k = 0; k < kAround; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kAround;
        const Vec3 out{std::cos(a), 0, std::sin(a)};
        pos.insert(pos.end(), {out * inner_m + Vec3(0, top_m, 0), out * outer_m + Vec3(0, top_m, 0),
                               out * outer_m + Vec3(0, top_m, 0), out * outer_m});
        nrm.insert(nrm.end(), {{0, 1, 0}, {0, 1, 0}, out, out});
    }
    for (int k = 0; k < kAround; ++k) {
        const uint32_t a = static_cast<uint32_t>(4 * k);
        const uint32_t b = static_cast<uint32_t>(4 * ((k + 1) % kAround));
        idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1,                // top
                               a + 2, b + 2, a + 3, a + 3, b + 2, b + 3});  // outer edge
    }
    auto mesh = std::make_shared<Mesh>("Ring");
    mesh->set_positions(std::move(pos));
    mesh->set_normals(std::move(nrm));
    mesh->set_indices(std::move(idx));
    return mesh;
}

// A dark hall: the floor, a back wall, the turntable with a bright rim, and a row of ceiling
// lamps over it.
void build_hall(Garage& g) {
    Engine& e = g.e;
    SceneObject* floor = e.create_object("Floor");
    floor->transform().set_position({0, -0.5f, 0});
    floor->add<BoxCollider>()->size = {60, 1, 60};
    // The floor's top, left out under the turntable (which would only be drawn over it).
    SceneObject* top = shape(e, "FloorTop", PrimitiveKind::Box, {0, 0.5f, 0}, {1, 1, 1},
                             paint("ShowroomFloor", {0.16f, 0.16f, 0.18f, 1}), &floor->transform());
    top->get<MeshRenderer>()->mesh = build_cut_ground(
        {.min_xz = {-30, -30}, .max_xz = {30, 30}, .cell_m = 0.5f}, [](Vec2 c, float r) {
            constexpr float kUnderTurntable_m = 3.4f;
            const float d = glm::length(c);
            if (d + r <= kUnderTurntable_m) return GroundCover::Hidden;
            return d - r < kUnderTurntable_m ? GroundCover::Partly : GroundCover::Clear;
        });
    shape(e, "BackWall", PrimitiveKind::Box, {0, 4, -14}, {40, 9, 0.5f},
          paint("ShowroomWall", {0.1f, 0.11f, 0.14f, 1}));
    auto glow = Material::create("Unlit/Color", "TurntableGlow");
    glow->set_color({0.9f, 0.55f, 0.1f, 1});
    // The rim shows as a ring round the turntable: drawn as one, not as a disc under it.
    SceneObject* rim =
        shape(e, "TurntableRim", PrimitiveKind::Cylinder, {0, 0, 0}, {1, 1, 1}, glow);
    rim->get<MeshRenderer>()->mesh = ring(3.4f, 3.7f, 0.02f);
    SceneObject* stand = e.create_object("CarStand");
    stand->transform().set_position({0, 0.02f, 0});
    stand->add<Turntable>();
    stand->add<ShowroomStance>();
    // The disc is a child, so the cars (children of the stand too) keep a scale of one.
    shape(e, "Turntable", PrimitiveKind::Cylinder, {0, 0, 0}, {7, 0.04f, 7},
          paint("TurntableTop", {0.3f, 0.3f, 0.33f, 1}), &stand->transform());
    for (int i = -2; i <= 2; ++i) {
        shape(e, "CeilingLamp", PrimitiveKind::Box, {static_cast<float>(i) * 3, 6, 0},
              {1.8f, 0.08f, 0.5f}, Material::create("Unlit/Color", "Lamp"));
    }
    g.car_stand = stand;
}

void build_camera(Garage& g) {
    Engine& e = g.e;
    SceneObject* focus = e.create_object("CameraTarget");
    focus->transform().set_position({0, 0.7f, 0});
    SceneObject* rig = e.create_object("OrbitRig");
    rig->transform().set_position({0, 1, 6.8f});
    rig->transform().set_euler_angles({2, 178.2f, 0});
    // The showroom framing's 6.81 m is for a bigger car than ours: the camera hangs 5 m further
    // back on a dolly, and pans inside the dolly's frame.
    SceneObject* dolly = e.create_object("CameraDolly", &rig->transform());
    dolly->transform().set_local_position({0, 0.35f, -5});
    SceneObject* cam = e.create_object("GarageCamera", &dolly->transform());
    cam->set_tag(std::string(names::kMainCameraTag));
    auto* camera = cam->add<Camera>();
    camera->clear_flags = CameraClearFlags::SolidColor;
    camera->background_color = {0.07f, 0.08f, 0.1f, 1};
    camera->field_of_view = 25;
    camera->keep_sides_down_to_aspect = 16.0f / 9.0f;  // the whole car at 4:3 too
    cam->add<MenuCamera>();
    g.camera = rig->add_configured<SmoothOrbitCam>([&](SmoothOrbitCam& c) {
        c.target = focus;
        c.EnableOrbiting = true;
        c.enablePanning = true;
        c.LimitPan = true;
        c.PanLimitsLeftRight = {-1.5f, 1.5f};
        c.PanLimitsUpDown = {-0.6f, 0.8f};
        c.panKey = 2;  // mouse mode: the right button pans
        c.distance = 6.81f;
        c.distanceMin = 3.5f;
        c.distanceMax = 12;
        c.yMinLimit = -2;
        c.yMaxLimit = 60;
        c.GroundHoverDistance = 0.4f;
        c.orbitingSpeed = 0.15f;
        c.UiBlocksInteraction = true;
        c.NoObjectsBetween = true;
    });
}

}  // namespace

void build_stage(Garage& g) {
    build_lights(g.e);
    build_hall(g);
    build_camera(g);
}

}  // namespace pitlane::scenes::garage
