/*
 * Holds the traffic counts, shows them to the console and writes them to the log at intervals.
 * Spawning code raises the shared static counts directly; creating a census clears them, and its
 * frame hook adds up time until a report is due.
 */
#include "traffic/traffic_census.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

TrafficCounts TrafficCensus::counts;

void TrafficCensus::describe(Describe<TrafficCensus>& d) {
    TrafficCounts& c = counts;
    d.field("period", &TrafficCensus::period)
        .staticField("spawnedAtStart", &c.spawnedAtStart)
        .staticField("spawnedInRing", &c.spawnedInRing)
        .staticField("recycledFar", &c.recycledFar)
        .staticField("recycledLaneEnd", &c.recycledLaneEnd)
        .staticField("recycledStanding", &c.recycledStanding)
        .staticField("recycledTurnedAway", &c.recycledTurnedAway)
        .staticField("recycledOverturned", &c.recycledOverturned)
        .staticField("stoppedAtRed", &c.stoppedAtRed)
        .staticField("movedOnAtGreen", &c.movedOnAtGreen)
        .staticOp("Report", &TrafficCensus::report);
}

void TrafficCensus::report() {
    const TrafficCounts& c = counts;
    log::info("Traffic: " + std::to_string(c.live()) + " cars live; spawned " + std::to_string(c.spawnedAtStart) +
              " near the player and " + std::to_string(c.spawnedInRing) + " in the ring; recycled " +
              std::to_string(c.recycledFar) + " far from the player, " + std::to_string(c.recycledLaneEnd) + " at lane ends, " +
              std::to_string(c.recycledStanding) + " standing, " + std::to_string(c.recycledTurnedAway) +
              " turned away, " + std::to_string(c.recycledOverturned) + " overturned; " +
              std::to_string(c.stoppedAtRed) + " stopped at red, " + std::to_string(c.movedOnAtGreen) +
              " moved on at green");
}

// The counts are overwritten in place, so a pointer to one field, like the one a spawning pass
// holds, stays valid. Cars counted earlier are forgotten, so live() relies on the census being
// created before the first spawn.
void TrafficCensus::onCreated() { counts = {}; }

void TrafficCensus::onFrame() {
    sinceReport_ += Time::delta();
    if (period <= 0 || sinceReport_ < period) return;
    // Subtracting the period instead of zeroing keeps the overshoot: at period 10, a report at
    // 10.02 s leaves 0.02 s towards the next.
    sinceReport_ -= period;
    report();
}

}  // namespace lintas
