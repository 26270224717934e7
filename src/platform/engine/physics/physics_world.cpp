// The physics world: keeps Bullet in step with the scene (records, lazy builds, poses pushed in
// and written back), runs the fixed step and delivers trigger contacts.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane {
namespace physics_detail {

namespace {

// Bullet's memory. Bullet allocates and frees small blocks as things meet and part (broadphase
// tree nodes, a compound's list of child algorithms, pair arrays that grow): in a race that
// would be heap traffic every few frames. Its blocks go through free lists by size class
// instead, which keep what was freed for the next block of that size. Blocks above the largest
// class go to the heap as they are. Installed before main, so every Bullet block comes from
// here and goes back here.
namespace bullet_memory {

constexpr size_t kHeader = 16;  // keeps the block 16-byte aligned; holds its size class
constexpr int kClasses = 14;    // 32 bytes .. 256 KiB
constexpr size_t kBig = 0xff;

struct FreeBlock {
    FreeBlock* next;
};

std::mutex& guard() {
    static std::mutex m;
    return m;
}
FreeBlock* g_free[kClasses] = {};
int g_count[kClasses] = {};  // blocks on each list

size_t class_of(size_t size) {
    size_t c = 0;
    while (c < kClasses && (size_t{32} << c) < size) ++c;
    return c;
}

void* allocate(size_t size) {
    const size_t c = class_of(size + kHeader);
    unsigned char* block = nullptr;
    if (c < kClasses) {
        {
            std::lock_guard<std::mutex> hold(guard());
            if (FreeBlock* f = g_free[c]) {
                g_free[c] = f->next;
                --g_count[c];
                block = reinterpret_cast<unsigned char*>(f);
            }
        }
        if (!block) block = static_cast<unsigned char*>(std::malloc(size_t{32} << c));
    } else {
        block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    }
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = c < kClasses ? c : kBig;
    return block + kHeader;
}

void release(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    const size_t c = *reinterpret_cast<size_t*>(block);
    if (c == kBig) {
        std::free(block);
        return;
    }
    auto* f = reinterpret_cast<FreeBlock*>(block);
    std::lock_guard<std::mutex> hold(guard());
    f->next = g_free[c];
    g_free[c] = f;
    ++g_count[c];
}

const bool installed = [] {
    btAlignedAllocSetCustom(allocate, release);
    return true;
}();

// A stock of free blocks in every class (about 3.5 MB), topped up whenever the world's
// structure has been rebuilt (a scene built, things added), so that the first pairs and contacts
// of a race, and the solver's arrays growing for them, find blocks waiting instead of going to
// the heap mid-race. The small blocks (a pair's algorithm, a contact list, a compound pair's
// cache) go with the number of bodies that can meet: a field of 48 cars bumping into each
// other holds far more of them at once than the level's three (a field of 48 keeps about 8 MB).
int stock_of(size_t c, int bodies) {
    const int per_three = std::max(1, (bodies + 2) / 3);
    return c <= 7 ? 64 * per_three : c <= 10 ? 16 : 4;
}
void top_up(int bodies = 0) {
    std::lock_guard<std::mutex> hold(guard());
    for (size_t c = 0; c < kClasses; ++c) {
        while (g_count[c] < stock_of(c, bodies)) {
            auto* f = static_cast<FreeBlock*>(std::malloc(size_t{32} << c));
            if (!f) return;
            f->next = g_free[c];
            g_free[c] = f;
            ++g_count[c];
        }
    }
}

}  // namespace bullet_memory

// Bodies below these speeds for two seconds go to sleep. Bullet's own thresholds (0.8 m/s)
// would freeze a car that rolls slowly to a stop.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
constexpr size_t kTriggerOverlapsReserved = 16;

template <typename T>
void erase_value(std::vector<T*>& v, const T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

float max_abs(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

int group_mask(int group) {
    switch (group) {
        case kGroupDynamic:
            return kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupMover;
        case kGroupKinematic:
        case kGroupStatic:
        case kGroupMover:
            return kGroupDynamic;
        default:
            return 0;  // triggers find their overlaps themselves
    }
}

// Bullet multiplies the two sides' friction and restitution; the square roots make that a
// geometric mean of ours.
float combined_root(float v) {
    return std::sqrt(std::max(0.0f, v));
}

}  // namespace

uint64_t chain_key(const Transform* t, const Transform* stop) {
    uint64_t h = 1469598103934665603ull;
    for (; t && t != stop; t = t->parent()) {
        h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->version()) * 1099511628211ull;
    }
    return h;
}

float inverse_mass_at(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
    const btVector3 rxd = rel.cross(dir);
    return b.getInvMass() + rxd.dot(b.getInvInertiaTensorWorld() * rxd);
}

Vec3 BodyRecord::object_position() const {
    const btTransform& tf = body->getWorldTransform();
    return gl(tf.getOrigin()) - gl(tf.getRotation()) * com_rel;
}

Quat BodyRecord::object_rotation() const {
    return gl(body->getWorldTransform().getRotation());
}

// ---------------------------------------------------------------------------------------------
// Life of the world

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& o) : engine(e), owner(o) {
    bullet_memory::top_up();
    // Lists that switching triggers fill: their memory is laid in once and kept.
    pending_exits.reserve(64);
    delivering_exits.reserve(64);
    trigger_events.reserve(64);
    ray_scratch.reserve(32);
    world.setGravity(bt(gravity));
    // Static things are kept asleep and their boxes are refreshed only when code moves them.
    world.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    // Components that outlive the world forget it; their destructors then do nothing.
    for (ColliderRecord* r : colliders) {
        if (r->in_bullet && r->object) world.removeCollisionObject(r->object.get());
        r->collider->record_ = nullptr;
        r->collider->world_ = nullptr;
    }
    for (BodyRecord* b : bodies) {
        if (b->in_bullet) world.removeRigidBody(b->body.get());
        b->rb->record_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (WheelRecord* w : wheels) {
        w->wheel->record_ = nullptr;
        w->wheel->world_ = nullptr;
    }
    // Bodies hold compounds that point at the colliders' shapes: bodies go first.
    for (BodyRecord* b : bodies) delete b;
    for (ColliderRecord* r : colliders) delete r;
    for (WheelRecord* w : wheels) delete w;
}

void WorldImpl::reset() {
    pending_exits.clear();
    // Anything still here that does not survive loads goes now; its component forgets us.
    auto kept = [](const Component* c) {
        const Transform* t = &c->transform();
        while (t->parent()) t = t->parent();
        return c->alive() && t->object().persistent();
    };
    std::vector<Collider*> drop_colliders;
    for (ColliderRecord* r : colliders) {
        if (!kept(r->collider)) drop_colliders.push_back(r->collider);
    }
    for (Collider* c : drop_colliders) remove_collider(c, false);
    pending_exits.clear();
    std::vector<Rigidbody*> drop_bodies;
    for (BodyRecord* b : bodies) {
        if (!kept(b->rb)) drop_bodies.push_back(b->rb);
    }
    for (Rigidbody* rb : drop_bodies) remove_body(rb);
    std::vector<WheelCollider*> drop_wheels;
    for (WheelRecord* w : wheels) {
        if (!kept(w->wheel)) drop_wheels.push_back(w->wheel);
    }
    for (WheelCollider* w : drop_wheels) remove_wheel(w);
    gravity = {0, -9.81f, 0};
    world.setGravity(bt(gravity));
    for (BodyRecord* b : bodies) b->gravity_mode = -1;  // re-applied at the next sync
    structure_dirty = true;
}

// ---------------------------------------------------------------------------------------------
// Registration

void WorldImpl::add_collider(Collider* c) {
    if (c->record_) {
        if (c->record_->parked) unpark(*c->record_);
        return;
    }
    auto* r = new ColliderRecord;
    r->collider = c;
    r->serial = next_serial++;
    colliders.push_back(r);
    c->record_ = r;
    structure_dirty = true;
}

void WorldImpl::remove_collider(Collider* c, bool destroying) {
    ColliderRecord* r = c->record_;
    if (r) {
        end_overlaps_of(*r);
        BodyRecord* body = r->role == Role::Child ? r->body : nullptr;
        detach(*r);
        erase_value(colliders, r);
        delete r;
        c->record_ = nullptr;
        if (body) rebuild_body(*body);
    }
    if (destroying) flush_exits_of(c);
}

void WorldImpl::switch_off_collider(Collider* c) {
    ColliderRecord* r = c->record_;
    if (!r || r->parked) return;
    const bool parkable = r->in_bullet && r->object && !r->body &&
                          (r->role == Role::Static || r->role == Role::Trigger);
    // (A collider that was never built is simply forgotten; prepare() builds hidden ones.)
    if (!parkable) {
        remove_collider(c, false);
        return;
    }
    park(*r);
}

void WorldImpl::prepare(Collider& c) {
    if (c.record_ || !c.alive() || c.is_active_and_enabled()) return;
    if (dynamic_cast<CharacterMover*>(&c) || find_owner(c.transform())) return;
    c.world_ = &owner;
    auto* r = new ColliderRecord;
    r->collider = &c;
    r->serial = next_serial++;
    colliders.push_back(r);
    c.record_ = r;
    // Built as resolve would build it, but left out of Bullet until it is switched on.
    c.describe(r->desc);
    r->scale = c.transform().lossy_scale();
    build_shape(*r);
    r->role = c.is_trigger ? Role::Trigger : Role::Static;
    r->object = std::make_unique<btCollisionObject>();
    r->object->setUserIndex(kUserCollider);
    r->object->setUserPointer(r);
    if (r->role == Role::Trigger) r->overlaps.reserve(kTriggerOverlapsReserved);
    r->parked = true;
}

void WorldImpl::park(ColliderRecord& r) {
    end_overlaps_of(r);
    // Out of Bullet; the record keeps its shape and object for coming back.
    world.removeCollisionObject(r.object.get());
    r.in_bullet = false;
    r.parked = true;
    if (r.role == Role::Static) {
        // Bodies resting on it wake and fall.
        btVector3 mn, mx;
        r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), mn, mx);
        wake_in(mn, mx);
    }
}

