#pragma once
// Following a route line on the ground: where along it the vehicle is, the point it steers at, the
// steering that reaches it and the speed the bends ahead allow. Geometry only, no scene.

#include <vector>

#include "platform/scene/math.h"

namespace lintas::autopilot {

struct Pose {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};  // the vehicle's heading, any length
    float speed = 0;        // m/s along the heading, negative backwards
};

struct Steering {
    float steer = 0;       // -1 full left .. 1 full right
    float bendSpeed = 0;   // m/s the bends ahead allow
    float turnAhead = 0;   // radians the route turns over the next stretch, positive to the right
    Vec3 aim{0, 0, 0};     // the point steered at
};

class RouteFollower {
public:
    // Vehicle geometry the steering assumes.
    float wheelbase = 5.5f;      // m
    float maxWheelAngle = 0.6f;  // radians at full lock
    float sideGrip = 1.6f;       // m/s² of sideways acceleration taken in bends
    float topSpeed = 16;         // m/s on a straight road
    float laneOffset = 0;        // m to the left of the line (negative: to the right)

    // A new line; the place along it is found again from the vehicle on the next follow().
    void setLine(std::vector<Vec3> points);
    bool hasLine() const { return points_.size() >= 2; }
    const std::vector<Vec3>& line() const { return points_; }

    Steering follow(const Pose& pose);

    // How far ahead along the lane a point lies that stands within `maxSide` m of it, searched up
    // to `maxAhead` m on; negative when the lane does not pass it.
    float aheadOnLane(Vec3 point, float maxAhead, float maxSide) const;

    float distanceAlong() const { return along_; }           // m from the line's start
    float distanceLeft() const;                               // m to its end
    float sideError() const { return side_; }                 // m the vehicle is right of its lane
    float headingError() const { return headingError_; }     // radians, the line's heading minus the vehicle's

private:
    Vec3 pointAt(float along) const;      // on the lane, `along` m from the start
    Vec3 sideAt(std::size_t point) const;  // to the right of the line at a point, one lane offset long
    Vec3 directionAt(float along) const;  // of the line there, flat and unit
    void locate(Vec3 position);

    std::vector<Vec3> points_;
    std::vector<float> lengths_;  // cumulative, lengths_[0] = 0
    std::size_t segment_ = 0;
    float along_ = 0, side_ = 0, headingError_ = 0;
    bool located_ = false;
};

// Signed angle in radians from a to b around the up axis, positive turning right; both flat.
float turnBetween(Vec3 a, Vec3 b);

}  // namespace lintas::autopilot
