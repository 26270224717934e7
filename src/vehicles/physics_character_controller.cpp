/*
 * Turns mouse clicks into goals and, late in each frame, steers the figure to them. A click stores
 * a target position, a look point and the stop flag; on_late_frame then compares the distance left
 * with kArrived and calls walk() or arrive(). A click on a car also sets usingCar, which makes
 * arrive() board instead of stand. Once the figure is inside, on_late_frame returns right after
 * handling the clicks, and a right click starts the way out.
 */
#include "vehicles/physics_character_controller.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"
#include "vehicles/car_model_control.h"
#include "vehicles/car_motor.h"

namespace pitlane::vehicles {

namespace {

// Coinciding points give a zero vector instead of a division by zero, so a look point built on it
// falls on the goal.
Vec3 toward(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0, 0, 0);
}

}  // namespace

SceneObject* PhysicsCharacterController::entry_object() const {
    CarModelControl* car = targetCar.get();
    if (!car || entryPoint < 0 || entryPoint >= static_cast<int>(car->entryPoints.size())) {
        return nullptr;
    }
    return car->entryPoints[static_cast<size_t>(entryPoint)].entryPoint.get();
}

void PhysicsCharacterController::on_first_frame() {
    physicsController = object().get<CharacterMover>();
    animator = object().get_in_children<Animator>();
    movementTargetPosition = transform().position();
    lookAtPos = transform().position() + transform().forward();
    cars.clear();
    for (CarModelControl* c : engine().find_objects_of_type<CarModelControl>())
        cars.emplace_back(c);
}

bool PhysicsCharacterController::pointer_ray(Ray& out) const {
    Camera* cam = Camera::main(engine());
    if (!cam) return false;
    out = cam->screen_point_to_ray(input().mouse_position());
    return true;
}

void PhysicsCharacterController::on_late_frame() {
    const bool alt = input().key(Key::LeftAlt);
    if (!alt && input().mouse_button(0)) walk_click();
    // The latch lets one press act once; otherwise a held button would board and then ask to get
    // out on the next frame.
    if (!alt && input().mouse_button(1) && !rightButtonDown) car_click();
    if (input().mouse_button_up(1)) rightButtonDown = false;
    if (insideVehicle) return;
    // Measured after the clicks, so a car entry clicked from 0.8 m away is boarded in this same
    // frame, 0.8 being within kArrived.
    const float gap = glm::distance(transform().position(), movementTargetPosition);
    if (gap > kArrived && !stop) {
        walk();
    } else {
        arrive();
    }
    // arrive() may have just boarded and switched the mover off, so its state is checked after
    // that call.
    if (CharacterMover* m = physicsController.get(); m && m->is_active_and_enabled()) {
        m->move(-vec_up * gravity * time().delta_time);
    }
}

// Runs on each frame the button is held, so the goal follows the pointer.
void PhysicsCharacterController::walk_click() {
    if (!pointer_ray(ray)) return;
    const auto h = engine().physics().raycast(ray, kRayLength, kAllLayers);
    if (!h) return;
    hit = *h;
    movementTargetPosition = hit.point;
    // Lies 2 m past the goal so that the direction stays defined up to arrival: walking from x = 0
    // to a goal at 6, the figure looks at 8.
    lookAtPos =
        movementTargetPosition + 2.0f * toward(transform().position(), movementTargetPosition);
    stop = false;
}

void PhysicsCharacterController::car_click() {
    if (insideVehicle) {
        get_out();
        return;
    }
    if (!pointer_ray(ray)) return;
    for (const Ref<CarModelControl>& ref : cars) {
        CarModelControl* car = ref.get();
        if (!car || !car->collider) continue;
        const auto h = car->collider->raycast(ray.origin, ray.direction, kRayLength);
        if (!h) continue;
        hit = *h;
        choose_car(*car);  // a later car hit replaces an earlier one
    }
    rightButtonDown = true;
}

