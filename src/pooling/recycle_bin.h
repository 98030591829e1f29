#pragma once
// One labelled pool: copies of a template waiting in a stack, handed out and taken back. The last
// object returned is the first reused; the pool creates at most MaxItems objects in its life.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace Nalmo {

class RecycleBin {
public:
    // Pops a waiting object (creating one if the stack is empty and the pool may grow), places it
    // and activates it; nullptr when the pool has nothing to give.
    lintas::SceneObject* Spawn(lintas::Vec3 Position, lintas::Quat Rotation);
    void Recycle(lintas::SceneObject* go);          // deactivates it and pushes it onto the stack
    void InitPool(lintas::Component& component);   // pre-allocates over frames, run by component
    void ClearRecycleBin(bool destroyObjects);      // empties the stack, destroying its objects if asked

    const std::string& Label() const { return label; }
    int ObjectCount() const { return mCount; }
    std::size_t waitingCount() const { return PooledObjects.size(); }
    bool isWaiting(const lintas::SceneObject* go) const;  // in the stack right now

    static void describe(lintas::Describe<RecycleBin>& d);

    std::string label;                                   // the pool's name
    int MaxItems = 0;                                    // the most objects this pool ever creates
    lintas::Ref<lintas::SceneObject> Template;           // copied to make the pool's objects
    lintas::Ref<lintas::SceneObject> PoolParent;         // optional parent of the pool's objects
    int PreAllocateCount = 0;                            // objects to create ahead of use
    std::vector<lintas::Ref<lintas::SceneObject>> PooledObjects;  // the stack, top at the back
    int mCount = 0;                                      // objects created so far

private:
    std::unordered_set<std::uint64_t> waitingIds_;  // instance ids in the stack: a return looks here, not along it

    lintas::Routine initPool();   // one object, then the end of the frame, PreAllocateCount times
    void AddPooledObject();       // one more copy into the stack, below MaxItems
};

}  // namespace Nalmo
