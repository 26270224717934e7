// Transform: where an object is, relative to its parent. Local pose is the stored truth; world
// pose is computed from the parent chain on demand, so moving a parent moves its children.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/ref.h"

namespace pitlane {

class SceneObject;

enum class Space { Self, World };

class Transform : public Referable {
  public:
    Transform(SceneObject* owner, HandleTable& table) : Referable(table), owner_(owner) {}
    ~Transform() override;

    SceneObject& object() const { return *owner_; }

    // Local pose, relative to the parent (or the world when there is none).
    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        touch();
    }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = glm::normalize(q);
        touch();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        touch();
    }
    Vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
    void set_local_euler_angles(const Vec3& deg) { set_local_rotation(euler_to_quat(deg)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    void set_position_and_rotation(const Vec3& p, const Quat& q);
    Vec3 euler_angles() const { return quat_to_euler(rotation()); }
    void set_euler_angles(const Vec3& deg) { set_rotation(euler_to_quat(deg)); }
    Vec3 lossy_scale() const;
    Mat4 local_matrix() const;
    Mat4 world_matrix() const;

    Vec3 forward() const { return rotation() * vec_forward; }
    Vec3 right() const { return rotation() * vec_right; }
    Vec3 up() const { return rotation() * vec_up; }

    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;
    Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void translate(const Vec3& delta, Space space = Space::Self);
    void rotate(const Vec3& euler_deg, Space space = Space::Self);
    void rotate_around(const Vec3& point, const Vec3& axis, float angle_deg);
    void look_at(const Vec3& target, const Vec3& up = vec_up);

    // Hierarchy. With keep_world the object stays where it is in the world.
    Transform* parent() const { return parent_; }
    void set_parent(Transform* parent, bool keep_world = true);
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for n children, so that objects taken from a pool and hung here later do not
    // allocate.
    void reserve_children(int n) { children_.reserve(static_cast<size_t>(std::max(n, 0))); }
    // A child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool is_child_of(const Transform* other) const;

    // Rises on every change of this transform's local pose; lets caches notice a move.
    uint64_t version() const { return version_; }

  private:
    void touch() { ++version_; }
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    uint64_t version_ = 0;
};

}  // namespace pitlane
