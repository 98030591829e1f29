/*
 * Runs one pooled traffic car from its spawn until it is recycled, with the work split between two
 * callbacks that share state. onFrame casts the probe, which leaves its findings in tempStop,
 * aheadGap_ and aheadSpeed_, and then checks whether the car has strayed or stood too long.
 * onPhysicsStep chooses full or carried movement, advances the lane target, turns tempStop into a
 * gradually changing curMoveSpeed, and passes steering and that limit either to the wheels and
 * body or to far_. Both rely on the references gathered in onCreated and onStarted.
 */
#include "traffic/car_ai_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"
#include "shared/driving_scene.h"
#include "traffic/move_path.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_manager.h"

namespace lintas {

namespace {

constexpr float kProbeLength = 15;
constexpr float kCloseVehicle = 5;      // a vehicle nearer than this always stops the car
constexpr float kFarFromPlayer = 450;
constexpr float kTurnedAwayAngle = 60;
constexpr float kTurnedAwayLimit = 10;  // seconds
constexpr float kStandingSpeed = 1;
constexpr float kStandingLimit = 5;     // seconds
constexpr float kOverturnedLimit = 1;   // seconds
constexpr int kWheelsOnGround = 3;
constexpr float kMaxSteer = 20;         // degrees
constexpr float kSharpTurnNear = 10;    // within this of the target the next turn is looked at
constexpr float kSharpTurnSpeed = 0.6f; // share of the start speed after a sharp turn

// The share is clamped to 0..1, so a long time step lands on b and never overshoots it.
float lerp(float a, float b, float t) { return a + (b - a) * math::clamp01(t); }

float horizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

bool isVehicle(std::string_view tag) { return tag == "Player" || tag == "Trailer" || tag == "Car"; }

}  // namespace

void CarAIController::describe(Describe<CarAIController>& d) {
    d.field("rigbody", &CarAIController::rigbody)
        .field("bc", &CarAIController::bc)
        .field("movePath", &CarAIController::movePath)
        .field("carMove", &CarAIController::carMove)
        .field("player", &CarAIController::player)
        .field("fwdVector", &CarAIController::fwdVector)
        .field("LRVector", &CarAIController::LRVector)
        .field("moveSpeed", &CarAIController::moveSpeed)
        .field("startSpeed", &CarAIController::startSpeed)
        .field("curMoveSpeed", &CarAIController::curMoveSpeed)
        .field("maxAngleToMoveBreak", &CarAIController::maxAngleToMoveBreak)
        .field("walkPointThreshold", &CarAIController::walkPointThreshold)
        .field("angleBetweenPoint", &CarAIController::angleBetweenPoint)
        .field("moveBrake", &CarAIController::moveBrake)
        .field("tempStop", &CarAIController::tempStop)
        .field("waktu", &CarAIController::waktu)
        .field("waktuStop", &CarAIController::waktuStop)
        .field("upTurnTimer", &CarAIController::upTurnTimer);
}

void CarAIController::onCreated() {
    rigbody = object().getComponent<Rigidbody>();
    movePath = object().getComponent<MovePath>();
    carMove = object().getComponent<CarController>();
    wheelSet_ = object().getComponentInChildren<WheelSet>(true);
    horn_ = object().getComponentInChildren<hornSensor>(true);
    // Where it was spawned spreads the carried cars' looks over the frames, the same in every run.
    Vec3 at = transform().position();
    // The cast goes through a signed type because the sum can be negative; the lowest bit is then
    // still 0 or 1. At x + z = -3.5 the floor is -4 and the turn is 0.
    probeTurn_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(at.x + at.z)) & 1);
}

void CarAIController::onStarted() {
    player = findPlayer();
    if (SceneObject* driver = player.get()) playerBody_ = driver->getComponent<Rigidbody>();
    // Sharp-turn slowing is worked out from this copy, so a target speed set after the start does
    // not change what the car slows to.
    startSpeed = moveSpeed;
    bc = object().getComponent<BoxCollider>();
}

float CarAIController::speed() const {
    Rigidbody* body = rigbody.get();
    return body ? body->speed() : 0.0f;
}

