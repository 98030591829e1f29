/*
 * Walks an object along an indexed list of points, one step a frame. The start picks the path, the
 * first point and its position as target; after that each frame either idles or checks the
 * distance to the target, handles an arrival by choosing the next index, moves, and sets the roll.
 * The current index, the previous index and the direction are shared by the frame code and the
 * public operations, and an index of -1 means that the walk is over. Speed is kept twice: the
 * configured value, and the value in use, which obstacle sensing recomputes from it.
 */
#include "trips/waypoint_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"

namespace lintas {

Waypoint* WaypointMover::point(int index) const {
    WaypointsHolder* path = waypointsHolder.get();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (!path || index < 0 || index >= static_cast<int>(path->waypoints.size())) return nullptr;
    return path->waypoints[static_cast<std::size_t>(index)].get();
}

int WaypointMover::lastIndex() const {
    WaypointsHolder* path = waypointsHolder.get();
    // An empty or absent path gives -1, so loops up to lastIndex() do not run.
    return path ? static_cast<int>(path->waypoints.size()) - 1 : -1;
}

void WaypointMover::onStarted() {
    // Any link missing in this chain, such as a seat outside 1 to 10, keeps the holder already set
    // on the component.
    if (penumpang)
        if (SceneObject* table = Engine::current().findWithTag("Waypoint"))
            if (auto* seats = table->getComponent<WaypointManager>())
                if (WaypointsHolder* seatPath = seats->seatPath(tempatDuduk)) waypointsHolder = seatPath;
    if (!waypointsHolder) {
        log::warning("No WaypointsHolder attached to " + name());
        return;
    }
    if (auto* body = object().getComponent<Rigidbody>()) body->setFreezeRotation(true);
    // Taken before the first frame, because senseObstacle() overwrites movementSpeed and needs the
    // full speed to scale from and return to.
    initialMovementSpeed = movementSpeed;

    currentWaypoint = 0;
    if (StartFromNearest) {
        Vec3 here = transform().position();
        float nearest = 0;
        for (int i = 0; i <= lastIndex(); ++i) {
            Waypoint* w = point(i);
            if (!w) continue;
            float d = glm::distance(here, w->transform().position());
            // The strict comparison keeps the lower index when two points are equally near.
            if (i == 0 || d < nearest) {
                nearest = d;
                currentWaypoint = i;
            }
        }
    }
    if (Waypoint* first = point(currentWaypoint)) {
        // The mover then stands on its own target, so with a positive waypointActivationDistance
        // its first unblocked frame counts as an arrival, with that point's delay and
        // callFunction.
        if (MoveOnWayImmediately) transform().setPosition(first->transform().position());
        targetPosition = first->transform().position();
    }
}

void WaypointMover::onFrame() {
    WaypointsHolder* path = waypointsHolder.get();
    if (!path || path->waypoints.empty() || currentWaypoint < 0) {
        inMove = false;
        return;
    }
    // Sensing comes before the wait checks, so movementSpeed is refreshed even while the mover is
    // held.
    if (preventCollisionDistance > 0 && senseObstacle()) {
        inMove = false;
        return;
    }
    // delayTillTime is an absolute engine time: a delay goes on running out while the mover is
    // suspended or blocked. These early returns leave onWaypoint as it was, so it stays true
    // through a delay.
    if (suspended || Time::time() < delayTillTime) {
        inMove = false;
        return;
    }
    inMove = true;

    if (dynamicWaypointsUpdate)
        if (Waypoint* w = point(currentWaypoint)) targetPosition = w->transform().position();

    Vec3 here = transform().position();
    if (glm::distance(here, targetPosition) >= waypointActivationDistance) {
        onWaypoint = false;
        // The leave operation waits until the new target is out of activation range while the
        // point left is still within it. With a range of 1, a mover 0.9 from the old point and 10
        // from the next sends it now. The flag is cleared first, so one arrival sends it at most
        // once.
        if (callExitFunction) {
            Waypoint* left = point(previousWaypoint);
            if (left && !left->callExitFunction.empty() &&
                glm::distance(here, left->transform().position()) < waypointActivationDistance) {
                callExitFunction = false;
                object().sendMessage(left->callExitFunction);
            }
        }
    } else if (!arrive()) {
        return;
    }
    // An arrival that goes on also moves in the same frame; a delay set by arrive() holds the
    // mover from the next frame.
    move(Time::delta());
    roll();
}

bool WaypointMover::arrive() {
    // Kept apart because the operation called below may change currentWaypoint. If
    // ReverseDirection runs in that call at point 3 going forwards, direction becomes -1 and the
    // next index is still worked out from 3, giving 2.
    int reached = currentWaypoint;
    if (Waypoint* w = point(reached)) {
        if (w->delay > 0) delayTillTime = Time::time() + w->delay;
        if (!w->callFunction.empty()) object().sendMessage(w->callFunction);
        if (w->newMoverSpeed > 0) initialMovementSpeed = w->newMoverSpeed;
    }
    onWaypoint = true;
    previousWaypoint = reached;
    currentWaypoint = reached + direction;

    int last = lastIndex();
    if (currentWaypoint > last || currentWaypoint < 0) {
        switch (loopingType) {
        // The -1 makes onFrame() idle from the next frame; previousWaypoint keeps the end point,
        // from which ReverseDirection() and ReturnToPreviousWaypoint() can resume.
        case LoopType::Once: currentWaypoint = -1; return false;
        case LoopType::Cycled: currentWaypoint = direction > 0 ? 0 : last; break;
        case LoopType::PingPong:
            direction = -direction;
            // Aims at the end point once more. With last = 4, the first arrival at 4 flips
            // direction to -1 and keeps 4; the next arrival there goes on to 3. The end's delay
            // and callFunction therefore apply on both arrivals.
            currentWaypoint = reached;
            break;
        }
    }
    if (Waypoint* next = point(currentWaypoint)) {
        targetPosition = next->transform().position();
    } else {
        // In mid-path this undoes the step: if 3 is gone after 2, the index returns to 2 and
        // targetPosition stays on that point.
        currentWaypoint -= direction;
        log::warning("Waypoint is missed in " + (waypointsHolder ? waypointsHolder->name() : std::string()));
    }
    callExitFunction = true;
    return true;
}

bool WaypointMover::senseObstacle() {
    QueryFilter filter;
    // Searches upwards too, so a mover below the body's object does not sense that body as an
    // obstacle.
    filter.ignoreBody = object().getComponentInParent<Rigidbody>();
    filter.hitTriggers = false;  // a stop's volume is no obstacle
    Vec3 here = transform().position();
    RaycastHit hit;
    if (!Physics::sphereCast(here, 0.5f, transform().forward(), hit, preventCollisionDistance, filter)) {
        // Reloading the configured speed ends an earlier slowdown and takes up a speed set by a
        // point or by ChangeWaypointMoverSpeed().
        movementSpeed = initialMovementSpeed;
        return false;
    }
    if (!smoothCollisionPreventing) return true;
    // Speed falls in proportion to the distance: 6 configured, a look-ahead of 4 and a hit 2 away
    // give 3. The test below then blocks under 6 / 4 = 1.5, which for any positive speed means a
    // hit closer than one unit. The caller's check for a positive look-ahead keeps the divisor
    // above zero.
    movementSpeed = initialMovementSpeed * glm::distance(here, hit.point) / preventCollisionDistance;
    return movementSpeed < initialMovementSpeed / preventCollisionDistance;
}

void WaypointMover::move(float dt) {
    Transform& t = transform();
    Vec3 toTarget = targetPosition - t.position();
    switch (followingType) {
    case FollowType::SmoothFacing:
        // A zero vector has no direction to face, so the rotation is kept. The clamp stops a long
        // frame from turning past the target: with damping 3, a dt of 0.02 turns by 0.06 of the
        // way and a dt of 0.5 by all of it.
        if (glm::length(toTarget) > 0)
            t.setRotation(glm::slerp(t.rotation(), math::lookRotation(toTarget), std::clamp(dt * damping, 0.0f, 1.0f)));
        t.setPosition(t.position() + t.forward() * (movementSpeed * dt));
        break;
    case FollowType::Facing:
        if (glm::length(toTarget) > 0) t.setRotation(math::lookRotation(toTarget));
        // A forward step can pass the point, unlike moveTowards below, so
        // waypointActivationDistance has to be wide enough for the step length to land inside it.
        t.setPosition(t.position() + t.forward() * (movementSpeed * dt));
        break;
    case FollowType::Simple:
        t.setPosition(math::moveTowards(t.position(), targetPosition, movementSpeed * dt));
        break;
    }
}

// Roll from the previous point's angle to the current one's as the distance closes; two points in
// one place take the current point's angle.
void WaypointMover::roll() {
    Waypoint* from = point(previousWaypoint);
    Waypoint* to = point(currentWaypoint);
    if (!from || !to) return;
    float span = glm::distance(from->transform().position(), to->transform().position());
    float angle = to->angle;
    // The span is zero when both indices name one point, as at the start or at a PingPong end; the
    // check avoids dividing by it.
    if (span > 0) {
        float left = glm::distance(transform().position(), targetPosition);
        // From angle 0 to 10 over a span of 20, with 5 left, the share is 0.75 and the roll 7.5.
        angle = from->angle + (to->angle - from->angle) * math::clamp01(1 - left / span);
    }
    Vec3 e = transform().localEulerAngles();
    // Pitch is reset to 0 after move() has already used it for this frame's step, so a sloping
    // path is still followed in the facing modes.
    transform().setLocalEulerAngles({0, e.y, angle});
}

void WaypointMover::ReverseDirection() {
    direction = -direction;
    // Walking from 2 to 3, this makes 3 the previous point and 2 the target. After a finished walk
    // it starts from the point last reached: ended at 4, it heads for 3. Stepping off either end
    // wraps round, whatever loopingType says.
    int from = currentWaypoint < 0 ? previousWaypoint : currentWaypoint;
    previousWaypoint = from;
    int last = lastIndex();
    currentWaypoint = from + direction;
    if (currentWaypoint < 0) currentWaypoint = last;
    else if (currentWaypoint > last) currentWaypoint = 0;
    if (Waypoint* w = point(currentWaypoint)) targetPosition = w->transform().position();
}

void WaypointMover::ReturnToPreviousWaypoint() {
    // The next unheld frame finds the mover on its target, so the point's arrival, with its delay
    // and callFunction, happens again.
    currentWaypoint = previousWaypoint;
    if (Waypoint* w = point(currentWaypoint)) {
        transform().setPosition(w->transform().position());
        targetPosition = w->transform().position();
    }
}

void WaypointMover::describe(Describe<WaypointMover>& d) {
    // onStarted() overwrites currentWaypoint and initialMovementSpeed once it has a path, so scene
    // values for them do not last; direction and suspended are kept as set.
    d.field("gameManager", &WaypointMover::gameManager)
        .field("waypointsHolder", &WaypointMover::waypointsHolder)
        .field("followingType", &WaypointMover::followingType)
        .field("loopingType", &WaypointMover::loopingType)
        .field("MoveOnWayImmediately", &WaypointMover::MoveOnWayImmediately)
        .field("StartFromNearest", &WaypointMover::StartFromNearest)
        .field("damping", &WaypointMover::damping)
        .field("movementSpeed", &WaypointMover::movementSpeed)
        .field("waypointActivationDistance", &WaypointMover::waypointActivationDistance)
        .field("preventCollisionDistance", &WaypointMover::preventCollisionDistance)
        .field("smoothCollisionPreventing", &WaypointMover::smoothCollisionPreventing)
        .field("dynamicWaypointsUpdate", &WaypointMover::dynamicWaypointsUpdate)
        .field("tempatDuduk", &WaypointMover::tempatDuduk)
        .field("currentWaypoint", &WaypointMover::currentWaypoint)
        .field("direction", &WaypointMover::direction)
        .field("velocity", &WaypointMover::velocity)
        .field("targetPosition", &WaypointMover::targetPosition)
        .field("delayTillTime", &WaypointMover::delayTillTime)
        .field("loopNumber", &WaypointMover::loopNumber)
        .field("inMove", &WaypointMover::inMove)
        .field("suspended", &WaypointMover::suspended)
        .field("previousWaypoint", &WaypointMover::previousWaypoint)
        .field("initialMovementSpeed", &WaypointMover::initialMovementSpeed)
        .field("callExitFunction", &WaypointMover::callExitFunction)
        .field("onWaypoint", &WaypointMover::onWaypoint)
        .field("penumpang", &WaypointMover::penumpang);
    d.op("Suspend", &WaypointMover::Suspend)
        .op("Pause", &WaypointMover::Pause)
        .op("Unpause", &WaypointMover::Unpause)
        .op("ChangeWaypointMoverSpeed", &WaypointMover::ChangeWaypointMoverSpeed)
        .op("ReverseDirection", &WaypointMover::ReverseDirection)
        .op("ReturnToPreviousWaypoint", &WaypointMover::ReturnToPreviousWaypoint);
}

}  // namespace lintas
