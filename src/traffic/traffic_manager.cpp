/*
 * Builds a road's lanes from its path points and keeps them filled with pooled cars around the
 * player. DrawCurved turns the path into one row of points per lane, and everything else reads
 * those rows. Spawning has two halves: a search lists free lane points within a distance band,
 * then placeCar puts a car on each. The routine begun at start spreads the placing over frames
 * under a limit shared by all managers, while SpawnAwal and SpawnTraffic do a whole pass at once
 * for outside callers.
 */
#include "traffic/traffic_manager.h"

#include <algorithm>
#include <span>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "pooling/recycler_manager.h"
#include "shared/driving_scene.h"
#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"
#include "traffic/traffic_census.h"
#include "traffic/traffic_point.h"

namespace lintas {

namespace {

// The lane's offset from the path in units of lineSpacing, signed: + is along L (left).
float laneOffset(int w, int lanes) {
    // A single lane runs on the path itself.
    if (lanes == 1) return 0;
    float side = w % 2 == 0 ? 1.0f : -1.0f;
    // Lanes are paired outwards from the path: 0 and 1 lie at +1 and -1, 2 and 3 at +2.5 and -2.5.
    int ring = w / 2;
    return side * (ring == 0 ? 1.0f : 1.0f + 1.5f * static_cast<float>(ring));
}

constexpr float kFillDistance = 350;  // the initial fill reaches below this, the ring starts above it
constexpr float kRingDistance = 450;  // the ring ends below this

void wireBox(RenderSystem& render, Vec3 center, Vec3 size, Color color) {
    Vec3 h = size * 0.5f;
    Vec3 c[8];
    // The bits of i choose the corner's side on x, y and z, so corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // An edge joins two corners whose numbers differ in one bit; four edges run along each axis.
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) render.addDebugLine(c[e[0]], c[e[1]], color);
}

}  // namespace

TrafficManager::TrafficManager() {
    // Index 0 holds "Car1", so the label indices in the lane rules are one below the number in the
    // name.
    for (int k = 1; k <= 20; ++k) PoolLabels.push_back("Car" + std::to_string(k));
}

void TrafficManager::describe(Describe<TrafficManager>& d) {
    d.field("numberOfWays", &TrafficManager::numberOfWays)
        .field("lineSpacing", &TrafficManager::lineSpacing)
        .field("loopPath", &TrafficManager::loopPath)
        .field("pathPoint", &TrafficManager::pathPoint)
        .field("pointLength", &TrafficManager::pointLength)
        .field("layerMask", &TrafficManager::layerMask)
        .field("PoolLabels", &TrafficManager::PoolLabels)
        .field("spawnPeriod", &TrafficManager::spawnPeriod)
        .field("gameManager", &TrafficManager::gameManager)
        .field("player", &TrafficManager::player)
        .op("DrawCurved", &TrafficManager::DrawCurved)
        .op("AddWaypoint", &TrafficManager::AddWaypoint)
        .op("Clean", &TrafficManager::Clean)
        .op("SpawnAwal", &TrafficManager::SpawnAwal)
        .op("SpawnTraffic", &TrafficManager::SpawnTraffic);
}

// The path points may not be there yet; readyToSpawn tries again as long as no lanes are built.
void TrafficManager::onCreated() { DrawCurved(false); }

void TrafficManager::onStarted() { startRoutine(spawnLoop()); }

Routine TrafficManager::spawnLoop() {
    // Both lookups come before the first pass: isLaneForward reads the traffic side from
    // gameManager, and the searches measure distance from player.
    gameManager = findGameController();
    player = findPlayer();
    std::vector<FreePoint> points;
    if (readyToSpawn()) findFillPoints(points);
    co_await placeOverFrames(std::move(points), &TrafficCensus::counts.spawnedAtStart);
    for (;;) {
        double began = Time::time();
        // The vector was moved from by the pass before, so it is cleared before it is filled
        // again.
        points.clear();
        if (readyToSpawn()) findRingPoints(points);
        co_await placeOverFrames(std::move(points), &TrafficCensus::counts.spawnedInRing);
        // The time the pass itself took is taken off the wait, so passes begin about spawnPeriod
        // apart: with a period of 5 s and a pass of 0.2 s, it waits 4.8 s plus one frame.
        co_await waitSeconds(Time::delta() + spawnPeriod - (Time::time() - began));
    }
}

