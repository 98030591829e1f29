/*
 * Decides which pairs of objects Bullet tests for contact. The broadphase filter drops pairs by
 * their roles and layers, and nearCallback then handles those that remain, keeping a chassis
 * carried by its wheels off the terrain and testing trigger pairs itself. The ridesOnWheels flag
 * it reads is written by WheelSet::simulate.
 */
#include "platform/physics/world_filters.h"

#include "platform/physics/world_records.h"

namespace lintas::detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Entry* a = entryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Entry* b = entryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (a->body && a->body == b->body) return false;
    if (a->trigger || b->trigger) {
        // A trigger pair needs a moving partner on the other side, so two resting volumes are
        // dropped.
        if (!((a->trigger && b->moving) || (b->trigger && a->moving))) return false;
    } else if (!a->dynamic && !b->dynamic) {
        return false;
    }
    // Row of one layer, bit of the other: layers 2 and 5 read bit 5 of row 2. Only one direction
    // is read, so the matrix has to be symmetric.
    return ((*matrix)[static_cast<std::size_t>(layerOf(a->layerObject))] >> layerOf(b->layerObject)) & 1u;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        const Entry* a = entryOf(o0);
        const Entry* b = entryOf(o1);
        bool riding = a && b && ((a->terrain && b->body && b->body->ridesOnWheels) || (b->terrain && a->body && a->body->ridesOnWheels));
        if (!riding) {
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        } else if (pair.m_algorithm) {
            // Contact points from before the chassis was riding would otherwise keep pushing it.
            btManifoldArray manifolds;
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    // Stored on the pair, so later steps reuse it.
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
}

}  // namespace lintas::detail