void WorldImpl::unpark(ColliderRecord& r) {
    r.parked = false;
    // Back at the end of the registration order, as a collider that is switched on joins.
    r.serial = next_serial++;
    if (auto it = std::find(colliders.begin(), colliders.end(), &r); it != colliders.end()) {
        std::rotate(it, it + 1, colliders.end());
    }
    // Into Bullet again with the shape it has; whatever changed while it was off (its shape,
    // its place, a body above it) is taken up by resolve. Unchanged, this builds nothing.
    r.role = Role::None;
    resolve(r);
    // As for any collider joining: the next sync goes over every record (and lays each wheel's
    // mount out again from the car's pose now, which the race's results depend on).
    structure_dirty = true;
}

void WorldImpl::forget_collider(Collider* c) {
    remove_collider(c, false);
    std::erase_if(pending_exits, [c](const PendingExit& e) { return e.a == c || e.b == c; });
}

void WorldImpl::add_body(Rigidbody* rb) {
    if (rb->record_) return;
    auto* b = new BodyRecord;
    b->rb = rb;
    b->serial = next_serial++;
    b->body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1, nullptr, nullptr, btVector3(1, 1, 1)));
    b->body->setUserIndex(kUserBody);
    b->body->setUserPointer(b);
    bodies.push_back(b);
    rb->record_ = b;
    structure_dirty = true;
}

void WorldImpl::drop_body(BodyRecord& b) {
    if (b.in_bullet) world.removeRigidBody(b.body.get());
    b.in_bullet = false;
    // Its colliders become static (or plain triggers) until another body takes them.
    for (ColliderRecord* r : std::vector<ColliderRecord*>(b.solids)) detach(*r);
    for (ColliderRecord* r : b.followers) r->body = nullptr;
    b.followers.clear();
    for (WheelRecord* w : b.wheels) w->body = nullptr;
    b.wheels.clear();
}

void WorldImpl::remove_body(Rigidbody* rb) {
    BodyRecord* b = rb->record_;
    if (!b) return;
    drop_body(*b);
    erase_value(bodies, b);
    delete b;
    rb->record_ = nullptr;
    structure_dirty = true;
}