// A terrain coming in starts all of its stretches within frames of each other, and each car placed
// costs its pool's hooks and its body's first step, so every stretch's passes share one frame's
// count. A point whose turn comes a frame or more after its pass found it is looked at again,
// blind to the cars the pass itself has placed: they did not count when it was found either.
Routine TrafficManager::placeOverFrames(std::vector<FreePoint> points, int* counted) {
    // Function statics, not members, because the share is common to the routines of all managers.
    static std::uint64_t shareFrame = 0;
    static int shareLeft = 0;
    std::uint64_t foundIn = Time::frameCount();
    std::vector<const Rigidbody*> placed;
    QueryFilter occupying(static_cast<std::uint32_t>(layerMask));
    auto takenMeanwhile = [&](const FreePoint& f) {
        // Nothing needs a second look in the frame of the search, whose own check still holds.
        if (Time::frameCount() == foundIn) return false;
        // A collider without a body is never in placed, so it counts as taking the point.
        for (Collider* c : Physics::overlapSphere(getNextPoint(f.w, f.j), f.rule->freeRadius, occupying))
            if (std::find(placed.begin(), placed.end(), c->attachedRigidbody()) == placed.end()) return true;
        return false;
    };
    for (const FreePoint& f : points) {
        for (;;) {
            // Checked again after every wait: whichever routine comes first in a frame refills the
            // share, and others may use it up before this one resumes, which then waits another
            // frame.
            if (shareFrame != Time::frameCount()) {
                shareFrame = Time::frameCount();
                shareLeft = kPlacedCarsPerFrame;
            }
            if (shareLeft > 0) break;
            co_await nextFrame();
        }
        // A point that is now taken is dropped for this pass and costs nothing from the share.
        if (takenMeanwhile(f)) continue;
        // Charged before the attempt, so a spawn that yields no car also uses up one place.
        --shareLeft;
        if (SceneObject* car = placeCar(f)) {
            ++*counted;
            if (const auto* body = car->getComponent<Rigidbody>()) placed.push_back(body);
        }
    }
}

// There is no range check: w must be a built lane and index lie in 0 ... n+1 for a path of n
// points.
Vec3 TrafficManager::getNextPoint(int w, int index) const {
    return points[static_cast<std::size_t>(w)][static_cast<std::size_t>(index)];
}

// Column 0 is only a copy of column 1, the first real point.
Vec3 TrafficManager::getStartPoint(int w) const { return getNextPoint(w, 1); }

int TrafficManager::getPointsTotal(int w) const {
    // DrawCurved fills in entry 0 alone, as all lanes have equally many columns; callers therefore
    // ask for lane 0. Before the lanes are built the answer is normally 0, and loops up to that
    // total minus 2 do not run.
    return w >= 0 && w < static_cast<int>(pointLength.size()) ? pointLength[static_cast<std::size_t>(w)] : 0;
}

bool TrafficManager::isLaneForward(int w) const {
    bool odd = w % 2 != 0;
    // With LajurKanan the odd lanes run towards higher columns, otherwise the even ones do.
    return lajurTrafficOf(gameManager.get()) == LajurKanan ? odd : !odd;
}

void TrafficManager::DrawCurved(bool withDraw) {
    int lanes = numberOfWays > 0 ? numberOfWays : 0;
    _forward.assign(static_cast<std::size_t>(lanes), false);
    // drawDebugView takes its colours from these flags; the direction of a spawned car comes from
    // isLaneForward.
    for (int w = 0; w < lanes; w += 2) _forward[static_cast<std::size_t>(w)] = true;

    std::vector<Vec3> p;
    for (const auto& r : pathPoint)
        if (SceneObject* o = r.get()) p.push_back(o->transform().position());
    int n = static_cast<int>(p.size());
    // One point gives no direction to set lanes off from; any lanes built earlier are left
    // untouched.
    if (n < 2) return;
    if (pointLength.size() < 2) pointLength.resize(2, 0);
    // Two columns more than there are points, one spare at each end: 10 points give 12 columns,
    // with the path in 1 ... 10.
    pointLength[0] = n + 2;
    points.assign(static_cast<std::size_t>(lanes), std::vector<Vec3>(static_cast<std::size_t>(n + 2)));

    for (int i = 0; i < n; ++i) {
        Vec3 here = p[static_cast<std::size_t>(i)];
        Vec3 previous{0, 0, 0}, next{0, 0, 0};
        if (i > 0) previous = p[static_cast<std::size_t>(i - 1)] - here;
        else if (loopPath) previous = p[static_cast<std::size_t>(n - 1)] - here;
        if (i < n - 1) next = here - p[static_cast<std::size_t>(i + 1)];
        else if (loopPath) next = here - p[0];
        // The sum is the previous point minus the next one, so a bend is offset across the line
        // joining its neighbours. At an open end one term is zero and the single segment decides.
        // For neighbours at x = 0 and x = 20, back is (-20, 0, 0) and lateral becomes (0, 0, 1).
        Vec3 back = previous + next;
        Vec3 lateral{back.z, back.y, -back.x};  // a quarter turn clockwise seen from above
        float length = glm::length(lateral);
        // Coinciding neighbours give no direction; a zero offset puts all lanes on the path point
        // and avoids dividing by zero.
        lateral = length > 1e-5f ? lateral / length : Vec3(0, 0, 0);
        for (int w = 0; w < lanes; ++w)
            points[static_cast<std::size_t>(w)][static_cast<std::size_t>(i + 1)] =
                here + lateral * (laneOffset(w, lanes) * lineSpacing);
    }
    // The spare columns repeat the ends, so reading column j - 1 or j + 1 from any path column
    // stays inside the row.
    for (auto& lane : points) {
        lane[0] = lane[1];
        lane[static_cast<std::size_t>(n + 1)] = lane[static_cast<std::size_t>(n)];
    }
    if (withDraw) drawDebugView();
}