void PhysicsCharacterController::choose_car(CarModelControl& car) {
    targetCar = &car;
    entryPoint = 0;
    const Vec3 me = transform().position();
    // Entry 0 is the starting choice even if its object is null; the first usable entry then
    // replaces it.
    for (int j = 0; j < static_cast<int>(car.entryPoints.size()); ++j) {
        SceneObject* cand = car.entryPoints[static_cast<size_t>(j)].entryPoint.get();
        SceneObject* cur = car.entryPoints[static_cast<size_t>(entryPoint)].entryPoint.get();
        if (!cand || cand == cur) continue;
        // Strictly closer: on a tie the earlier entry point stays.
        if (!cur || glm::distance(cand->transform().position(), me) <
                        glm::distance(cur->transform().position(), me)) {
            entryPoint = j;
        }
    }
    SceneObject* e = entry_object();
    if (!e) return;
    const Vec3 at = e->transform().position();
    if (glm::distance(me, at) < kBoardAtOnce) {
        transform().set_position_and_rotation(at, e->transform().rotation());
        movementTargetPosition = at;
        lookAtPos = at + e->transform().forward();
        // Sends on_late_frame to arrive(), which boards in the same frame.
        stop = true;
    } else {
        movementTargetPosition = at;
        lookAtPos = movementTargetPosition + 2.0f * toward(me, movementTargetPosition);
        stop = false;
    }
    usingCar = true;
}

// Clears only the animators' flags: the figure leaves through its GetOut state, and insideVehicle
// stays set here.
void PhysicsCharacterController::get_out() {
    animator->set_bool("GetIn", false);
    if (CarModelControl* car = targetCar.get()) {
        if (entryPoint >= 0 && entryPoint < static_cast<int>(car->entryPoints.size())) {
            EntryPoint& e = car->entryPoints[static_cast<size_t>(entryPoint)];
            if (e.hasDoor && e.animator) e.animator->set_bool("GetIn", false);
        }
    }
    rightButtonDown = true;
}

void PhysicsCharacterController::look_at_flat(Vec3 target) {
    target.y = transform().position().y;
    if (glm::distance(target, transform().position()) > 1e-5f) transform().look_at(target);
}

void PhysicsCharacterController::walk() {
    animator->set_bool("Idling", false);
    // Levelled to the figure's own height so that it turns without tilting.
    lookAtPos.y = transform().position().y;
    const Vec3 dir = lookAtPos - transform().position();
    if (glm::length(dir) < 1e-5f) return;
    const Quat want = look_rotation(dir);
    // At a rotateSpeed of 50 a 0.01 s frame covers half the remaining turn; from 0.02 s on, the
    // clamp at 1 completes it without overshoot.
    const float k = std::clamp(time().delta_time * rotateSpeed, 0.0f, 1.0f);
    transform().set_rotation(glm::slerp(transform().rotation(), want, k));
}

void PhysicsCharacterController::arrive() {
    animator->set_bool("Idling", true);
    stop = true;
    if (!usingCar) {
        lookAtPos = transform().position() + transform().forward();
        look_at_flat(lookAtPos);
        movementTargetPosition = transform().position();
        return;
    }
    board();
}

// Relies on choose_car() setting usingCar only after it found an entry object, which makes
// targetCar and entryPoint usable here.
void PhysicsCharacterController::board() {
    CarModelControl& car = *targetCar;
    EntryPoint& e = car.entryPoints.at(static_cast<size_t>(entryPoint));
    Transform& et = e.entryPoint->transform();
    transform().set_position(et.position());
    // With the mover off, on_late_frame stops pulling the figure down; as a child of the car it
    // rides along instead.
    if (CharacterMover* m = physicsController.get()) m->set_enabled(false);
    lookAtPos = transform().position() + et.forward();
    look_at_flat(lookAtPos);
    movementTargetPosition = transform().position() + et.forward() * 0.08f;
    transform().set_position(et.position());
    transform().set_parent(&car.transform());
    usingCar = false;
    insideVehicle = true;
    Animator& a = *animator;
    a.set_int("VehicleType", car.vehicleType);
    a.set_bool("GetIn", true);
    a.set_float("SeatHeight", e.seatHeight);
    a.set_bool("Left", e.leftSide);
    if (e.hasDoor) {
        if (e.animator) {
            e.animator->set_bool("GetIn", true);
        } else {
            e.enter = true;
            e.startTime = static_cast<float>(time().time);
        }
    }
    if (e.driver) {
        // A passenger's entry leaves hasDriver as it was.
        car.carMotor->hasDriver = true;
        a.set_bool("Driver", true);
    } else {
        a.set_bool("Driver", false);
    }
}

}  // namespace pitlane::vehicles