btRigidBody* WorldImpl::live(Rigidbody& rb) {
    if (!rb.record_) return nullptr;
    if (rb.record_->dirty) structure_dirty = true;
    ensure_built();  // may drop the record of a destroyed body
    return rb.record_ && rb.record_->in_bullet ? rb.record_->body.get() : nullptr;
}

void WorldImpl::add_wheel(WheelCollider* w) {
    if (w->record_) return;
    auto* r = new WheelRecord;
    r->wheel = w;
    r->serial = next_serial++;
    wheels.push_back(r);
    w->record_ = r;
    structure_dirty = true;
}

void WorldImpl::remove_wheel(WheelCollider* w) {
    WheelRecord* r = w->record_;
    if (!r) return;
    if (r->body) erase_value(r->body->wheels, r);
    erase_value(wheels, r);
    delete r;
    w->record_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building records into Bullet

BodyRecord* WorldImpl::find_owner(const Transform& from) const {
    if (bodies.empty()) return nullptr;
    for (const Transform* t = &from; t; t = t->parent()) {
        for (const auto& c : t->object().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb->record_ && rb->alive()) return rb->record_;
        }
    }
    return nullptr;
}

btTransform WorldImpl::collider_world(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    const Quat q = t.rotation();
    const Vec3 p = t.position() + q * (r.desc.center * r.scale);
    if (r.role == Role::Mover) return bt(p, Quat(1, 0, 0, 0));  // stays upright
    return bt(p, q);
}

namespace {

// A contact with a mesh that knows its shared edges: the normal of a seam between two of its
// triangles becomes the face's, as if the mesh were one smooth surface.
bool smooth_mesh_edges(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int part_a,
                       int index_a, const btCollisionObjectWrapper* b, int part_b, int index_b) {
    const auto smooth = [](const btCollisionObjectWrapper* w) {
        return (w->getCollisionObject()->getCollisionFlags() &
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0;
    };
    if (smooth(b)) {
        btAdjustInternalEdgeContacts(cp, b, a, part_b, index_b);
    } else if (smooth(a)) {
        btAdjustInternalEdgeContacts(cp, a, b, part_a, index_a);
    }
    return false;
}

// A MeshCollider's shape at scale `s`: the convex hull of its vertices (asked for, or too few
// triangles), else its triangles in a bounding-volume tree. Nothing when it has no mesh.
void build_mesh_shape(ColliderRecord& r, const Vec3& s) {
    auto* mc = dynamic_cast<MeshCollider*>(r.collider);
    if (mc && mc->mesh && mc->mesh->vertices.size() >= 3) r.mesh = mc->mesh;
    if (!r.mesh) return;
    const auto& verts = r.mesh->vertices;
    if (r.desc.convex || r.mesh->indices.size() < 3) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : verts) hull->addPoint(bt(v), false);
        hull->setLocalScaling(bt(s));
        hull->setMargin(0.01f);
        hull->recalcLocalAabb();
        btVector3 mn, mx;
        hull->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = mx - mn;
        r.volume = e.x() * e.y() * e.z() * 0.5f;
        r.shape = std::move(hull);
        return;
    }
    const auto& idx = r.mesh->indices;
    r.mesh_iface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(idx.size() / 3), reinterpret_cast<int*>(const_cast<uint32_t*>(idx.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(verts.size()),
        const_cast<btScalar*>(&verts[0].x), static_cast<int>(sizeof(Vec3)));
    auto bvh = std::make_unique<btBvhTriangleMeshShape>(r.mesh_iface.get(), true);
    if (s == Vec3(1)) {
        // Without the shared edges a box sliding along a flat wall meets the seam between two
        // of its triangles as an edge of its own and stops on it (a car hitting a barrier at
        // 25 degrees lost four fifths of its speed).
        r.edge_info = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(bvh.get(), r.edge_info.get());
        r.shape = std::move(bvh);
        r.grid = build_triangle_grid(*r.mesh);
    } else {
        r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), bt(s));
        r.inner = std::move(bvh);
        r.inner->setUserPointer(&r);
    }
    r.volume = 0;
}

}  // namespace