void TrafficManager::onLateFrame() {
    RenderSystem* render = Engine::current().findSystem<RenderSystem>();
    if (render && render->showDebugLines) drawDebugView();
}

void TrafficManager::drawDebugView() const {
    RenderSystem* render = Engine::current().findSystem<RenderSystem>();
    if (!render) return;
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    int n = getPointsTotal(0) - 2;
    for (std::size_t w = 0; w < points.size(); ++w) {
        Color color = w < _forward.size() && _forward[w] ? green : red;
        const std::vector<Vec3>& lane = points[w];
        for (int c = 1; c < n; ++c)
            render->addDebugLine(lane[static_cast<std::size_t>(c)], lane[static_cast<std::size_t>(c + 1)], color);
        // Column 0 equals column 1, so this line joins the last point to the first.
        if (loopPath && n > 0) render->addDebugLine(lane[0], lane[static_cast<std::size_t>(n)], color);
    }
    for (const auto& r : pathPoint)
        if (SceneObject* p = r.get(); p && p->getComponent<TrafficPoint>())
            wireBox(*render, p->transform().position() + Vec3(0, 2, 0), {1, 4, 1}, blue);
}

// ---------------------------------------------------------------- spawning

void TrafficManager::CarInitializeFast(CarAIController& car) { car.setMOVE_SPEED(std::clamp(40.0f, 0.0f, 30.0f)); }
void TrafficManager::CarInitializeMid(CarAIController& car) { car.setMOVE_SPEED(std::clamp(30.0f, 0.0f, 50.0f)); }
void TrafficManager::CarInitializeSlow(CarAIController& car) { car.setMOVE_SPEED(std::clamp(20.0f, 0.0f, 50.0f)); }

// Every search must pass this first, because findFreePoints uses player without a check of its
// own.
bool TrafficManager::readyToSpawn() {
    if (!lanesBuilt()) DrawCurved(false);
    return lanesBuilt() && numberOfWays >= 1 && player;
}

// Places the whole fill within the calling frame, outside the shared limit; TrafficGate uses it to
// refill a stretch that had started before.
void TrafficManager::SpawnAwal() {
    if (!readyToSpawn()) return;
    std::vector<FreePoint> free;
    findFillPoints(free);
    spawnAt(free, TrafficCensus::counts.spawnedAtStart);
}

void TrafficManager::findFillPoints(std::vector<FreePoint>& free) const {
    // A rule gives the free radius, the first and last label index and the speed class: here 10
    // clear around the point and "Car1" ... "Car15". The rules are static because each FreePoint
    // keeps a pointer to its rule, which must outlive this call.
    static constexpr LaneRule nearLanes{10, 0, 14, &CarInitializeFast};
    static constexpr LaneRule outerLanes{5, 11, 19, &CarInitializeSlow};
    int n = getPointsTotal(0) - 2;
    // The near bound of -1 lets even a point at distance 0 through. The last path column is left
    // out, and lanes from the fifth on get no initial cars.
    for (int w = 0; w < numberOfWays && w < 4; ++w) findFreePoints(w, n - 1, -1, kFillDistance, w < 2 ? nearLanes : outerLanes, free);
}

void TrafficManager::SpawnTraffic() {
    if (!readyToSpawn()) return;
    std::vector<FreePoint> free;
    findRingPoints(free);
    spawnAt(free, TrafficCensus::counts.spawnedInRing);
}

