/*
 * Keeps a line drawn from the player's vehicle to the spawn point of the stored destination.
 * onStarted resolves the objects; then each frame queues a route request, whose answer reaches
 * FindPathCallback in that frame or a later one. drawRoute works from the last route received, so
 * the line's two ends follow the objects' current positions even while the points between them are
 * older.
 */
#include "navigation/graphway_gps.h"

#include <array>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {
// A word's place picks the spawn point: "Tiga", at index 2, gives Spawn3. The match is exact,
// including case.
constexpr std::array<const char*, 8> kCityWords{"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
}

SceneObject* GraphwayGPS::spawnFor(const std::string& destination) const {
    const Ref<SceneObject>* spawns[8] = {&Spawn1, &Spawn2, &Spawn3, &Spawn4, &Spawn5, &Spawn6, &Spawn7, &Spawn8};
    for (std::size_t i = 0; i < kCityWords.size(); ++i)
        if (destination == kCityWords[i]) return spawns[i]->get();
    return nullptr;
}

void GraphwayGPS::onStarted() {
    gameManager = findWithTag("GameController");
    // The controller's city points are read by name, so navigation does not depend on its type.
    if (Component* controller = gameManager ? gameManager->getComponent("GameManager") : nullptr) {
        Ref<SceneObject>* spawns[8] = {&Spawn1, &Spawn2, &Spawn3, &Spawn4, &Spawn5, &Spawn6, &Spawn7, &Spawn8};
        // Index 0 reads the field "Spawn1", so the array above must stay in number order. A field
        // the controller lacks leaves the reference already held here.
        for (int i = 0; i < 8; ++i)
            if (const FieldInfo* f = controller->type().field("Spawn" + std::to_string(i + 1)))
                *spawns[i] = f->get(controller).objectValue();
    } else {
        log::warning("GraphwayGPS on '" + object().name() + "' found no driving scene controller; the route has no city points");
    }
    startPoint = findWithTag("Player");
    // Has to follow the loop above, since spawnFor reads the spawn references it fills.
    finishPoint = spawnFor(keys::Destination.read());
    routeLine = object().getComponent<LineRenderer>();
}

void GraphwayGPS::onFrame() {
    if (!finishPoint || !startPoint) return;
    // Passing handle() as the owner lets each new request replace the one still waiting, so asking
    // every frame does not make the queue grow.
    Graphway::FindPath(startPoint->transform().position(), finishPoint->transform().position(),
                       [self = Ref<GraphwayGPS>(this)](const GwRoute& path) {
                           // The answer may come frames after the request, so the reference is
                           // tested before use.
                           if (self) self->FindPathCallback(path);
                       },
                       handle());
    drawRoute();
}

void GraphwayGPS::FindPathCallback(const GwRoute& path) {
    if (!path) {
        log::info("Path to target position not found!");
        return;
    }
    waypoints = *path;
}

void GraphwayGPS::drawRoute() {
    if (!waypoints || !routeLine || !startPoint || !finishPoint) return;
    const std::vector<GwWaypoint>& route = *waypoints;
    std::vector<Vec3> points;
    points.reserve(route.size() + 1);
    points.push_back(startPoint->transform().position());  // stands in for the node nearest the asker
    // Index 0, the start node, is skipped because the vehicle's position replaces it. A route of 5
    // waypoints gives 1 + 4 + 1 = 6 points, which matches the reserve of size + 1.
    for (std::size_t i = 1; i < route.size(); ++i) points.push_back(route[i].position);
    points.push_back(finishPoint->transform().position());
    routeLine->setPositions(std::move(points));
}

void GraphwayGPS::describe(Describe<GraphwayGPS>& d) {
    d.field("gameManager", &GraphwayGPS::gameManager)
        .field("Spawn1", &GraphwayGPS::Spawn1)
        .field("Spawn2", &GraphwayGPS::Spawn2)
        .field("Spawn3", &GraphwayGPS::Spawn3)
        .field("Spawn4", &GraphwayGPS::Spawn4)
        .field("Spawn5", &GraphwayGPS::Spawn5)
        .field("Spawn6", &GraphwayGPS::Spawn6)
        .field("Spawn7", &GraphwayGPS::Spawn7)
        .field("Spawn8", &GraphwayGPS::Spawn8)
        .field("startPoint", &GraphwayGPS::startPoint)
        .field("finishPoint", &GraphwayGPS::finishPoint)
        .field("routeLine", &GraphwayGPS::routeLine);
}

}  // namespace lintas
