/*
 * Runs one scene through the engine and through a bare Bullet world, and compares what a step
 * costs on the two sides. The engine side is built first and advanced one frame; the bare side
 * then copies its statics, bodies and wheels but borrows some shapes and mesh arrays, so the
 * engine must outlive it. On the bare side a driver sets steering and engine force, then the world
 * steps by the same 0.02 s. Watchers follow the cars outside the timed spans, and the result can
 * refuse a comparison in which the two sides did not do comparable work.
 */
#include "rig/physics_bench_rig.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/physics_internal.h"

namespace pitlane {

using physics_detail::bt;
using physics_detail::gl;

namespace {

// The circle test's driver: holds a speed with the rear wheels and a steady steer.
struct CircleDriver : Component {
    // Indices 0 and 1 steer, 2 and 3 drive, so the front pair must be filled in first. The step
    // reads the wheels and the body without a null check, so they must be set before the first
    // physics step.
    WheelCollider* wheels[4] = {};
    Rigidbody* body = nullptr;
    float target_speed = 15;  // m/s
    float steer = 8;          // degrees
    void on_physics_step() override {
        const float speed = glm::length(body->velocity());
        // At 14 m/s the gap of 1 gives 400; from standstill 6000 is cut to 600, and at 16 m/s -400
        // is held to -300. BareCar::drive_circle repeats these numbers, so change both together.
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

// The ground's top is at y = 0 (centre -0.5 plus half its thickness of 1). With axles 2.8 m apart
// and 8 degrees of steer, a car that does not slip turns on a radius near 2.8 / tan 8° = 20 m, so
// starts 70 m apart keep the circles clear of each other and of the walls.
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
        // x becomes -70, 0 and 70. At this height the underside of the 0.5 m high box starts 0.17
        // m above the ground.
        car->transform().set_position({-70.0f + 70.0f * c, 0.42f, 0});
        car->add_configured<BoxCollider>([](BoxCollider& b) { b.size = {1.8f, 0.5f, 4.0f}; });
        Rigidbody* rb = car->add_configured<Rigidbody>([&](Rigidbody& r) {
            r.mass = masses[c];
            r.angular_drag = 0.05f;
        });
        rb->set_center_of_mass({0, -0.2f, 0});
        auto* driver = car->add<CircleDriver>();
        driver->body = rb;
        // Front pair first, as CircleDriver expects. The sign of z matters to the bare copy too,
        // which takes a mount ahead of the centre of mass for a front wheel.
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
    // Comes before the scene, so that its building is covered as well. Nothing here turns the
    // console back on.
    Log::get().set_console(false);
    scene(engine_);
    // One frame here, so that a BarePhysicsRun made from this engine copies a world that has
    // already been through an update.
    engine_.frame(0.02);
}

// The same 0.02 s as BarePhysicsRun::step, so equal step counts mean equal simulated time.
void OurPhysicsRun::step() {
    engine_.frame(0.02);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Bullet's default vehicle ray caster, except that a car's rays do not stop on its own
// chassis (the wheel mounts sit inside the body box), and that they leave out the layers our
// wheels leave out (the walls): a Bullet user would not let a wheel's ray walk the triangle
// tree of a barrier whose bounds cover the whole track either. Each static keeps its layer in
// its user index; the test is the broadphase's, before any shape is touched.
struct ChassisRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* own = nullptr;
    LayerMask ground_layers = kAllLayers;
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* own = nullptr;
        LayerMask layers = kAllLayers;
        // Car bodies are given no user index, so they keep Bullet's -1, pass the layer test and
        // can be hit by another car's rays. A static on layer 5 is dropped when bit 5 of `layers`
        // is clear.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (proxy->m_clientObject == own) return false;
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int layer = o->getUserIndex();
            if (layer >= 0 && layer < 32 && (layers & layer_bit(layer)) == 0) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    // A null return tells the vehicle that the wheel has no ground in reach; otherwise it reads
    // point, normal and fraction from `result`. The own body and the layers must be in the
    // callback before rayTest, which asks needsCollision as it goes.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Closest cb(from, to);
        cb.own = own;
        cb.layers = ground_layers;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }
};

// Floor under the bend limits in PlannedPath::build, so that a very sharp corner does not bring a
// car almost to a halt.
constexpr float kMinCornerSpeed = 8;  // m/s
// Bullet's vehicle clips each wheel's combined impulse at the friction coefficient times its
// load; at our tyres' peak coefficient the bare cars slide out of race level 0's first bend at
// the speed our cars take it. With half as much again they hold the line ours hold.
constexpr float kGripScale = 1.5f;

// A plan's path, ready for driving: distances along it and the speed each bend allows.
struct PlannedPath {
    std::vector<btVector3> points;
    std::vector<float> along;  // from the first point
    std::vector<float> limit;  // m/s the bend at each point allows
    float length = 0;
    bool closed = true;

