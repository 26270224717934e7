// Physics on Bullet: one world per scene with rigid bodies, box / sphere / capsule / mesh
// colliders, triggers, ray casts, line casts and box / sphere overlap tests with layer masks,
// raycast wheels and a capsule mover for walking figures. Depends on object.h and Bullet (the
// Bullet headers stay in the physics_*.cpp files).
//
// How the world follows the scene:
//   - A Rigidbody is built from the colliders on its object and on its children (down to the
//     next Rigidbody): one compound body. Colliders with no Rigidbody above them are static.
//   - Before each step, everything moved by code pushes its pose in: static colliders, triggers,
//     kinematic bodies, colliders whose parents moved, and dynamic bodies whose transform was
//     set since the last step (a teleport; their velocity is kept). After the step, dynamic
//     bodies write their pose back to their Transforms.
//   - Settings are public fields; the world reads them before every step (and before a query
//     or a velocity / force call on that body), so changing a field takes effect at once.
//   - A collider of a disabled component or an inactive or destroyed object is out of the
//     world. Queries see the poses of the last step plus anything built or changed since;
//     call sync_transforms() first when a query must see objects just moved by code.
//
// Triggers: a trigger collider reports every other collider that overlaps it, whatever moves
// either of them (bodies, code, parents). Each physics step, after the world stepped, every
// component on both objects (and on the object holding the Rigidbody a collider belongs to)
// gets on_trigger_enter once per entry, on_trigger_stay on every step while they overlap and
// on_trigger_exit once when they part. A collider leaving the world ends its overlaps with an
// exit: at the next step when it was disabled, at once when it is being destroyed. Colliders
// of the same Rigidbody or object do not trigger each other.
//
// Space is ours as it stands (left-handed, y up, z forward): Bullet does not care about
// handedness, so no numbers are converted. Units are metres, seconds, kilograms, newtons.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/core/layers.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/ray.h"

namespace pitlane {

class Engine;
class PhysicsWorld;
class Rigidbody;
class Collider;
class WheelCollider;
class CharacterMover;

namespace physics_detail {
struct WorldImpl;
struct ColliderRecord;
struct BodyRecord;
struct WheelRecord;
struct ShapeDesc;
}  // namespace physics_detail

// ---- layers -------------------------------------------------------------------------------
// A collider's layer is its object's layer (0..31); masks have bit 1 << layer set for every
// layer they take in.
// (LayerMask, kAllLayers, kIgnoreRaycastLayer and layer_bit live in layers.h.)
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- query results ------------------------------------------------------------------------
struct RaycastHit {
    Vec3 point{0, 0, 0};   // world space
    Vec3 normal{0, 1, 0};  // world space, facing the ray's origin
    float distance = 0;    // from the ray's origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// ---- colliders ----------------------------------------------------------------------------
class Collider : public Component {
  public:
    ~Collider() override;

    bool is_trigger = false;
    float friction = 0.6f;    // combined with the other side's as a geometric mean
    float bounciness = 0.0f;  // 0: no bounce, 1: keeps all of its speed; combined the same way

    // The Rigidbody this collider is part of (nearest one on its object or above), or null.
    Rigidbody* attached_rigidbody() const;
    // Casts a ray against this collider only (as it stands in the world).
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float max_distance = kInfinity) const;
    // World-space box around the collider as it stands in the world (empty when out of it).
    Bounds bounds() const;
    bool in_world() const;

