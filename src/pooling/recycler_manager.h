#pragma once
// The scene's pools by label. Callers ask for an object by label and give it back with Recycle; the
// manager remembers, for good, which pool handed out each object. Labels match without regard to
// case. One manager is in use at a time, found in the loaded scenes and kept for the process.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"
#include "pooling/recycle_bin.h"

namespace Nalmo {

class RecyclerManager : public lintas::Component {
public:
    static RecyclerManager* Instance();  // the manager in use; logs an error when there is none
    // An object from the pool with that label, placed and active; nullptr when there is none.
    static lintas::SceneObject* Spawn(const std::string& Label, lintas::Vec3 Position, lintas::Quat Rotation);
    static RecycleBin* GetRecycleBin(const lintas::SceneObject* obj);  // the pool obj came from

    lintas::SceneObject* GetByLabel(const std::string& label, lintas::Vec3 position, lintas::Quat rotation);
    void RecycleObject(lintas::SceneObject* obj);   // back to its pool; objects no pool gave are ignored
    bool IsOnPool(std::uint64_t instanceid) const;  // handed out by a pool at some time

    void onCreated() override;  // indexes the labels and starts the pools' pre-allocation

    static void describe(lintas::Describe<RecyclerManager>& d);

    static lintas::Ref<RecyclerManager> _instance;              // the manager in use
    std::vector<RecycleBin> Pools;                              // the pools; index = pool id
    std::unordered_map<std::string, int> NameToPoolId;          // lower-case label -> pool id
    std::unordered_map<std::uint64_t, int> InstanceidToPoolid;  // instance id of a handed-out object -> pool id
};

// Pool operations on any scene object, through the manager in use.
struct ObjectPoolingExtentions {
    static void Recycle(lintas::SceneObject* go);
    static bool IsOnPool(const lintas::SceneObject* go);
};

}  // namespace Nalmo
