#include "traffic/traffic_point.h"

namespace lintas {

}  // namespace lintas
