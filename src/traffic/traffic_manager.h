#pragma once
// One road stretch that carries traffic: an ordered list of path points from which one polyline
// per lane is built at start-up, and the spawner that keeps the lanes near the player populated
// with cars from the pools "Car1" ... "Car20".
//
// Lanes. For path point i at p(i), L is the sum of (p(i-1) - p(i)) and (p(i) - p(i+1)) (a missing
// neighbour of an open road counts as p(i)), turned a quarter turn clockwise seen from above with
// its height kept, then made unit length; it points left of travel towards higher columns. With
// s = lineSpacing, lane 0 lies at p + L*s and lane 1 at p - L*s (one lane: on the path itself);
// lanes 2 and 3 at p +- L*2.5s, and any further pair another 1.5s out. Even lanes are on the left.
// Lane w is stored as columns 0 ... N+1: column c in 1 ... N is beside path point c-1, column 0
// repeats column 1 and column N+1 repeats column N.
//
// Spawning. When started it fills free lane points closer than 350 to the player, then every
// frame time plus spawnPeriod it fills free points in the ring between 350 and 450 (both strict).
// A point is free when no collider on layerMask lies within the lane's radius of it when the pass
// begins: cars placed by the same pass do not count, so every lane fills on its own. Its own
// passes place kPlacedCarsPerFrame cars a frame between every stretch, skipping a point another
// car has taken before its turn; the operations place their whole pass at once. With keep-right
// traffic odd lanes travel towards higher columns, otherwise even lanes do.

#include <span>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace lintas {

class CarAIController;

class TrafficManager : public Component {
public:
    // --- Lanes ---
    Vec3 getNextPoint(int w, int index) const;  // column index of lane w
    Vec3 getStartPoint(int w) const;            // column 1 of lane w
    int getPointsTotal(int w) const;            // pointLength[w]; for 0: N + 2
    void DrawCurved(bool withDraw);             // builds the lanes; withDraw: also the debug view
    bool lanesBuilt() const { return !points.empty(); }
    bool isLaneForward(int w) const;            // travels towards higher columns, by the traffic side

    // --- Authoring ---
    void AddWaypoint(SceneObject* _newWaypoint);            // appends a path point
    SceneObject* CreateWaypoint(Vec3 _position, const std::string& name);  // a new child path point
    void Clean();                                           // drops path points that no longer exist

    // --- Spawning ---
    void SpawnAwal();       // the initial fill within 350 of the player
    void SpawnTraffic();    // one pass over the ring between 350 and 450
    static constexpr int kPlacedCarsPerFrame = 1;  // by the spawning routines, between every stretch
    static void CarInitializeFast(CarAIController& car);  // target speed 30 (40 limited to 0 ... 30)
    static void CarInitializeMid(CarAIController& car);   // target speed 30
    static void CarInitializeSlow(CarAIController& car);  // target speed 20

    void onCreated() override;    // builds the lanes
    void onStarted() override;    // finds the controller and the player, then spawns for good
    void onLateFrame() override;  // the debug view, while the renderer shows debug lines

    static void describe(Describe<TrafficManager>& d);

    // --- Lanes (scene) ---
    int numberOfWays = 1;                      // lanes: 1, 2 or 4
    float lineSpacing = 3;                     // lateral unit between the path and its lanes
    bool loopPath = false;                     // the last point joins the first
    std::vector<Ref<SceneObject>> pathPoint;   // the path points, in road order
    std::vector<int> pointLength{0, 0};        // [0]: columns per lane, N + 2; [1] unused
    std::vector<bool> _forward;                // per lane: even lanes true; for the debug view
    std::vector<std::vector<Vec3>> points;     // [lane][column]; empty until built

    // --- Spawning (scene) ---
    int layerMask = 0x8000;                    // colliders on these layers occupy a lane point
    std::vector<std::string> PoolLabels;       // "Car1" ... "Car20"
    float spawnPeriod = 5;                     // seconds between spawning passes
    Ref<SceneObject> gameManager;              // the driving scene controller's object
    Ref<SceneObject> player;                   // the player's vehicle

    TrafficManager();

private:
    struct LaneRule {
        float freeRadius;           // no collider on layerMask this close to the lane point
        int firstLabel, lastLabel;  // the range of PoolLabels drawn from
        void (*speedClass)(CarAIController&);
    };
    struct FreePoint {
        int w, j;
        const LaneRule* rule;
    };
    Routine spawnLoop();
    bool readyToSpawn();
    // Lane points of lane w at columns 1 ... lastColumn strictly between the two distances from the
    // player and free of colliders on layerMask, in column order.
    void findFreePoints(int w, int lastColumn, float nearDistance, float farDistance, const LaneRule& rule,
                        std::vector<FreePoint>& free) const;
    void findFillPoints(std::vector<FreePoint>& free) const;  // the free points of the first fill
    void findRingPoints(std::vector<FreePoint>& free) const;  // the free points of a ring pass
    Routine placeOverFrames(std::vector<FreePoint> points, int* counted);
    void spawnAt(std::span<const FreePoint> free, int& counted);  // a car on each point, in order
    SceneObject* placeCar(const FreePoint& f);                    // nullptr: no label or empty pool
    void drawDebugView() const;
};

}  // namespace lintas
