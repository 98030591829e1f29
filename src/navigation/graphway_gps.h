#pragma once
// The GPS line: each frame asks the road graph for the way from the player's vehicle to the
// destination city's spawn point and draws the newest answer on the polyline of its own object.

#include <optional>
#include <vector>

#include "navigation/graphway.h"
#include "platform/render/line_renderer.h"

namespace lintas {

class GraphwayGPS : public Component {
public:
    Ref<SceneObject> gameManager;  // the object tagged "GameController"
    Ref<SceneObject> Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8;
    Ref<SceneObject> startPoint;   // the player's vehicle
    Ref<SceneObject> finishPoint;  // the destination's spawn point; none for an unknown destination
    Ref<LineRenderer> routeLine;
    std::optional<std::vector<GwWaypoint>> waypoints;  // the newest route received

    // The answer to a request: a route replaces the one shown; none keeps it and says so.
    void FindPathCallback(const GwRoute& path);
    // The spawn point a stored destination word names; nullptr for any other word.
    SceneObject* spawnFor(const std::string& destination) const;

    void onStarted() override;
    void onFrame() override;
    static void describe(Describe<GraphwayGPS>& d);

private:
    void drawRoute();
};

}  // namespace lintas
