// Test programs keep the log in its capture only; a failing test prints what it needs.
#include "platform/log/log.h"

namespace {
const bool quiet = [] {
    lintas::log::setEcho(false);
    return true;
}();
}  // namespace