    // What to build in the world; each collider type fills it from its settings.
    virtual void describe(physics_detail::ShapeDesc& out) const = 0;

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
  public:
    Vec3 center{0, 0, 0};  // local, scaled with the object
    Vec3 size{1, 1, 1};    // full edge lengths, local
    void describe(physics_detail::ShapeDesc& out) const override;
};

class SphereCollider : public Collider {
  public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;  // scaled by the largest axis of the object's scale
    void describe(physics_detail::ShapeDesc& out) const override;
};

class CapsuleCollider : public Collider {
  public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included (never less than 2 × radius)
    int direction = 1;    // axis of the capsule in local space: 0 x, 1 y, 2 z
    void describe(physics_detail::ShapeDesc& out) const override;
};

// Triangles for a MeshCollider: local-space vertices and three indices per triangle. Shared
// between colliders (a track's pieces, many copies of a prop).
struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

// A triangle mesh for static geometry (roads, terrain, scenery). On a Rigidbody, or with
// `convex` set, it becomes the convex hull of its vertices, since moving triangle soups do not
// collide reliably.
class MeshCollider : public Collider {
  public:
    std::shared_ptr<const CollisionMesh> mesh;
    bool convex = false;
    void set_mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    void describe(physics_detail::ShapeDesc& out) const override;
};

// ---- rigid bodies -------------------------------------------------------------------------
enum class ForceMode {
    Force,           // newtons, spread over the step (divided by mass)
    Acceleration,    // m/s², spread over the step, mass ignored
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, mass ignored
};

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    // Settings, read before every step.
    float mass = 1.0f;           // kg
    float drag = 0.0f;           // linear: each step v *= 1 / (1 + drag × dt)
    float angular_drag = 0.05f;  // the same for the angular velocity
    bool use_gravity = true;
    bool is_kinematic = false;       // moved by its transform only; pushes dynamic bodies
    bool freeze_rotation_x = false;  // world axes the body may not turn about
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;
    bool continuous = false;  // sweeps fast motion so that thin walls are not tunnelled
    // Drawn between its last two steps' poses, so that motion looks smooth at any frame rate
    // (the physics and everything the game reads stay on the step poses).
    bool interpolate = true;

    void set_is_kinematic(bool on) { is_kinematic = on; }
    void set_freeze_rotation(bool frozen) {
        freeze_rotation_x = freeze_rotation_y = freeze_rotation_z = frozen;
    }

    // Centre of mass in the object's local space. Until set, it is the volume-weighted centre
    // of the body's colliders.
    Vec3 center_of_mass() const;
    void set_center_of_mass(const Vec3& local);
    void reset_center_of_mass();
    Vec3 world_center_of_mass() const;
    // Principal moments of inertia about the centre of mass (object axes), kg·m².
    Vec3 inertia_tensor() const;

    // World-space velocities; angular in radians per second.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    // Velocity of the body's material at a world point.
    Vec3 point_velocity(const Vec3& world_point) const;

    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vec3& local_force, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const Vec3& force, const Vec3& world_point,
                               ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& local_torque, ForceMode mode = ForceMode::Force);

    // The object's pose as the body holds it. Setting it moves the body there at once (a
    // teleport: velocities are kept) together with the object's transform.
    Vec3 position() const;
    Quat rotation() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);

    bool is_sleeping() const;
    void wake_up();
    void sleep();

    bool in_world() const { return record_ != nullptr; }

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyRecord* record_ = nullptr;
    std::optional<Vec3> center_of_mass_;  // set explicitly; otherwise automatic
};

// ---- wheels -------------------------------------------------------------------------------
// Friction of a tyre as a function of slip: rises from 0 to the extremum, falls to the
// asymptote, then stays. The value is a friction coefficient: force = value × stiffness × load.
struct WheelFrictionCurve {
    float extremum_slip = 0.4f;
    float extremum_value = 1.0f;
    float asymptote_slip = 0.8f;
    float asymptote_value = 0.5f;
    float stiffness = 1.0f;  // scales the whole curve (0.5 halves the grip, as a handbrake does)
    float evaluate(float slip) const;  // |slip| in, coefficient out (stiffness not applied)
};

struct WheelSpring {
    float spring = 35000.0f;       // N/m
    float damper = 4500.0f;        // N·s/m
    float target_position = 0.5f;  // rest point along the travel: 0 fully extended, 1 compressed
};

struct WheelHit {
    Vec3 point{0, 0, 0};         // contact on the ground, world space
    Vec3 normal{0, 1, 0};        // ground normal
    Vec3 forward_dir{0, 0, 1};   // rolling direction along the ground
    Vec3 sideways_dir{1, 0, 0};  // to the wheel's right along the ground
    float force = 0;             // suspension force this step, newtons
    // (surface speed − ground speed) / the larger of the two (at least the reference speed):
    // 0 rolling, 1 locked or spinning freely; > 0 when driving
    float forward_slip = 0;
    // slip angle in radians (atan of sideways over forward speed); > 0 sliding to the right
    float sideways_slip = 0;
    Collider* collider = nullptr;  // what the wheel stands on
};