    // Appends to `points` without clearing, so it is for a fresh path, and it needs at least one
    // waypoint for along.back(). The BarePhysicsRun constructor asks for two.
    void build(const BareDriverPlan& plan) {
        closed = plan.closed;
        for (const Vec3& p : plan.waypoints) points.push_back(bt(p));
        const size_t n = points.size();
        along.assign(n, 0);
        for (size_t i = 1; i < n; ++i)
            along[i] = along[i - 1] + (points[i] - points[i - 1]).length();
        length = along.back() + (closed && n > 1 ? (points[0] - points[n - 1]).length() : 0.0f);
        limit.assign(n, plan.target_speed_ms);
        for (size_t i = 0; i < n; ++i) {
            // The ends of an open path have one leg and so no turn to measure; they keep the
            // target speed. On a closed path the modulo below makes the last point the neighbour
            // of the first.
            if (!closed && (i == 0 || i + 1 == n)) continue;
            const btVector3 a = points[(i + n - 1) % n], b = points[i], c = points[(i + 1) % n];
            btVector3 d0 = b - a, d1 = c - b;
            // The turn is measured as seen from above, so a crest or a dip does not count as a
            // bend.
            d0.setY(0);
            d1.setY(0);
            const float l0 = d0.length(), l1 = d1.length();
            if (l0 < 1e-3f || l1 < 1e-3f) continue;
            // Rounding can push the cosine of two parallel legs just past 1, where acos would give
            // NaN.
            const float turn = std::acos(std::clamp(d0.dot(d1) / (l0 * l1), -1.0f, 1.0f));
            if (turn <= 0.02f) continue;
            // The arc that meets both legs halfway along the shorter one, as our driver plans.
            const float leg = 0.5f * std::min({l0, l1, 30.0f});
            // Legs of 20 and 40 m at a right angle give leg = 10 and a radius of 10 / tan 45° = 10
            // m; with corner_accel = 10 the limit is sqrt(100) = 10 m/s. The 30 above holds leg to
            // 15 m however long the straights are.
            const float radius = std::max(3.0f, leg / std::tan(turn * 0.5f));
            limit[i] = std::min(plan.target_speed_ms,
                                std::max(kMinCornerSpeed, std::sqrt(plan.corner_accel * radius)));
        }
    }
    // The last point of an open path is its own successor; drive_path takes an unchanged index as
    // the end of the path.
    size_t next(size_t i) const {
        return closed ? (i + 1) % points.size() : std::min(i + 1, points.size() - 1);
    }
};

// One wheeled car of the bare world and its driver's state. The body belongs to World. The ray
// caster and the vehicle sit behind pointers so that their addresses hold when the vector of cars
// grows: the vehicle keeps the one, the world the other. The vehicle is declared after the ray
// caster and so is destroyed before it.
struct BareCar {
    std::string name;
    btRigidBody* body = nullptr;
    std::unique_ptr<ChassisRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::optional<BareDriverPlan> plan;
    PlannedPath path;
    // Index of the closest path point, carried from step to step; it means something once `placed`
    // is true.
    size_t nearest = 0;
    bool placed = false;
    float wheelbase = 2.5f;
    float stuck_s = 0;
    float reverse_s = 0;
    float reverse_steer = 0;

    // Counterpart of CircleDriver, for a car without a plan. Bullet takes radians, and a force at
    // the tyre instead of a torque, hence the division: 600 on a 0.35 m wheel is about 1714 N.
    void drive_circle() {
        const float speed = body->getLinearVelocity().length();
        const float torque = std::clamp((15.0f - speed) * 400.0f, -300.0f, 600.0f);
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            const btWheelInfo& info = vehicle->getWheelInfo(i);
            vehicle->setSteeringValue(info.m_bIsFrontWheel ? glm::radians(8.0f) : 0.0f, i);
            vehicle->applyEngineForce(info.m_bIsFrontWheel ? 0.0f : torque / info.m_wheelsRadius,
                                      i);
        }
    }

