// Interim definitions so that the tree links while the Bullet-backed world is written.
#include "physics.h"

namespace pitlane {
namespace physics_detail {
// The state behind PhysicsWorld's impl_. The starting gravity is the same value that reset()
// restores, so change both together.
struct WorldImpl {
    WheelModelDef wheel_model;
    Vec3 gravity{0, -9.81f, 0};
    int64_t steps = 0;
};
struct ShapeDesc {};
}  // namespace physics_detail

Collider::~Collider() = default;
Rigidbody* Collider::attached_rigidbody() const { return nullptr; }
std::optional<RaycastHit> Collider::raycast(const Vec3&, const Vec3&, float) const { return {}; }
Bounds Collider::bounds() const { return {}; }
void Collider::on_enable() {}
void Collider::on_disable() {}
void Collider::on_destroy() {}
void BoxCollider::describe(physics_detail::ShapeDesc&) const {}
void SphereCollider::describe(physics_detail::ShapeDesc&) const {}
void CapsuleCollider::describe(physics_detail::ShapeDesc&) const {}
void MeshCollider::describe(physics_detail::ShapeDesc&) const {}
// Builds a new CollisionMesh and then swaps the pointer, instead of editing the present one:
// another holder of the earlier mesh keeps its data unchanged. The lists come by value, so a
// caller can move them in without a copy.
void MeshCollider::set_mesh(std::vector<Vec3> v, std::vector<uint32_t> i) {
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = std::move(v);
    m->indices = std::move(i);
    mesh = std::move(m);
}
Rigidbody::~Rigidbody() = default;
// An unset centre reads as zero, the same as one set to zero; only the optional itself tells the
// two apart.
Vec3 Rigidbody::center_of_mass() const { return center_of_mass_.value_or(Vec3(0)); }
void Rigidbody::set_center_of_mass(const Vec3& c) { center_of_mass_ = c; }
void Rigidbody::reset_center_of_mass() { center_of_mass_.reset(); }
Vec3 Rigidbody::world_center_of_mass() const { return transform().position(); }
Vec3 Rigidbody::inertia_tensor() const { return Vec3(1); }
Vec3 Rigidbody::velocity() const { return Vec3(0); }
void Rigidbody::set_velocity(const Vec3&) {}
Vec3 Rigidbody::angular_velocity() const { return Vec3(0); }
void Rigidbody::set_angular_velocity(const Vec3&) {}
Vec3 Rigidbody::point_velocity(const Vec3&) const { return Vec3(0); }
void Rigidbody::add_force(const Vec3&, ForceMode) {}
void Rigidbody::add_relative_force(const Vec3&, ForceMode) {}
void Rigidbody::add_force_at_position(const Vec3&, const Vec3&, ForceMode) {}
void Rigidbody::add_torque(const Vec3&, ForceMode) {}
void Rigidbody::add_relative_torque(const Vec3&, ForceMode) {}
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
// The pose is kept in the transform alone. position() and rotation() therefore read back whatever
// last moved the object, be it this call or a direct change to the transform.
void Rigidbody::set_position(const Vec3& p) { transform().set_position(p); }
void Rigidbody::set_rotation(const Quat& q) { transform().set_rotation(q); }
bool Rigidbody::is_sleeping() const { return false; }
void Rigidbody::wake_up() {}
void Rigidbody::sleep() {}
void Rigidbody::on_enable() {}
void Rigidbody::on_disable() {}
void Rigidbody::on_destroy() {}
float WheelFrictionCurve::evaluate(float) const { return 0; }
WheelCollider::~WheelCollider() = default;
bool WheelCollider::is_grounded() const { return false; }
// The hit is left untouched, so a caller may read it only after a true result.
bool WheelCollider::get_ground_hit(WheelHit&) const { return false; }
// Both outputs are written on every call, in world space.
void WheelCollider::get_world_pose(Vec3& p, Quat& r) const {
    p = transform().position();
    r = transform().rotation();
}
float WheelCollider::rpm() const { return 0; }
float WheelCollider::spin_velocity() const { return 0; }
float WheelCollider::suspension_compression() const { return 0; }
Rigidbody* WheelCollider::attached_rigidbody() const { return nullptr; }
void WheelCollider::on_enable() {}
void WheelCollider::on_disable() {}
void WheelCollider::on_destroy() {}
// d is a displacement along the world axes, not a velocity: the caller has already multiplied by
// the time step, and the object's own rotation does not turn it. A disabled or inactive mover
// stays where it is, and the result is kMoveNone in both cases.
uint8_t CharacterMover::move(const Vec3& d) {
    if (is_active_and_enabled()) transform().translate(d, Space::World);
    return kMoveNone;
}
void CharacterMover::describe(physics_detail::ShapeDesc&) const {}

// impl_ is made here and kept for the world's whole life, which is why the methods below use it
// without a null check.
PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<physics_detail::WorldImpl>()) {}
// Defaulted here because unique_ptr needs the complete WorldImpl to delete it, and the type is
// defined only in this source file.
PhysicsWorld::~PhysicsWorld() = default;
// Counts calls, not time: a long step and a short one both add one.
void PhysicsWorld::step(float) { ++impl_->steps; }
// Puts back gravity only; the step count and the wheel model keep their values.
void PhysicsWorld::reset() { impl_->gravity = {0, -9.81f, 0}; }
void PhysicsWorld::set_gravity(const Vec3& g) { impl_->gravity = g; }
Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
// Hands out the stored model itself, so edits through the reference last, and the reference must
// not outlive the world.
WheelModelDef& PhysicsWorld::wheel_model() { return impl_->wheel_model; }
int64_t PhysicsWorld::step_count() const { return impl_->steps; }
void PhysicsWorld::sync_transforms() {}
std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3&, const Vec3&, float, LayerMask, bool) {
    return {};
}
std::vector<RaycastHit> PhysicsWorld::raycast_all(const Vec3&, const Vec3&, float, LayerMask,
                                                  bool) {
    return {};
}
std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3&, const Vec3&, LayerMask, bool) {
    return {};
}
bool PhysicsWorld::check_box(const Vec3&, const Vec3&, const Quat&, LayerMask, bool) {
    return false;
}
std::vector<Collider*> PhysicsWorld::overlap_box(const Vec3&, const Vec3&, const Quat&, LayerMask,
                                                 bool) {
    return {};
}
bool PhysicsWorld::check_sphere(const Vec3&, float, LayerMask, bool) { return false; }
std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3&, float, LayerMask, bool) {
    return {};
}

}  // namespace pitlane