void WorldImpl::build_shape(ColliderRecord& r) {
    // A shape built again (a part that grows or shrinks does so every step) gives its blocks
    // back first and takes as many: only a first build draws on the stock.
    if (!r.shape) built_new = true;
    r.shape.reset();
    r.inner.reset();
    r.grid.reset();
    r.edge_info.reset();
    r.mesh_iface.reset();
    r.mesh.reset();
    const ShapeDesc& d = r.desc;
    const Vec3 s = glm::abs(r.scale);
    switch (d.kind) {
        case ShapeKind::Box: {
            const Vec3 half = glm::max(glm::abs(d.dims * s) * 0.5f, Vec3(1e-3f));
            r.shape = std::make_unique<btBoxShape>(bt(half));
            r.volume = 8 * half.x * half.y * half.z;
            break;
        }
        case ShapeKind::Sphere: {
            const float radius = std::max(1e-3f, std::abs(d.dims.x) * max_abs(s));
            r.shape = std::make_unique<btSphereShape>(radius);
            r.volume = 4.18879f * radius * radius * radius;
            break;
        }
        case ShapeKind::Capsule: {
            const int a = std::clamp(d.axis, 0, 2);
            const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float radius = std::max(1e-3f, std::abs(d.dims.x) * across);
            const float cylinder = std::max(0.0f, std::abs(d.dims.y) * s[a] - 2 * radius);
            if (a == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (a == 1) r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            if (a == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            r.volume = 3.14159f * radius * radius * (cylinder + 1.33333f * radius);
            break;
        }
        case ShapeKind::Mesh:
            build_mesh_shape(r, s);
            break;
        case ShapeKind::None:
            break;
    }
    if (!r.shape) {
        r.shape = std::make_unique<btEmptyShape>();
        r.volume = 0;
    }
    r.shape->setUserPointer(&r);
    mark_moved(r);
}

void WorldImpl::detach(ColliderRecord& r) {
    switch (r.role) {
        case Role::Child:
            if (r.body) {
                erase_value(r.body->solids, &r);
                // The compound must not keep pointing at a shape that may go away.
                if (r.body->compound) r.body->compound->removeChildShape(r.shape.get());
                r.body->dirty = true;
            }
            break;
        case Role::Static:
        case Role::Trigger:
        case Role::Mover:
            if (r.in_bullet) world.removeCollisionObject(r.object.get());
            if (r.body) erase_value(r.body->followers, &r);
            break;
        case Role::None:
            break;
    }
    r.in_bullet = false;
    r.parked = false;
    r.role = Role::None;
    r.body = nullptr;
}

void WorldImpl::attach(ColliderRecord& r, Role role, BodyRecord* body) {
    r.role = role;
    r.body = body;
    mark_moved(r);
    const Transform& t = r.collider->transform();
    if (body) {
        const Transform& bt_ = body->rb->transform();
        const Quat bq = bt_.rotation();
        const btTransform w = collider_world(r);
        r.rel_pos = glm::inverse(bq) * (gl(w.getOrigin()) - bt_.position());
        r.rel_rot = glm::inverse(bq) * gl(w.getRotation());
        r.key = chain_key(&t, &bt_);
    } else {
        r.key = chain_key(&t, nullptr);
    }
    if (role == Role::Child) {
        body->solids.push_back(&r);
        body->dirty = true;
        return;
    }
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserIndex(kUserCollider);
        r.object->setUserPointer(&r);
    }
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.edge_info) {
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        gContactAddedCallback = smooth_mesh_edges;
    }
    o.setCollisionFlags(flags);
    o.setFriction(combined_root(r.collider->friction));
    o.setRestitution(combined_root(r.collider->bounciness));
    o.setWorldTransform(collider_world(r));
    o.forceActivationState(ISLAND_SLEEPING);
    const int group = role == Role::Trigger ? kGroupTrigger
                      : role == Role::Mover ? kGroupMover
                                            : kGroupStatic;
    world.addCollisionObject(&o, group, group_mask(group));
    r.in_bullet = true;
    // A trigger's overlaps: room for a few laid in now, so that a gate first taken mid-race
    // does not go to the heap for them.
    if (role == Role::Trigger && r.overlaps.capacity() < kTriggerOverlapsReserved) {
        r.overlaps.reserve(kTriggerOverlapsReserved);
    }
    if (role == Role::Trigger && body) body->followers.push_back(&r);
    if (role != Role::Trigger) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        wake_in(mn, mx);
    }
}

void WorldImpl::resolve(ColliderRecord& r) {
    Collider& c = *r.collider;
    const bool mover = dynamic_cast<CharacterMover*>(&c) != nullptr;
    BodyRecord* body = mover ? nullptr : find_owner(c.transform());
    const Role role = mover          ? Role::Mover
                      : c.is_trigger ? Role::Trigger
                      : body         ? Role::Child
                                     : Role::Static;
    ShapeDesc d;
    c.describe(d);
    if (body) d.convex = true;  // moving triangle soups do not collide reliably
    const Vec3 scale = c.transform().lossy_scale();
    const bool reshape = !r.shape || !(d == r.desc) || scale != r.scale;
    if (!reshape && role == r.role && body == r.body) {
        if (r.role != Role::Child) {
            push_collider_pose(r);
        } else if (chain_key(&c.transform(), &body->rb->transform()) != r.key) {
            body->dirty = true;  // moved on its body: the compound is laid out again
        }
        return;
    }
    detach(r);
    if (reshape) {
        r.desc = d;
        r.scale = scale;
        build_shape(r);
    }
    attach(r, role, body);
}

void WorldImpl::push_collider_pose(ColliderRecord& r) {
    if (!r.in_bullet || !r.object) return;
    const Transform& t = r.collider->transform();
    if (r.body) {  // a trigger riding on a body: only its place on the body can change here
        const Transform& bt_ = r.body->rb->transform();
        const uint64_t key = chain_key(&t, &bt_);
        if (key == r.key) return;
        r.key = key;
        const btTransform w = collider_world(r);
        const Quat bq = bt_.rotation();
        r.rel_pos = glm::inverse(bq) * (gl(w.getOrigin()) - bt_.position());
        r.rel_rot = glm::inverse(bq) * gl(w.getRotation());
        return;
    }
    const uint64_t key = chain_key(&t, nullptr);
    if (key == r.key) return;
    r.key = key;
    r.object->setWorldTransform(collider_world(r));
    world.updateSingleAabb(r.object.get());
    mark_moved(r);
    if (r.role != Role::Trigger) {
        btVector3 mn, mx;
        r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), mn, mx);
        wake_in(mn, mx);
    }
}

void WorldImpl::wake_in(const btVector3& mn, const btVector3& mx) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kUserBody && !o->isStaticOrKinematicObject()) o->activate();
            return true;
        }
    } waker;
    broadphase.aabbTest(mn, mx, waker);
}

