#include "rig/physics_bench_rig.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_internal.h"

namespace pitlane {

using physics_detail::bt;

namespace {

// The circle test's driver: holds a speed with the rear wheels and a steady steer.
struct CircleDriver : Component {
    WheelCollider* wheels[4] = {};
    Rigidbody* body = nullptr;
    float target_speed = 15;  // m/s
    float steer = 8;          // degrees
    void on_physics_step() override {
        const float speed = glm::length(body->velocity());
        const float torque = std::clamp((target_speed - speed) * 400.0f, -300.0f, 600.0f);
        for (int i = 0; i < 4; ++i) {
            wheels[i]->steer_angle = i < 2 ? steer : 0.0f;
            wheels[i]->motor_torque = i >= 2 ? torque : 0.0f;
        }
    }
};

SceneObject* static_box(Engine& e, const char* name, Vec3 pos, Vec3 size) {
    SceneObject* o = e.create_object(name);
    o->transform().set_position(pos);
    o->add_configured<BoxCollider>([&](BoxCollider& b) { b.size = size; });
    return o;
}

}  // namespace

void build_circle_test_scene(Engine& e) {
    e.begin_creation_batch();
    static_box(e, "ground", {0, -0.5f, 0}, {400, 1, 400});
    static_box(e, "wall north", {0, 1, 200}, {400, 2, 1});
    static_box(e, "wall south", {0, 1, -200}, {400, 2, 1});
    static_box(e, "wall east", {200, 1, 0}, {1, 2, 400});
    static_box(e, "wall west", {-200, 1, 0}, {1, 2, 400});
    const float masses[3] = {1200, 1500, 1800};
    for (int c = 0; c < 3; ++c) {
        SceneObject* car = e.create_object("test car " + std::to_string(c));
        car->transform().set_position({-70.0f + 70.0f * c, 0.42f, 0});
        car->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {1.8f, 0.5f, 4.0f}; });
        Rigidbody* rb = car->add_configured<Rigidbody>([&](Rigidbody& r) {
            r.mass = masses[c];
            r.angular_drag = 0.05f;
        });
        rb->set_center_of_mass({0, -0.2f, 0});
        auto* driver = car->add<CircleDriver>();
        driver->body = rb;
        const Vec3 mounts[4] = {
            {-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = e.create_object("wheel " + std::to_string(i), &car->transform());
            w->transform().set_local_position(mounts[i]);
            driver->wheels[i] = w->add_configured<WheelCollider>([](WheelCollider& wc) {
                wc.radius = 0.35f;
                wc.suspension_distance = 0.3f;
            });
        }
    }
    e.end_creation_batch();
}

// ---------------------------------------------------------------------------------------------

OurPhysicsRun::OurPhysicsRun(const PhysicsBenchScene& scene) {
    Log::get().set_console(false);
    scene(engine_);
    engine_.frame(0.02);
}

void OurPhysicsRun::step() {
    engine_.frame(0.02);
}

// ---------------------------------------------------------------------------------------------

struct BarePhysicsRun::World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    ~World() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    btCollisionShape* shape_of(const Collider& c, const Vec3& scale) {
        physics_detail::ShapeDesc d;
        c.describe(d);
        const Vec3 s = glm::abs(scale);
        switch (d.kind) {
            case physics_detail::ShapeKind::Box:
                shapes.push_back(std::make_unique<btBoxShape>(bt(glm::abs(d.dims * s) * 0.5f)));
                break;
            case physics_detail::ShapeKind::Sphere:
                shapes.push_back(
                    std::make_unique<btSphereShape>(d.dims.x * std::max({s.x, s.y, s.z})));
                break;
            case physics_detail::ShapeKind::Capsule:
                shapes.push_back(std::make_unique<btCapsuleShape>(
                    d.dims.x, std::max(0.0f, d.dims.y - 2 * d.dims.x)));
                break;
            default: {
                auto hull = std::make_unique<btConvexHullShape>();
                if (auto* m = dynamic_cast<const MeshCollider*>(&c); m && m->mesh) {
                    for (const Vec3& v : m->mesh->vertices) hull->addPoint(bt(v * s), false);
                }
                hull->recalcLocalAabb();
                shapes.push_back(std::move(hull));
            }
        }
        return shapes.back().get();
    }
};