// Constants of the raycast wheel model, one set per world (PhysicsWorld::wheel_model()).
struct WheelModelDef {
    // Slips divide by at least this speed (m/s), so a standing wheel has a finite slip and
    // the curves stay smooth through zero speed.
    float reference_speed = 1.0f;
    // Below this contact speed (m/s) the tyre holds sideways like static friction, up to the
    // curve's peak, instead of following the slip curve (which gives next to nothing at a
    // slip of almost zero, so a parked car would creep down a slope).
    float static_speed = 0.5f;
    // Rolling resistance: a torque of coefficient × load × radius against the spin, which
    // also brings a coasting car to a full stop.
    float rolling_resistance = 0.015f;
    // When the suspension bottoms out, a stop this many times the spring takes over.
    float bump_stop_factor = 10.0f;
    // Largest spin of a wheel, rad/s (about 500 km/h on a 0.35 m wheel).
    float max_spin = 400.0f;
};

// A raycast wheel on a child object of a car's Rigidbody object. Its object's position (plus
// `center`) is the top of the suspension; the wheel hangs down the car's -up axis up to
// `suspension_distance` below it. Each step, after every component's on_physics_step, the
// world casts the wheel's ray, pushes the body up at the contact with the spring and damper,
// spins the wheel from motor torque / brake torque / ground, and applies the tyre forces
// (slip curves above, combined within the peak grip) to the body at the contact. Holding
// still (brake, or nearly stopped sideways) cancels what gravity would add, so a parked car
// does not creep. More torque than the tyre can pass on spins the wheel past its peak grip,
// down to the asymptote: drivers keep torque within the grip (traction control) to keep it.
class WheelCollider : public Component {
  public:
    ~WheelCollider() override;

    // Geometry and tuning.
    float radius = 0.5f;
    float suspension_distance = 0.3f;  // travel, metres
    WheelSpring suspension_spring;
    float mass = 20.0f;                  // spin inertia is ½ × mass × radius²
    Vec3 center{0, 0, 0};                // local offset of the suspension top
    float force_app_point_distance = 0;  // tyre forces act this far above the contact point
    WheelFrictionCurve forward_friction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sideways_friction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    LayerMask ground_layers = kDefaultRaycastLayers;

    // Inputs, read on every step.
    float motor_torque = 0;  // N·m, positive drives forward
    float brake_torque = 0;  // N·m, against the spin, never negative
    float steer_angle = 0;   // degrees about the wheel's up axis, positive to the right

    bool is_grounded() const;
    // False (and `hit` untouched) when the wheel is in the air.
    bool get_ground_hit(WheelHit& hit) const;
    // Pose for the visible wheel: suspension, steering and spin included.
    void get_world_pose(Vec3& position, Quat& rotation) const;
    float rpm() const;
    float spin_velocity() const;           // rad/s, positive rolling forward
    float suspension_compression() const;  // 0 fully extended .. 1 fully compressed
    Rigidbody* attached_rigidbody() const;
    bool in_world() const { return record_ != nullptr; }

  protected:
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::WheelRecord* record_ = nullptr;
};

// ---- character mover ----------------------------------------------------------------------
enum MoveFlags : uint8_t {
    kMoveNone = 0,
    kMoveSides = 1,  // touched something sideways
    kMoveAbove = 2,  // bumped its head
    kMoveBelow = 4,  // stands on something
};

// An upright capsule moved by code for walking figures: move() sweeps it through the world,
// sliding along what it hits (static colliders and bodies alike) and climbing steps up to
// `step_offset`. Other bodies collide with it as with a wall. Switched off (component
// disabled) it is out of the world and move() does nothing.
class CharacterMover : public Collider {
  public:
    float height = 2.0f;
    float radius = 0.5f;
    Vec3 center{0, 0, 0};       // local; the capsule stays upright whatever the rotation
    float step_offset = 0.3f;   // highest step it walks up, metres
    float slope_limit = 45.0f;  // steepest ground it stands on, degrees
    float skin_width = 0.02f;   // gap it keeps from what it touches
    LayerMask collide_layers = kAllLayers;

    // Moves by `displacement` (world space) as far as the world lets it; returns MoveFlags.
    uint8_t move(const Vec3& displacement);
    bool is_grounded() const { return grounded_; }
    uint8_t collision_flags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }  // of the last move, per second of game time

    void describe(physics_detail::ShapeDesc& out) const override;

  private:
    bool grounded_ = false;
    uint8_t flags_ = kMoveNone;
    Vec3 velocity_{0, 0, 0};
};

