// Inside the physics world: the Bullet objects and the records that tie each component to
// them. Only the physics_*.cpp files include this (it pulls in Bullet).
//
// Every Collider, Rigidbody and WheelCollider that is enabled on an active object has a record
// here. Records are built into Bullet lazily (at the next step or query) and rebuilt when their
// settings, scale or place in the hierarchy change. A record's `key` is a hash of the versions
// of the transforms it depends on, so a move by code is noticed without comparing poses.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"

namespace pitlane::physics_detail {

// ---- conversions (no handedness change: our numbers go in as they are) ---------------------
inline btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat gl(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt(const Vec3& p, const Quat& q) {
    return btTransform(bt(q), bt(p));
}

// Broadphase groups: what kind of thing a Bullet object is. Layers are checked per hit.
enum Group : int {
    kGroupDynamic = 1 << 0,
    kGroupKinematic = 1 << 1,
    kGroupStatic = 1 << 2,
    kGroupTrigger = 1 << 3,
    kGroupMover = 1 << 4,
};
inline constexpr int kSolidGroups = kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupMover;

// btCollisionObject::getUserIndex tells which record its user pointer is.
enum UserKind : int { kUserNone = 0, kUserCollider = 1, kUserBody = 2 };

enum class ShapeKind : uint8_t { None, Box, Sphere, Capsule, Mesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::None;
    Vec3 center{0, 0, 0};
    Vec3 dims{0, 0, 0};  // box: size; sphere: x = radius; capsule: x = radius, y = height
    int axis = 1;        // capsule
    const CollisionMesh* mesh = nullptr;
    bool convex = false;
    bool operator==(const ShapeDesc&) const = default;
};

enum class Role : uint8_t {
    None,     // not in Bullet yet
    Static,   // its own object, no body
    Child,    // part of a body's compound
    Trigger,  // its own object without contact response; may follow a body
    Mover,    // a CharacterMover's capsule
};

struct BodyRecord;

struct Overlap {
    struct ColliderRecord* other = nullptr;
    bool seen = false;   // found again by this step's test
    bool fresh = false;  // new this step: an enter
};

// A triangle mesh's triangles by square cell of a grid across its own x and z, so that a short
// ray (a wheel's, a camera's) tests the few triangles around it instead of walking the tree of
// a whole loop of road. Each triangle is listed in every cell its box (a little enlarged)
// touches; the test of each triangle is Bullet's own, so a hit is the same as through the tree.
struct TriangleGrid {
    float x0 = 0, z0 = 0;  // corner of the grid
    float inv_cell = 1;    // cells per unit
    int nx = 0, nz = 0;
    std::vector<uint32_t> start;  // cell c's triangles: tris[start[c] .. start[c + 1])
    std::vector<uint32_t> tris;
    std::vector<btVector3> lo, hi;  // each triangle's enlarged box
};
// Built for meshes of at least this many triangles.
inline constexpr size_t kGridFewestTriangles = 64;

struct ColliderRecord {
    Collider* collider = nullptr;
    uint64_t serial = 0;  // registration order: triggers and pairs go in this order
    Role role = Role::None;
    BodyRecord* body = nullptr;  // Child: owner; Trigger: the body it follows (or null)

    ShapeDesc desc;
    Vec3 scale{1, 1, 1};
    std::shared_ptr<const CollisionMesh> mesh;  // keeps the triangles alive
    std::unique_ptr<btStridingMeshInterface> mesh_iface;
    std::unique_ptr<btCollisionShape> inner;  // a mesh under a scaling wrapper
    std::unique_ptr<TriangleGrid> grid;       // an unscaled triangle mesh's, for rays
    // An unscaled triangle mesh's shared edges, so that a body sliding along its face does not
    // catch on the seams between its triangles.
    std::unique_ptr<btTriangleInfoMap> edge_info;
    std::unique_ptr<btCollisionShape> shape;    // what goes into Bullet
    std::unique_ptr<btCollisionObject> object;  // Static / Trigger / Mover
    bool in_bullet = false;
    // Switched off while in Bullet (a static collider or trigger, not on a body): it keeps its
    // shape and broadphase proxy, filtered out of every pair and query, and comes back on
    // without building anything.
    bool parked = false;
    float volume = 0;

    // Pose of the collider frame (object pose with `center` applied) relative to the body
    // object, in world units; Child and following Trigger only.
    Vec3 rel_pos{0, 0, 0};
    Quat rel_rot{1, 0, 0, 0};

    uint64_t key = 0;
    int64_t moved_step = -1;        // last step its pose or shape changed
    std::vector<Overlap> overlaps;  // a trigger's current overlaps (trigger-trigger: lower serial)
};

struct WheelRecord;

struct BodyRecord {
    Rigidbody* rb = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool in_bullet = false;
    bool dirty = true;  // compound or mass properties need a rebuild
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> followers;
    std::vector<WheelRecord*> wheels;

    Vec3 com_rel{0, 0, 0};  // centre of mass relative to the object, object axes, world units
    Vec3 scale{1, 1, 1};
    Vec3 inertia{1, 1, 1};
    uint64_t key = 0;

    // Settings as last applied.
    bool kinematic = false;
    float mass = -1, drag = -1, angular_drag = -1;
    int gravity_mode = -1;  // 0 off, 1 on
    int freeze = -1;        // bits x, y, z
    int continuous = -1;
    Vec3 applied_gravity{0, 0, 0};
    btTransform written = btTransform::getIdentity();  // last pose pushed in or written back

    // The object's pose after the last step and the one before, for drawing between them; a
    // pose pushed in by code starts both afresh (a teleport is not drawn as a glide).
    Vec3 step_pos{0, 0, 0}, prev_pos{0, 0, 0};
    Quat step_rot{1, 0, 0, 0}, prev_rot{1, 0, 0, 0};
    bool has_step_pose = false;
    // While an interpolated pose is shown: the transform's own local pose to put back, and the
    // key it had once the shown pose was set (a change since then is a move by code, kept).
    bool showing = false;
    Vec3 kept_local_pos{0, 0, 0};
    Quat kept_local_rot{1, 0, 0, 0};
    uint64_t shown_key = 0;

    // The object's pose as Bullet holds it.
    Vec3 object_position() const;
    Quat object_rotation() const;
};

struct WheelRecord {
    WheelCollider* wheel = nullptr;
    uint64_t serial = 0;
    BodyRecord* body = nullptr;
    uint64_t key = 0;
    Vec3 mount_rel{0, 0, 0};  // suspension top relative to the body object, world units
    Quat rot_rel{1, 0, 0, 0};

    // Simulation state.
    bool grounded = false;
    WheelHit hit;
    float center_distance = -1;  // mount to wheel centre along the suspension; -1: not yet run
    float spin = 0;              // rad/s
    float angle = 0;             // rad, spin angle for the model
    float last_steer = 0;        // inputs of the last step: a change wakes a sleeping car
    float last_brake = 0;
};

// One grounded wheel within a step's solve (physics_wheel.cpp).
struct WheelContact {
    WheelRecord* w = nullptr;
    btRigidBody* ground = nullptr;  // a body the wheel stands on (kinematic or dynamic)
    bool ground_dynamic = false;
    btVector3 rel, ground_rel;  // application point from each centre of mass
    Vec3 up, fwd, side;
    float radius = 0, inertia = 0, load = 0;
    float inv_long = 0, inv_lat = 0;
    float coming_long = 0, coming_lat = 0;
    float cap_lat = 0;    // most the sideways constraint may push (N)
    float cap_long = -1;  // a held wheel: most the along constraint may push; < 0: not held
    float sum_long = 0;   // impulses so far this step (N·s)
    float sum_lat = 0;
};

struct PendingExit {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Ref<SceneObject> a_body;
    Ref<SceneObject> b_body;
};

// One collider a ray met (raycast_all's scratch list).
struct RayFound {
    const ColliderRecord* record;
    float fraction;
    btVector3 normal;
};

struct WorldImpl {
    WorldImpl(Engine& engine, PhysicsWorld& owner);
    ~WorldImpl();

    // ---- registration (from the components) ----
    void add_collider(Collider* c);
    // destroying: the collider is going away now, so its exits are delivered at once.
    void remove_collider(Collider* c, bool destroying);
    // A collider switched off (not destroyed): parked when it can be, else removed.
    void switch_off_collider(Collider* c);
    void park(ColliderRecord& r);
    void prepare(Collider& c);
    void unpark(ColliderRecord& r);
    // From a destructor: out of the world without telling anyone.
    void forget_collider(Collider* c);
    void add_body(Rigidbody* rb);
    void remove_body(Rigidbody* rb);
    void add_wheel(WheelCollider* w);
    void remove_wheel(WheelCollider* w);

    // ---- keeping Bullet in step with the scene ----
    void sync(bool poses);  // poses: also push poses moved by code
    void show_interpolated_poses(float alpha);
    void restore_step_poses();
    void ensure_built() {
        if (structure_dirty) sync(false);
    }
    void step(float dt);
    void reset();
    // The component's body as Bullet holds it (built first if it was waiting), or null.
    btRigidBody* live(Rigidbody& rb);

    void resolve(ColliderRecord& r);
    void detach(ColliderRecord& r);
    void attach(ColliderRecord& r, Role role, BodyRecord* owner);
    void build_shape(ColliderRecord& r);
    void push_collider_pose(ColliderRecord& r);
    void rebuild_body(BodyRecord& b);
    void apply_body_settings(BodyRecord& b);
    void push_body_pose(BodyRecord& b);
    void resolve_wheel(WheelRecord& w);
    void drop_body(BodyRecord& b);
    void wake_in(const btVector3& min, const btVector3& max);
    BodyRecord* find_owner(const Transform& t) const;
    btTransform collider_world(const ColliderRecord& r) const;
    float damping(float drag) const;

    // ---- wheels (physics_wheel.cpp) ----
    void run_wheels(float dt);
    void run_body_wheels(BodyRecord& b, float dt);

    // ---- triggers ----
    void update_triggers();
    void test_trigger(ColliderRecord& t);
    // A trigger that stood still, on a step on which nothing without a body moved: only what
    // moves (bodies, the triggers they carry, movers) can start or end touching it.
    void test_trigger_against_moving(ColliderRecord& t, struct TriggerTester& tester);
    void deliver(Collider& a, Collider& b, SceneObject* a_body, SceneObject* b_body, int kind);
    void deliver_pending();
    void flush_exits_of(Collider* c);
    void end_overlaps_of(ColliderRecord& r);
    // Marks a record as moved for the trigger tests of the coming (or current) step.
    void mark_moved(ColliderRecord& r) {
        r.moved_step = in_step ? step_index : step_index + 1;
        if (!r.body && r.role != Role::Mover) {
            static_change_step = std::max(static_change_step, r.moved_step);
        }
    }

    // ---- lookups ----
    static ColliderRecord* record_of(const btCollisionObjectWrapper* w);
    static ColliderRecord* record_of(const btCollisionObject* o, int child_index);
    bool passes(const ColliderRecord* r, LayerMask mask, bool include_triggers) const;
    RaycastHit make_hit(const ColliderRecord* r, const btVector3& from, const btVector3& to,
                        float fraction, const btVector3& normal) const;

    Engine& engine;
    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<ColliderRecord*> colliders;  // registration order
    std::vector<BodyRecord*> bodies;
    std::vector<WheelRecord*> wheels;
    std::vector<PendingExit> pending_exits;
    // The exits being delivered; swapped with pending_exits so both keep their memory (a race
    // switches its gates off and on every lap).
    std::vector<PendingExit> delivering_exits;
    // One step's trigger contacts, gathered before any is delivered; kept to reuse its memory.
    struct TriggerEvent {
        Collider* a;
        Collider* b;
        Ref<Collider> a_ref, b_ref;
        Ref<SceneObject> a_body, b_body;
        int kind;
    };
    std::vector<TriggerEvent> trigger_events;
    uint64_t next_serial = 1;
    bool structure_dirty = false;
    bool built_new = false;  // shapes or bodies built since Bullet's memory stock was topped up
    int64_t step_index = 0;
    int64_t static_change_step = 0;  // last step a collider without a body came, went or moved
    std::vector<ColliderRecord*> movers_scratch;  // this step's movers, for the trigger tests
    Vec3 gravity{0, -9.81f, 0};
    WheelModelDef wheel_model;
    bool in_step = false;
    std::vector<WheelContact> wheel_contacts;      // scratch for the wheel solve
    std::vector<Collider*> dead_colliders;         // scratch for sync
    std::vector<RayFound> ray_scratch;             // scratch for raycast_all
    std::vector<ColliderRecord*> overlap_scratch;  // the overlap queries' list, reused

    // Impacts: this step's, and the pairs in touch (reserved once, reused).
    void collect_impacts(float dt);
    struct Touch {
        const btCollisionObject* a;
        const btCollisionObject* b;
        int64_t last_step;  // last step the pair had a contact point
        bool heard;         // this touch already made its impact
    };
    std::vector<Impact> impacts;
    std::vector<Touch> touches;
};

// Ray tests run our own way: Bullet's broadphase finds the candidates, and each candidate's
// colliders are tested here one by one. Boxes, spheres and capsules get an exact answer
// (Bullet's convex ray test iterates to a tolerance that grows with the shape, so a short wheel
// ray can miss a 2 km ground box outright); other shapes go to Bullet's single-shape test.
// A ray starting inside a box, sphere or capsule does not hit it.
bool ray_record(const ColliderRecord& r, const btVector3& from, const btVector3& to,
                float& fraction, btVector3& normal);
// The grid of a triangle mesh (nothing for a small one).
std::unique_ptr<TriangleGrid> build_triangle_grid(const CollisionMesh& mesh);
// The pose of a record's shape in the world (a body's child included); false if not in Bullet.
bool shape_pose(const ColliderRecord& r, btTransform& out);

// Calls `hit(record, fraction, normal)` for every collider of a Bullet object the ray meets.
// The same, asking `accept` first, so that colliders a query's mask leaves out cost no ray
// test (a ray along a road would otherwise walk the road's whole triangle tree).
template <typename Accept, typename F>
void ray_object(const btCollisionObject* obj, const btVector3& from, const btVector3& to,
                Accept&& accept, F&& hit) {
    auto one = [&](const ColliderRecord* r) {
        if (!r || !accept(r)) return;
        float fraction = 1;
        btVector3 normal(0, 1, 0);
        if (ray_record(*r, from, to, fraction, normal)) hit(r, fraction, normal);
    };
    if (obj->getUserIndex() == kUserCollider) {
        one(static_cast<const ColliderRecord*>(obj->getUserPointer()));
    } else if (obj->getUserIndex() == kUserBody) {
        const auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
        for (const ColliderRecord* r : b->solids) one(r);
    }
}

template <typename F>
void ray_object(const btCollisionObject* obj, const btVector3& from, const btVector3& to, F&& hit) {
    ray_object(
        obj, from, to, [](const ColliderRecord*) { return true; }, std::forward<F>(hit));
}

// Nearest ray hit among solid things (and triggers when asked), with layer mask and one object
// left out (a car's own body for its wheels).
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(const btVector3& from_, const btVector3& to_) : from(from_), to(to_) {}
    btVector3 from, to;
    const btCollisionObject* ignore = nullptr;
    LayerMask mask = kAllLayers;
    int groups = kSolidGroups;
    const ColliderRecord* record = nullptr;
    btVector3 normal{0, 1, 0};
    // Tests the candidate itself and tells Bullet to skip it.
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// Hash of the transforms from `t` up to (not including) `stop`: changes whenever any of them
// changes its local pose or the chain itself changes.
uint64_t chain_key(const Transform* t, const Transform* stop);

// Velocity change per unit impulse along `dir` at `rel` (from the centre of mass).
float inverse_mass_at(const btRigidBody& b, const btVector3& rel, const btVector3& dir);

}  // namespace pitlane::physics_detail