float WorldImpl::damping(float drag) const {
    // Ours: v *= 1 / (1 + drag × dt) per step. Bullet's: v *= (1 − d)^dt.
    const float dt = engine.time().fixed_delta_time;
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

namespace {

// Where each solid sits in the body's object space (pose at `pos`, `rot`), and its chain key.
void place_solids(const WorldImpl& w, BodyRecord& b, const Transform& t, const Vec3& pos,
                  const Quat& rot) {
    const Quat inv = glm::inverse(rot);
    for (ColliderRecord* r : b.solids) {
        const btTransform wt = w.collider_world(*r);
        r->rel_pos = inv * (gl(wt.getOrigin()) - pos);
        r->rel_rot = inv * gl(wt.getRotation());
        r->key = chain_key(&r->collider->transform(), &t);
    }
}

// Centre of mass: as set (`set_com`, object space before scale), or the volume-weighted centre
// of the colliders (their plain centre when none has a volume). Returns their total volume.
float place_centre_of_mass(BodyRecord& b, const std::optional<Vec3>& set_com) {
    float total_volume = 0;
    Vec3 weighted{0, 0, 0};
    for (const ColliderRecord* r : b.solids) {
        total_volume += r->volume;
        weighted += r->rel_pos * r->volume;
    }
    if (set_com) {
        b.com_rel = *set_com * b.scale;
    } else if (total_volume > 0) {
        b.com_rel = weighted / total_volume;
    } else if (!b.solids.empty()) {
        Vec3 sum{0, 0, 0};
        for (const ColliderRecord* r : b.solids) sum += r->rel_pos;
        b.com_rel = sum / static_cast<float>(b.solids.size());
    } else {
        b.com_rel = Vec3(0);
    }
    return total_volume;
}

// The compound shape about the centre of mass, and the inertia per kilogram: each collider's
// own, moved to the centre of mass (parallel axes); the products of inertia are dropped, so
// the body turns about the object's axes.
void build_compound(BodyRecord& b, float total_volume) {
    b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
    glm::mat3 inertia(0.0f);
    for (const ColliderRecord* r : b.solids) {
        const Vec3 d = r->rel_pos - b.com_rel;
        b.compound->addChildShape(bt(d, r->rel_rot), r->shape.get());
        const float share = total_volume > 0 ? r->volume / total_volume
                                             : 1.0f / static_cast<float>(b.solids.size());
        btVector3 local(0, 0, 0);
        if (r->volume > 0) r->shape->calculateLocalInertia(share, local);
        const glm::mat3 rm = glm::mat3_cast(r->rel_rot);
        inertia += rm *
                   glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0),
                             glm::vec3(0, 0, local.z())) *
                   glm::transpose(rm);
        inertia += share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
    }
    Vec3 unit_inertia{inertia[0][0], inertia[1][1], inertia[2][2]};
    if (b.solids.empty() || unit_inertia.x + unit_inertia.y + unit_inertia.z <= 1e-9f) {
        unit_inertia = Vec3(0.1f);  // a body with no shape turns like a 0.8 m ball
    }
    b.inertia = glm::max(unit_inertia, Vec3(1e-6f));
}

// Friction and bounce: the mean of the colliders' (as square roots, so that two bodies'
// product is the geometric mean).
void set_contact_materials(btRigidBody& body, const BodyRecord& b) {
    float friction = 0, bounce = 0;
    for (const ColliderRecord* r : b.solids) {
        friction += combined_root(r->collider->friction);
        bounce += combined_root(r->collider->bounciness);
    }
    const float n = std::max<float>(1, static_cast<float>(b.solids.size()));
    body.setFriction(b.solids.empty() ? combined_root(0.6f) : friction / n);
    body.setRestitution(bounce / n);
}

// Kinematic (moved by code, massless to Bullet, never asleep) or dynamic (awake now).
void set_motion_kind(btRigidBody& body, bool kinematic) {
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
}

}  // namespace

// Takes the body out of Bullet, rebuilds its compound from its colliders as they stand now and
// puts it back (velocities kept for a dynamic body that was in).
void WorldImpl::rebuild_body(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool was_in = b.in_bullet;
    const btVector3 lin = body.getLinearVelocity();
    const btVector3 ang = body.getAngularVelocity();
    if (was_in) world.removeRigidBody(&body);
    b.in_bullet = false;

    const Transform& t = rb.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    b.scale = t.lossy_scale();
    place_solids(*this, b, t, pos, rot);
    const float total_volume = place_centre_of_mass(b, rb.center_of_mass_);
    if (!b.compound) built_new = true;
    build_compound(b, total_volume);

    body.setCollisionShape(b.compound.get());
    set_contact_materials(body, b);
    const btTransform tf = bt(pos + rot * b.com_rel, rot);
    body.setWorldTransform(tf);
    body.setInterpolationWorldTransform(tf);
    b.key = chain_key(&t, nullptr);
    b.kinematic = rb.is_kinematic;
    b.mass = b.drag = b.angular_drag = -1;
    b.gravity_mode = b.freeze = b.continuous = -1;

    set_motion_kind(body, b.kinematic);
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    apply_body_settings(b);
    body.updateInertiaTensor();
    const int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
    world.addRigidBody(&body, group, group_mask(group));
    b.in_bullet = true;
    b.written = tf;
    if (!b.kinematic && was_in) {
        body.setLinearVelocity(lin);
        body.setAngularVelocity(ang);
    }
    b.dirty = false;
    for (ColliderRecord* r : b.followers) mark_moved(*r);
}

void WorldImpl::apply_body_settings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.is_kinematic != b.kinematic) {
        b.dirty = true;  // switching needs the body taken out and put back
        return;
    }
    if (!b.kinematic && rb.mass != b.mass) {
        b.mass = rb.mass;
        const float m = std::max(rb.mass, 1e-4f);
        body.setMassProps(m, bt(b.inertia * m));
        body.updateInertiaTensor();
    }
    if (rb.drag != b.drag || rb.angular_drag != b.angular_drag) {
        b.drag = rb.drag;
        b.angular_drag = rb.angular_drag;
        body.setDamping(damping(rb.drag), damping(rb.angular_drag));
    }
    const int gravity_mode = rb.use_gravity ? 1 : 0;
    if (gravity_mode != b.gravity_mode || (gravity_mode && b.applied_gravity != gravity)) {
        b.gravity_mode = gravity_mode;
        b.applied_gravity = gravity;
        int flags = body.getFlags();
        flags = gravity_mode ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY;
        body.setFlags(flags);
        body.setGravity(gravity_mode ? bt(gravity) : btVector3(0, 0, 0));
    }
    const int freeze = (rb.freeze_rotation_x ? 1 : 0) | (rb.freeze_rotation_y ? 2 : 0) |
                       (rb.freeze_rotation_z ? 4 : 0);
    if (freeze != b.freeze) {
        b.freeze = freeze;
        body.setAngularFactor(
            btVector3(freeze & 1 ? 0 : 1, freeze & 2 ? 0 : 1, freeze & 4 ? 0 : 1));
    }
    const int continuous = rb.continuous ? 1 : 0;
    if (continuous != b.continuous) {
        b.continuous = continuous;
        if (continuous && b.compound) {
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            const btVector3 e = mx - mn;
            const float smallest = std::max(0.05f, std::min({e.x(), e.y(), e.z()}));
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.2f);
        } else {
            body.setCcdMotionThreshold(0);
            body.setCcdSweptSphereRadius(0);
        }
    }
}

