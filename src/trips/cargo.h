#pragma once
// Cargo stops: the detector on the player's vehicle that names the stop it stands at and the cargo
// waiting there. A stop: a trigger volume tagged "Pickup" (the marker) under the stop object, whose
// child 1 is the cargo. The vehicle's load is the first child of its cargo point.

#include "shared/stop_detector.h"

namespace lintas {

class PickupManager : public StopDetector {
public:
    Ref<SceneObject> cargoPoint;  // "pickupPoint": the vehicle's cargo point
    Ref<SceneObject> Parent;      // the stop last seen
    Ref<SceneObject> Tanda;       // its marker
    Ref<SceneObject> Barang;      // the cargo waiting there
    bool Pickup = false;          // inside a cargo stop's volume now

    Kind stopKind() const override { return Kind::Cargo; }
    bool atStop() const override { return Pickup; }
    SceneObject* stopMarker() const override { return Tanda.get(); }
    SceneObject* stopObject() const override { return Barang.get(); }
    SceneObject* pickupPoint() const override { return cargoPoint.get(); }

    static void describe(Describe<PickupManager>& d);
    void onTriggerStay(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

}  // namespace lintas
