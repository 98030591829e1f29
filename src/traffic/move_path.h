#pragma once
// A traffic car's place on its lane: which road and lane it follows, which way, and the lane column
// it drives to. Added for one spawn and removed by the pool when the car is recycled.

#include "platform/scene/scene_object.h"
#include "pooling/pooled.h"

namespace lintas {

class TrafficManager;

class MovePath : public Component, public Nalmo::SpawnScoped {
public:
    // Places the cursor on lane _w of its road for a car spawned at column _i.
    void InitStartPosition(int _w, int _i, bool _loop, bool _forward);

    static void describe(Describe<MovePath>& d);

    Ref<TrafficManager> trafficManager;  // the road the car follows
    int w = 0;                           // the lane
    bool forward = true;                 // towards higher columns
    bool loop = false;                   // copy of the road's loopPath
    int targetPointsTotal = 0;           // N, the road's number of path points
    int targetPoint = 0;                 // the column the car drives to
    Vec3 finishPos{0, 0, 0};             // the lane point at targetPoint
    Vec3 nextFinishPos{0, 0, 0};         // the one after it in the direction of travel; 0 until set
};

}  // namespace lintas