    // `others`: every bare car, this one included (a car ahead in its lane makes it hold back).
    void drive_path(const std::vector<BareCar>& others) {
        const BareDriverPlan& p = *plan;
        const size_t n = path.points.size();
        const btTransform& tf = body->getWorldTransform();
        const btVector3 pos = tf.getOrigin();
        // The nearest point: searched all over once, then a little way on from the last one.
        auto d2 = [&](size_t i) { return (path.points[i] - pos).length2(); };
        if (!placed) {
            for (size_t i = 0; i < n; ++i)
                if (d2(i) < d2(nearest)) nearest = i;
            placed = true;
        } else {
            // Goes forward at most 8 points a step and stops at the first that is no closer, so
            // the car does not jump to another stretch that passes nearby. At the end of an open
            // path both distances are equal, which ends the loop too.
            for (int k = 0; k < 8; ++k) {
                const size_t nx = path.next(nearest);
                if (d2(nx) >= d2(nearest)) break;
                nearest = nx;
            }
        }
        // Forward is z and right is x, the same axes that setCoordinateSystem(0, 1, 2) gives the
        // vehicle. The speed below is signed: negative while rolling backwards.
        const btVector3 fwd = tf.getBasis().getColumn(2);
        const btVector3 right = tf.getBasis().getColumn(0);
        const float speed = body->getLinearVelocity().dot(fwd);
        // Pursuit point.
        const float look = std::max(p.min_look_ahead_m, std::abs(speed) * p.look_ahead_time_s);
        size_t i = nearest;
        float ahead = 0;
        while (ahead < look) {
            const size_t nx = path.next(i);
            if (nx == i) break;
            ahead += (path.points[nx] - path.points[i]).length();
            i = nx;
        }
        const btVector3 to = path.points[i] - pos;
        const float alpha = std::atan2(to.dot(right), to.dot(fwd));
        const float max_steer = glm::radians(p.max_steer_deg);
        // Pure pursuit: the steer whose arc passes through the aim. With a wheelbase of 2.5, alpha
        // = 30° and look = 10 it is atan(2 * 2.5 * 0.5 / 10) = atan(0.25), about 14°.
        const float steer =
            std::clamp(std::atan(2 * wheelbase * std::sin(alpha) / std::max(look, 1.0f)),
                       -max_steer, max_steer);
        // Speed: the target, lowered for the bends within braking distance.
        float target = p.target_speed_ms;
        // Distance to brake to a stop, plus 30 m to spare: at 30 m/s and a braking_decel of 10, 45
        // + 30 = 75 m. Bends further off cannot call for braking yet.
        const float reach = speed * speed / (2 * p.braking_decel) + 30;
        ahead = 0;
        for (size_t j = nearest; ahead < reach;) {
            const float lim = path.limit[j];
            // The highest speed here that still allows braking to `lim` within `ahead` metres. A
            // bend for 10 m/s that is 40 m off permits sqrt(100 + 2 * 10 * 40) = 30 m/s at a
            // braking_decel of 10. The strictest point wins.
            target = std::min(target, std::sqrt(lim * lim + 2 * p.braking_decel * ahead));
            const size_t nx = path.next(j);
            if (nx == j) {
                // The end of an open path acts as a bend with limit 0; at the last point itself
                // `ahead` is 0 and so is the target.
                target = std::min(target, std::sqrt(2 * p.braking_decel * ahead));
                break;
            }
            ahead += (path.points[nx] - path.points[j]).length();
            j = nx;
        }
        // A car close ahead in its lane: no faster than it, and slower the closer it is.
        for (const BareCar& o : others) {
            // Compared by address, so `others` must be the very vector this car lives in, not a
            // copy.
            if (&o == this) continue;
            const btVector3 rel = o.body->getWorldTransform().getOrigin() - pos;
            const float along = rel.dot(fwd), across = rel.dot(right);
            // Ahead as both cars see it, so two cars side by side never wait for each other.
            const btVector3 their_fwd = o.body->getWorldTransform().getBasis().getColumn(2);
            if (along > 0 && along < 20 && std::abs(across) < 2.5f && rel.dot(their_fwd) > 0) {
                const float theirs = o.body->getLinearVelocity().dot(fwd);
                // At a gap of 8 m the target is the other car's speed along our heading, at 14 m
                // up to 3 m/s more, at 4 m 2 m/s less. The floor of 0 lets a car in front stop
                // this one but not send it backwards.
                target = std::min(target, std::max(0.0f, theirs + (along - 8) * 0.5f));
            }
        }
        // Pushing without moving (a wall, a car): back out with the wheel turned the other way.
        const float dt = 0.02f;
        // Overrides the targets worked out above for 1.5 s, about 75 steps. dt has to match the
        // time that step() advances.
        if (reverse_s > 0) {
            reverse_s -= dt;
            target = -4;
        } else if (target > 2 && std::abs(speed) < 0.5f) {
            // Counts while the car wants more than 2 m/s, so waiting close behind a stopped car or
            // at the path's end is not being stuck. A step in which it moves or wants less starts
            // the count again.
            stuck_s += dt;
            if (stuck_s > 1) {
                stuck_s = 0;
                reverse_s = 1.5f;
                // Fixed now and used until reverse_s runs out, because `steer` goes on changing as
                // the car turns while backing.
                reverse_steer = -steer;
            }
        } else {
            stuck_s = 0;
        }
        const float mass = 1.0f / body->getInvMass();
        // Asks for 1.5 m/s² per m/s of error, within the plan's limits: 1500 kg at 2 m/s too slow
        // gives 4500 N.
        const float push = std::clamp((target - speed) * mass * 1.5f, -mass * p.braking_decel,
                                      mass * p.drive_accel);
        int driven = 0;
        for (int w = 0; w < vehicle->getNumWheels(); ++w)
            driven += vehicle->getWheelInfo(w).m_bIsFrontWheel ? 0 : 1;
        for (int w = 0; w < vehicle->getNumWheels(); ++w) {
            const btWheelInfo& info = vehicle->getWheelInfo(w);
            vehicle->setSteeringValue(
                info.m_bIsFrontWheel ? (reverse_s > 0 ? reverse_steer : steer) : 0.0f, w);
            if (push >= 0) {
                vehicle->applyEngineForce(info.m_bIsFrontWheel ? 0.0f : push / std::max(driven, 1),
                                          w);
            } else {
                // Slowing is shared by all wheels, while drive goes to the rear ones. It is a
                // negative engine force and not a brake, so the same line moves the car backwards
                // when the target is -4.
                vehicle->applyEngineForce(push / vehicle->getNumWheels(), w);
            }
        }
    }
};

// Boxes and spheres are rebuilt and owned by `keep`. Other shapes come back as they are, still
// owned by the source world, which must therefore outlive the bare one.
btCollisionShape* copy_convex(const btCollisionShape* s,
                              std::vector<std::unique_ptr<btCollisionShape>>& keep) {
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto* b = static_cast<const btBoxShape*>(s);
            // The btBoxShape constructor takes the margin off again; given extents without it, the
            // copy would come out too small.
            keep.push_back(std::make_unique<btBoxShape>(b->getHalfExtentsWithMargin()));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            keep.push_back(
                std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(s)->getRadius()));
            break;
        default:
            return const_cast<btCollisionShape*>(s);  // shared: shapes hold no world state
    }
    return keep.back().get();
}

}  // namespace

