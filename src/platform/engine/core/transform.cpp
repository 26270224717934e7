/*
 * Keeps a tree of transforms in which only the local pose is stored, and works out world values by
 * recursing through the parents on each call. World setters convert into the parent's space and
 * end in the local setters, which normalize rotations and raise the version. Parent and child
 * links are plain pointers that do not own, so set_parent and the destructor must keep both sides
 * in step.
 */
#include "platform/engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/core/object.h"

namespace pitlane {

Transform::~Transform() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    // Children outlive this node as roots. Their local pose is not converted, so from here on it
    // is read as a world pose.
    for (Transform* c : children_) c->parent_ = nullptr;
}

Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    return parent_->transform_point(local_position_);
}

Quat Transform::rotation() const {
    if (!parent_) return local_rotation_;
    // Normalizing at each level keeps rounding errors from building up along a deep chain.
    return glm::normalize(parent_->rotation() * local_rotation_);
}

void Transform::set_position(const Vec3& p) {
    set_local_position(parent_ ? parent_->inverse_transform_point(p) : p);
}

void Transform::set_rotation(const Quat& q) {
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
    set_position(p);
    set_rotation(q);
}

Vec3 Transform::lossy_scale() const {
    if (!parent_) return local_scale_;
    // A per-axis product that ignores rotation, so it is only approximate when a rotated child
    // sits under an unevenly scaled parent.
    return parent_->lossy_scale() * local_scale_;
}

Mat4 Transform::local_matrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), local_position_);
    m *= glm::mat4_cast(local_rotation_);
    return glm::scale(m, local_scale_);
}

Mat4 Transform::world_matrix() const {
    if (!parent_) return local_matrix();
    return parent_->world_matrix() * local_matrix();
}

Vec3 Transform::transform_point(const Vec3& local) const {
    // Scale, then rotate, then offset, the same order as local_matrix. With scale 2, no rotation
    // and offset 5, a local x of 3 becomes 11.
    const Vec3 p = local_rotation_ * (local_scale_ * local) + local_position_;
    return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    // Undoes transform_point from the outside in: the parents first, then this node's offset,
    // rotation and scale.
    const Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    const Vec3 unrotated = glm::inverse(local_rotation_) * (p - local_position_);
    // An axis scaled to nearly zero cannot be inverted; dividing by 1 instead avoids infinities
    // and NaN.
    auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1.0f; };
    return unrotated / Vec3(safe(local_scale_.x), safe(local_scale_.y), safe(local_scale_.z));
}

void Transform::translate(const Vec3& delta, Space space) {
    set_position(position() + (space == Space::Self ? transform_direction(delta) : delta));
}

void Transform::rotate(const Vec3& euler_deg, Space space) {
    const Quat q = euler_to_quat(euler_deg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        set_local_rotation(local_rotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float angle_deg) {
    // The axis must not have zero length, since normalizing it would give NaN.
    const Quat q = glm::angleAxis(glm::radians(angle_deg), glm::normalize(axis));
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(look_rotation(dir, up));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->is_child_of(this)) return;  // would make a loop
    // World pose and active state are read before relinking, because afterwards they would be
    // computed through the new parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossy_scale();
    const bool was_active = owner_->active_in_hierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        const Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1);
        auto safe = [](float s) { return std::abs(s) > 1e-12f ? s : 1.0f; };
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        set_local_scale(ws / Vec3(safe(ps.x), safe(ps.y), safe(ps.z)));
    }
    // Without keep_world no local setter has run, yet the world pose may have changed, so the
    // version must rise here.
    touch();
    owner_->hierarchy_changed(was_active);
}

Transform* Transform::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->object().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name: if the rest of the path fails under one, the search goes on
        // to the next. "a/b" tries b under every child called a.
        if (Transform* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::is_child_of(const Transform* other) const {
    // Starts at this node, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other) return true;
    }
    return false;
}

}  // namespace pitlane
