#include "autopilot/route_follower.h"

#include <algorithm>
#include <cmath>

namespace lintas::autopilot {
namespace {

constexpr float kPi = 3.14159265f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

Vec3 unitFlat(Vec3 v) {
    Vec3 f = flat(v);
    float l = glm::length(f);
    return l > 1e-6f ? f / l : Vec3{0, 0, 1};
}

Vec3 rightOf(Vec3 unitForward) { return {unitForward.z, 0, -unitForward.x}; }

}  // namespace

float turnBetween(Vec3 a, Vec3 b) {
    float d = std::atan2(b.x, b.z) - std::atan2(a.x, a.z);
    while (d > kPi) d -= 2 * kPi;
    while (d < -kPi) d += 2 * kPi;
    return d;
}

void RouteFollower::setLine(std::vector<Vec3> points) {
    points_.clear();
    for (const Vec3& p : points)  // repeated points make no direction
        if (points_.empty() || glm::length(flat(p - points_.back())) > 0.05f) points_.push_back(p);
    lengths_.assign(points_.size(), 0);
    for (std::size_t i = 1; i < points_.size(); ++i)
        lengths_[i] = lengths_[i - 1] + glm::length(flat(points_[i] - points_[i - 1]));
    segment_ = 0;
    located_ = false;
}

float RouteFollower::distanceLeft() const { return hasLine() ? std::max(0.0f, lengths_.back() - along_) : 0; }

Vec3 RouteFollower::directionAt(float along) const {
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), along);
    std::size_t i = it == lengths_.begin() ? 0 : static_cast<std::size_t>(it - lengths_.begin()) - 1;
    i = std::min(i, points_.size() - 2);
    return unitFlat(points_[i + 1] - points_[i]);
}

// The lane's side at a point of the line: at a corner it points along the bisector, lengthened so
// that the lane keeps its distance from both legs (a mitre, at most twice), so the lane turns at
// its own corner instead of running on to the middle line's and jumping across.
Vec3 RouteFollower::sideAt(std::size_t i) const {
    Vec3 out = rightOf(unitFlat(points_[std::min(i + 1, points_.size() - 1)] - points_[i == points_.size() - 1 ? i - 1 : i]));
    if (i == 0 || i == points_.size() - 1) return out;
    Vec3 in = rightOf(unitFlat(points_[i] - points_[i - 1]));
    Vec3 bisector = unitFlat(in + out);
    float cosHalf = std::max(glm::dot(bisector, out), 0.5f);
    return bisector / cosHalf;
}

Vec3 RouteFollower::pointAt(float along) const {
    along = std::clamp(along, 0.0f, lengths_.back());
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), along);
    std::size_t i = it == lengths_.begin() ? 0 : static_cast<std::size_t>(it - lengths_.begin()) - 1;
    i = std::min(i, points_.size() - 2);
    float span = lengths_[i + 1] - lengths_[i];
    float t = span > 0 ? (along - lengths_[i]) / span : 0;
    Vec3 p = points_[i] + (points_[i + 1] - points_[i]) * t;
    Vec3 side = sideAt(i) * (1 - t) + sideAt(i + 1) * t;
    return p - side * laneOffset;
}

// The nearest point of the line, searched near the last one so that a route passing close to
// itself (a loop, a U-turn) keeps its place; the whole line when nothing is known yet.
void RouteFollower::locate(Vec3 position) {
    std::size_t from = 0, to = points_.size() - 1;
    if (located_) {
        from = segment_ > 3 ? segment_ - 3 : 0;
        to = std::min(points_.size() - 1, segment_ + 12);
    }
    float best = 1e30f;
    for (std::size_t i = from; i < to; ++i) {
        Vec3 a = flat(points_[i]), b = flat(points_[i + 1]), p = flat(position);
        Vec3 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
        float d = glm::length(p - (a + ab * t));
        if (d < best) {
            best = d;
            segment_ = i;
            along_ = lengths_[i] + std::sqrt(len2) * t;
        }
    }
    // Far from where it was (a teleport, a hand-over): look along the whole line again.
    if (located_ && best > 30) {
        located_ = false;
        locate(position);
        return;
    }
    located_ = true;
    Vec3 dir = directionAt(along_);
    side_ = glm::dot(flat(position - pointAt(along_)), rightOf(dir));
}

float RouteFollower::aheadOnLane(Vec3 point, float maxAhead, float maxSide) const {
    if (!hasLine()) return -1;
    float best = maxSide, found = -1;
    for (float a = 0; a <= maxAhead && along_ + a <= lengths_.back(); a += 1) {
        float d = glm::length(flat(pointAt(along_ + a) - point));
        if (d <= best) {
            best = d;
            found = a;
        }
    }
    return found;
}

Steering RouteFollower::follow(const Pose& pose) {
    Steering s;
    if (!hasLine()) return s;
    locate(pose.position);
    Vec3 heading = unitFlat(pose.forward);
    headingError_ = turnBetween(heading, directionAt(along_));

    float speed = std::abs(pose.speed);
    float lookAhead = std::clamp(4 + 0.9f * speed, 7.0f, 24.0f);
    s.aim = pointAt(along_ + lookAhead);
    Vec3 toAim = flat(s.aim - pose.position);
    float x = glm::dot(toAim, rightOf(heading)), z = glm::dot(toAim, heading);
    float d2 = std::max(x * x + z * z, 1.0f);
    // Pure pursuit: the arc through the aim point, as a wheel angle.
    float curvature = 2 * x / d2;
    if (z < 0) curvature = x >= 0 ? 2 / std::sqrt(d2) : -2 / std::sqrt(d2);  // behind: full turn its way
    float wheel = std::atan(curvature * wheelbase);
    s.steer = std::clamp(wheel / maxWheelAngle, -1.0f, 1.0f);
    if (pose.speed < 0) s.steer = -s.steer;

    // The tightest bend over the distance it takes to slow down, as a safe speed.
    float reach = std::max(40.0f, speed * 4);
    s.bendSpeed = topSpeed;
    const float step = 5;
    for (float a = 0; a < reach && along_ + a + step <= lengths_.back(); a += step) {
        float turn = std::abs(turnBetween(directionAt(along_ + a), directionAt(along_ + a + 2 * step)));
        if (turn < 0.02f) continue;
        float radius = 2 * step / turn;
        float v = std::sqrt(sideGrip * radius);
        // It may still be braked from here to there at about 2 m/s².
        v = std::sqrt(v * v + 2 * 2.0f * a);
        s.bendSpeed = std::min(s.bendSpeed, std::max(v, 3.0f));
    }
    float ahead = std::min(30.0f, lengths_.back() - along_);
    s.turnAhead = ahead > 1 ? turnBetween(directionAt(along_), directionAt(along_ + ahead)) : 0;
    return s;
}

}  // namespace lintas::autopilot
