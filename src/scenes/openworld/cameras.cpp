// The camera rig: a smoothed camera target that follows the driver (or its car while it is
// seated) and four cameras, one active at a time: the follow camera orbiting the target with
// the mouse, the chase camera behind the car's direction of travel, the rigid chase camera,
// and the touch orbit camera; none of them ever inside the car the target sits in.
#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "scenes/content/openworld_map.h"
#include "scenes/openworld/openworld_parts.h"
#include "state/names.h"
#include "vehicles/cam_target.h"
#include "vehicles/camera_clearance.h"
#include "vehicles/camera_controller.h"
#include "vehicles/camera_switch.h"
#include "vehicles/car_camera.h"
#include "vehicles/car_camera2.h"
#include "vehicles/mouse_orbit.h"
#include "vehicles/physics_character_controller.h"
#include "vehicles/player_tracker.h"

namespace pitlane::scenes::openworld {
using pitlane::vehicles::CameraClearance;
using pitlane::vehicles::CameraController;
using pitlane::vehicles::CameraSwitch;
using pitlane::vehicles::CamTarget;
using pitlane::vehicles::CarCamera;
using pitlane::vehicles::CarCamera2;
using pitlane::vehicles::MouseOrbit;
using pitlane::vehicles::PlayerTracker;

namespace {

SceneObject* camera(Engine& e, SceneObject* rig, const char* name, Vec3 euler) {
    SceneObject* c = e.create_object(name, &rig->transform());
    c->set_tag(std::string(names::kMainCameraTag));
    c->transform().set_euler_angles(euler);
    c->add_configured<Camera>([](Camera& cam) {
        cam.far_clip = 2500;
        cam.near_clip = 0.2f;
        cam.background_color = {0.55f, 0.72f, 0.9f, 1};
        cam.clear_flags = CameraClearFlags::Skybox;  // the sky of the map's outdoor light
    });
    return c;
}

}  // namespace

CameraRig build_cameras(Engine& e, const Figures& figures) {
    SceneObject* target_obj = e.create_object("CamTarget");
    target_obj->transform().set_position(openworld_figure_start());
    auto* target = target_obj->add_configured<CamTarget>(
        [&](CamTarget& t) { t.target = &figures.driver->object(); });
    auto* tracker = target_obj->add_configured<PlayerTracker>([&](PlayerTracker& t) {
        t.camTarget = target;
        t.playerController = figures.driver;
    });

    SceneObject* rig = e.create_object("Cameras");
    SceneObject* follow = camera(e, rig, "FollowCamera", {22, openworld_figure_yaw() - 30, 0});
    follow->add_configured<MouseOrbit>([&](MouseOrbit& m) {
        m.target = target_obj;
        m.distance = 11;
        m.showHelp = false;  // the map's controls help says it
    });
    SceneObject* chase = camera(e, rig, "ChaseCamera", {10, 0, 0});
    auto* chase_cam = chase->add_configured<CarCamera2>([&](CarCamera2& c) {
        c.height = 2.2f;
        c.distance = 11;
        c.target = target_obj;
    });
    SceneObject* rigid = camera(e, rig, "RigidCamera", {15, 0, 0});
    auto* rigid_cam = rigid->add_configured<CarCamera>([&](CarCamera& c) {
        c.cameraHeight = 4;
        c.cameraDistance = 12;
        c.targetOffset = 6;
        c.cameraTarget = target_obj;
    });
    SceneObject* orbit = camera(e, rig, "TouchOrbitCamera", {25, 120, 0});
    orbit->add_configured<CameraController>([&](CameraController& c) { c.target = target_obj; });

    auto* sw = rig->add_configured<CameraSwitch>([&](CameraSwitch& s) {
        s.cameras = {follow, chase, rigid, orbit};
        s.follow_index = 0;
        s.chase_index = 2;  // the rigid one: the chase camera needs the car moving first
        s.driver = figures.driver;
        s.camTarget = target;
        s.chase = chase_cam;
        s.rigid = rigid_cam;
    });
    // Made after the cameras, so that it moves them once they have moved themselves.
    e.create_object("CameraClearance")->add_configured<CameraClearance>([&](CameraClearance& c) {
        c.cameras = {follow, chase, rigid, orbit};
        c.camTarget = target;
    });
    return {.target = target, .tracker = tracker, .cameras = sw};
}

}  // namespace pitlane::scenes::openworld
