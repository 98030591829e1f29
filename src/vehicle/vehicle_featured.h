#pragma once
// A checklist on a vehicle model of the components it carries; nothing reads it during play.

#include "platform/reflect/describe.h"

namespace lintas {

class VehicleFeatured : public Component {
public:
    bool input = false;
    bool vehiclePhysics = false;
    bool vehicleAudio = false;
    bool tyreEffects = false;
    bool view = false;
    bool lamps = false;
    bool wipers = false;
    bool doors = false;
    bool fuel = false;
    bool spawn = false;
    bool passengers = false;
    bool pickup = false;

    static void describe(Describe<VehicleFeatured>& d);
};

}  // namespace lintas
