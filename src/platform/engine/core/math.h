// Math types and the one conversion between Euler angles and rotations.
// Space is left-handed, y up, z forward, x right; metres and seconds. Euler angles are degrees
// applied z first, then x, then y (roll, pitch, yaw), and nothing else converts angles by hand.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pitlane {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

Color lerp(const Color& a, const Color& b, float t);

inline constexpr Vec3 vec_forward{0, 0, 1};
inline constexpr Vec3 vec_up{0, 1, 0};
inline constexpr Vec3 vec_right{1, 0, 0};

// Rotation from Euler degrees (x = pitch, y = yaw, z = roll), applied z, then x, then y.
Quat euler_to_quat(const Vec3& degrees);
// Inverse of euler_to_quat; each angle in [0, 360).
Vec3 quat_to_euler(const Quat& q);
// Rotation that turns +z towards `forward` with `up` kept as close to +y as it can.
Quat look_rotation(const Vec3& forward, const Vec3& up = vec_up);

float clamp01(float v);
float move_towards(float current, float target, float max_delta);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float delta_angle(float from_deg, float to_deg);

}  // namespace pitlane
