// The physics components' side: they join the world while enabled on an active object, and
// their operations reach the Bullet objects through their records.
#include <algorithm>
#include <cmath>

#include "platform/engine/physics/physics_internal.h"

namespace pitlane {

using physics_detail::bt;
using physics_detail::gl;
using physics_detail::ShapeDesc;
using physics_detail::ShapeKind;

// ---------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    if (world_) world_->impl().forget_collider(this);
}

// The world pointer set here stays set after a disable, so on_disable, on_destroy and the
// destructor can still reach the world. A collider without one has nothing to undo.
void Collider::on_enable() {
    world_ = &engine().physics();
    world_->impl().add_collider(this);
}

void Collider::on_disable() {
    // Being destroyed (it reads as gone already): its overlaps end now, while it still exists.
    if (!world_) return;
    // A live collider is only switched off, and its overlaps end at the next step. A dying one
    // cannot wait that long, so it is removed outright.
    if (alive()) {
        world_->impl().switch_off_collider(this);
    } else {
        world_->impl().remove_collider(this, true);
    }
}

void Collider::on_destroy() {
    if (world_) world_->impl().flush_exits_of(this);
}

// A record alone is not enough: a parked collider keeps its record but counts as out of the world.
bool Collider::in_world() const {
    return record_ != nullptr && !record_->parked;
}

// Walks up from the collider's own object on each call. A disabled or inactive Rigidbody is passed
// over, so the collider then belongs to the next enabled one above, or to none.
Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* rb = t->object().get<Rigidbody>(); rb && rb->is_active_and_enabled()) return rb;
    }
    return nullptr;
}

std::optional<RaycastHit> Collider::raycast(const Vec3& origin, const Vec3& direction,
                                            float max_distance) const {
    if (!world_) return std::nullopt;
    auto& w = world_->impl();
    // Comes before record_ is read, so that the record and shape tested below are the built ones.
    w.ensure_built();
    const physics_detail::ColliderRecord* r = record_;
    if (!r || r->parked || !r->shape) return std::nullopt;
    const float len = glm::length(direction);
    // A direction of almost no length cannot be normalised. The negated comparison also turns away
    // a NaN distance, which a plain <= 0 would let through.
    if (len < 1e-9f || !(max_distance > 0)) return std::nullopt;
    // The default distance is infinite, and infinity times a zero direction component is NaN, so
    // the ray is cut to a finite length. Direction (0,0,2) with distance 10 ends at origin +
    // (0,0,10).
    const float dist = std::min(max_distance, 1e5f);
    const btVector3 from = bt(origin);
    const btVector3 to = bt(origin + direction / len * dist);
    float fraction = 1;
    btVector3 normal(0, 1, 0);
    if (!physics_detail::ray_record(*r, from, to, fraction, normal)) return std::nullopt;
    return w.make_hit(r, from, to, fraction, normal);
}

Bounds Collider::bounds() const {
    const physics_detail::ColliderRecord* r = record_;
    btTransform tf;
    // Out of the world the result has min and max both at the world origin, which looks like a
    // point there; in_world() tells the two apart.
    if (!r || r->parked || !r->shape || !physics_detail::shape_pose(*r, tf)) return {};
    btVector3 mn, mx;
    // The box is aligned to the world axes, so it grows with rotation: a 1 m cube turned 45
    // degrees about y measures about 1.41 m in x and z.
    r->shape->getAabb(tf, mn, mx);
    return {gl(mn), gl(mx)};
}

void BoxCollider::describe(ShapeDesc& out) const {
    out.kind = ShapeKind::Box;
    out.center = center;
    // What dims holds depends on the kind: full edge lengths for a box, the radius in x for a
    // sphere, radius and full height in x and y for a capsule.
    out.dims = size;
}

void SphereCollider::describe(ShapeDesc& out) const {
    out.kind = ShapeKind::Sphere;
    out.center = center;
    out.dims = {radius, 0, 0};
}

void CapsuleCollider::describe(ShapeDesc& out) const {
    out.kind = ShapeKind::Capsule;
    out.center = center;
    // The height includes both caps, so it cannot be less than the diameter: radius 0.5 with
    // height 0.6 becomes 1.0, which is a sphere.
    out.dims = {radius, std::max(height, 2 * radius), 0};
    out.axis = std::clamp(direction, 0, 2);
}

