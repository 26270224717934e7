// Ray tests against our records (see ray_record in physics_internal.h).
#include <algorithm>
#include <cmath>

#include "physics_internal.h"

namespace pitlane::physics_detail {

namespace {

// Solves |o + d*t| = radius for the nearer root, with the ray already in the sphere's own frame. d
// is the whole segment, so t is a fraction of it. b is half the usual linear term, which removes
// the 2 and the 4 from the formula. With radius 1, o = (0, 0, -3) and d = (0, 0, 6): a = 36, b =
// -18, c = 8, disc = 36, t = (18 - 6) / 36 = 1/3, so the hit is at z = -1.
bool ray_sphere(float radius, const btVector3& o, const btVector3& d, float& t, btVector3& n) {
    const float a = d.length2();
    const float b = o.dot(d);
    const float c = o.length2() - radius * radius;
    const float disc = b * b - a * c;
    // A zero-length ray must leave before the division by a. A start inside the sphere (c < 0)
    // counts as a miss.
    if (a <= 0 || c < 0 || disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    n = (o + d * t).normalized();
    return true;
}

// Slab test: the ray is inside the box between its latest entry and its earliest exit over the
// three axes. With half sizes 1, o = (-3, 0.5, 0) and d = (4, 0, 0), x gives 0.5 to 1, y and z
// only check the start, and the hit is at 0.5 with normal -x.
bool ray_box(const btVector3& half, const btVector3& o, const btVector3& d, float& t,
             btVector3& n) {
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray either stays between
        // them or misses.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i];
        float t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // No axis means the ray has no length; a negative entry means it starts inside the box or has
    // already passed it.
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) return false;
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

}  // namespace

// A child collider has its pose worked out from its body. Bullet keeps a body's origin at its
// centre of mass, so com_rel is taken off the relative position first.
bool shape_pose(const ColliderRecord& r, btTransform& out) {
    if (r.role == Role::Child && r.body && r.body->in_bullet) {
        out = r.body->body->getWorldTransform() * bt(r.rel_pos - r.body->com_rel, r.rel_rot);
        return true;
    }
    if (r.in_bullet && r.object) {
        out = r.object->getWorldTransform();
        return true;
    }
    return false;
}

bool ray_record(const ColliderRecord& r, const btVector3& from, const btVector3& to,
                float& fraction, btVector3& normal) {
    btTransform tf;
    if (!r.shape || !shape_pose(r, tf)) return false;
    const int type = r.shape->getShapeType();
    if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
        const btTransform inv = tf.inverse();
        const btVector3 o = inv(from);
        // Moving and turning the ray keeps its proportions, so a fraction found in the shape's
        // frame holds in the world too; only the normal has to be turned back.
        const btVector3 d = inv(to) - o;
        btVector3 n;
        const bool hit =
            type == BOX_SHAPE_PROXYTYPE
                ? ray_box(static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin(), o,
                          d, fraction, n)
                : ray_sphere(static_cast<const btSphereShape&>(*r.shape).getRadius(), o, d,
                             fraction, n);
        if (hit) normal = tf.getBasis() * n;
        return hit;
    }
    if (type == EMPTY_SHAPE_PROXYTYPE) return false;
    const btCollisionObject* owner =
        r.role == Role::Child ? static_cast<btCollisionObject*>(r.body->body.get()) : r.object.get();
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // The pose passed is tf, so a child shape is tested where shape_pose() put it and not at its
    // owner's origin.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(owner), r.shape.get(), tf, cb);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = cb.m_hitNormalWorld;
    return true;
}

// Does the exact test right here, through ray_object(), and returns false whatever it finds, so
// that Bullet does not run its own narrow test on the proxy. The result is left in the callback's
// fields.
bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & groups)) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return false;
    auto* self = const_cast<ClosestRay*>(this);
    ray_object(obj, from, to, [&](const ColliderRecord* r, float fraction, const btVector3& n) {
        // Only a strictly nearer hit replaces the present one, so on a tie the first found stays.
        if (fraction >= self->m_closestHitFraction || !r->collider->alive()) return;
        if (!(mask & layer_bit(r->collider->object().layer()))) return;
        self->m_closestHitFraction = fraction;
        self->m_collisionObject = obj;
        self->record = r;
        self->normal = n;
    });
    return false;
}

}  // namespace pitlane::physics_detail
