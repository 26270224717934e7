// World queries: rays, segments and overlap tests, all in world space against what the world
// holds now (the last step, plus anything built since; see sync_transforms).
#include <algorithm>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane {
namespace physics_detail {

namespace {

// Bullet's rays lose precision over huge lengths; nothing in a scene is this far away.
constexpr float kLongestRay = 1e5f;

// Solid groups are always searched and the trigger group joins on request, so a query can widen
// the solid set but not replace it.
int query_groups(bool include_triggers) {
    return kSolidGroups | (include_triggers ? kGroupTrigger : 0);
}

// The checks run in this order on purpose: a null record is turned away first, then a collider
// that is no longer alive, before its object is asked for a layer. The layer is read at query
// time, so the answer follows the object's present layer.
bool in_mask(const ColliderRecord* r, LayerMask mask) {
    return r && r->collider->alive() && (mask & layer_bit(r->collider->object().layer()));
}

// Every hit along a ray, nearest per collider, filtered like ClosestRay.
struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(const btVector3& from_, const btVector3& to_, std::vector<RayFound>& found_)
        : from(from_), to(to_), found(found_) {}
    // World-space ends of the ray. The fractions in `found` are shares of this segment, so
    // make_hit has to be given the same two points.
    btVector3 from, to;
    LayerMask mask = kAllLayers;
    int groups = kSolidGroups;
    std::vector<RayFound>& found;
    // The whole test happens inside this broadphase filter: ray_object checks the object's
    // colliders through our own ray code, and the hits are stored from here. Returning false then
    // keeps Bullet from running its own narrow test on the same object.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & groups)) return false;
        auto* self = const_cast<AllRays*>(this);
        ray_object(
            static_cast<const btCollisionObject*>(proxy->m_clientObject), from, to,
            [&](const ColliderRecord* r) { return in_mask(r, mask); },
            [&](const ColliderRecord* r, float fraction, const btVector3& n) {
                // The callback's closest fraction is not shortened here, so a near hit does not
                // hide the ones behind it. Hits arrive in broadphase order, and raycast_all sorts
                // them later.
                self->found.push_back({r, fraction, n});
            });
        return false;
    }
    // Bullet declares this pure virtual, so it must exist, but needsCollision turns down every
    // object before a result could reach it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// Which colliders overlap a probe shape.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    // Tells the query's own shape from what it touches, so it must be set before contactTest runs.
    const btCollisionObject* probe = nullptr;
    LayerMask mask = kAllLayers;
    int groups = kSolidGroups;
    std::vector<ColliderRecord*>& found;
    explicit Overlaps(std::vector<ColliderRecord*>& into) : found(into) {}
    // Just the group can be judged here. Layer and liveness belong to a single collider, and which
    // collider was touched is known once a contact point arrives.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & groups) != 0;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but still apart, with a positive distance.
        // Exactly touching (0) counts as an overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the probe as either side of the pair.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
        ColliderRecord* c = WorldImpl::record_of(other);
        // One collider can give several contact points, so it is added the first time and skipped
        // after that.
        if (in_mask(c, mask) && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        return 0;
    }
};

}  // namespace

// Turns a share of the segment into world values: from x = 0 to x = 20, a fraction of 0.25 gives a
// point at x = 5 and a distance of 5.
RaycastHit WorldImpl::make_hit(const ColliderRecord* r, const btVector3& from, const btVector3& to,
                               float fraction, const btVector3& normal) const {
    RaycastHit hit;
    hit.point = gl(from.lerp(to, fraction));
    hit.distance = (to - from).length() * fraction;
    // A normal of almost no length cannot be normalised without dividing by about zero, so
    // straight up stands in for it.
    const btVector3 n = normal.length2() > 1e-12f ? normal.normalized() : btVector3(0, 1, 0);
    hit.normal = gl(n);
    hit.collider = r->collider;
    hit.rigidbody = r->body ? r->body->rb : nullptr;
    return hit;
}

}  // namespace physics_detail

using physics_detail::bt;
using physics_detail::WorldImpl;

namespace {

bool ray_ends(const Vec3& origin, const Vec3& direction, float max_distance, btVector3& from,
              btVector3& to) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails them too. A zero direction or a distance of
    // zero or less means no ray, and callers report no hit.
    if (!(len > 1e-9f) || !(max_distance > 0)) return false;
    // An infinite distance becomes 1e5 here. Left infinite, it would give NaN on an axis where the
    // direction is zero.
    const float dist = std::min(max_distance, physics_detail::kLongestRay);
    from = bt(origin);
    // The direction's length drops out: (0, 0, 2) with a distance of 10 ends 10 units away, not
    // 20.
    to = bt(origin + direction / len * dist);
    return true;
}