void WorldImpl::push_body_pose(BodyRecord& b) {
    if (!b.in_bullet) return;
    const Transform& t = b.rb->transform();
    const uint64_t key = chain_key(&t, nullptr);
    if (key == b.key) return;
    b.key = key;
    if (t.lossy_scale() != b.scale) {
        b.dirty = true;
        return;
    }
    const Quat rot = t.rotation();
    const btTransform tf = bt(t.position() + rot * b.com_rel, rot);
    btRigidBody& body = *b.body;
    body.setWorldTransform(tf);
    if (!b.kinematic) {
        // A teleport: no sweep from the old place, velocity kept.
        body.setInterpolationWorldTransform(tf);
        body.activate(true);
    }
    world.updateSingleAabb(&body);
    b.written = tf;
    b.step_pos = b.prev_pos = t.position();
    b.step_rot = b.prev_rot = rot;
    b.has_step_pose = true;
    for (ColliderRecord* r : b.followers) mark_moved(*r);
}

void WorldImpl::resolve_wheel(WheelRecord& w) {
    BodyRecord* body = find_owner(w.wheel->transform());
    if (body != w.body) {
        if (w.body) erase_value(w.body->wheels, &w);
        w.body = body;
        if (body) {
            body->wheels.push_back(&w);
            // Keep the body's wheels in registration order (front-left first, as built).
            std::sort(
                body->wheels.begin(), body->wheels.end(),
                [](const WheelRecord* a, const WheelRecord* b) { return a->serial < b->serial; });
        }
    }
    if (!body) return;
    const Transform& t = w.wheel->transform();
    const Transform& bt_ = body->rb->transform();
    const Quat bq = glm::inverse(bt_.rotation());
    const Vec3 mount = t.position() + t.rotation() * (w.wheel->center * t.lossy_scale());
    w.mount_rel = bq * (mount - bt_.position());
    w.rot_rel = bq * t.rotation();
    w.key = chain_key(&t, &bt_);
}

// ---------------------------------------------------------------------------------------------
// The step

void WorldImpl::sync(bool poses) {
    // Destroyed components read as gone at once, before their end-of-frame teardown.
    dead_colliders.clear();
    for (ColliderRecord* r : colliders) {
        if (!r->collider->alive()) dead_colliders.push_back(r->collider);
    }
    for (Collider* c : dead_colliders) remove_collider(c, false);
    std::vector<Rigidbody*> dead_bodies;
    for (BodyRecord* b : bodies) {
        if (!b->rb->alive()) dead_bodies.push_back(b->rb);
    }
    for (Rigidbody* rb : dead_bodies) remove_body(rb);
    std::vector<WheelCollider*> dead_wheels;
    for (WheelRecord* w : wheels) {
        if (!w->wheel->alive()) dead_wheels.push_back(w->wheel);
    }
    for (WheelCollider* w : dead_wheels) remove_wheel(w);

    const bool restructure = structure_dirty;
    structure_dirty = false;
    for (BodyRecord* b : bodies) {
        apply_body_settings(*b);
        if (poses) push_body_pose(*b);
    }
    for (ColliderRecord* r : colliders) {
        if (r->parked) continue;  // taken up again when it comes back on
        if (restructure || r->role == Role::None) {
            resolve(*r);
            continue;
        }
        ShapeDesc d;
        r->collider->describe(d);
        if (r->body) d.convex = true;
        const bool trigger_now = r->collider->is_trigger && r->role != Role::Mover;
        if (!(d == r->desc) || trigger_now != (r->role == Role::Trigger)) {
            resolve(*r);
            continue;
        }
        if (!poses) continue;
        const Transform* stop = r->body ? &r->body->rb->transform() : nullptr;
        if (chain_key(&r->collider->transform(), stop) != r->key) resolve(*r);
    }
    for (WheelRecord* w : wheels) {
        if (restructure || !w->body) {
            resolve_wheel(*w);
        } else if (poses &&
                   chain_key(&w->wheel->transform(), &w->body->rb->transform()) != w->key) {
            resolve_wheel(*w);
        }
    }
    for (BodyRecord* b : bodies) {
        if (b->dirty) rebuild_body(*b);
    }
    // Something new was built: the stock of Bullet's blocks is made whole again, before a race
    // can need it.
    if (built_new) {
        built_new = false;
        bullet_memory::top_up(static_cast<int>(bodies.size()));
    }
}

void WorldImpl::show_interpolated_poses(float alpha) {
    for (BodyRecord* b : bodies) {
        if (!b->in_bullet || b->kinematic || !b->has_step_pose || !b->rb->interpolate) continue;
        if (!b->rb->alive()) continue;
        Transform& t = b->rb->transform();
        // Moved by code since the step: it is drawn where the code put it.
        if (chain_key(&t, nullptr) != b->key) continue;
        b->kept_local_pos = t.local_position();
        b->kept_local_rot = t.local_rotation();
        const Vec3 pos = glm::mix(b->prev_pos, b->step_pos, alpha);
        const Quat rot = glm::slerp(b->prev_rot, b->step_rot, alpha);
        t.set_position_and_rotation(pos, rot);
        b->shown_key = chain_key(&t, nullptr);
        b->showing = true;
    }
}

void WorldImpl::restore_step_poses() {
    for (BodyRecord* b : bodies) {
        if (!b->showing) continue;
        b->showing = false;
        if (!b->rb->alive()) continue;
        Transform& t = b->rb->transform();
        if (chain_key(&t, nullptr) != b->shown_key) continue;  // moved by code meanwhile: kept
        t.set_local_position(b->kept_local_pos);
        t.set_local_rotation(b->kept_local_rot);
        b->key = chain_key(&t, nullptr);
    }
}

