// Raycast wheels. Once per step, before Bullet steps, each body's wheels in turn:
//
//   1. cast the suspension ray from the mount down the car's -up axis (travel + radius long);
//   2. suspension: spring on the compression beyond the target point, damper on the
//      compression speed, a stiff stop past full travel; never pulling the car down. The load
//      N is this force; it goes into the body at once as an impulse (N × dt) along the axis;
//   3. spin: the motor torque spins the wheel; brake and rolling resistance hold it. If they
//      can hold it against what the ground needs, the wheel is held still and the tyre takes
//      whatever force stops the contact (up to the peak grip). Otherwise the wheel rolls: the
//      tyre force that makes it roll without slip is used while it stays within the peak grip,
//      and past it the tyre slides with the forward curve beyond its extremum;
//   4. sideways: the force that would stop the sideways slide this step, limited by the
//      sideways curve at the slip angle (by the peak grip when nearly standing still);
//   5. both forces within one friction ellipse of the two peaks, then into the body as an
//      impulse at the contact (and the opposite one into a dynamic ground body).
//
// Impulses go in one wheel after the other, each seeing the velocity the previous one left,
// so four wheels stopping a car do not overshoot each other. Holding still aims at the
// velocity the step will end with (gravity and the step's forces included), so a parked car
// stays where it is, even on a slope.
#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane::physics_detail {

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr int kSettleRounds = 3;

float sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

void WorldImpl::run_wheels(float dt) {
    for (BodyRecord* b : bodies) {
        if (b->in_bullet && !b->wheels.empty()) run_body_wheels(*b, dt);
    }
    for (WheelRecord* w : wheels) {
        if (!w->body) w->grounded = false;
    }
}

