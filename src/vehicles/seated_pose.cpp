/*
 * Each late frame reduces the animator's state to one factor from 0 to 1 and poses the figure from
 * it, starting from the local positions stored on the first frame. As no pose builds on the one
 * before, nothing accumulates, and a factor of 0 puts the parts back at rest.
 */
#include "vehicles/seated_pose.h"

#include <cmath>

#include "platform/engine/animation/animation.h"

namespace pitlane::vehicles {

void SeatedPose::on_first_frame() {
    animator_ = object().get<Animator>();
    if (SceneObject* l = legs.get()) legs_rest_ = l->transform().local_position();
    lifted_rest_.clear();
    // An empty reference still gets an entry, so that an index means the same part in both lists.
    for (const Ref<SceneObject>& p : lifted) {
        lifted_rest_.push_back(p.get() ? p->transform().local_position() : Vec3(0, 0, 0));
    }
}

float SeatedPose::seated() const {
    const Animator* a = animator_.get();
    if (!a) return 0;
    const AnimatorStateInfo s = a->get_current_state_info();
    if (s.is_name("Inside")) return 1;
    if (s.is_name("GetIn")) return clamp01(s.normalized_time);
    // Runs backwards: a quarter of the way through getting out gives 0.75.
    if (s.is_name("GetOut")) return 1 - clamp01(s.normalized_time);
    return 0;
}

void SeatedPose::on_late_frame() {
    const float k = seated();
    const float lift = k * (animator_.get() ? animator_->get_float("SeatHeight") : 0.0f);
    for (size_t i = 0; i < lifted.size() && i < lifted_rest_.size(); ++i) {
        if (SceneObject* p = lifted[i].get()) {
            p->transform().set_local_position(lifted_rest_[i] + Vec3(0, lift, 0));
        }
    }
    SceneObject* l = legs.get();
    if (!l) return;
    // The legs turn about the hips: their centre swings from below the hips to in front.
    const float angle = glm::radians(90.0f * k);
    const float half = hip_height - legs_rest_.y;
    const Vec3 hips{legs_rest_.x, hip_height + lift, legs_rest_.z};
    // With hips at 0.9 and legs resting at y 0.45, half is 0.45: k = 0 gives the rest position, k
    // = 1 puts the centre level with the hips and 0.45 in front.
    l->transform().set_local_position(hips +
                                      Vec3(0, -half * std::cos(angle), half * std::sin(angle)));
    l->transform().set_local_euler_angles({90.0f * k, 0, 0});
}

}  // namespace pitlane::vehicles