void MeshCollider::describe(ShapeDesc& out) const {
    out.kind = ShapeKind::Mesh;
    // A borrowed pointer: the collider's shared_ptr keeps the triangles alive, and it is null
    // until a mesh is set.
    out.mesh = mesh.get();
    out.convex = convex;
}

// Builds a new mesh instead of editing the current one, so other colliders sharing the old one
// keep their triangles.
void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    // Integer division drops an incomplete last triangle: 8 indices become 6.
    m->indices.resize(m->indices.size() / 3 * 3);
    // An index past the vertices would read outside the array in the triangle tests.
    const auto n = static_cast<uint32_t>(m->vertices.size());
    for (uint32_t& i : m->indices) {
        if (i >= n) i = 0;
    }
    mesh = std::move(m);
}

void CharacterMover::describe(ShapeDesc& out) const {
    out.kind = ShapeKind::Capsule;
    out.center = center;
    out.dims = {radius, std::max(height, 2 * radius), 0};
    out.axis = 1;
}

// ---------------------------------------------------------------------------------------------
// Rigidbody

namespace {

// Callers use record_ unchecked once this returns a body, so a non-null result must imply a
// record. The const_cast lets the const getters share the lookup.
btRigidBody* live_body(const Rigidbody& rb, PhysicsWorld* world) {
    return world ? world->impl().live(const_cast<Rigidbody&>(rb)) : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->impl().remove_body(this);
}

void Rigidbody::on_enable() {
    world_ = &engine().physics();
    world_->impl().add_body(this);
}

void Rigidbody::on_disable() {
    if (world_) world_->impl().remove_body(this);
}

void Rigidbody::on_destroy() {}

Vec3 Rigidbody::center_of_mass() const {
    if (center_of_mass_) return *center_of_mass_;
    if (!live_body(*this, world_)) return {0, 0, 0};
    // com_rel has the object's scale in it, so dividing gives local units: 1.0 at scale 2 reads as
    // 0.5. An axis with almost no scale is divided by 1 instead.
    const Vec3 s = record_->scale;
    auto safe = [](float v) { return std::abs(v) > 1e-12f ? v : 1.0f; };
    return record_->com_rel / Vec3(safe(s.x), safe(s.y), safe(s.z));
}

void Rigidbody::set_center_of_mass(const Vec3& local) {
    center_of_mass_ = local;
    // The centre is stored even without a record, so it can be set before the body is enabled. An
    // existing record is only marked here, not rebuilt.
    if (record_) record_->dirty = true;
}

void Rigidbody::reset_center_of_mass() {
    center_of_mass_.reset();
    if (record_) record_->dirty = true;
}

Vec3 Rigidbody::world_center_of_mass() const {
    if (btRigidBody* b = live_body(*this, world_)) {
        // Bullet keeps a body's origin at its centre of mass, not at the object's origin.
        return gl(b->getWorldTransform().getOrigin());
    }
    return transform().transform_point(center_of_mass_.value_or(Vec3(0)));
}

Vec3 Rigidbody::inertia_tensor() const {
    if (!live_body(*this, world_)) return {0, 0, 0};
    // The record holds inertia per kilogram, so a changed mass shows at once.
    return record_->inertia * std::max(mass, 1e-4f);
}

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = live_body(*this, world_);
    return b ? gl(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::set_velocity(const Vec3& v) {
    // Without a live dynamic body the call is dropped, not remembered. A zero velocity does not
    // wake a sleeping body.
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        b->setLinearVelocity(bt(v));
        if (glm::dot(v, v) > 0) b->activate();
    }
}

Vec3 Rigidbody::angular_velocity() const {
    btRigidBody* b = live_body(*this, world_);
    return b ? gl(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        // The factor works per world axis, so a locked one stays still: (0.2, 3, 0) with factor
        // (1, 0, 1) becomes (0.2, 0, 0).
        b->setAngularVelocity(bt(w) * b->getAngularFactor());
        if (glm::dot(w, w) > 0) b->activate();
    }
}

Vec3 Rigidbody::point_velocity(const Vec3& world_point) const {
    btRigidBody* b = live_body(*this, world_);
    if (!b) return Vec3(0);
    // Bullet wants the offset from the centre of mass in world axes and returns v + w × r. Turning
    // at (0,2,0), a point at offset (1,0,0) adds (0,0,-2).
    return gl(b->getVelocityInLocalPoint(bt(world_point) - b->getWorldTransform().getOrigin()));
}

namespace {

// Force modes: continuous ones go into the step's accumulators, the others change the
// velocity now. Mass-free modes scale by the mass (or inertia) first.
void push_linear(btRigidBody& b, const btVector3& f, const btVector3* rel, ForceMode mode) {
    // Bullet gives immovable bodies an inverse mass of 0; mass 0 then makes the mass-free modes
    // push nothing.
    const float mass = b.getInvMass() > 0 ? 1.0f / b.getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force:
            rel ? b.applyForce(f, *rel) : b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again when it steps: 3 m/s² on 1200 kg goes in as 3600 N
            // and comes out as 3 m/s².
            rel ? b.applyForce(f * mass, *rel) : b.applyCentralForce(f * mass);
            break;
        case ForceMode::Impulse:
            rel ? b.applyImpulse(f, *rel) : b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rel ? b.applyImpulse(f * mass, *rel) : b.applyCentralImpulse(f * mass);
            break;
    }
    if (!f.fuzzyZero()) b.activate();
}

void push_angular(btRigidBody& b, const btVector3& t, ForceMode mode) {
    // Mass-free modes: `t` is the angular acceleration (or velocity change) wanted, so it goes
    // through the body's inertia first.
    btVector3 scaled = t;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& inv = b.getInvInertiaTensorWorld();
        // A zero determinant has no inverse; the identity then passes the vector on unscaled.
        const btMatrix3x3 inertia =
            inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
        scaled = inertia * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        b.applyTorque(scaled);
    } else {
        b.applyTorqueImpulse(scaled);
    }
    if (!t.fuzzyZero()) b.activate();
}

}  // namespace