// ---- impacts -------------------------------------------------------------------------------
// A dynamic body struck something hard enough: the first step of a touch whose contact took
// at least `PhysicsWorld::impact_threshold_ms` of the body's speed. A touch that goes on
// (a car scraping along a wall) is one impact; the pair is heard again once it has been apart
// for `PhysicsWorld::impact_rearm_s`.
struct Impact {
    Ref<Rigidbody> body;        // the dynamic body that was struck
    Ref<Collider> other;        // what it struck
    Ref<Rigidbody> other_body;  // that collider's body; empty for a static one
    Vec3 point{0, 0, 0};        // world space, on the body
    Vec3 normal{0, 1, 0};       // world space, from the other side towards the body
    float speed_ms = 0;         // speed the contact took out of the body along the normal
    int64_t step = 0;           // the step it happened in
};

// ---- the world ----------------------------------------------------------------------------
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: push moved poses in, run the wheels, step the world, write bodies back,
    // deliver trigger contacts.
    void step(float dt);
    // The scene is going away: forget everything but what survives loads (objects kept across
    // loads stay in the world), and go back to the default gravity.
    void reset();

    void set_gravity(const Vec3& g);
    Vec3 gravity() const;
    WheelModelDef& wheel_model();
    int64_t step_count() const;

    // Pushes the poses of everything moved by code since the last step into the world now.
    void sync_transforms();

    // Drawing between steps: puts every interpolating dynamic body's transform at the pose
    // `alpha` (0..1) of the way from its last step but one to its last step, until
    // `restore_step_poses` puts the step poses back exactly, unseen by the physics. The engine
    // brackets the late-frame pass and the drawing with them.
    void show_interpolated_poses(float alpha);
    void restore_step_poses();

    // Impacts of the last step (empty until one happened); components read them in their
    // next on_physics_step, which runs before the next step clears them.
    const std::vector<Impact>& impacts() const;
    float impact_threshold_ms = 2.5f;  // softer touches are no impact
    float impact_rearm_s = 0.3f;       // apart this long before a pair is heard again

    // Builds a static collider or trigger that is not switched on yet (one on an object built
    // hidden) into the world now, switched off: switching it on later builds nothing. One that
    // is on, or on a body, is left alone.
    void prepare(Collider& collider);

    // Nearest hit along the ray (direction need not be normalised).
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float max_distance = kInfinity,
                                      LayerMask layer_mask = kDefaultRaycastLayers,
                                      bool include_triggers = false);
    std::optional<RaycastHit> raycast(const Ray& ray, float max_distance = kInfinity,
                                      LayerMask layer_mask = kDefaultRaycastLayers,
                                      bool include_triggers = false) {
        return raycast(ray.origin, ray.direction, max_distance, layer_mask, include_triggers);
    }
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction,
                                        float max_distance = kInfinity,
                                        LayerMask layer_mask = kDefaultRaycastLayers,
                                        bool include_triggers = false);
    // The same into `hits` (cleared first), whose memory is reused: for every-step callers.
    void raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                     std::vector<RaycastHit>& hits, LayerMask layer_mask = kDefaultRaycastLayers,
                     bool include_triggers = false);
    // Nearest hit on the segment from `from` to `to`.
    std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to,
                                       LayerMask layer_mask = kDefaultRaycastLayers,
                                       bool include_triggers = false);
    // Whether any collider overlaps the box / sphere; and which ones.
    bool check_box(const Vec3& center, const Vec3& half_extents,
                   const Quat& rotation = {1, 0, 0, 0}, LayerMask layer_mask = kAllLayers,
                   bool include_triggers = false);
    std::vector<Collider*> overlap_box(const Vec3& center, const Vec3& half_extents,
                                       const Quat& rotation = {1, 0, 0, 0},
                                       LayerMask layer_mask = kAllLayers,
                                       bool include_triggers = false);
    bool check_sphere(const Vec3& center, float radius, LayerMask layer_mask = kAllLayers,
                      bool include_triggers = false);
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius,
                                          LayerMask layer_mask = kAllLayers,
                                          bool include_triggers = false);

    Engine& engine() const { return engine_; }
    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    Engine& engine_;
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace pitlane
