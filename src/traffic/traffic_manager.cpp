#include "traffic/traffic_manager.h"

#include "platform/scene/engine.h"
#include "traffic/driving_scene.h"
#include "traffic/traffic_point.h"

namespace lintas {

namespace {

// The lane's offset from the path in units of lineSpacing, signed: + is along L (left).
float laneOffset(int w, int lanes) {
    if (lanes == 1) return 0;
    float side = w % 2 == 0 ? 1.0f : -1.0f;
    int ring = w / 2;
    return side * (ring == 0 ? 1.0f : 1.0f + 1.5f * static_cast<float>(ring));
}

}  // namespace

TrafficManager::TrafficManager() {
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
        .op("Clean", &TrafficManager::Clean);
}

void TrafficManager::onCreated() { DrawCurved(false); }

Vec3 TrafficManager::getNextPoint(int w, int index) const {
    return points[static_cast<std::size_t>(w)][static_cast<std::size_t>(index)];
}

Vec3 TrafficManager::getStartPoint(int w) const { return getNextPoint(w, 1); }

int TrafficManager::getPointsTotal(int w) const {
    return w >= 0 && w < static_cast<int>(pointLength.size()) ? pointLength[static_cast<std::size_t>(w)] : 0;
}

bool TrafficManager::isLaneForward(int w) const {
    bool odd = w % 2 != 0;
    return lajurTrafficOf(gameManager.get()) == LajurKanan ? odd : !odd;
}

void TrafficManager::DrawCurved(bool withDraw) {
    int lanes = numberOfWays > 0 ? numberOfWays : 0;
    _forward.assign(static_cast<std::size_t>(lanes), false);
    for (int w = 0; w < lanes; w += 2) _forward[static_cast<std::size_t>(w)] = true;

    std::vector<Vec3> p;
    for (const auto& r : pathPoint)
        if (SceneObject* o = r.get()) p.push_back(o->transform().position());
    int n = static_cast<int>(p.size());
    if (n < 2) return;
    if (pointLength.size() < 2) pointLength.resize(2, 0);
    pointLength[0] = n + 2;
    points.assign(static_cast<std::size_t>(lanes), std::vector<Vec3>(static_cast<std::size_t>(n + 2)));

    for (int i = 0; i < n; ++i) {
        Vec3 here = p[static_cast<std::size_t>(i)];
        Vec3 previous{0, 0, 0}, next{0, 0, 0};
        if (i > 0) previous = p[static_cast<std::size_t>(i - 1)] - here;
        else if (loopPath) previous = p[static_cast<std::size_t>(n - 1)] - here;
        if (i < n - 1) next = here - p[static_cast<std::size_t>(i + 1)];
        else if (loopPath) next = here - p[0];
        Vec3 back = previous + next;
        Vec3 lateral{back.z, back.y, -back.x};  // a quarter turn clockwise seen from above
        float length = glm::length(lateral);
        lateral = length > 1e-5f ? lateral / length : Vec3(0, 0, 0);
        for (int w = 0; w < lanes; ++w)
            points[static_cast<std::size_t>(w)][static_cast<std::size_t>(i + 1)] =
                here + lateral * (laneOffset(w, lanes) * lineSpacing);
    }
    for (auto& lane : points) {
        lane[0] = lane[1];
        lane[static_cast<std::size_t>(n + 1)] = lane[static_cast<std::size_t>(n)];
    }
    (void)withDraw;
}

void TrafficManager::AddWaypoint(SceneObject* _newWaypoint) { pathPoint.emplace_back(_newWaypoint); }

SceneObject* TrafficManager::CreateWaypoint(Vec3 _position, const std::string& name) {
    SceneObject* point = Engine::current().createObject(name, &object());
    point->transform().setPosition(_position);
    AddWaypoint(point);
    point->addComponent<TrafficPoint>();
    return point;
}

void TrafficManager::Clean() {
    std::erase_if(pathPoint, [](const Ref<SceneObject>& r) { return !r; });
}

LINTAS_REGISTER_TYPE(TrafficManager)

}  // namespace lintas
