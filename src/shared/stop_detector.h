#pragma once
// What the driving scene controller polls each frame on the player's vehicle: a detector raises its
// flag while the vehicle stands in a stop's trigger volume and names that stop's objects. The
// detectors of the fuel stations, cargo stops, passenger stops and ferries implement it, and the
// terrain sensor detector, which the controller only keeps (it starts the hand-over itself).

#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

class StopDetector : public Component {
public:
    enum class Kind { Fuel, Cargo, Passengers, Ferry, TerrainSensor };

    virtual Kind stopKind() const = 0;
    virtual bool atStop() const = 0;                  // the vehicle stands at a stop now
    virtual SceneObject* stopMarker() const = 0;      // the stop's marker ("Tanda")
    virtual SceneObject* stopObject() const { return nullptr; }  // what waits there ("Barang")
    // The passengers of the waiting group ("daftarPenumpang"); empty for other stops.
    virtual std::vector<Ref<SceneObject>> stopPassengers() const { return {}; }
    // Where boarded passengers or loaded cargo ride on the vehicle ("pickupPoint"); none for others.
    virtual SceneObject* pickupPoint() const { return nullptr; }
};

}  // namespace lintas