// The counter passed in rises only if the pool recognises the car, but Recycle is called either
// way. Callers must stop working on the car afterwards, which is why they return at once.
void CarAIController::recycle(int& reason) {
    SceneObject* car = &object();
    if (Nalmo::ObjectPoolingExtentions::IsOnPool(car)) ++reason;
    Nalmo::ObjectPoolingExtentions::Recycle(car);
}

// Beyond 5 the comparison of speeds decides: at 12 away, own speed 8 against 6 stops the car,
// while 6 against 8 or equal speeds let it go. Keeping the old request at exactly 5 avoids a
// change of mind on the boundary.
bool CarAIController::stopFor(std::string_view tag, float distance, float ownSpeed, float otherSpeed, bool stopped) {
    if (isVehicle(tag)) {
        if (distance < kCloseVehicle) return true;
        if (distance > kCloseVehicle) return ownSpeed > otherSpeed;
        return stopped;
    }
    return tag == "LampuMerah";
}

void CarAIController::Probe(Vec3 p) {
    const Transform& t = transform();
    Vec3 heading = t.forward(), right = t.right();
    QueryFilter filter(Layers::kDefaultRaycastLayers, rigbody.get());
    RaycastHit hit;
    const Vec3 origins[] = {p, p - right, p + right};
    // Cleared before the cast, so a miss or a hit on something other than a vehicle leaves no gap
    // for FarDrive::step to react to. aheadSpeed_ may stay old, since it counts only when the gap
    // is small.
    aheadGap_ = 1e9f;
    if (Physics::raycastFirst(origins, heading, hit, kProbeLength, filter) < 0) {
        tempStop = false;
        return;
    }
    const std::string& tag = hit.tag();
    // Measured from p even for a side ray, so its sideways offset of 1 counts too: a hit 4.95
    // ahead on a side ray is about 5.05 away and falls under the speed comparison.
    float distance = glm::distance(p, hit.point), other = hit.rigidbody ? hit.rigidbody->speed() : 0.0f;
    if (isVehicle(tag)) {
        aheadGap_ = distance;
        aheadSpeed_ = other;
    }
    tempStop = stopFor(tag, distance, speed(), other, tempStop);
    // Only a car not already held enters ForRed, so repeated probes of the same signal count as
    // one stop.
    if (tempStop && tag == "LampuMerah" && held_ == Held::No) held_ = Held::ForRed;
}

// On frames where a carried car skips its probe, tempStop and the gap keep their last values, and
// the checks below work from those.
void CarAIController::onFrame() {
    Transform& t = transform();
    Vec3 position = t.position(), heading = t.forward();
    float length = 0;
    // Half the scaled box length puts the probe point at the nose, taking the box as centred on
    // the car's origin: a size of 4 at scale 1 gives 2 ahead. Without a box the length stays 0 and
    // the rays start above the origin.
    if (BoxCollider* box = bc.get()) length = box->size.z * box->transform().lossyScale().z;
    Vec3 p{position.x + heading.x * length / 2, position.y + 1, position.z + heading.z * length / 2};
    fwdVector = LRVector = p;
    // Far away a look every other frame still sees a car ahead within a metre of where it is.
    if (!far_.active() || (Time::frameCount() + probeTurn_) % 2 == 0) Probe(p);

    float now = speed();
    // A car released before it came to rest goes back to No without being counted. Otherwise
    // falling below speed 1 counts the stop, and moving at 1 or more with the request gone counts
    // the departure, so each departure follows a counted stop.
    if (held_ == Held::ForRed && !tempStop) held_ = Held::No;
    if (held_ == Held::ForRed && now < kStandingSpeed) {
        held_ = Held::AtRed;
        ++TrafficCensus::counts.stoppedAtRed;
    } else if (held_ == Held::AtRed && !tempStop && now >= kStandingSpeed) {
        held_ = Held::No;
        ++TrafficCensus::counts.movedOnAtGreen;
    }

    // A carried car gets its push inside FarDrive::step instead, so the controller is fed only in
    // full simulation.
    if (CarController* car = carMove.get(); car && !far_.active()) car->Move(curMoveSpeed, 0, 0, 0);

    if (SceneObject* driver = player.get(); driver && glm::distance(position, driver->transform().position()) > kFarFromPlayer) {
        recycle(TrafficCensus::counts.recycledFar);
        return;
    }

    if (MovePath* cursor = movePath.get()) {
        // The target is brought to the car's own height so that a slope does not add to the angle.
        Vec3 target{cursor->finishPos.x, position.y, cursor->finishPos.z};
        angleBetweenPoint = std::abs(math::signedAngle(target - position, heading, math::kUp));
        if (angleBetweenPoint > kTurnedAwayAngle) {
            // Only an unbroken spell counts: one frame back within 60 degrees resets the timer.
            waktu += Time::delta();
            if (waktu > kTurnedAwayLimit) {
                recycle(TrafficCensus::counts.recycledTurnedAway);
                return;
            }
        } else {
            waktu = 0;
        }
    }

    // A stop request resets the timer, so a long wait at a red signal or behind a vehicle never
    // recycles the car. Standing below speed 1 with no request for more than 5 seconds does.
    if (now >= kStandingSpeed || tempStop) {
        waktuStop = 0;
    } else {
        waktuStop += Time::delta();
        if (waktuStop > kStandingLimit) recycle(TrafficCensus::counts.recycledStanding);
    }
}

