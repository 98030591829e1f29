#pragma once
// Trigger pairs: two colliders touching where at least one is a trigger volume. The world keeps them
// sorted by the ids of their two colliders; each step merges the pairs touching now into the kept
// ones, which says what to deliver: leaves, then enters, then stays. Only the physics folder's own
// sources include this.

#include <cstdint>
#include <vector>

#include "platform/scene/handle.h"

namespace lintas {
class Collider;
}

namespace lintas::detail {

struct TriggerPair {
    Collider* a = nullptr;  // the one with the lower id
    Collider* b = nullptr;
    Handle ha, hb;
    std::uint64_t ida = 0, idb = 0;
    bool entered = false;  // its enter was delivered
    bool operator<(const TriggerPair& o) const { return ida != o.ida ? ida < o.ida : idb < o.idb; }
    bool sameAs(const TriggerPair& o) const { return ida == o.ida && idb == o.idb; }
};

enum class TriggerEventKind { Leave, Enter, Stay };

struct TriggerEvent {
    TriggerEventKind kind;
    TriggerPair pair;
};

struct TriggerMerge {
    std::vector<TriggerPair> pairs;    // the pairs to keep, sorted
    std::vector<TriggerEvent> events;  // leaves, then enters, then stays; each in pair order
};

// `kept` and `touching` sorted, without repeats. A kept pair no longer touching ends, with a leave
// once it was entered; a touching pair stays (entered ones) or enters; a new pair enters.
TriggerMerge mergeTriggerPairs(const std::vector<TriggerPair>& kept, const std::vector<TriggerPair>& touching);

}  // namespace lintas::detail
