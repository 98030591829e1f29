/*
 * Tracks the cargo stop the vehicle stands in: staying inside refreshes the stop, its marker and
 * its cargo, while leaving only clears the flag, so the references keep naming the last stop.
 */
#include "trips/cargo.h"

#include "platform/physics/collider.h"

namespace lintas {

void PickupManager::onTriggerStay(Collider& other) {
    SceneObject& volume = other.object();
    if (!volume.compareTag("Pickup")) return;
    Pickup = true;
    Parent = volume.parent();
    Tanda = &volume;
    // A marker without a parent leaves no cargo instead of the previous stop's.
    Barang = Parent ? Parent->child(1) : nullptr;
}

void PickupManager::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Pickup")) Pickup = false;
}

void PickupManager::describe(Describe<PickupManager>& d) {
    d.field("pickupPoint", &PickupManager::cargoPoint)
        .field("Parent", &PickupManager::Parent)
        .field("Tanda", &PickupManager::Tanda)
        .field("Barang", &PickupManager::Barang)
        .field("Pickup", &PickupManager::Pickup);
}

}  // namespace lintas