BarePhysicsRun::BarePhysicsRun(Engine& src) : world_(std::make_unique<World>()) {
    World& w = *world_;
    w.world.setGravity(bt(src.physics().gravity()));
    w.world.setForceUpdateAllAabbs(false);
    w.tuning.m_maxSuspensionForce = 1e6f;
    // Static colliders: every collider with no Rigidbody above it.
    for (Collider* c : src.find_objects_of_type<Collider>()) {
        if (c->attached_rigidbody() || c->is_trigger) continue;
        const Transform& t = c->transform();
        physics_detail::ShapeDesc d;
        c->describe(d);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(w.shape_of(*c, t.lossy_scale()));
        o->setWorldTransform(
            bt(t.position() + t.rotation() * (d.center * t.lossy_scale()), t.rotation()));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        w.world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        w.statics.push_back(std::move(o));
    }
    // Bodies: the same compound, mass and centre of mass; wheels as a raycast vehicle.
    for (Rigidbody* rb : src.find_objects_of_type<Rigidbody>()) {
        const Transform& t = rb->transform();
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        const Vec3 com = rb->center_of_mass() * t.lossy_scale();
        auto compound = std::make_unique<btCompoundShape>(false);
        for (Collider* c : rb->object().get_all_in_children<Collider>()) {
            if (c->is_trigger || c->attached_rigidbody() != rb) continue;
            physics_detail::ShapeDesc d;
            c->describe(d);
            const Transform& ct = c->transform();
            const Vec3 p = ct.position() + ct.rotation() * (d.center * ct.lossy_scale());
            const Quat q = glm::inverse(rot) * ct.rotation();
            compound->addChildShape(bt(glm::inverse(rot) * (p - pos) - com, q),
                                    w.shape_of(*c, ct.lossy_scale()));
        }
        btVector3 inertia = bt(rb->inertia_tensor());
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(rb->mass, nullptr, compound.get(), inertia));
        body->setWorldTransform(bt(pos + rot * com, rot));
        body->setSleepingThresholds(0.05f, 0.05f);
        const float dt = 0.02f;
        auto damping = [dt](float drag) {
            return drag <= 0 ? 0.0f : 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        };
        body->setDamping(damping(rb->drag), damping(rb->angular_drag));
        w.world.addRigidBody(body.get());
        std::vector<WheelCollider*> wheels;
        for (WheelCollider* wc : rb->object().get_all_in_children<WheelCollider>()) {
            if (wc->attached_rigidbody() == rb) wheels.push_back(wc);
        }
        if (!wheels.empty()) {
            auto v = std::make_unique<btRaycastVehicle>(w.tuning, body.get(), &w.raycaster);
            v->setCoordinateSystem(0, 1, 2);
            body->setActivationState(DISABLE_DEACTIVATION);
            for (size_t i = 0; i < wheels.size(); ++i) {
                WheelCollider& wc = *wheels[i];
                const Transform& wt = wc.transform();
                const Vec3 mount = glm::inverse(rot) * (wt.position() - pos) - com;
                btRaycastVehicle::btVehicleTuning tune = w.tuning;
                tune.m_suspensionStiffness = wc.suspension_spring.spring / rb->mass;
                tune.m_suspensionDamping = wc.suspension_spring.damper / rb->mass;
                tune.m_suspensionCompression = wc.suspension_spring.damper / rb->mass;
                tune.m_maxSuspensionTravelCm = wc.suspension_distance * 100;
                btWheelInfo& info =
                    v->addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                wc.suspension_distance, wc.radius, tune, mount.z > 0);
                info.m_frictionSlip = wc.sideways_friction.extremum_value;
                info.m_rollInfluence = 1.0f;
            }
            w.world.addAction(v.get());
            w.vehicles.push_back(std::move(v));
        }
        w.shapes.push_back(std::move(compound));
        w.bodies.push_back(std::move(body));
    }
    step();
}

BarePhysicsRun::~BarePhysicsRun() = default;

void BarePhysicsRun::step() {
    // The same circles as the test scene's drivers: front wheels steered, the rear ones
    // holding about 15 m/s.
    for (auto& v : world_->vehicles) {
        const float speed = v->getRigidBody()->getLinearVelocity().length();
        const float torque = std::clamp((15.0f - speed) * 400.0f, -300.0f, 600.0f);
        for (int i = 0; i < v->getNumWheels(); ++i) {
            const btWheelInfo& info = v->getWheelInfo(i);
            v->setSteeringValue(info.m_bIsFrontWheel ? glm::radians(8.0f) : 0.0f, i);
            v->applyEngineForce(info.m_bIsFrontWheel ? 0.0f : torque / info.m_wheelsRadius, i);
        }
    }
    world_->world.stepSimulation(0.02f, 0);
}

// ---------------------------------------------------------------------------------------------

PhysicsBenchResult measure_physics(const PhysicsBenchScene& scene, int steps, int warmup_steps) {
    OurPhysicsRun ours(scene);
    BarePhysicsRun bare(ours.engine());
    for (int i = 0; i < warmup_steps; ++i) {
        ours.step();
        bare.step();
    }
    using Clock = std::chrono::steady_clock;
    constexpr int kBlocks = 10;
    const int per_block = std::max(1, steps / kBlocks);
    std::vector<double> ours_blocks, bare_blocks;
    for (int b = 0; b < kBlocks; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < per_block; ++i) ours.step();
        auto t1 = Clock::now();
        for (int i = 0; i < per_block; ++i) bare.step();
        auto t2 = Clock::now();
        ours_blocks.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() /
                              per_block);
        bare_blocks.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() /
                              per_block);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(ours_blocks), median(bare_blocks)};
}

std::string physics_bench_line(const PhysicsBenchResult& r) {
    char line[160];
    std::snprintf(line, sizeof line, "physics: %.1f us/step, bullet: %.1f us/step, ratio: %.2f",
                  r.ours_us, r.bare_us, r.ratio());
    return line;
}

}  // namespace pitlane
