#include "platform/engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace pitlane {

Color lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Quat euler_to_quat(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, vec_right);
    const Quat qy = glm::angleAxis(r.y, vec_up);
    const Quat qz = glm::angleAxis(r.z, vec_forward);
    // Applied z first, then x, then y: the rightmost factor acts first.
    return qy * qx * qz;
}

static float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 quat_to_euler(const Quat& q_in) {
    const Quat q = glm::normalize(q_in);
    // Rotation matrix of R = Ry * Rx * Rz; solve for the three angles.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the yaw/roll freedom into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(vec_forward, f);
    if (glm::length(r) < 1e-6f) r = vec_right;
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local x, y, z in world space
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float move_towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

float delta_angle(float from_deg, float to_deg) {
    float d = std::fmod(to_deg - from_deg, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace pitlane
