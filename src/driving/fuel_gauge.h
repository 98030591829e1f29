#pragma once
// What the driving scene controller needs of the fuel gauge on the driving screen: the level for
// the refuel's price, a full tank, and the unlimited-fuel reward. The fuel system implements it.

#include "platform/reflect/describe.h"

namespace lintas {

class FuelGauge : public Component {
public:
    virtual float fuelLeft() const = 0;     // litres in the tank ("current")
    virtual void resetFuel() = 0;           // the tank full
    virtual void freeUnlimitedFuel() = 0;   // full, no further use for the rest of the trip
};

}  // namespace lintas