void TrafficManager::findRingPoints(std::vector<FreePoint>& free) const {
    static constexpr LaneRule oneLane{25, 11, 19, &CarInitializeSlow};
    static constexpr LaneRule twoLanes[] = {{25, 0, 14, &CarInitializeMid}, {10, 0, 14, &CarInitializeMid}};
    static constexpr LaneRule fourLanes[] = {{25, 0, 14, &CarInitializeFast}, {25, 0, 14, &CarInitializeFast},
                                             {8, 10, 19, &CarInitializeSlow}, {8, 10, 19, &CarInitializeSlow}};
    // The span stays empty for other lane counts, such as 3, and the ring then yields no points.
    std::span<const LaneRule> rules;
    if (numberOfWays == 1) rules = {&oneLane, 1};
    else if (numberOfWays == 2) rules = twoLanes;
    else if (numberOfWays == 4) rules = fourLanes;
    int n = getPointsTotal(0) - 2;
    // On a loop the last column is a valid place too, since the road goes on from there to column
    // 1.
    for (std::size_t w = 0; w < rules.size(); ++w)
        findFreePoints(static_cast<int>(w), loopPath ? n : n - 1, kFillDistance, kRingDistance, rules[w], free);
}

void TrafficManager::findFreePoints(int w, int lastColumn, float nearDistance, float farDistance, const LaneRule& rule,
                                    std::vector<FreePoint>& free) const {
    Vec3 playerAt = player->transform().position();
    QueryFilter occupying(static_cast<std::uint32_t>(layerMask));
    // The search only lists points and places nothing, so neighbouring points of one pass do not
    // rule each other out; what keeps them apart is the spacing of the path.
    for (int j = 1; j <= lastColumn; ++j) {
        Vec3 at = getNextPoint(w, j);
        float d = glm::distance(at, playerAt);
        // Both bounds are exclusive: a point exactly 350 away belongs neither to the fill nor to
        // the ring.
        if (d > nearDistance && d < farDistance && !Physics::checkSphere(at, rule.freeRadius, occupying))
            free.push_back({w, j, &rule});
    }
}

void TrafficManager::spawnAt(std::span<const FreePoint> free, int& counted) {
    for (const FreePoint& f : free)
        if (placeCar(f)) ++counted;
}

SceneObject* TrafficManager::placeCar(const FreePoint& f) {
    const LaneRule& rule = *f.rule;
    // A scene can supply a shorter label list; a rule that reaches beyond it places no car instead
    // of reading past the end.
    if (rule.lastLabel >= static_cast<int>(PoolLabels.size())) return nullptr;
    Vec3 at = getNextPoint(f.w, f.j);
    // The upper bound is passed one higher so that lastLabel itself can be drawn: 0 and 14 become
    // range(0, 15).
    const std::string& label = PoolLabels[static_cast<std::size_t>(Random::range(rule.firstLabel, rule.lastLabel + 1))];
    SceneObject* car = Nalmo::RecyclerManager::Spawn(label, at, Quat(1, 0, 0, 0));
    if (!car) return nullptr;
    bool forward = isLaneForward(f.w);
    // Both components are added anew for every spawn, since the cursor belongs to one spawn and
    // goes when the car is recycled.
    auto* cursor = car->addComponent<MovePath>();
    auto* ai = car->addComponent<CarAIController>();
    rule.speedClass(*ai);
    // Must come before InitStartPosition, which returns without a target when the road is not set.
    cursor->trafficManager = this;
    cursor->InitStartPosition(f.w, f.j, loopPath, forward);
    // Turned towards the neighbouring column in its direction of travel, and before the teleport,
    // which hands this rotation to the body.
    car->transform().lookAt(getNextPoint(f.w, forward ? f.j + 1 : f.j - 1));
    // A pooled car keeps the velocity it had when it was recycled; it starts here at rest.
    if (auto* body = car->getComponent<Rigidbody>()) body->teleport(at, car->transform().rotation());
    return car;
}

// ---------------------------------------------------------------- authoring

void TrafficManager::AddWaypoint(SceneObject* _newWaypoint) { pathPoint.emplace_back(_newWaypoint); }

// The new point becomes a child of this object and the last point of the path. The lanes do not
// change until DrawCurved runs again.
SceneObject* TrafficManager::CreateWaypoint(Vec3 _position, const std::string& name) {
    SceneObject* point = Engine::current().createObject(name, &object());
    point->transform().setPosition(_position);
    AddWaypoint(point);
    point->addComponent<TrafficPoint>();
    return point;
}

// Removes references whose object is gone and keeps the order of the rest. DrawCurved skips such
// entries anyway, so this tidies the list without moving a lane.
void TrafficManager::Clean() {
    std::erase_if(pathPoint, [](const Ref<SceneObject>& r) { return !r; });
}

}  // namespace lintas