// The records overlapping the probe, in the world's scratch list (valid until the next query):
// the yes-or-no checks go through here without touching the heap.
const std::vector<physics_detail::ColliderRecord*>& overlapping(WorldImpl& w,
                                                                btCollisionShape& shape,
                                                                const btTransform& pose,
                                                                LayerMask mask,
                                                                bool include_triggers) {
    w.ensure_built();
    // The probe lives on the stack and is not added to the world. It borrows the shape, which the
    // caller must keep alive during the call.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    w.overlap_scratch.clear();
    physics_detail::Overlaps cb(w.overlap_scratch);
    cb.probe = &probe;
    cb.mask = mask;
    cb.groups = physics_detail::query_groups(include_triggers);
    w.world.contactTest(&probe, cb);
    return w.overlap_scratch;
}

// Copies the colliders out of the scratch list, so the caller's result survives the next query.
std::vector<Collider*> overlap(WorldImpl& w, btCollisionShape& shape, const btTransform& pose,
                               LayerMask mask, bool include_triggers) {
    std::vector<Collider*> out;
    for (auto* r : overlapping(w, shape, pose, mask, include_triggers)) out.push_back(r->collider);
    return out;
}

// Signs are dropped and each side gets a small minimum, so the box is never inverted or flat: (-2,
// 0, 1) becomes (2, 0.0001, 1).
btBoxShape probe_box(const Vec3& half_extents) {
    return btBoxShape(bt(glm::max(glm::abs(half_extents), Vec3(1e-4f))));
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                float max_distance, LayerMask layer_mask,
                                                bool include_triggers) {
    btVector3 from, to;
    if (!ray_ends(origin, direction, max_distance, from, to)) return std::nullopt;
    impl_->ensure_built();
    physics_detail::ClosestRay cb(from, to);
    cb.mask = layer_mask;
    cb.groups = physics_detail::query_groups(include_triggers);
    impl_->world.rayTest(from, to, cb);
    // make_hit reads through the record, so a hit without one is treated as a miss.
    if (!cb.hasHit() || !cb.record) return std::nullopt;
    return impl_->make_hit(cb.record, from, to, cb.m_closestHitFraction, cb.normal);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction,
                                                  float max_distance, LayerMask layer_mask,
                                                  bool include_triggers) {
    std::vector<RaycastHit> hits;
    raycast_all(origin, direction, max_distance, hits, layer_mask, include_triggers);
    return hits;
}

void PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                               std::vector<RaycastHit>& hits, LayerMask layer_mask,
                               bool include_triggers) {
    // Cleared before the ray is checked, so a rejected ray leaves an empty list instead of the
    // last call's hits.
    hits.clear();
    btVector3 from, to;
    if (!ray_ends(origin, direction, max_distance, from, to)) return;
    impl_->ensure_built();
    // Queries never run game code, so one scratch list per world serves every call.
    std::vector<physics_detail::RayFound>& found = impl_->ray_scratch;
    found.clear();
    physics_detail::AllRays cb(from, to, found);
    cb.mask = layer_mask;
    cb.groups = physics_detail::query_groups(include_triggers);
    impl_->world.rayTest(from, to, cb);
    for (const auto& f : found) {
        hits.push_back(impl_->make_hit(f.record, from, to, f.fraction, f.normal));
    }
    // Nearest first. Hits at equal distances come in no particular order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Two equal points give a length of zero, which ray_ends rejects, so the result is empty. A
// segment longer than kLongestRay is tested over its first part.
std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3& from, const Vec3& to,
                                                 LayerMask layer_mask, bool include_triggers) {
    const Vec3 d = to - from;
    return raycast(from, d, glm::length(d), layer_mask, include_triggers);
}

bool PhysicsWorld::check_box(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                             LayerMask layer_mask, bool include_triggers) {
    btBoxShape box = probe_box(half_extents);
    return !overlapping(*impl_, box, physics_detail::bt(center, glm::normalize(rotation)),
                        layer_mask, include_triggers)
                .empty();
}

std::vector<Collider*> PhysicsWorld::overlap_box(const Vec3& center, const Vec3& half_extents,
                                                 const Quat& rotation, LayerMask layer_mask,
                                                 bool include_triggers) {
    btBoxShape box = probe_box(half_extents);
    return overlap(*impl_, box, physics_detail::bt(center, glm::normalize(rotation)), layer_mask,
                   include_triggers);
}

bool PhysicsWorld::check_sphere(const Vec3& center, float radius, LayerMask layer_mask,
                                bool include_triggers) {
    // A negative radius counts as its size, and zero becomes a tiny sphere that acts almost as a
    // point test.
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    return !overlapping(*impl_, sphere, physics_detail::bt(center, Quat(1, 0, 0, 0)), layer_mask,
                        include_triggers)
                .empty();
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius,
                                                    LayerMask layer_mask, bool include_triggers) {
    btSphereShape sphere(std::max(std::abs(radius), 1e-4f));
    return overlap(*impl_, sphere, physics_detail::bt(center, Quat(1, 0, 0, 0)), layer_mask,
                   include_triggers);
}

}  // namespace pitlane