// The order of members is a rule: they are destroyed in reverse, so cars go before bodies, bodies
// before shapes, shapes before the mesh arrays they read, and Bullet's world after all of these.
struct BarePhysicsRun::World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btStridingMeshInterface>> meshes;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<BareCar> cars;

    // The world has to be emptied first: its own destructor visits the objects still in it, and by
    // then they would be freed.
    ~World() {
        for (auto& c : cars) world.removeAction(c.vehicle.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeRigidBody(s.get());
    }

    // A static collider's shape, built anew: triangle meshes as their own tree.
    btCollisionShape* static_shape(const physics_detail::ColliderRecord& r) {
        const int type = r.shape->getShapeType();
        if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            const auto& verts = r.mesh->vertices;
            const auto& idx = r.mesh->indices;
            // Bullet keeps these pointers instead of copying, so the source mesh must stay alive
            // and unchanged, and it must have at least one vertex.
            meshes.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3),
                reinterpret_cast<int*>(const_cast<uint32_t*>(idx.data())),
                static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(verts.size()),
                const_cast<btScalar*>(&verts[0].x), static_cast<int>(sizeof(Vec3))));
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(meshes.back().get(), true);
            btCollisionShape* out = bvh.get();
            shapes.push_back(std::move(bvh));
            // The scaled shape refers to the unscaled tree, so both stay in `shapes`. At scale 1
            // the tree is used directly.
            if (r.scale != Vec3(1)) {
                shapes.push_back(std::make_unique<btScaledBvhTriangleMeshShape>(
                    static_cast<btBvhTriangleMeshShape*>(out), bt(glm::abs(r.scale))));
                out = shapes.back().get();
            }
            return out;
        }
        return copy_convex(r.shape.get(), shapes);
    }
};

