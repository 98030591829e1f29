#pragma once
// The engine's vector types and the angle conventions every game component relies on:
// x east (right), y up, z north (forward); Euler degrees applied about z, then x, then y;
// positive yaw turns clockwise seen from above.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lintas {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat fromEuler(Vec3 degrees);               // rotate about z, then x, then y
Vec3 toEuler(const Quat& q);                // degrees, each in [0, 360)
Quat angleAxis(float degrees, Vec3 axis);
Quat lookRotation(Vec3 forward, Vec3 up = kUp);  // identity for a zero forward
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);  // degrees, atan2(n·(a×b), a·b)
float angle(Vec3 from, Vec3 to);            // unsigned, degrees
float deltaAngle(float current, float target);  // shortest signed difference, degrees
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float lerpAngle(float a, float b, float t);
float repeat(float t, float length);        // t wrapped into [0, length)
float clamp01(float v);
float inverseLerp(float a, float b, float v);

}  // namespace math
}  // namespace lintas
