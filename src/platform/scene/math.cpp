/*
 * Converts between Euler degrees and quaternions, builds facing rotations, and measures, wraps and
 * steps angles and values. Angles go in and come out in degrees, with radians used only inside.
 * The functions share no state, and the angle helpers build on repeat, which deltaAngle and
 * lerpAngle rely on for the short way round.
 */
#include "platform/scene/math.h"

#include <algorithm>
#include <cmath>

namespace lintas::math {

Quat fromEuler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDegToRad, kRight);
    Quat qy = glm::angleAxis(d.y * kDegToRad, kUp);
    Quat qz = glm::angleAxis(d.z * kDegToRad, kForward);
    return qy * qx * qz;
}

Vec3 toEuler(const Quat& q) {
    // Inverse of qy * qx * qz: the rotated frame's axes give pitch, yaw and roll.
    Mat4 m = glm::mat4_cast(q);
    float sx = -m[2][1];  // -(R * z).y
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
    // told apart, so the whole turn is given to yaw and roll is 0.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added, and
        // this brings it back to 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x * kRadToDeg), wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis)); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);  // up along forward
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float signedAngle(Vec3 a, Vec3 b, Vec3 n) {
    return std::atan2(glm::dot(n, glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg;
}

float angle(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRadToDeg;
}

// floor makes negative values wrap upwards: -30 with length 360 gives -30 + 360 = 330. The clamp
// catches rounding just outside the range.
float repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float deltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which wraps to 20; from 10 to 350 it is 340, which
    // becomes -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-12f) return target;
    return current + d / len * maxDelta;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

}  // namespace lintas::math
