/*
 * Ties each engine object's lifetime to a table slot: construction takes one, destruction frees
 * it. A reused slot keeps the generation its removal raised, so old handles still read as empty.
 */
#include "platform/scene/handle.h"

#include <atomic>

namespace lintas {

Handle HandleTable::add(EngineObject* item) {
    auto& s = slots();
    auto& f = freeSlots();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].item = item;
    return {index, s[index].generation};
}

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

EngineObject::EngineObject() : handle_(HandleTable::add(this)), instanceId_(nextInstanceId++) {}

EngineObject::~EngineObject() { HandleTable::remove(handle_); }

}  // namespace lintas
