// Ray tests against our records (see ray_record in physics_internal.h): boxes, spheres and
// capsules exactly, everything else through Bullet's single-shape test.
#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane::physics_detail {

namespace {

bool ray_sphere(float radius, const btVector3& o, const btVector3& d, float& t, btVector3& n) {
    const float a = d.length2();
    const float b = o.dot(d);
    const float c = o.length2() - radius * radius;
    const float disc = b * b - a * c;
    if (a <= 0 || c < 0 || disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    n = (o + d * t).normalized();
    return true;
}

bool ray_box(const btVector3& half, const btVector3& o, const btVector3& d, float& t,
             btVector3& n) {
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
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
    if (axis < 0 || enter > leave || enter < 0 || enter > 1) return false;
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return true;
}

// A capsule: `half` is half the length of its core segment along `axis`.
bool ray_capsule(float radius, float half, int axis, const btVector3& o, const btVector3& d,
                 float& t, btVector3& n) {
    // Inside already: no hit.
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::clamp(o[axis], -half, half);
    if ((o - nearest).length2() <= radius * radius) return false;
    float best = 2;
    btVector3 best_n(0, 1, 0);
    // The side: a cylinder about the axis.
    btVector3 op = o, dp = d;
    op[axis] = 0;
    dp[axis] = 0;
    const float a = dp.length2();
    if (a > 1e-12f) {
        const float b = op.dot(dp);
        const float c = op.length2() - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float ts = (-b - std::sqrt(disc)) / a;
            const float along = o[axis] + d[axis] * ts;
            if (ts >= 0 && ts <= 1 && std::abs(along) <= half) {
                best = ts;
                best_n = (op + dp * ts).normalized();
            }
        }
    }
    // The two caps.
    for (float end : {-half, half}) {
        btVector3 center(0, 0, 0);
        center[axis] = end;
        float tc;
        btVector3 nc;
        if (ray_sphere(radius, o - center, d, tc, nc) && tc < best) {
            best = tc;
            best_n = nc;
        }
    }
    if (best > 1) return false;
    t = best;
    n = best_n;
    return true;
}

}  // namespace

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
        const btVector3 d = inv(to) - o;
        btVector3 n;
        const bool hit =
            type == BOX_SHAPE_PROXYTYPE
                ? ray_box(static_cast<const btBoxShape&>(*r.shape).getHalfExtentsWithMargin(), o, d,
                          fraction, n)
                : ray_sphere(static_cast<const btSphereShape&>(*r.shape).getRadius(), o, d,
                             fraction, n);
        if (hit) normal = tf.getBasis() * n;
        return hit;
    }
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& cap = static_cast<const btCapsuleShape&>(*r.shape);
        const btTransform inv = tf.inverse();
        const btVector3 o = inv(from);
        const btVector3 d = inv(to) - o;
        btVector3 n;
        if (!ray_capsule(cap.getRadius(), cap.getHalfHeight(), cap.getUpAxis(), o, d, fraction,
                         n)) {
            return false;
        }
        normal = tf.getBasis() * n;
        return true;
    }
    if (type == EMPTY_SHAPE_PROXYTYPE) return false;
    const btCollisionObject* owner = r.role == Role::Child
                                         ? static_cast<btCollisionObject*>(r.body->body.get())
                                         : r.object.get();
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(owner), r.shape.get(), tf, cb);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = cb.m_hitNormalWorld;
    return true;
}

bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & groups)) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore) return false;
    auto* self = const_cast<ClosestRay*>(this);
    auto accept = [&](const ColliderRecord* r) {
        return r->collider->alive() && (mask & layer_bit(r->collider->object().layer()));
    };
    ray_object(obj, from, to, accept,
               [&](const ColliderRecord* r, float fraction, const btVector3& n) {
                   if (fraction >= self->m_closestHitFraction) return;
                   self->m_closestHitFraction = fraction;
                   self->m_collisionObject = obj;
                   self->record = r;
                   self->normal = n;
               });
    return false;
}

}  // namespace pitlane::physics_detail