// Copies the state of one moment; afterwards the two worlds run apart. Cars are added in the order
// of ours.bodies with the filter that our_positions, our_names and our_ray_layers use, so index k
// is the same car on both sides.
BarePhysicsRun::BarePhysicsRun(Engine& src, const BarePlanOf& plan_of)
    : world_(std::make_unique<World>()) {
    using namespace physics_detail;
    World& w = *world_;
    WorldImpl& ours = src.physics().impl();
    ours.ensure_built();
    // Set before the bodies are added, since addRigidBody hands a body the world's gravity.
    w.world.setGravity(bt(src.physics().gravity()));
    // Bullet then refreshes the bounds of active objects alone and leaves out the resting statics.
    w.world.setForceUpdateAllAabbs(false);
    // High enough that the springs decide the force; Bullet's default cap of 6000 could be reached
    // under a heavy car.
    w.tuning.m_maxSuspensionForce = 1e6f;
    // Statics: mass-0 rigid bodies, so that the vehicle ray caster reports them.
    for (ColliderRecord* r : ours.colliders) {
        if (r->role != Role::Static || !r->in_bullet) continue;
        auto o = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, w.static_shape(*r)));
        o->setWorldTransform(r->object->getWorldTransform());
        // Read by ChassisRaycaster's layer test, which lets the -1 of a record without a collider
        // through.
        o->setUserIndex(r->collider ? r->collider->object().layer() : -1);
        o->setFriction(r->object->getFriction());
        o->setRestitution(r->object->getRestitution());
        // Statics are kept from pairing with each other, so walls that touch the ground cause no
        // contact work.
        w.world.addRigidBody(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        w.statics.push_back(std::move(o));
    }
    // Bodies: the same compound about the centre of mass, mass, inertia, damping and CCD.
    for (BodyRecord* b : ours.bodies) {
        if (!b->in_bullet || b->kinematic) continue;
        const btRigidBody& theirs = *b->body;
        auto compound = std::make_unique<btCompoundShape>(false);
        for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
            compound->addChildShape(b->compound->getChildTransform(i),
                                    copy_convex(b->compound->getChildShape(i), w.shapes));
        }
        const float mass = theirs.getInvMass() > 0 ? 1.0f / theirs.getInvMass() : 0.0f;
        // Bullet wants the full moment of inertia, hence the factor of mass. There is no motion
        // state, so both the pose and the interpolation pose are set by hand below.
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
            mass, nullptr, compound.get(), bt(b->inertia * mass)));
        body->setWorldTransform(theirs.getWorldTransform());
        body->setInterpolationWorldTransform(theirs.getWorldTransform());
        body->setLinearVelocity(theirs.getLinearVelocity());
        body->setAngularVelocity(theirs.getAngularVelocity());
        body->setDamping(theirs.getLinearDamping(), theirs.getAngularDamping());
        body->setSleepingThresholds(theirs.getLinearSleepingThreshold(),
                                    theirs.getAngularSleepingThreshold());
        body->setFriction(theirs.getFriction());
        body->setRestitution(theirs.getRestitution());
        body->setCcdMotionThreshold(theirs.getCcdMotionThreshold());
        body->setCcdSweptSphereRadius(theirs.getCcdSweptSphereRadius());
        body->setAngularFactor(theirs.getAngularFactor());
        w.world.addRigidBody(body.get());
        if (!b->wheels.empty()) {
            BareCar car;
            car.name = b->rb->object().name();
            car.body = body.get();
            car.raycaster = std::make_unique<ChassisRaycaster>();
            car.raycaster->world = &w.world;
            car.raycaster->own = body.get();
            // Every wheel of a car looks for the same ground.
            car.raycaster->ground_layers = b->wheels.front()->wheel->ground_layers;
            car.vehicle =
                std::make_unique<btRaycastVehicle>(w.tuning, body.get(), car.raycaster.get());
            car.vehicle->setCoordinateSystem(0, 1, 2);
            // Setting steering or engine force does not wake a Bullet body, so a car that fell
            // asleep would ignore its driver.
            body->setActivationState(DISABLE_DEACTIVATION);
            float front_z = -1e9f, rear_z = 1e9f;
            for (const WheelRecord* wr : b->wheels) {
                const WheelCollider& wc = *wr->wheel;
                // The origin of a Bullet body is its centre of mass, so mounts are measured from
                // there.
                const Vec3 mount = wr->mount_rel - b->com_rel;
                btRaycastVehicle::btVehicleTuning tune = w.tuning;
                // Bullet multiplies the suspension force by the chassis mass, so it is divided out
                // here: 35000 N/m on 1500 kg gives 23.3. The one damper value serves both
                // directions of travel, which Bullet keeps apart.
                tune.m_suspensionStiffness = wc.suspension_spring.spring / mass;
                tune.m_suspensionDamping = wc.suspension_spring.damper / mass;
                tune.m_suspensionCompression = wc.suspension_spring.damper / mass;
                // Bullet takes centimetres here: 0.3 m becomes 30.
                tune.m_maxSuspensionTravelCm = wc.suspension_distance * 100;
                tune.m_frictionSlip = kGripScale * wc.sideways_friction.extremum_value *
                                      wc.sideways_friction.stiffness;
                // A mount ahead of the centre of mass makes a front wheel, which steers; the
                // others drive. `info` points into the vehicle's array, so it is good until the
                // next addWheel, which may move the array.
                btWheelInfo& info =
                    car.vehicle->addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                          wc.suspension_distance, wc.radius, tune, mount.z > 0);
                info.m_rollInfluence = 0.5f;
                front_z = std::max(front_z, mount.z);
                rear_z = std::min(rear_z, mount.z);
            }
            // Mounts at z = 1.4 and -1.4 give 2.8 m, which drive_path uses for its steering.
            car.wheelbase = std::max(1.0f, front_z - rear_z);
            if (plan_of) car.plan = plan_of(*b->rb);
            // A path needs two points; with fewer, the plan is dropped and drive() falls back to
            // drive_circle.
            if (car.plan && car.plan->waypoints.size() >= 2) {
                car.path.build(*car.plan);
            } else {
                car.plan.reset();
            }
            // The world keeps this raw pointer and updates the vehicle within its step. Moving
            // `car` into the vector leaves the vehicle itself in place.
            w.world.addAction(car.vehicle.get());
            w.cars.push_back(std::move(car));
        }
        w.shapes.push_back(std::move(compound));
        w.bodies.push_back(std::move(body));
    }
}

