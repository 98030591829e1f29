#pragma once
// The side of the road on which traffic keeps in a driving scene.

#include <cstdint>

namespace lintas {

enum LajurTraffic : std::int32_t {
    LajurKiri = 0,   // keep left
    LajurKanan = 1,  // keep right
};

}  // namespace lintas