// Moves the cursor one point along its lane, in either direction. Going forward with n = 5, target
// 4 becomes 5 and no point beyond it is fetched; the next call either loops to the start point
// with index 0 or recycles the car. Going backward mirrors this, ending at 0 and looping to n.
// While the lanes are not built the target stays put and the result is still true. The caller must
// have checked movePath, which is dereferenced here directly.
bool CarAIController::advanceTarget() {
    MovePath& c = *movePath;
    TrafficManager* road = c.trafficManager.get();
    if (!road || !road->lanesBuilt()) return true;
    int n = c.targetPointsTotal;
    if (c.forward) {
        if (c.targetPoint != n) {
            ++c.targetPoint;
            c.finishPos = road->getNextPoint(c.w, c.targetPoint);
            if (c.targetPoint != n) c.nextFinishPos = road->getNextPoint(c.w, c.targetPoint + 1);
        } else if (c.loop) {
            c.finishPos = road->getStartPoint(c.w);
            c.targetPoint = 0;
        } else {
            recycle(TrafficCensus::counts.recycledLaneEnd);
            return false;
        }
    } else {
        if (c.targetPoint >= 1) {
            --c.targetPoint;
            c.finishPos = road->getNextPoint(c.w, c.targetPoint);
            if (c.targetPoint >= 1) c.nextFinishPos = road->getNextPoint(c.w, c.targetPoint - 1);
        } else if (c.loop) {
            c.finishPos = road->getNextPoint(c.w, n);
            c.targetPoint = n;
        } else {
            recycle(TrafficCensus::counts.recycledLaneEnd);
            return false;
        }
    }
    return true;
}

// Compares motion relative to the player, counting a player without a body as standing. With no
// body or no player the level stays as it is. Entering can be refused, for instance with too few
// wheels on the ground; the car then stays in full simulation and asks again next step.
void CarAIController::chooseDetail() {
    Rigidbody* body = rigbody.get();
    SceneObject* driver = player.get();
    if (!body || !driver) return;
    WheelSet* wheels = wheelSet_.get();
    CarController* controller = carMove.get();
    Vec3 offset = transform().position() - driver->transform().position();
    Vec3 velocity = far_.active() ? transform().forward() * far_.speed() : body->velocity();
    Rigidbody* other = playerBody_.get();
    bool full = FarDrive::wantsFull(offset, velocity - (other ? other->velocity() : Vec3(0)), !far_.active());
    if (full && far_.active()) {
        far_.leave(*body, wheels);
        // onFrame gave no throttle while the car was carried, so the controller gets the current
        // value here without waiting for the next frame.
        if (controller) controller->Move(curMoveSpeed, 0, 0, 0);
    } else if (!full && !far_.active() && wheels && controller && wheels->isActiveAndEnabled()) {
        far_.enter(*body, *wheels, *controller, !stepped_);
    }
    // Nobody hears a horn that far away, and its rays would cost a carried car more than its driving.
    if (hornSensor* h = horn_.get(); h && h->enabled() == far_.active()) h->setEnabled(!far_.active());
}