BarePhysicsRun::~BarePhysicsRun() = default;

// Sets what the next step() will use, so it is called before it. Poses and speeds do not change
// here, so the order of the cars does not matter.
void BarePhysicsRun::drive() {
    for (BareCar& c : world_->cars) {
        if (c.plan) {
            c.drive_path(world_->cars);
        } else {
            c.drive_circle();
        }
    }
}

void BarePhysicsRun::step() {
    // With 0 substeps allowed, Bullet makes a single step of exactly the given time, without
    // saving up a remainder.
    world_->world.stepSimulation(0.02f, 0);
}

std::vector<std::string> BarePhysicsRun::car_names() const {
    std::vector<std::string> out;
    for (const BareCar& c : world_->cars) out.push_back(c.name);
    return out;
}

std::vector<LayerMask> BarePhysicsRun::car_ray_layers() const {
    std::vector<LayerMask> out;
    for (const BareCar& c : world_->cars) out.push_back(c.raycaster->ground_layers);
    return out;
}

std::vector<Vec3> BarePhysicsRun::car_positions() const {
    std::vector<Vec3> out;
    for (const BareCar& c : world_->cars)
        out.push_back(gl(c.body->getWorldTransform().getOrigin()));
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Follows what each car of one side does, step by step.
struct CarWatch {
    // Held by reference, so the course must outlive the watcher.
    const BenchCourse& course;
    std::vector<CarRun> runs;
    std::vector<Vec3> last;
    std::vector<std::vector<float>> window;  // distance per step over the last 2 s
    std::vector<size_t> nearest;
    size_t steps = 0;

    // Names and positions are joined by index, so both must have the same order and length.
    // Distance counts from the positions given here.
    CarWatch(const BenchCourse& c, std::vector<std::string> names, const std::vector<Vec3>& at)
        : course(c), last(at), window(at.size()), nearest(at.size(), 0) {
        for (auto& n : names) runs.push_back({.name = std::move(n)});
        for (size_t k = 0; k < at.size(); ++k) nearest[k] = closest_all(at[k]);
    }
    size_t closest_all(const Vec3& p) const {
        size_t best = 0;
        for (size_t i = 0; i < course.centre.size(); ++i) {
            if (glm::distance(course.centre[i], p) < glm::distance(course.centre[best], p))
                best = i;
        }
        return best;
    }
    // Distance from the centre line near point i (the segments on either side).
    float off_line(const Vec3& p, size_t i, float& height) const {
        const size_t n = course.centre.size();
        float best = 1e9f;
        for (int d = -1; d <= 0; ++d) {
            // Segment a runs from point a to a + 1. For i = 0 on a closed course of 10 points, a =
            // -1 wraps to the segment from point 9 to point 0; an open course has no such segment.
            const long a = static_cast<long>(i) + d;
            if (!course.closed && (a < 0 || a + 1 >= static_cast<long>(n))) continue;
            const Vec3 p0 =
                course
                    .centre[static_cast<size_t>((a + static_cast<long>(n)) % static_cast<long>(n))];
            const Vec3 p1 = course.centre[static_cast<size_t>((a + 1 + static_cast<long>(n)) %
                                                              static_cast<long>(n))];
            const Vec3 seg = p1 - p0;
            // Share of the way along the segment, held to its ends. The 1e-6 keeps two equal
            // points from dividing by zero.
            const float t =
                std::clamp(glm::dot(p - p0, seg) / std::max(glm::dot(seg, seg), 1e-6f), 0.0f, 1.0f);
            const Vec3 q = p0 + seg * t;
            // Height is kept out of the distance and reported apart, so a car that falls through
            // or off the road shows there.
            const float flat = glm::length(Vec3(p.x - q.x, 0, p.z - q.z));
            if (flat < best) {
                best = flat;
                height = p.y - q.y;
            }
        }
        return best;
    }
    // Expects one call per step. The flags are set and not cleared, so a car that leaves the road
    // and returns stays marked.
    void see(const std::vector<Vec3>& at) {
        ++steps;
        for (size_t k = 0; k < at.size(); ++k) {
            const float d = glm::distance(at[k], last[k]);
            last[k] = at[k];
            CarRun& r = runs[k];
            r.distance_m += d;
            auto& win = window[k];
            win.push_back(d);
            if (win.size() > 100) win.erase(win.begin());
            // 100 steps of 0.02 s are 2 s, so less than 2 m is a mean below 1 m/s. A run of fewer
            // than 100 steps marks no car as stopped.
            if (win.size() == 100) {
                float sum = 0;
                for (float x : win) sum += x;
                if (sum < 2) r.stopped = true;
            }
            if (course.centre.size() >= 2) {
                const size_t n = course.centre.size();
                for (int s = 0; s < 16; ++s) {
                    const size_t nx = (nearest[k] + 1) % n;
                    if (glm::distance(course.centre[nx], at[k]) >=
                        glm::distance(course.centre[nearest[k]], at[k]))
                        break;
                    nearest[k] = nx;
                }
                float height = 0;
                const float off = off_line(at[k], nearest[k], height);
                // Allows 1 m beyond the half width and 1.5 m below the centre line. The full
                // search is costly, so it is left to cars that already look lost.
                if (off > course.half_width_m + 1.0f || height < -1.5f) {
                    // Perhaps lost the nearest point: look over the whole line before judging.
                    nearest[k] = closest_all(at[k]);
                    const float again = off_line(at[k], nearest[k], height);
                    if (again > course.half_width_m + 1.0f || height < -1.5f) r.left_road = true;
                }
            }
        }
    }
    void finish(double seconds) {
        for (CarRun& r : runs) r.mean_speed_ms = seconds > 0 ? r.distance_m / seconds : 0;
    }
};

// This function and the two after it must keep the same filter as the BarePhysicsRun constructor,
// or index k would mean different cars on the two sides.
std::vector<Vec3> our_positions(Engine& e) {
    std::vector<Vec3> out;
    for (physics_detail::BodyRecord* b : e.physics().impl().bodies) {
        if (b->in_bullet && !b->kinematic && !b->wheels.empty())
            out.push_back(b->rb->transform().position());
    }
    return out;
}

std::vector<LayerMask> our_ray_layers(Engine& e) {
    std::vector<LayerMask> out;
    for (physics_detail::BodyRecord* b : e.physics().impl().bodies) {
        if (b->in_bullet && !b->kinematic && !b->wheels.empty())
            out.push_back(b->wheels.front()->wheel->ground_layers);
    }
    return out;
}

std::vector<std::string> our_names(Engine& e) {
    std::vector<std::string> out;
    for (physics_detail::BodyRecord* b : e.physics().impl().bodies) {
        if (b->in_bullet && !b->kinematic && !b->wheels.empty())
            out.push_back(b->rb->object().name());
    }
    return out;
}

}  // namespace

