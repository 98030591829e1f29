#pragma once
// What every bench that runs the engine sets up first: a quiet log, the linked libraries' types, a
// store in memory, and the test fixtures ahead of the game's content.
#include <string>

#include "platform/log/log.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

namespace lintas::bench {

inline EngineConfig quietEngineConfig() {
    log::setEcho(false);
    registerLinkedTypes();
    Store::instance().openInMemory();
    EngineConfig config;
    config.contentRoots = {std::string(LINTAS_CONTENT_DIR) + "/../tests/fixtures", LINTAS_CONTENT_DIR};
    return config;
}

}  // namespace lintas::bench
