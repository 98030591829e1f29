/*
 * Keeps idle copies of a template on a stack and cycles them between waiting and active. Spawn
 * pops and activates; Recycle deactivates and pushes, and new copies enter the stack through
 * Recycle too. PooledObjects holds the order while waitingIds_ answers quickly whether an object
 * is already waiting, so the two must change together.
 */
#include "pooling/recycle_bin.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "pooling/pooled.h"

namespace Nalmo {

using lintas::Engine;
using lintas::SceneObject;

namespace {

// Components already marked for removal are passed over, so one left from an earlier spawn cannot
// take the call.
IPooled* firstPooled(const SceneObject& go) {
    for (const auto& c : go.components())
        if (!c->removePending())
            if (auto* p = lintas::componentCast<IPooled>(c.get())) return p;
    return nullptr;
}

}  // namespace

void RecycleBin::describe(lintas::Describe<RecycleBin>& d) {
    d.field("label", &RecycleBin::label)
        .field("MaxItems", &RecycleBin::MaxItems)
        .field("Template", &RecycleBin::Template)
        .field("PoolParent", &RecycleBin::PoolParent)
        .field("PreAllocateCount", &RecycleBin::PreAllocateCount);
}

bool RecycleBin::isWaiting(const SceneObject* go) const { return go && waitingIds_.count(go->instanceId()) > 0; }

SceneObject* RecycleBin::Spawn(lintas::Vec3 Position, lintas::Quat Rotation) {
    if (MaxItems <= 0) return nullptr;
    // A new copy lands on the stack, so the loop below takes it like any returned object.
    if (PooledObjects.empty()) AddPooledObject();
    SceneObject* go = nullptr;
    // An object destroyed with its scene while it waited reads empty; it is dropped.
    while (!go && !PooledObjects.empty()) {
        go = PooledObjects.back().get();
        PooledObjects.pop_back();
    }
    if (!go) return nullptr;
    // The ids of objects destroyed while they waited stay behind: ids are never reused.
    waitingIds_.erase(go->instanceId());
    go->transform().setPositionAndRotation(Position, Rotation);
    go->setActive(true);
    if (IPooled* p = firstPooled(*go)) p->OnSpawn();
    return go;
}

void RecycleBin::Recycle(SceneObject* go) {
    // Searched whatever its state: other code may have switched a waiting object on.
    if (!go || isWaiting(go)) return;
    // With MaxItems at 5 and 5 waiting, another return stops here and the object stays as it is,
    // still active.
    if (static_cast<int>(PooledObjects.size()) >= MaxItems) return;
    // Called before deactivation, so the component can still act on a live object.
    if (IPooled* p = firstPooled(*go)) p->OnRecycle();
    go->setActive(false);
    Engine& engine = Engine::current();
    for (const auto& c : go->components())
        if (lintas::componentCast<SpawnScoped>(c.get())) engine.destroy(c.get());
    go->transform().setPosition({0, 0, 0});
    PooledObjects.emplace_back(go);
    waitingIds_.insert(go->instanceId());
}

void RecycleBin::InitPool(lintas::Component& component) {
    if (PreAllocateCount > 0) component.startRoutine(initPool());
}

// The routine works on this bin through its address between frames, so the bin must not move or be
// destroyed while it runs.
lintas::Routine RecycleBin::initPool() {
    for (int i = 0; i < PreAllocateCount; ++i) {
        AddPooledObject();
        co_await lintas::endOfFrame();
    }
}

void RecycleBin::AddPooledObject() {
    SceneObject* original = Template.get();
    if (mCount >= MaxItems || !original) return;
    SceneObject* parent = PoolParent.get();
    // A parent in an unloaded scene, or one about to be destroyed, is ignored and the copy is made
    // without a parent.
    if (parent && !(parent->scene() && parent->scene()->isLoaded() && !parent->destroyPending())) parent = nullptr;
    SceneObject* copy = Engine::current().instantiate(*original, {0, 0, 0}, lintas::Quat(1, 0, 0, 0), parent);
    Recycle(copy);
    ++mCount;
}

// Reaches only waiting objects. With mCount at 10 and 4 live ones waiting, destroying them leaves
// 6, which makes room for new copies; without destroying, the count stays at 10.
void RecycleBin::ClearRecycleBin(bool destroyObjects) {
    if (destroyObjects)
        for (const auto& r : PooledObjects)
            if (SceneObject* go = r.get()) {
                Engine::current().destroy(go);
                --mCount;
            }
    PooledObjects.clear();
    waitingIds_.clear();
}

}  // namespace Nalmo
