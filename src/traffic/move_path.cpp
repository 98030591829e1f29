/*
 * Sets a spawned car's lane, direction and first target column from its road, so trafficManager
 * must be set beforehand; without it the target stays as it was.
 */
#include "traffic/move_path.h"

#include "traffic/traffic_manager.h"

namespace lintas {

void MovePath::describe(Describe<MovePath>& d) {
    d.field("trafficManager", &MovePath::trafficManager)
        .field("w", &MovePath::w)
        .field("forward", &MovePath::forward)
        .field("loop", &MovePath::loop)
        .field("targetPointsTotal", &MovePath::targetPointsTotal)
        .field("targetPoint", &MovePath::targetPoint)
        .field("finishPos", &MovePath::finishPos)
        .field("nextFinishPos", &MovePath::nextFinishPos);
}

void MovePath::InitStartPosition(int _w, int _i, bool _loop, bool _forward) {
    forward = _forward;
    w = _w;
    loop = _loop;
    TrafficManager* road = trafficManager.get();
    if (!road) return;
    int n = road->getPointsTotal(0) - 2;
    targetPointsTotal = n;
    int t;
    // On a loop, a forward car at the last column n starts over at column 1. Elsewhere a forward
    // car at column 5 drives to 6, a backward one to 5 itself.
    if (_loop && (_i <= 0 || _i >= n)) t = _forward ? 1 : n;
    else t = _forward ? _i + 1 : _i;
    targetPoint = t;
    finishPos = road->getNextPoint(_w, t);
}

}  // namespace lintas
