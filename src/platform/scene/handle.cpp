#include "platform/scene/handle.h"

#include <atomic>

namespace lintas {

std::vector<std::uint32_t>& HandleTable::freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}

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

void HandleTable::remove(Handle h) {
    auto& s = slots();
    if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
    s[h.index].item = nullptr;
    ++s[h.index].generation;
    freeSlots().push_back(h.index);
}

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

EngineObject::EngineObject() : handle_(HandleTable::add(this)), instanceId_(nextInstanceId++) {}

EngineObject::~EngineObject() { HandleTable::remove(handle_); }

}  // namespace lintas