void WorldImpl::step(float dt) {
    in_step = true;
    ++step_index;
    sync(true);
    run_wheels(dt);
    world.stepSimulation(dt, 0);
    // Dynamic bodies write their pose back; their boxes are brought up to date at once so
    // that trigger tests and queries see where the bodies are now.
    for (BodyRecord* b : bodies) {
        if (!b->in_bullet || b->kinematic) continue;
        btRigidBody& body = *b->body;
        b->prev_pos = b->step_pos;
        b->prev_rot = b->step_rot;
        // A sleeping body is written once more on the step it fell asleep in.
        if (!body.isActive() && body.getWorldTransform() == b->written) continue;
        b->written = body.getWorldTransform();
        Transform& t = b->rb->transform();
        t.set_position(b->object_position());
        t.set_rotation(b->object_rotation());
        b->step_pos = t.position();
        b->step_rot = t.rotation();
        if (!b->has_step_pose) b->prev_pos = b->step_pos, b->prev_rot = b->step_rot;
        b->has_step_pose = true;
        b->key = chain_key(&t, nullptr);
        world.updateSingleAabb(&body);
        for (ColliderRecord* r : b->followers) mark_moved(*r);
    }
    for (BodyRecord* b : bodies) {
        if (!b->in_bullet || b->followers.empty()) continue;
        const Vec3 bp = b->object_position();
        const Quat bq = b->object_rotation();
        for (ColliderRecord* r : b->followers) {
            r->object->setWorldTransform(bt(bp + bq * r->rel_pos, bq * r->rel_rot));
            world.updateSingleAabb(r->object.get());
        }
    }
    in_step = false;
    update_triggers();
}

// ---------------------------------------------------------------------------------------------
// Triggers

ColliderRecord* WorldImpl::record_of(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent) {
        if (p->m_shape && p->m_shape->getUserPointer()) {
            return static_cast<ColliderRecord*>(p->m_shape->getUserPointer());
        }
    }
    return w ? record_of(w->m_collisionObject, -1) : nullptr;
}

ColliderRecord* WorldImpl::record_of(const btCollisionObject* o, int child_index) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kUserCollider)
        return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kUserBody) return nullptr;
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (!b->compound) return nullptr;
    if (child_index >= 0 && child_index < b->compound->getNumChildShapes()) {
        return static_cast<ColliderRecord*>(
            b->compound->getChildShape(child_index)->getUserPointer());
    }
    return b->solids.empty() ? nullptr : b->solids.front();
}

namespace {

bool is_box(const ColliderRecord& r) {
    return r.shape && r.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
}

btVector3 box_half(const ColliderRecord& r) {
    return static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin();
}

// Separating-axis test of two oriented boxes: the three face axes of each and the nine edge
// cross products. A small epsilon keeps near-parallel edges from faking a separation.
bool obb_overlap(const btTransform& a, const btVector3& ea, const btTransform& b,
                 const btVector3& eb) {
    const btMatrix3x3& ma = a.getBasis();
    const btMatrix3x3& mb = b.getBasis();
    float R[3][3], AR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = ma.getColumn(i).dot(mb.getColumn(j));
            AR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    }
    const btVector3 d = b.getOrigin() - a.getOrigin();
    const float t[3] = {d.dot(ma.getColumn(0)), d.dot(ma.getColumn(1)), d.dot(ma.getColumn(2))};
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j];
            const float rb = eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

// Which colliders a trigger overlaps this step, marked in its overlap list.
struct TriggerTester : btCollisionWorld::ContactResultCallback {
    WorldImpl& w;
    ColliderRecord& t;
    bool t_still;
    TriggerTester(WorldImpl& w_, ColliderRecord& t_)
        : w(w_), t(t_), t_still(t_.moved_step < w_.step_index) {}

    bool skip(const ColliderRecord* o) const {
        if (!o || o == &t || !o->collider->alive()) return true;
        if (o->role == Role::Trigger && o->serial < t.serial) return true;  // it tests us
        if (t.body && o->body == t.body) return true;
        return &o->collider->object() == &t.collider->object();
    }
    // True when both sides are boxes and the answer was found (and marked) here.
    bool boxes_overlap(const BodyRecord& b) {
        if (!is_box(t)) return false;
        for (const ColliderRecord* o : b.solids) {
            if (o && !is_box(*o)) return false;
        }
        btTransform tt;
        if (!shape_pose(t, tt)) return false;
        const btVector3 th = box_half(t);
        for (ColliderRecord* o : b.solids) {
            if (skip(o)) continue;
            btTransform ot;
            if (shape_pose(*o, ot) && obb_overlap(tt, th, ot, box_half(*o))) mark(o, false);
        }
        return true;
    }
    void mark(ColliderRecord* o, bool carry_only) {
        for (Overlap& ov : t.overlaps) {
            if (ov.other == o) {
                ov.seen = true;
                return;
            }
        }
        if (!carry_only) t.overlaps.push_back({o, true, true});
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & (kSolidGroups | kGroupTrigger))) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == t.object.get()) return false;
        if (obj->getUserIndex() == kUserCollider) {
            auto* o = static_cast<ColliderRecord*>(obj->getUserPointer());
            if (skip(o)) return false;
            // Neither moved since the last test: the answer stands.
            if (t_still && o->moved_step < w.step_index) {
                const_cast<TriggerTester*>(this)->mark(o, true);
                return false;
            }
            return true;
        }
        if (obj->getUserIndex() == kUserBody) {
            auto* b = static_cast<BodyRecord*>(obj->getUserPointer());
            if (b == t.body) return false;
            if (t_still && !obj->isActive() && !b->dirty) {
                for (Overlap& ov : t.overlaps) {
                    if (ov.other->body == b) ov.seen = true;
                }
                return false;
            }
            // A box trigger against a body made of boxes (a car) is answered here:
            // Bullet's compound test would build, and free, its algorithms every step.
            if (const_cast<TriggerTester*>(this)->boxes_overlap(*b)) return false;
            return true;
        }
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == t.object.get() ? b : a;
        ColliderRecord* o = WorldImpl::record_of(other);
        if (!skip(o)) mark(o, false);
        return 0;
    }
};

namespace {

bool aabbs_touch(const btBroadphaseProxy& p, const btVector3& lo, const btVector3& hi) {
    return p.m_aabbMin.x() <= hi.x() && p.m_aabbMax.x() >= lo.x() && p.m_aabbMin.y() <= hi.y() &&
           p.m_aabbMax.y() >= lo.y() && p.m_aabbMin.z() <= hi.z() && p.m_aabbMax.z() >= lo.z();
}

}  // namespace

void WorldImpl::test_trigger(ColliderRecord& t) {
    for (Overlap& o : t.overlaps) o.seen = false;
    TriggerTester tester(*this, t);
    // A gate on the track stands still and so does the track: asking the broadphase which of
    // the hundreds of static pieces it touches would only find the answer of the last step.
    if (!t.body && tester.t_still && static_change_step < step_index) {
        test_trigger_against_moving(t, tester);
        return;
    }
    world.contactTest(t.object.get(), tester);
}