// Returns an empty string if the comparison may stand, otherwise the first reason against it. The
// counts are compared before the layers, because that loop uses one index for both lists.
std::string PhysicsBenchResult::refusal() const {
    // Gives the mean distance per car, not the sum.
    auto total = [](const std::vector<CarRun>& cars) {
        double d = 0;
        for (const CarRun& c : cars) d += c.distance_m;
        return cars.empty() ? 0.0 : d / static_cast<double>(cars.size());
    };
    if (ours_cars.empty() || bare_cars.empty()) return "a side has no cars";
    if (ours_cars.size() != bare_cars.size()) return "the two sides have different numbers of cars";
    for (size_t k = 0; k < ours_cars.size(); ++k) {
        if (ours_cars[k].ray_layers != bare_cars[k].ray_layers) {
            return "the wheel rays of " + ours_cars[k].name + " test other layers on the two sides";
        }
    }
    const double ours_mean = total(ours_cars), bare_mean = total(bare_cars);
    for (int side = 0; side < 2; ++side) {
        const auto& cars = side == 0 ? ours_cars : bare_cars;
        // A car is held against the mean of the other side: if Bullet's cars average 900 m, each
        // of ours must cover 450.
        const double other = side == 0 ? bare_mean : ours_mean;
        const char* who = side == 0 ? "ours" : "bullet";
        for (const CarRun& c : cars) {
            char why[200];
            if (c.left_road) {
                std::snprintf(why, sizeof why, "%s: %s left the road", who, c.name.c_str());
            } else if (c.stopped) {
                std::snprintf(why, sizeof why, "%s: %s stopped", who, c.name.c_str());
            } else if (c.distance_m < 0.5 * other) {
                std::snprintf(why, sizeof why,
                              "%s: %s covered %.0f m, under half the other side's %.0f m", who,
                              c.name.c_str(), c.distance_m, other);
            } else {
                continue;
            }
            return why;
        }
    }
    return {};
}

