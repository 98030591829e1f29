// Trigger pairs: found in the contact manifolds of trigger objects, merged into the kept ones, then
// delivered to both colliders' objects and the bodies carrying them.

#include "platform/physics/trigger_pairs.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

#include "platform/physics/world_impl.h"

namespace lintas {
using namespace detail;

namespace detail {

// Walks both sorted lists side by side, always taking the lower pair. With 1-2 (entered) and 3-4
// (not yet entered) kept, and 3-4 and 5-6 touching, it gives a leave for 1-2 and enters for 3-4
// and 5-6. Unsorted input would show one pair as both ended and new.
TriggerMerge mergeTriggerPairs(const std::vector<TriggerPair>& kept, const std::vector<TriggerPair>& touching) {
    TriggerMerge merge;
    merge.pairs.reserve(touching.size());
    std::vector<TriggerEvent> events;
    std::size_t i = 0, j = 0;
    while (i < kept.size() || j < touching.size()) {
        bool takeOld = j == touching.size() || (i < kept.size() && kept[i] < touching[j]);
        bool takeNew = i == kept.size() || (j < touching.size() && touching[j] < kept[i]);
        if (takeOld) {
            // A pair whose enter was not delivered ends silently, so no object hears a leave
            // without an enter.
            if (kept[i].entered) events.push_back({TriggerEventKind::Leave, kept[i]});
            ++i;
        } else if (takeNew) {
            merge.pairs.push_back(touching[j]);
            events.push_back({TriggerEventKind::Enter, touching[j]});
            ++j;
        } else {
            // The kept copy goes on rather than the touching one, because it carries the entered
            // flag.
            merge.pairs.push_back(kept[i]);
            events.push_back({kept[i].entered ? TriggerEventKind::Stay : TriggerEventKind::Enter, kept[i]});
            ++i;
            ++j;
        }
    }
    merge.events.reserve(events.size());
    // One pass per kind groups the events while keeping pair order within each group.
    for (TriggerEventKind kind : {TriggerEventKind::Leave, TriggerEventKind::Enter, TriggerEventKind::Stay})
        for (const TriggerEvent& e : events)
            if (e.kind == kind) merge.events.push_back(e);
    return merge;
}

}  // namespace detail

namespace {

// Compares the boxes held by the broadphase; an object without a proxy there overlaps nothing.
bool aabbsOverlap(const btCollisionObject* a, const btCollisionObject* b) {
    const btBroadphaseProxy* pa = a->getBroadphaseHandle();
    const btBroadphaseProxy* pb = b->getBroadphaseHandle();
    return pa && pb && TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

TriggerPair makePair(Collider* a, Collider* b) {
    // Ordering by id makes both orders of the same two colliders one key: ids 9 and 4 become 4, 9
    // either way. Sorting, removing repeats and lookup rely on it.
    if (b->instanceId() < a->instanceId()) std::swap(a, b);
    TriggerPair p;
    p.a = a;
    p.b = b;
    p.ha = a->handle();
    p.hb = b->handle();
    p.ida = a->instanceId();
    p.idb = b->instanceId();
    return p;
}

// The handle is checked first, so a pointer to a destroyed collider is compared but not followed.
bool alive(Collider* c, Handle h) { return HandleTable::get(h) == c && c->inWorld(); }

void sendTo(SceneObject* o, TriggerEventKind kind, Collider& other) {
    if (!o || !o->activeInHierarchy() || o->destroyPending()) return;
    // Goes by index and reads the size anew each time, since a callback may change the component
    // list.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->removePending() || !c->isActiveAndEnabled()) continue;
        if (kind == TriggerEventKind::Enter) c->onTriggerEnter(other);
        else if (kind == TriggerEventKind::Stay) c->onTriggerStay(other);
        else c->onTriggerLeave(other);
    }
}

void send(TriggerEventKind kind, Collider& a, SceneObject* carrierA, Collider& b, SceneObject* carrierB) {
    sendTo(&a.object(), kind, b);
    // A carrier that is the collider's own object was told just above and must not hear twice; a
    // null carrier is dropped by sendTo.
    if (carrierA != &a.object()) sendTo(carrierA, kind, b);
    sendTo(&b.object(), kind, a);
    if (carrierB != &b.object()) sendTo(carrierB, kind, a);
}

}  // namespace

std::vector<TriggerPair> PhysicsWorld::Impl::touchingPairs() {
    std::vector<TriggerPair> now;
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Two objects that both respond to contact are solid, so neither is a trigger.
        if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
        if (!aabbsOverlap(o0, o1)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet keeps contact points for shapes that are near but still apart; a positive
            // distance is such a gap, while exactly zero counts as touching.
            if (p.getDistance() > 0) continue;
            Collider* a = colliderAt(o0, p.m_index0);
            Collider* b = colliderAt(o1, p.m_index1);
            if (a && b && a != b) now.push_back(makePair(a, b));
        }
    }
    // A pair may have several contact points. Sorting brings repeats together for unique, and
    // gives the order that the merge and findPair need.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const TriggerPair& x, const TriggerPair& y) { return x.sameAs(y); }),
              now.end());
    return now;
}

// Binary search, so pairs must stay sorted. The result points into the vector and holds until
// pairs next changes.
TriggerPair* PhysicsWorld::Impl::findPair(const TriggerPair& key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
    return it != pairs.end() && it->sameAs(key) ? &*it : nullptr;
}

void PhysicsWorld::Impl::deliverTriggers() {
    TriggerMerge merge = mergeTriggerPairs(pairs, touchingPairs());
    // Stored before any callback runs, so that endPairsOf called from one works on the current
    // pairs; the events are separate copies.
    pairs = std::move(merge.pairs);
    for (const TriggerEvent& e : merge.events) {
        // Checked for each event, as an earlier callback may have destroyed a collider or taken it
        // out of the world.
        if (!alive(e.pair.a, e.pair.ha) || !alive(e.pair.b, e.pair.hb)) continue;
        if (e.kind != TriggerEventKind::Leave) {
            // Looked up again because a callback may have ended the pair since the merge. Leaves
            // skip this, their pairs being gone from the list already.
            TriggerPair* p = findPair(e.pair);
            if (!p) continue;
            if (e.kind == TriggerEventKind::Enter) {
                if (p->entered) continue;
                // Set before sending, so that if the callback itself ends the pair, endPairsOf
                // still delivers the leave.
                p->entered = true;
            } else if (!p->entered) {
                continue;
            }
        }
        send(e.kind, *e.pair.a, carrierOf(e.pair.a->record_), *e.pair.b, carrierOf(e.pair.b->record_));
    }
}

// Removes the collider's pairs first and delivers leaves from a copy, so callbacks can change
// pairs without upsetting the loop. The caller supplies this collider's carrier, and c must stay
// valid until the last leave is sent.
void PhysicsWorld::Impl::endPairsOf(Collider& c, SceneObject* carrier) {
    std::vector<TriggerPair> ended;
    std::erase_if(pairs, [&](const TriggerPair& p) {
        if (p.a != &c && p.b != &c) return false;
        if (p.entered) ended.push_back(p);
        return true;
    });
    for (const TriggerPair& p : ended) {
        Collider* other = p.a == &c ? p.b : p.a;
        Handle otherHandle = p.a == &c ? p.hb : p.ha;
        if (!alive(other, otherHandle)) continue;
        send(TriggerEventKind::Leave, c, carrier, *other, carrierOf(other->record_));
    }
}

}  // namespace lintas
