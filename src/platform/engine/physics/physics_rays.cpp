// Ray tests against our records (see ray_record in physics_internal.h): boxes, spheres and
// capsules exactly, everything else through Bullet's single-shape test.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane::physics_detail {

namespace {

// Solves |o + d·t| = radius for the smaller t, with the sphere at the origin and t a share of d.
// With radius 1, o = (0, 0, -5) and d = (0, 0, 10): a = 100, b = -50, c = 24, disc = 100, so t =
// (50 - 10) / 100 = 0.4, which is z = -1 with the normal (0, 0, -1).
bool ray_sphere(float radius, const btVector3& o, const btVector3& d, float& t, btVector3& n) {
    const float a = d.length2();
    const float b = o.dot(d);
    const float c = o.length2() - radius * radius;
    const float disc = b * b - a * c;
    // Must come before the root and the division below: a zero-length ray has a = 0, and a ray
    // that passes by has a negative disc. A negative c means the ray starts inside, which counts
    // as no hit.
    if (a <= 0 || c < 0 || disc < 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    n = (o + d * t).normalized();
    return true;
}

// Cuts the ray against three pairs of parallel planes: it is in the box from the last entry to the
// first exit. With half sides of 1, o = (-5, 0, 0) and d = (10, 0, 0), x is entered at 0.4 and
// left at 0.6, while y and z set no limit, so t = 0.4 and the normal is (-1, 0, 0).
bool ray_box(const btVector3& half, const btVector3& o, const btVector3& d, float& t,
             btVector3& n) {
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes, where dividing would blow up. Outside them the ray can
        // never enter the box; between them this axis sets no limit.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i];
        float t1 = (half[i] - o[i]) / d[i];
        // A ray going the negative way meets the far plane first, so the two are put in order.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            // The axis entered last is the face that is hit, and it gives the normal.
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // No axis is left for a zero-length ray. A negative entry means the ray starts inside the box
    // or the box lies behind it; both are misses.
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
    // The point of the core segment closest to the start. Without this check, a ray starting in
    // the middle of the capsule could hit a cap's sphere from within the body.
    nearest[axis] = std::clamp(o[axis], -half, half);
    if ((o - nearest).length2() <= radius * radius) return false;
    // Past the ray's end at 1, so it stands for no hit yet.
    float best = 2;
    btVector3 best_n(0, 1, 0);
    // The side: a cylinder about the axis.
    btVector3 op = o, dp = d;
    // Without the part along the axis, the cylinder becomes a circle in the plane across it.
    op[axis] = 0;
    dp[axis] = 0;
    const float a = dp.length2();
    // A ray running along the axis cannot enter through the side, and dividing by a would fail, so
    // the caps decide alone.
    if (a > 1e-12f) {
        const float b = op.dot(dp);
        const float c = op.length2() - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float ts = (-b - std::sqrt(disc)) / a;
            // The equation is for an endless cylinder. Its hit counts between the two cap centres;
            // beyond them the caps take over.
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
        // Whole spheres are tested, not halves. The inner half of each lies within the capsule, so
        // a ray from outside meets the true surface no later, and the smaller t wins.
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

// A triangle's box is enlarged by this (and by a share of its size) before it goes into the
// grid or is compared with a ray's: Bullet's test lets a hit lie a hair outside the triangle.
constexpr float kGridPad = 0.01f;
constexpr float kGridPadShare = 0.01f;
// Cells about this wide; rays over more cells than this go to Bullet's tree.
constexpr float kGridCell_m = 6;
// Counts the rectangle of cells around the ray in x and z, not the cells it crosses: a diagonal
// over 3 by 3 counts as 9. A vertical ray stays in one cell however long it is.
constexpr int kGridMostCells = 4;

// The nearest hit among the triangles Bullet's test is asked about.
struct NearestTriangle : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btVector3 normal{0, 0, 0};
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        normal = n;
        // Bullet takes the returned value as its new limit, so later triangles must be nearer to
        // report, and `normal` ends up belonging to the nearest hit.
        return fraction;
    }
};

// The grid's answer for a ray in the mesh's own space; false (with `handled` true) when it
// misses; `handled` false when the ray is too long for the grid.
bool ray_grid(const ColliderRecord& r, const btVector3& from, const btVector3& to, bool& handled,
              float& fraction, btVector3& normal_local) {
    const TriangleGrid& g = *r.grid;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const int cx0 = std::max(0, static_cast<int>(std::floor((lo.x() - g.x0) * g.inv_cell)));
    const int cz0 = std::max(0, static_cast<int>(std::floor((lo.z() - g.z0) * g.inv_cell)));
    // The floor matters here: a ray ending just before the grid, at -0.5 cells, must give -1 and
    // so count as outside, where a plain cast would give cell 0.
    const int cx1 = std::min(g.nx - 1, static_cast<int>(std::floor((hi.x() - g.x0) * g.inv_cell)));
    const int cz1 = std::min(g.nz - 1, static_cast<int>(std::floor((hi.z() - g.z0) * g.inv_cell)));
    handled = (cx1 - cx0 + 1) * (cz1 - cz0 + 1) <= kGridMostCells || cx1 < cx0 ||
              cz1 < cz0;  // wholly outside: nothing to hit
    if (!handled) return false;
    NearestTriangle cb(from, to);  // the flags a closest-hit query gives Bullet's test: none
    cb.m_hitFraction = 1;
    const auto& verts = r.mesh->vertices;
    const auto& idx = r.mesh->indices;
    for (int cz = cz0; cz <= cz1; ++cz) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const size_t c = static_cast<size_t>(cz) * static_cast<size_t>(g.nx) + cx;
            // The slice of `tris` that belongs to this cell. A triangle listed in several cells
            // may be tested again, which changes nothing, as it comes no nearer the second time.
            for (uint32_t k = g.start[c]; k < g.start[c + 1]; ++k) {
                const uint32_t t = g.tris[k];
                const btVector3& tl = g.lo[t];
                const btVector3& th = g.hi[t];
                // The grid does not divide y, so this box test is what drops triangles far above
                // or below the ray.
                if (hi.x() < tl.x() || lo.x() > th.x() || hi.y() < tl.y() || lo.y() > th.y() ||
                    hi.z() < tl.z() || lo.z() > th.z()) {
                    continue;
                }
                btVector3 tri[3];
                for (int j = 0; j < 3; ++j) tri[j] = bt(verts[idx[3 * t + j]]);
                cb.processTriangle(tri, 0, static_cast<int>(t));
            }
        }
    }
    if (cb.m_hitFraction >= 1) return false;
    fraction = cb.m_hitFraction;
    normal_local = cb.normal;
    return true;
}

}  // namespace