// Without this a carried car would be left with a kinematic body and its wheels off. For a car in
// full simulation leave does nothing.
void CarAIController::onDisabled() {
    if (Rigidbody* body = rigbody.get()) far_.leave(*body, wheelSet_.get());
}

void CarAIController::onPhysicsStep() {
    float step = Time::delta();
    bool wheelsStepped = !far_.active();  // the wheels' findings are those of the last step
    chooseDetail();
    stepped_ = true;
    // Wheel contacts count only if the car was in full simulation both before and after the
    // choice; a car just handed back has none from the last step, and the overturn timer must not
    // run on them.
    wheelsStepped = wheelsStepped && !far_.active();
    Transform& t = transform();
    Vec3 position = t.position(), heading = t.forward();

    if (MovePath* cursor = movePath.get()) {
        float d = horizontalDistance(position, cursor->finishPos);
        // The look at the next turn comes before the advance, because advanceTarget may replace
        // nextFinishPos with a point further on. A zero vector means that no next point is set.
        if (d < kSharpTurnNear && cursor->nextFinishPos != Vec3(0, 0, 0)) {
            angleBetweenPoint = std::abs(math::signedAngle(cursor->nextFinishPos - position, heading, math::kUp));
            if (angleBetweenPoint > maxAngleToMoveBreak) moveBrake = true;
        }
        if (d <= walkPointThreshold && !advanceTarget()) return;
    }

    if (tempStop) {
        // Easing by a share never quite reaches 0, hence the snap below 0.2. With a step of 0.02,
        // stopping takes 4% off each time (10 becomes 9.6), while speeding up closes 2% of the
        // difference.
        curMoveSpeed = lerp(curMoveSpeed, 0, 2 * step);
        if (curMoveSpeed < 0.2f) curMoveSpeed = 0;
    } else {
        curMoveSpeed = lerp(curMoveSpeed, moveSpeed, step);
    }

    WheelSet* wheels = wheelSet_.get();
    if (!wheelsStepped || (wheels ? wheels->groundedCount() : 0) >= kWheelsOnGround) {
        upTurnTimer = 0;
    } else {
        upTurnTimer += step;
        if (upTurnTimer > kOverturnedLimit) {
            recycle(TrafficCensus::counts.recycledOverturned);
            return;
        }
    }

    // Without a cursor the car aims along its own heading, which gives a steer of 0.
    Vec3 toTarget = movePath ? movePath->finishPos - position : heading;
    float steer = std::clamp(math::signedAngle(heading, toTarget, t.up()), -kMaxSteer, kMaxSteer);
    if (far_.active()) {
        far_.step(t, steer, curMoveSpeed, step, aheadGap_, aheadSpeed_);
    } else {
        if (wheels)
            for (const Ref<WheelCollider>& wheel : wheels->wheels)
                if (wheel && wheels->isFront(*wheel)) wheel->steerAngle = steer;
        if (Rigidbody* body = rigbody.get()) {
            Vec3 v = body->velocity();
            // Scales the whole velocity, vertical part included, and keeps its direction: (3, 0,
            // 4) under a limit of 2.5 becomes (1.5, 0, 2). A limit of 0 holds the body still.
            float s = glm::length(v);
            if (s > curMoveSpeed) body->setVelocity(s > 0 ? v / s * curMoveSpeed : v);
        }
    }

    // Taken from startSpeed and not from moveSpeed, so repeating it every step does not compound:
    // a start speed of 10 gives 6 each time. The easing above picks it up from the next step.
    if (moveBrake) moveSpeed = startSpeed * kSharpTurnSpeed;
}

}  // namespace lintas
