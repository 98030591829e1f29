/*
 * Reads the system memory once, on creation, keeps it in deviceMem and writes the bare number,
 * without a unit, to the label if one is set.
 */
#include "menu/memori_manager.h"

#include <string>

#include "platform/scene/engine.h"

namespace lintas {

void MemoriManager::onCreated() {
    deviceMem = Application::systemMemoryMB();
    if (memoriText) memoriText->text = std::to_string(deviceMem);
}

void MemoriManager::describe(Describe<MemoriManager>& d) {
    d.field("deviceMem", &MemoriManager::deviceMem)
        .field("deviceMemNeeded", &MemoriManager::deviceMemNeeded)
        .field("memoriText", &MemoriManager::memoriText);
}

}  // namespace lintas
