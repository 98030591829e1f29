#include "traffic/traffic_point.h"

namespace lintas {

LINTAS_REGISTER_TYPE(TrafficPoint)
LINTAS_REGISTER_TYPE(TrafficPath)

}  // namespace lintas