void WorldImpl::test_trigger_against_moving(ColliderRecord& t, TriggerTester& tester) {
    // Nothing without a body moved, came or went since the last test: every static overlap
    // stands (those switched off or removed were ended when they went).
    for (Overlap& ov : t.overlaps) {
        const ColliderRecord* o = ov.other;
        if (!o->body && o->role != Role::Mover && o->in_bullet && !tester.skip(o)) ov.seen = true;
    }
    btVector3 lo, hi;
    t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), lo, hi);
    // The same filter and the same narrow test as the broadphase walk, for each candidate
    // whose box touches the trigger's.
    const auto test = [&](btCollisionObject* obj) {
        btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
        if (!proxy || !aabbs_touch(*proxy, lo, hi)) return;
        if (tester.needsCollision(proxy)) world.contactPairTest(t.object.get(), obj, tester);
    };
    for (BodyRecord* b : bodies) {
        if (!b->in_bullet || !b->body) continue;
        test(b->body.get());
        for (ColliderRecord* f : b->followers) {
            if (f->in_bullet && f->object) test(f->object.get());
        }
    }
    for (ColliderRecord* m : movers_scratch) test(m->object.get());
}

void WorldImpl::update_triggers() {
    deliver_pending();
    std::vector<TriggerEvent>& events = trigger_events;
    events.clear();
    auto body_object = [](const ColliderRecord* r) -> SceneObject* {
        return r->body ? &r->body->rb->object() : nullptr;
    };
    movers_scratch.clear();
    for (ColliderRecord* r : colliders) {
        if (r->role == Role::Mover && r->in_bullet && r->object) movers_scratch.push_back(r);
    }
    for (ColliderRecord* t : colliders) {
        if (t->role != Role::Trigger || !t->in_bullet || t->parked) continue;
        test_trigger(*t);
        for (const Overlap& o : t->overlaps) {
            const int kind = !o.seen ? 2 : o.fresh ? 0 : 1;
            events.push_back({t->collider, o.other->collider, t->collider, o.other->collider,
                              body_object(t), body_object(o.other), kind});
        }
        std::erase_if(t->overlaps, [](const Overlap& o) { return !o.seen; });
        for (Overlap& o : t->overlaps) o.fresh = false;
    }
    for (TriggerEvent& e : events) {
        // A hook earlier in this list may have switched one of the two off: its exit then
        // comes with the next step, and nothing else is said about it now.
        if (e.kind != 2 && (!e.a_ref || !e.b_ref || !e.a->in_world() || !e.b->in_world())) {
            continue;
        }
        deliver(*e.a, *e.b, e.a_body.get(), e.b_body.get(), e.kind);
    }
}

void WorldImpl::deliver(Collider& a, Collider& b, SceneObject* a_body, SceneObject* b_body,
                        int kind) {
    struct Receiver {
        SceneObject* object;
        Collider* other;
    };
    Receiver receivers[4] = {{&a.object(), &b}, {a_body, &b}, {&b.object(), &a}, {b_body, &a}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* obj = receivers[i].object;
        if (!obj) continue;
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || receivers[j].object == obj;
        if (seen) continue;
        // By index over the components there were: a hook may add one (the list may move),
        // and none is removed before the end of the frame.
        const size_t count = obj->components().size();
        for (size_t k = 0; k < count && k < obj->components().size(); ++k) {
            engine.call_trigger(obj->components()[k].get(), kind, *receivers[i].other);
        }
    }
}

void WorldImpl::end_overlaps_of(ColliderRecord& r) {
    auto body_ref = [](const ColliderRecord* x) -> Ref<SceneObject> {
        return x->body ? Ref<SceneObject>(&x->body->rb->object()) : Ref<SceneObject>();
    };
    for (const Overlap& o : r.overlaps) {
        pending_exits.push_back({r.collider, o.other->collider, body_ref(&r), body_ref(o.other)});
    }
    r.overlaps.clear();
    for (ColliderRecord* t : colliders) {
        if (t == &r || t->overlaps.empty()) continue;
        for (auto it = t->overlaps.begin(); it != t->overlaps.end();) {
            if (it->other == &r) {
                pending_exits.push_back({t->collider, r.collider, body_ref(t), body_ref(&r)});
                it = t->overlaps.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void WorldImpl::deliver_pending() {
    if (pending_exits.empty()) return;
    // The list is empty unless a delivery is under way; a nested one must not clear it.
    std::vector<PendingExit> nested;
    std::vector<PendingExit>& exits = delivering_exits.empty() ? delivering_exits : nested;
    exits.swap(pending_exits);  // exits said during delivery wait for the next step
    for (PendingExit& e : exits) deliver(*e.a, *e.b, e.a_body.get(), e.b_body.get(), 2);
    exits.clear();
}

void WorldImpl::flush_exits_of(Collider* c) {
    std::vector<PendingExit> mine;
    for (auto it = pending_exits.begin(); it != pending_exits.end();) {
        if (it->a == c || it->b == c) {
            mine.push_back(*it);
            it = pending_exits.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingExit& e : mine) deliver(*e.a, *e.b, e.a_body.get(), e.b_body.get(), 2);
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

using physics_detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<WorldImpl>(engine, *this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}
void PhysicsWorld::reset() {
    impl_->reset();
}

void PhysicsWorld::set_gravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(physics_detail::bt(g));
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
WheelModelDef& PhysicsWorld::wheel_model() {
    return impl_->wheel_model;
}
int64_t PhysicsWorld::step_count() const {
    return impl_->step_index;
}
void PhysicsWorld::sync_transforms() {
    impl_->sync(true);
}

void PhysicsWorld::show_interpolated_poses(float alpha) {
    impl_->show_interpolated_poses(std::clamp(alpha, 0.0f, 1.0f));
}

void PhysicsWorld::restore_step_poses() {
    impl_->restore_step_poses();
}

void PhysicsWorld::prepare(Collider& c) {
    impl_->prepare(c);
}

}  // namespace pitlane
