#pragma once
// What the traffic has done: cars spawned and recycled (by reason), and cars held at red signals and
// released at green. The spawners and drivers count into the class-wide counts; a TrafficCensus in a
// scene writes them to the log every `period` seconds, and the console reads them as static fields.

#include "platform/scene/scene_object.h"

namespace lintas {

struct TrafficCounts {
    int spawnedAtStart = 0;      // by the initial fill near the player
    int spawnedInRing = 0;       // by the passes over the ring 350 to 450 away
    int recycledFar = 0;         // more than 450 from the player
    int recycledLaneEnd = 0;     // the end of an open lane
    int recycledStanding = 0;    // standing without a stop request
    int recycledTurnedAway = 0;  // pointing away from the target
    int recycledOverturned = 0;  // fewer than 3 wheels on the ground
    int stoppedAtRed = 0;        // came to a stop held by a red signal
    int movedOnAtGreen = 0;      // of those, drove on once it turned green

    int spawned() const { return spawnedAtStart + spawnedInRing; }
    int recycled() const {
        return recycledFar + recycledLaneEnd + recycledStanding + recycledTurnedAway + recycledOverturned;
    }
    int live() const { return spawned() - recycled(); }
};

class TrafficCensus : public Component {
public:
    static TrafficCounts counts;
    static void report();  // one log line of the counts

    void onCreated() override;  // starts the counts from zero
    void onFrame() override;    // reports every period seconds

    static void describe(Describe<TrafficCensus>& d);

    float period = 10;  // seconds between reports

private:
    float sinceReport_ = 0;
};

}  // namespace lintas