// Sorts triangles into square cells over x and z by counting: one pass counts the entries per
// cell, running sums turn the counts into start offsets, and a second pass writes the triangle
// numbers. Small meshes get no grid, and ray_record then leaves them to Bullet.
std::unique_ptr<TriangleGrid> build_triangle_grid(const CollisionMesh& mesh) {
    const size_t count = mesh.indices.size() / 3;
    if (count < kGridFewestTriangles) return nullptr;
    auto g = std::make_unique<TriangleGrid>();
    g->lo.resize(count);
    g->hi.resize(count);
    btVector3 all_lo(1e30f, 1e30f, 1e30f), all_hi(-1e30f, -1e30f, -1e30f);
    for (size_t t = 0; t < count; ++t) {
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (int j = 0; j < 3; ++j) {
            const btVector3 v = bt(mesh.vertices[mesh.indices[3 * t + j]]);
            lo.setMin(v);
            hi.setMax(v);
        }
        const btVector3 pad = (hi - lo) * kGridPadShare + btVector3(kGridPad, kGridPad, kGridPad);
        g->lo[t] = lo - pad;
        g->hi[t] = hi + pad;
        all_lo.setMin(g->lo[t]);
        all_hi.setMax(g->hi[t]);
    }
    g->x0 = all_lo.x();
    g->z0 = all_lo.z();
    g->inv_cell = 1.0f / kGridCell_m;
    // Rounded up to cover the whole width, with at least one cell: 20 wide at 6 per cell is 3.33,
    // so 4 cells.
    g->nx = std::max(1, static_cast<int>(std::ceil((all_hi.x() - g->x0) * g->inv_cell)));
    g->nz = std::max(1, static_cast<int>(std::ceil((all_hi.z() - g->z0) * g->inv_cell)));
    const size_t cells = static_cast<size_t>(g->nx) * static_cast<size_t>(g->nz);
    // Visits the cells under a triangle's padded box. Both passes must see the same cells, or the
    // writes would run past the counted room. The clamp catches an edge exactly on the border: at
    // 12 wide there are 2 cells, and index 2 becomes 1.
    auto span = [&](size_t t, auto&& each) {
        const int x0 =
            std::clamp(static_cast<int>((g->lo[t].x() - g->x0) * g->inv_cell), 0, g->nx - 1);
        const int x1 =
            std::clamp(static_cast<int>((g->hi[t].x() - g->x0) * g->inv_cell), 0, g->nx - 1);
        const int z0 =
            std::clamp(static_cast<int>((g->lo[t].z() - g->z0) * g->inv_cell), 0, g->nz - 1);
        const int z1 =
            std::clamp(static_cast<int>((g->hi[t].z() - g->z0) * g->inv_cell), 0, g->nz - 1);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) each(static_cast<size_t>(z) * g->nx + x);
        }
    };
    std::vector<uint32_t> fill(cells + 1, 0);
    // Counted one place ahead, so that after summing fill[c] is where cell c begins: counts of 2,
    // 0 and 3 become 0, 2, 2, 5.
    for (size_t t = 0; t < count; ++t) span(t, [&](size_t c) { ++fill[c + 1]; });
    for (size_t c = 0; c < cells; ++c) fill[c + 1] += fill[c];
    // Copied before the second pass, which moves the values in `fill` forward as it writes.
    g->start = fill;
    g->tris.resize(fill[cells]);
    for (size_t t = 0; t < count; ++t) {
        span(t, [&](size_t c) { g->tris[fill[c]++] = static_cast<uint32_t>(t); });
    }
    return g;
}

