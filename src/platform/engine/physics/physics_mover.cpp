// CharacterMover::move: an upright capsule swept through the world. First out of anything it
// starts inside, then up by the step height, along the wanted horizontal move sliding on what
// it meets, and back down onto the ground (or further down when the move asks to fall).
#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane {

using physics_detail::bt;
using physics_detail::ColliderRecord;
using physics_detail::gl;
using physics_detail::WorldImpl;

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

struct SweepHit {
    bool hit = false;
    float distance = 0;  // along the sweep, metres
    Vec3 normal{0, 1, 0};
};

// Nearest thing the capsule meets moving from `from` by `delta`, skipping itself, triggers
// and masked layers.
struct Sweeper : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    LayerMask mask = kAllLayers;
    btVector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & physics_detail::kSolidGroups)) return false;
        return proxy->m_clientObject != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normal_in_world) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const ColliderRecord* c = WorldImpl::record_of(r.m_hitCollisionObject, child);
        if (!c || !c->collider->alive() || !(mask & layer_bit(c->collider->object().layer()))) {
            return m_closestHitFraction;
        }
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = normal_in_world
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

// Pushes a penetrating capsule out along the contact normals.
struct Recover : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    LayerMask mask = kAllLayers;
    btVector3 push{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & physics_detail::kSolidGroups)) return false;
        return proxy->m_clientObject != self;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const float depth = cp.getDistance();
        if (depth >= 0) return 0;
        const bool self_is_a = a->getCollisionObject() == self;
        const ColliderRecord* c = WorldImpl::record_of(self_is_a ? b : a);
        if (!c || !(mask & layer_bit(c->collider->object().layer()))) return 0;
        // The normal points from B to A.
        const btVector3 n = self_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += n * -depth;
        return 0;
    }
};

// The capsule on its way: where it is, and the sweeps that move it.
struct CapsuleSweep {
    WorldImpl& w;
    btCollisionObject& self;
    btConvexShape& capsule;
    LayerMask mask;
    float skin;
    Vec3 pos;

    void place(const Vec3& p) {
        self.setWorldTransform(bt(p, Quat(1, 0, 0, 0)));
        w.world.updateSingleAabb(&self);
    }

    SweepHit sweep(const Vec3& from, const Vec3& delta) const {
        SweepHit out;
        const float len = glm::length(delta);
        if (len < 1e-6f) return out;
        Sweeper cb;
        cb.self = &self;
        cb.mask = mask;
        const btTransform a = bt(from, Quat(1, 0, 0, 0));
        const btTransform b = bt(from + delta, Quat(1, 0, 0, 0));
        w.world.convexSweepTest(&capsule, a, b, cb, 0.0f);
        if (cb.hasHit()) {
            out.hit = true;
            out.distance = cb.m_closestHitFraction * len;
            const btVector3 n =
                cb.normal.length2() > 1e-12f ? cb.normal.normalized() : btVector3(0, 1, 0);
            out.normal = gl(n);
        }
        return out;
    }

    // Moves as far as it can along `delta`, keeping the skin; returns what stopped it.
    SweepHit advance(const Vec3& delta) {
        SweepHit h = sweep(pos, delta);
        const float len = glm::length(delta);
        if (!h.hit) {
            pos += delta;
        } else if (len > 0) {
            pos += delta / len * std::max(0.0f, h.distance - skin);
        }
        return h;
    }

    // Out of anything it starts inside (something moved into it).
    void recover() {
        for (int i = 0; i < kRecoverIterations; ++i) {
            place(pos);
            Recover rc;
            rc.self = &self;
            rc.mask = mask;
            w.world.contactTest(&self, rc);
            if (rc.push.length2() < 1e-10f) break;
            pos += gl(rc.push) + glm::normalize(gl(rc.push)) * (skin * 0.5f);
        }
    }

    // Up by the step height, then along `horizontal`, sliding along what it meets, kept
    // horizontal. Returns kMoveSides when it met something too steep to stand on; `lifted` is
    // how far the step lift took it up.
    uint8_t walk(Vec3 horizontal, float step_offset, float walkable, float& lifted) {
        uint8_t flags = kMoveNone;
        if (step_offset > 0) {
            const float before = pos.y;
            advance({0, step_offset, 0});
            lifted = pos.y - before;
        }
        for (int i = 0; i < kSlideIterations && glm::dot(horizontal, horizontal) > 1e-12f; ++i) {
            const float len = glm::length(horizontal);
            const SweepHit h = advance(horizontal);
            if (!h.hit) break;
            if (h.normal.y < walkable) flags |= kMoveSides;
            // What is left of the move, along the surface it met, kept horizontal.
            const float used = std::max(0.0f, h.distance - skin);
            Vec3 rest = horizontal * (1.0f - used / len);
            Vec3 n{h.normal.x, 0, h.normal.z};
            if (glm::dot(n, n) < 1e-8f) break;
            n = glm::normalize(n);
            rest -= n * glm::dot(rest, n);
            horizontal = rest;
        }
        return flags;
    }

    // Down by `down`; ground within that is stood on (kMoveBelow, `grounded`), a face too steep
    // to stand on is slid down (kMoveSides) instead of stopping dead.
    uint8_t land(float down, float walkable, bool& grounded) {
        const SweepHit h = sweep(pos, {0, -(down + skin), 0});
        if (h.hit && h.normal.y >= walkable) {
            pos.y -= std::max(0.0f, h.distance - skin);
            grounded = true;
            return kMoveBelow;
        }
        if (h.hit) {
            pos.y -= std::max(0.0f, h.distance - skin);
            return kMoveSides;
        }
        pos.y -= down;
        return kMoveNone;
    }
};

}  // namespace

uint8_t CharacterMover::move(const Vec3& displacement) {
    flags_ = kMoveNone;
    if (!world_ || !is_active_and_enabled()) return flags_;
    WorldImpl& w = world_->impl();
    w.ensure_built();
    ColliderRecord* r = record_;
    if (!r || !r->in_bullet || !r->object) return flags_;
    auto* capsule = dynamic_cast<btConvexShape*>(r->shape.get());
    if (!capsule) return flags_;

    const Vec3 start = gl(w.collider_world(*r).getOrigin());
    const float skin = std::max(skin_width, 1e-3f);
    const float walkable = std::cos(glm::radians(std::clamp(slope_limit, 0.0f, 89.0f)));
    CapsuleSweep sweep{w, *r->object, *capsule, collide_layers, skin, start};
    sweep.recover();

    const float rise = std::max(0.0f, displacement.y);
    const float fall = std::max(0.0f, -displacement.y);
    const Vec3 horizontal{displacement.x, 0, displacement.z};
    float lifted = 0;
    if (rise > 0 && sweep.advance({0, rise, 0}).hit) flags_ |= kMoveAbove;
    if (glm::dot(horizontal, horizontal) > 1e-12f) {
        flags_ |= sweep.walk(horizontal, step_offset, walkable, lifted);
    }
    // Back down by the lift, plus the fall asked for.
    const float down = lifted + fall;
    grounded_ = false;
    if (down > 0) flags_ |= sweep.land(down, walkable, grounded_);

    const Vec3 pos = sweep.pos;
    sweep.place(pos);
    Transform& t = transform();
    t.set_position(t.position() + (pos - start));
    r->key = physics_detail::chain_key(&t, nullptr);
    w.mark_moved(*r);
    const float dt = engine().time().delta_time;
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3(0);
    return flags_;
}

}  // namespace pitlane
