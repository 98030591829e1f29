/*
 * Registers with the platform's reflection the component types that make up the road graph and the
 * GPS line.
 */
#include "navigation/register_types.h"

#include "navigation/graphway.h"
#include "navigation/graphway_gps.h"
#include "platform/reflect/describe.h"

namespace lintas::navigation {

void registerTypes() {
    registerType<GraphwayNode>();
    registerType<GraphwayConnection>();
    registerType<Graphway>();
    registerType<GraphwayGPS>();
}

}  // namespace lintas::navigation