bool shape_pose(const ColliderRecord& r, btTransform& out) {
    if (r.role == Role::Child && r.body && r.body->in_bullet) {
        // Bullet places a body at its centre of mass, so the child's offset is taken from there: 1
        // up from the object, with the centre of mass 0.4 up, is 0.6 above it.
        out = r.body->body->getWorldTransform() * bt(r.rel_pos - r.body->com_rel, r.rel_rot);
        return true;
    }
    if (r.in_bullet && r.object) {
        out = r.object->getWorldTransform();
        return true;
    }
    return false;
}

// Simple shapes are tested in their own space. A rigid move keeps lengths, so the fraction holds
// in the world unchanged, and the normal just needs turning back. The outputs mean something when
// this returns true.
bool ray_record(const ColliderRecord& r, const btVector3& from, const btVector3& to,
                float& fraction, btVector3& normal) {
    btTransform tf;
    if (!r.shape || !shape_pose(r, tf)) return false;
    const int type = r.shape->getShapeType();
    if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE) {
        const btTransform inv = tf.inverse();
        const btVector3 o = inv(from);
        // The difference of two moved points, so the shape's position cancels out and only its
        // rotation affects the direction.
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
    if (r.grid && type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        // Into the mesh's space as Bullet's own ray test does it, and the normal back out.
        const btTransform inv = tf.inverse();
        bool handled = false;
        btVector3 n;
        const bool hit = ray_grid(r, inv * from, inv * to, handled, fraction, n);
        // A ray too long for the grid was not answered, so it falls through to Bullet's test
        // below.
        if (handled) {
            if (hit) normal = tf.getBasis() * n;
            return hit;
        }
    }
    // Bullet wants an object to go with the shape. The shape and pose passed are this record's
    // own, so a child is tested by itself and not with the rest of its body.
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

// Finds the nearest hit within the broadphase filter, as AllRays does, and returns false so that
// Bullet does not test the object again.
bool ClosestRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (!(proxy->m_collisionFilterGroup & groups)) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Lets a wheel's ray start within its own car without hitting it.
    if (obj == ignore) return false;
    auto* self = const_cast<ClosestRay*>(this);
    auto accept = [&](const ColliderRecord* r) {
        return r->collider->alive() && (mask & layer_bit(r->collider->object().layer()));
    };
    ray_object(obj, from, to, accept,
               [&](const ColliderRecord* r, float fraction, const btVector3& n) {
                   // On a tie the first hit found stays. The limit starts at 1, so a hit exactly
                   // at the ray's end is not taken.
                   if (fraction >= self->m_closestHitFraction) return;
                   self->m_closestHitFraction = fraction;
                   // Bullet's hasHit looks at this pointer, so it must be set together with the
                   // record and the normal.
                   self->m_collisionObject = obj;
                   self->record = r;
                   self->normal = n;
               });
    return false;
}

}  // namespace pitlane::physics_detail
