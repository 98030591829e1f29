#pragma once
// How components of a pooled object take part in the pool's cycle.

namespace Nalmo {

// A reaction to being handed out and taken back; the pool calls the first such component of the
// object only.
class IPooled {
public:
    virtual ~IPooled() = default;
    virtual void OnSpawn() = 0;    // the object was just activated at its spawn pose
    virtual void OnRecycle() = 0;  // the object is about to be deactivated and stored
};

// A component that belongs to one spawn only (a traffic car's path cursor and driver): the pool
// removes it when the object is recycled, at the end of that frame, so the next spawn adds fresh ones.
class SpawnScoped {
public:
    virtual ~SpawnScoped() = default;
};

}  // namespace Nalmo