PhysicsBenchResult measure_physics(const PhysicsBenchScene& scene, int steps, int warmup_steps,
                                   const BarePlanOf& plan_of, const BenchCourse& course) {
    OurPhysicsRun ours(scene);
    BarePhysicsRun bare(ours.engine(), plan_of);
    // Both sides take the same number of untimed steps before the watchers are made, so settling
    // on the springs enters neither the times nor the distances.
    for (int i = 0; i < warmup_steps; ++i) {
        ours.step();
        bare.drive();
        bare.step();
    }
    CarWatch ours_watch(course, our_names(ours.engine()), our_positions(ours.engine()));
    CarWatch bare_watch(course, bare.car_names(), bare.car_positions());

    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    constexpr int kBlocks = 10;
    // Rounds down to whole blocks: 1005 steps become 10 blocks of 100. Below 20 a block is a
    // single step.
    const int per_block = std::max(1, steps / kBlocks);
    std::vector<double> ours_world, ours_step, bare_world, bare_step;
    // A reference to running totals, so the difference across a block is that block's share.
    const FrameStats& stats = ours.engine().stats();
    // The sides take turns block by block, so a machine that slows down during the run affects
    // both.
    for (int b = 0; b < kBlocks; ++b) {
        const double world0 = stats.physics_world_seconds, step0 = stats.physics_step_seconds;
        for (int i = 0; i < per_block; ++i) {
            ours.step();
            ours_watch.see(our_positions(ours.engine()));
        }
        ours_world.push_back((stats.physics_world_seconds - world0) * 1e6 / per_block);
        ours_step.push_back((stats.physics_step_seconds - step0) * 1e6 / per_block);
        double drive_us = 0, world_us = 0;
        for (int i = 0; i < per_block; ++i) {
            // Driver and world are timed apart because bare_world takes the step alone. The
            // watcher runs after t2 and is not counted.
            const auto t0 = Clock::now();
            bare.drive();
            const auto t1 = Clock::now();
            bare.step();
            const auto t2 = Clock::now();
            drive_us += us(t1 - t0);
            world_us += us(t2 - t1);
            bare_watch.see(bare.car_positions());
        }
        bare_world.push_back(world_us / per_block);
        bare_step.push_back((drive_us + world_us) / per_block);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        // The sixth of ten sorted values; a few disturbed blocks move it less than they would a
        // mean.
        return v[v.size() / 2];
    };
    // Simulated time, not time on the clock: 10 blocks of 100 steps are 20 s.
    const double seconds = kBlocks * per_block * 0.02;
    ours_watch.finish(seconds);
    bare_watch.finish(seconds);
    PhysicsBenchResult r;
    r.ours_world_us = median(ours_world);
    r.bare_world_us = median(bare_world);
    r.ours_step_us = median(ours_step);
    r.bare_step_us = median(bare_step);
    r.ours_cars = ours_watch.runs;
    r.bare_cars = bare_watch.runs;
    const std::vector<LayerMask> ours_rays = our_ray_layers(ours.engine()),
                                 bare_rays = bare.car_ray_layers();
    for (size_t k = 0; k < r.ours_cars.size() && k < ours_rays.size(); ++k)
        r.ours_cars[k].ray_layers = ours_rays[k];
    for (size_t k = 0; k < r.bare_cars.size() && k < bare_rays.size(); ++k)
        r.bare_cars[k].ray_layers = bare_rays[k];
    return r;
}

std::string physics_cars_lines(const PhysicsBenchResult& r) {
    std::string out;
    for (int side = 0; side < 2; ++side) {
        out += side == 0 ? "ours:" : "bullet:";
        const auto& cars = side == 0 ? r.ours_cars : r.bare_cars;
        for (size_t k = 0; k < cars.size(); ++k) {
            char one[200];
            // The mask is inverted to show what is left out: rays that test fffffffb print
            // 00000004. A long name is cut to fit the buffer.
            std::snprintf(one, sizeof one, "%s %s %.0f m at %.1f m/s, rays skip layers %08x%s%s",
                          k ? "," : "", cars[k].name.c_str(), cars[k].distance_m,
                          cars[k].mean_speed_ms, static_cast<unsigned>(~cars[k].ray_layers),
                          cars[k].left_road ? " (left the road)" : "",
                          cars[k].stopped ? " (stopped)" : "");
            out += one;
        }
        out += "\n";
    }
    return out;
}

// The first line sets the world steps side by side; the second adds the driver on Bullet's side.
// Unlike physics_cars_lines, the text ends without a newline.
std::string physics_bench_line(const PhysicsBenchResult& r) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "physics world: %.1f us/step, bullet world: %.1f us/step, ratio: %.2f\n"
                  "physics step: %.1f us/step, bullet + driver: %.1f us/step, ratio: %.2f",
                  r.ours_world_us, r.bare_world_us, r.world_ratio(), r.ours_step_us, r.bare_step_us,
                  r.step_ratio());
    return line;
}

}  // namespace pitlane