namespace {

Vec3 contact_velocity(const btRigidBody& body, const WheelContact& c) {
    btVector3 v = body.getVelocityInLocalPoint(c.rel);
    if (c.ground) v -= c.ground->getVelocityInLocalPoint(c.ground_rel);
    return gl(v);
}

void push(btRigidBody& body, const WheelContact& c, const Vec3& impulse) {
    body.applyImpulse(bt(impulse), c.rel);
    if (c.ground_dynamic) {
        c.ground->applyImpulse(bt(-impulse), c.ground_rel);
        c.ground->activate();
    }
}

// Nudges one constraint's running impulse towards stopping its contact (gravity and the
// step's forces included), within its cap.
void settle(btRigidBody& body, WheelContact& c, const Vec3& dir, float coming, float inv, float cap,
            float& sum, float dt) {
    const float v = glm::dot(contact_velocity(body, c), dir) + coming;
    const float target = std::clamp(sum - v / inv, -cap * dt, cap * dt);
    const float delta = target - sum;
    sum = target;
    if (delta != 0) push(body, c, dir * delta);
}

// What every wheel of one body starts its step from.
struct BodyFrame {
    Vec3 position;
    Quat rotation;
    btVector3 com;
    float ref = 1;  // the reference speed slips divide by at least
    // What gravity and the step's forces will add before the step ends: holding still means
    // cancelling that too, or a car on a slope creeps by g × dt every step.
    Vec3 coming;
};

BodyFrame body_frame(const BodyRecord& b, const WheelModelDef& def, float dt) {
    const btRigidBody& body = *b.body;
    BodyFrame f;
    f.position = b.object_position();
    f.rotation = b.object_rotation();
    f.com = body.getWorldTransform().getOrigin();
    f.ref = std::max(def.reference_speed, 1e-3f);
    f.coming = (gl(body.getGravity()) + gl(body.getTotalForce()) * body.getInvMass()) * dt;
    return f;
}

// Asleep, only a driver's request wakes the car (a push from outside wakes it anyway).
bool drivers_wake(const BodyRecord& b) {
    bool wake = false;
    for (const WheelRecord* w : b.wheels) {
        const WheelCollider& wc = *w->wheel;
        wake = wake || wc.motor_torque != 0 || wc.steer_angle != w->last_steer ||
               wc.brake_torque != w->last_brake;
    }
    return wake;
}

// A wheel in the air: the motor spins it, the brake holds it.
void spin_in_air(const BodyRecord& b, WheelRecord& w, float inertia, const WheelModelDef& def,
                 float dt) {
    const WheelCollider& wc = *w.wheel;
    if (!b.kinematic) {
        float spin = w.spin + wc.motor_torque * dt / inertia;
        const float hold = std::max(0.0f, wc.brake_torque) * dt / inertia;
        spin = std::abs(spin) <= hold ? 0.0f : spin - sign(spin) * hold;
        w.spin = std::clamp(spin, -def.max_spin, def.max_spin);
    }
    w.angle = std::fmod(w.angle + w.spin * dt, kTwoPi);
}

// What the wheel stands on (a body that moves, or nothing for static ground) and where the
// tyre forces go in, from each centre of mass.
void attach_ground(WheelContact& c, const ClosestRay& ray, const Vec3& app, const btVector3& com) {
    c.ground = btRigidBody::upcast(const_cast<btCollisionObject*>(ray.m_collisionObject));
    if (c.ground && c.ground->getInvMass() <= 0 && !c.ground->isKinematicObject()) {
        c.ground = nullptr;
    }
    c.ground_dynamic = c.ground && !c.ground->isStaticOrKinematicObject();
    c.rel = bt(app) - com;
    c.ground_rel =
        c.ground ? bt(app) - c.ground->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
}

// The suspension's push (the wheel's load), never pulling the car down: the spring on the
// compression beyond its target point, the damper on the compression speed, a stiff stop past
// full travel. `v` is the contact's velocity against the ground.
float suspension_load(const WheelSpring& sp, const WheelModelDef& def, const Vec3& normal,
                      const Vec3& up, const Vec3& v, float compression, float travel,
                      float bottomed) {
    const float denom = std::min(glm::dot(normal, -up), -0.1f);
    const float rate = glm::dot(normal, v) / denom;  // compression speed, > 0 compressing
    const float target = std::clamp(sp.target_position, 0.0f, 1.0f) * travel;
    float force = sp.spring * (compression - target) + sp.damper * rate;
    if (bottomed > 0) force += def.bump_stop_factor * sp.spring * bottomed;
    return std::max(0.0f, force);
}

// The tyre's frame on the ground: rolling direction (the steered heading along the ground) and
// its right.
void set_tyre_frame(WheelContact& c, WheelHit& hit, const Quat& mount_rot, float steer_angle,
                    const Vec3& normal) {
    const Quat steer = glm::angleAxis(glm::radians(steer_angle), vec_up);
    const Vec3 heading = mount_rot * (steer * vec_forward);
    Vec3 fwd = heading - normal * glm::dot(heading, normal);
    fwd = glm::dot(fwd, fwd) > 1e-8f ? glm::normalize(fwd) : mount_rot * vec_forward;
    c.fwd = fwd;
    c.side = glm::cross(normal, fwd);
    hit.forward_dir = c.fwd;
    hit.sideways_dir = c.side;
}

// Phase 1 for one wheel: its ray and its suspension force, from the pose and velocity the step
// starts with. True when the wheel stands on something and its tyre takes part in the solve
// (`c` filled); a wheel in the air, or on a body carried by code, is done here.
bool suspend_wheel(btDiscreteDynamicsWorld& world, BodyRecord& b, WheelRecord& w,
                   const BodyFrame& f, const WheelModelDef& def, float dt, WheelContact& c) {
    btRigidBody& body = *b.body;
    WheelCollider& wc = *w.wheel;
    w.last_steer = wc.steer_angle;
    w.last_brake = wc.brake_torque;
    const float radius = std::max(wc.radius, 0.01f);
    const float travel = std::max(wc.suspension_distance, 0.0f);
    const float inertia = std::max(0.5f * wc.mass * radius * radius, 0.01f);
    const Quat mount_rot = f.rotation * w.rot_rel;
    const Vec3 up = mount_rot * vec_up;
    const Vec3 mount = f.position + f.rotation * w.mount_rel;
    const float ray_length = travel + radius;

    ClosestRay ray(bt(mount), bt(mount - up * ray_length));
    ray.ignore = &body;
    ray.mask = wc.ground_layers;
    world.rayTest(ray.from, ray.to, ray);

    if (!ray.hasHit()) {
        w.grounded = false;
        w.center_distance = travel;
        spin_in_air(b, w, inertia, def, dt);
        return false;
    }

    c.w = &w;
    c.up = up;
    c.radius = radius;
    c.inertia = inertia;
    const float hit_distance = ray.m_closestHitFraction * ray_length;
    const Vec3 point = mount - up * hit_distance;
    Vec3 normal = gl(ray.normal);
    normal = glm::dot(normal, normal) > 1e-12f ? glm::normalize(normal) : up;
    const float center = std::clamp(hit_distance - radius, 0.0f, travel);
    const float compression = travel - center;
    const float bottomed = std::max(0.0f, radius - hit_distance);

    attach_ground(c, ray, point + up * wc.force_app_point_distance, f.com);
    const Vec3 v = contact_velocity(body, c);
    c.load =
        suspension_load(wc.suspension_spring, def, normal, up, v, compression, travel, bottomed);

    w.grounded = true;
    w.center_distance = center;
    WheelHit& hit = w.hit;
    hit.point = point;
    hit.normal = normal;
    hit.force = c.load;
    hit.collider = ray.record->collider;

    set_tyre_frame(c, hit, mount_rot, wc.steer_angle, normal);

    if (b.kinematic) {
        // Carried by code: the wheel just rolls along with the ground.
        w.spin = glm::dot(v, c.fwd) / radius;
        w.angle = std::fmod(w.angle + w.spin * dt, kTwoPi);
        hit.forward_slip = hit.sideways_slip = 0;
        return false;
    }
    return true;
}

// The tyre's force along the wheel and the wheel's spin after it.
struct AlongForce {
    float force = 0;
    float spin = 0;  // the spin before the tyre force's own share (see grip_wheel)
    bool held = false;
    bool skids = false;
};

// First: can the brake (and the rolling resistance) hold the wheel still while the tyre stops
// the contact? Otherwise it turns: the brake gives all it has against the way it turns, and
// the tyre makes it roll with the ground if the grip allows, or slides past its peak.
AlongForce along_the_wheel(const WheelContact& c, const WheelModelDef& def, float v_long,
                           float grip_long, bool slow, float ref, float dt) {
    const WheelRecord* w = c.w;
    const WheelCollider& wc = *w->wheel;
    const WheelFrictionCurve& fc = wc.forward_friction;
    const float radius = c.radius;
    const float inertia = c.inertia;
    AlongForce out;
    const float spun = w->spin + wc.motor_torque * dt / inertia;
    const float hold = std::max(0.0f, wc.brake_torque) + def.rolling_resistance * c.load * radius;
    const float stop_force = -(v_long + c.coming_long) / (dt * c.inv_long);
    float held_force = std::clamp(stop_force, -grip_long, grip_long);
    out.skids = std::abs(stop_force) > grip_long && !slow;
    if (out.skids) held_force = sign(stop_force) * fc.evaluate(1.0f) * fc.stiffness * c.load;
    const float hold_needed = held_force * radius - inertia * spun / dt;
    out.held = hold > 0 && std::abs(hold_needed) <= hold;
    if (out.held) {
        out.force = held_force;
        return out;
    }
    const float turning = spun * radius + v_long;
    const float against = std::abs(turning) > 1e-6f ? -sign(turning) : -sign(spun);
    out.spin = spun + against * hold * dt / inertia;
    const float slip = out.spin * radius - v_long;
    const float compliance = radius * radius / inertia + c.inv_long;
    const float roll_force = (slip - c.coming_long) / (dt * compliance);
    if (std::abs(roll_force) <= grip_long) {
        out.force = roll_force;
    } else {
        const float left = std::max(0.0f, std::abs(slip) - grip_long * dt * compliance);
        const float slide = fc.extremum_slip +
                            left / std::max({std::abs(v_long), std::abs(out.spin * radius), ref});
        out.force = sign(roll_force) * fc.evaluate(slide) * fc.stiffness * c.load;
    }
    return out;
}

// Phase 2 for one wheel: its slips, the tyre forces along and across (within one friction
// ellipse of the two peaks) into the body, and the wheel's new spin.
void grip_wheel(btRigidBody& body, WheelContact& c, const BodyFrame& f, const WheelModelDef& def,
                float dt) {
    WheelRecord* w = c.w;
    WheelCollider& wc = *w->wheel;
    WheelHit& hit = w->hit;
    const float ref = f.ref;
    const Vec3 v = contact_velocity(body, c);
    const float v_long = glm::dot(v, c.fwd);
    const float v_lat = glm::dot(v, c.side);
    const float speed = glm::length(v - hit.normal * glm::dot(v, hit.normal));
    const float radius = c.radius;
    const float inertia = c.inertia;
    // Slip ratio against the faster of the two surfaces: 1 for a locked or a spinning wheel.
    const float surface = w->spin * radius;
    hit.forward_slip = (surface - v_long) / std::max({std::abs(v_long), std::abs(surface), ref});
    const float slip_angle = std::atan2(v_lat, std::max(std::abs(v_long), ref));
    hit.sideways_slip = slip_angle;
    c.coming_long = glm::dot(f.coming, c.fwd);
    c.coming_lat = glm::dot(f.coming, c.side);

    auto inverse_mass = [&](const Vec3& dir) {
        float inv = inverse_mass_at(body, c.rel, bt(dir));
        if (c.ground_dynamic) inv += inverse_mass_at(*c.ground, c.ground_rel, bt(dir));
        return std::max(inv, 1e-6f);
    };
    c.inv_long = inverse_mass(c.fwd);
    c.inv_lat = inverse_mass(c.side);
    const WheelFrictionCurve& fc = wc.forward_friction;
    const WheelFrictionCurve& sc = wc.sideways_friction;
    const float grip_long = std::max(0.0f, fc.extremum_value * fc.stiffness * c.load);
    const float grip_lat = std::max(0.0f, sc.extremum_value * sc.stiffness * c.load);
    const bool slow = speed < def.static_speed && std::abs(w->spin * radius) < def.static_speed;

    const AlongForce along = along_the_wheel(c, def, v_long, grip_long, slow, ref, dt);
    float f_long = along.force;
    float spin = along.spin;

    // Sideways: the slip curve limits it, or the peak grip when nearly standing still.
    const float curve_lat = sc.evaluate(slip_angle) * sc.stiffness * c.load;
    const float still = std::clamp(1.0f - speed / std::max(def.static_speed, 1e-3f), 0.0f, 1.0f);
    float cap_lat = std::max(0.0f, curve_lat + (grip_lat - curve_lat) * still);

    // Both within one friction ellipse of the two peaks.
    const float ex = grip_long > 0 ? f_long / grip_long : 0.0f;
    if (std::abs(ex) > 1) f_long /= std::abs(ex);
    const float room = std::sqrt(std::max(0.0f, 1.0f - std::min(1.0f, ex * ex)));
    c.cap_lat = std::min(cap_lat, grip_lat * room);
    c.cap_long = along.held && !along.skids ? std::abs(f_long) : -1.0f;

    c.sum_long = f_long * dt;
    push(body, c, c.fwd * c.sum_long);
    settle(body, c, c.side, c.coming_lat, c.inv_lat, c.cap_lat, c.sum_lat, dt);

    if (!along.held) spin -= f_long * radius * dt / inertia;
    w->spin = std::clamp(spin, -def.max_spin, def.max_spin);
    w->angle = std::fmod(w->angle + w->spin * dt, kTwoPi);
}

// Phase 3: a few more rounds over the contacts that hold (sideways, and held wheels along), so
// the wheels agree with each other instead of the first one deciding.
void settle_contacts(btRigidBody& body, std::vector<WheelContact>& contacts, int64_t step_index,
                     float dt) {
    const size_t n = contacts.size();
    for (int round = 0; round < kSettleRounds; ++round) {
        for (size_t k = 0; k < n; ++k) {
            WheelContact& c = contacts[(step_index + round) % 2 == 0 ? n - 1 - k : k];
            settle(body, c, c.side, c.coming_lat, c.inv_lat, c.cap_lat, c.sum_lat, dt);
            if (c.cap_long >= 0) {
                settle(body, c, c.fwd, c.coming_long, c.inv_long, c.cap_long, c.sum_long, dt);
            }
        }
    }
}

}  // namespace

void WorldImpl::run_body_wheels(BodyRecord& b, float dt) {
    btRigidBody& body = *b.body;
    if (!b.kinematic && !body.isActive()) {
        if (!drivers_wake(b)) return;
        body.activate(true);
    }
    const BodyFrame f = body_frame(b, wheel_model, dt);

    // 1. Rays and suspension forces, all from the pose and velocity the step starts with; the
    // loads go in together.
    std::vector<WheelContact>& contacts = wheel_contacts;
    contacts.clear();
    for (WheelRecord* w : b.wheels) {
        WheelContact c;
        if (suspend_wheel(world, b, *w, f, wheel_model, dt, c)) contacts.push_back(c);
    }
    if (b.kinematic) return;
    for (const WheelContact& c : contacts) push(body, c, c.up * (c.load * dt));

    // 2. Tyres, one wheel after the other (the order turns round every step).
    const size_t n = contacts.size();
    for (size_t k = 0; k < n; ++k) {
        grip_wheel(body, contacts[step_index % 2 == 0 ? k : n - 1 - k], f, wheel_model, dt);
    }

    // 3. Settling rounds over the contacts that hold.
    settle_contacts(body, contacts, step_index, dt);
}

}  // namespace pitlane::physics_detail
