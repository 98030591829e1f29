// GameManager's per-frame step: money, doors, the stop buttons, the finish and the sea.
#include "driving/game_manager.h"
#include "input/game_input.h"
#include "menu/keuangan.h"
#include "menu/money_format.h"

namespace lintas {

void GameManager::onFrame() {
    Keuangan::LoadCurrency();
    // The balance was reloaded just above, so money added or deducted since the last frame shows
    // without the paying code touching the label.
    if (Uang) Uang->text = groupThousands(Keuangan::currency);
    if (vehicleDoors) stepDoors();
    pollStops();

    if (VehicleAudio* audio = vehicleSound.get()) {
        // The flag is copied from the vehicle's sound every frame; without a VehicleAudio, Finish
        // and Laut keep their last values.
        Finish = audio->Finish;
        if (Finish) {
            show(PanelKontrol, false);
            show(PanelFinish, true);
            show(PanelTopMenu, false);
            // Runs again each frame while Finish holds, so a target set since the last frame goes
            // back to zero.
            GameInput::resetAmounts();
        }
        Laut = audio->Laut;
        if (Laut) {
            show(PanelKontrol, false);
            show(PanelFailed, true);
            KembaliKemenu();
        }
    }
}

// Later stops overwrite the marker and the stop object: ferry over passengers over cargo over fuel.
void GameManager::pollStops() {
    if (StopDetector* fuel = fuelManager.get()) {
        FuelPump = fuel->atStop();
        // Called with the flag itself, so the button also disappears once the vehicle has left the
        // stop.
        show(ButtonFuel, FuelPump);
        // Tanda is written only at a stop and is not cleared on leaving.
        if (FuelPump) Tanda = fuel->stopMarker();
    }
    if (StopDetector* cargo = pickupManager.get()) {
        Pickup = cargo->atStop();
        show(ButtonPickup, Pickup);
        if (Pickup) {
            Barang = cargo->stopObject();
            Tanda = cargo->stopMarker();
        }
    }
    if (StopDetector* stop = penumpangManager.get()) {
        Penumpang = stop->atStop();
        show(ButtonBukaPintu, Penumpang);
        if (Penumpang) {
            Tanda = stop->stopMarker();
            Barang = stop->stopObject();
            daftarPenumpang = stop->stopPassengers();
        }
    }
    if (StopDetector* ferry = kapalManager.get()) {
        KapalMaju = ferry->atStop();
        show(ButtonKapal, KapalMaju);
        if (KapalMaju) {
            Tanda = ferry->stopMarker();
            Barang = ferry->stopObject();
            // Kept for TombolKapalMaju, which enables it; null when the ferry has no such
            // component.
            waypointMover = Barang ? Barang->getComponent("WaypointMover") : nullptr;
        }
    }
}

}  // namespace lintas