void Rigidbody::add_force(const Vec3& force, ForceMode mode) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        push_linear(*b, bt(force), nullptr, mode);
    }
}

void Rigidbody::add_relative_force(const Vec3& local_force, ForceMode mode) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        // Only the body's rotation is applied, so the object's scale does not change the size of
        // the force.
        push_linear(*b, b->getWorldTransform().getBasis() * bt(local_force), nullptr, mode);
    }
}

void Rigidbody::add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        // The lever arm runs from the centre of mass, so a force whose line misses that centre
        // also turns the body.
        const btVector3 rel = bt(world_point) - b->getWorldTransform().getOrigin();
        push_linear(*b, bt(force), &rel, mode);
    }
}

void Rigidbody::add_torque(const Vec3& torque, ForceMode mode) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        push_angular(*b, bt(torque), mode);
    }
}

void Rigidbody::add_relative_torque(const Vec3& local_torque, ForceMode mode) {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        push_angular(*b, b->getWorldTransform().getBasis() * bt(local_torque), mode);
    }
}

Vec3 Rigidbody::position() const {
    // Taken from the body, because the transform may hold an interpolated pose while drawing.
    if (live_body(*this, world_)) return record_->object_position();
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (live_body(*this, world_)) return record_->object_rotation();
    return transform().rotation();
}

void Rigidbody::set_position(const Vec3& p) {
    // The transform goes first: push_body_pose is handed only the record, so the new pose must
    // already be in place.
    transform().set_position(p);
    if (live_body(*this, world_)) world_->impl().push_body_pose(*record_);
}

void Rigidbody::set_rotation(const Quat& q) {
    transform().set_rotation(q);
    if (live_body(*this, world_)) world_->impl().push_body_pose(*record_);
}

