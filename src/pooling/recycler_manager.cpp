/*
 * Routes spawn and recycle requests to the right pool. onCreated() maps each usable label to its
 * position in Pools, GetByLabel() looks a label up there and records the id of the object it hands
 * out, and RecycleObject() uses that record to find the way back. Both maps hold positions, so
 * Pools must keep its order once they are filled. The static calls first find the manager through
 * Instance().
 */
#include "pooling/recycler_manager.h"

#include <algorithm>
#include <cctype>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace Nalmo {

using lintas::SceneObject;

lintas::Ref<RecyclerManager> RecyclerManager::_instance;

namespace {

std::string lowerCase(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const std::string& typeName() { return lintas::typeOf<RecyclerManager>().name; }

}  // namespace

void RecyclerManager::describe(lintas::Describe<RecyclerManager>& d) {
    d.field("Pools", &RecyclerManager::Pools).staticField("_instance", &RecyclerManager::_instance);
}

// Searches only while the stored reference is empty; with no manager to find, each call searches
// again and logs again.
RecyclerManager* RecyclerManager::Instance() {
    if (!_instance) _instance = lintas::Engine::current().findComponent<RecyclerManager>();
    if (!_instance) lintas::log::error("No " + typeName() + " instance found in the scene");
    return _instance.get();
}

SceneObject* RecyclerManager::Spawn(const std::string& Label, lintas::Vec3 Position, lintas::Quat Rotation) {
    RecyclerManager* manager = Instance();
    return manager ? manager->GetByLabel(Label, Position, Rotation) : nullptr;
}

RecycleBin* RecyclerManager::GetRecycleBin(const SceneObject* obj) {
    RecyclerManager* manager = Instance();
    if (!manager || !obj) return nullptr;
    auto it = manager->InstanceidToPoolid.find(obj->instanceId());
    // The pointer leads into the Pools vector, so it is good only until that vector is resized.
    return it == manager->InstanceidToPoolid.end() ? nullptr : &manager->Pools[static_cast<std::size_t>(it->second)];
}

void RecyclerManager::onCreated() {
    // Clearing the reference makes the next Instance() call search afresh.
    _instance = nullptr;
    // Skipped pools keep their place, so an id is always the index in Pools: labels "Car", "",
    // "CAR", "Bus" give car 0 and bus 3. A skipped pool gets neither a label entry nor
    // pre-allocation.
    for (std::size_t i = 0; i < Pools.size(); ++i) {
        RecycleBin& pool = Pools[i];
        if (pool.Label().empty()) {
            lintas::log::warning("[" + typeName() + "] Empty label detected, please specify a label for your Pools");
            continue;
        }
        std::string key = lowerCase(pool.Label());
        if (NameToPoolId.count(key)) {
            lintas::log::warning("[" + typeName() + "] Duplicated label detected (" + pool.Label() +
                                 "). Please provide diferent label names in your pools, duplicated pool will be ignored.");
            continue;
        }
        NameToPoolId.emplace(std::move(key), static_cast<int>(i));
        pool.InitPool(*this);
    }
}

SceneObject* RecyclerManager::GetByLabel(const std::string& label, lintas::Vec3 position, lintas::Quat rotation) {
    std::string key = lowerCase(label);
    auto it = NameToPoolId.find(key);
    if (it == NameToPoolId.end()) {
        lintas::log::error("Trying to get a Pool with label: '" + key + "' That doesn't exists!");
        return nullptr;
    }
    SceneObject* go = Pools[static_cast<std::size_t>(it->second)].Spawn(position, rotation);
    // A reused object is already recorded, and try_emplace then leaves its entry alone.
    if (go) InstanceidToPoolid.try_emplace(go->instanceId(), it->second);
    return go;
}

void RecyclerManager::RecycleObject(SceneObject* obj) {
    if (!obj) return;
    auto it = InstanceidToPoolid.find(obj->instanceId());
    if (it != InstanceidToPoolid.end()) Pools[static_cast<std::size_t>(it->second)].Recycle(obj);
}

bool RecyclerManager::IsOnPool(std::uint64_t instanceid) const { return InstanceidToPoolid.count(instanceid) > 0; }

void ObjectPoolingExtentions::Recycle(SceneObject* go) {
    // A null object passes through here and is dropped by RecycleObject.
    if (RecyclerManager* manager = RecyclerManager::Instance()) manager->RecycleObject(go);
}

bool ObjectPoolingExtentions::IsOnPool(const SceneObject* go) {
    RecyclerManager* manager = RecyclerManager::Instance();
    return manager && go && manager->IsOnPool(go->instanceId());
}

}  // namespace Nalmo