bool Rigidbody::is_sleeping() const {
    btRigidBody* b = live_body(*this, world_);
    return b && !record_->kinematic && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wake_up() {
    // The true forces activation, which Bullet otherwise skips for static and kinematic bodies.
    if (btRigidBody* b = live_body(*this, world_)) b->activate(true);
}

void Rigidbody::sleep() {
    if (btRigidBody* b = live_body(*this, world_); b && !record_->kinematic) {
        // Velocities are cleared so that the body does not resume its old motion when woken.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

// ---------------------------------------------------------------------------------------------
// WheelCollider: registration and read-outs (the simulation is in physics_wheel.cpp)

WheelCollider::~WheelCollider() {
    if (world_) world_->impl().remove_wheel(this);
}

void WheelCollider::on_enable() {
    world_ = &engine().physics();
    world_->impl().add_wheel(this);
}

void WheelCollider::on_disable() {
    if (world_) world_->impl().remove_wheel(this);
}

void WheelCollider::on_destroy() {}

bool WheelCollider::is_grounded() const {
    return record_ && record_->body && record_->grounded;
}

bool WheelCollider::get_ground_hit(WheelHit& hit) const {
    if (!is_grounded()) return false;
    hit = record_->hit;
    return true;
}

float WheelCollider::spin_velocity() const {
    return record_ ? record_->spin : 0.0f;
}

float WheelCollider::rpm() const {
    return spin_velocity() * 60.0f / 6.28318531f;
}

float WheelCollider::suspension_compression() const {
    // A negative center_distance means there is no measured value. With 0.3 m of travel, a
    // distance of 0.075 gives 0.75.
    if (!record_ || record_->center_distance < 0 || suspension_distance <= 0) return 0;
    return std::clamp(1.0f - record_->center_distance / suspension_distance, 0.0f, 1.0f);
}

Rigidbody* WheelCollider::attached_rigidbody() const {
    return record_ && record_->body ? record_->body->rb : nullptr;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    const physics_detail::WheelRecord* r = record_;
    Vec3 mount;
    Quat mount_rot;
    if (r && r->body && r->body->in_bullet) {
        // While the body is drawn between steps, its wheels go with the pose drawn.
        const bool drawn = r->body->showing;
        // Using the step pose here while the car is drawn between steps would make the wheels
        // shift against it.
        const Vec3 bp = drawn ? r->body->rb->transform().position() : r->body->object_position();
        const Quat bq = drawn ? r->body->rb->transform().rotation() : r->body->object_rotation();
        mount = bp + bq * r->mount_rel;
        mount_rot = bq * r->rot_rel;
    } else {
        mount_rot = transform().rotation();
        mount = transform().position() + mount_rot * (center * transform().lossy_scale());
    }
    const float travel = std::max(0.0f, suspension_distance);
    // Without a measured distance the wheel hangs at its spring's rest point: travel 0.3 and
    // target 0.5 give 0.15 m.
    const float hang =
        r && r->center_distance >= 0
            ? r->center_distance
            : travel * (1.0f - std::clamp(suspension_spring.target_position, 0.0f, 1.0f));
    position = mount - (mount_rot * vec_up) * hang;
    const Quat steer = glm::angleAxis(glm::radians(steer_angle), vec_up);
    const Quat spin = glm::angleAxis(r ? r->angle : 0.0f, vec_right);
    // Read right to left: spin about the axle, then steer, then the mount. Swapping the first two
    // would make the steering axis roll with the wheel.
    rotation = glm::normalize(mount_rot * steer * spin);
}

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    const float es = std::max(extremum_slip, 1e-4f);
    if (s <= es) {
        // Rises steeply from zero and flattens into the extremum.
        const float x = s / es;
        // The slope reaches zero at the extremum, so both parts join without a kink. With the
        // default curve, slip 0.2 gives x = 0.5 and 0.75.
        return extremum_value * x * (2.0f - x);
    }
    // Keeps the asymptote beyond the extremum, so the division below never has a zero divisor.
    const float as = std::max(asymptote_slip, es + 1e-4f);
    if (s >= as) return asymptote_value;
    const float x = (s - es) / (as - es);
    // Eases in and out, flat at both ends: with the defaults, slip 0.6 is halfway and gives 0.75.
    const float smooth = x * x * (3.0f - 2.0f * x);
    return extremum_value + (asymptote_value - extremum_value) * smooth;
}

}  // namespace pitlane
