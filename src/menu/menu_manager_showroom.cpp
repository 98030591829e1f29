// MenuManager's showroom: the vehicle on the stand, stepping through the vehicles, buying one and
// choosing it to drive.
#include "media/snd_player.h"
#include "menu/keuangan.h"
#include "menu/menu_manager.h"
#include "menu/money_format.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "shared/stored_keys.h"

namespace lintas {

// Instantiates the template for ID. If there is none, the error is logged and the stand stays
// empty.
void MenuManager::createVehicle() {
    Ref<SceneObject>* original = at(vehicles, ID);
    if (!original || !*original) {
        log::error("MenuManager: no vehicle template for id " + std::to_string(ID));
        return;
    }
    // Used when no RespawnPoint is set: the vehicle then stands at the origin and has no parent.
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    if (RespawnPoint) {
        position = RespawnPoint->transform().position();
        rotation = RespawnPoint->transform().rotation();
    }
    // On the stand, so that it turns when the turntable the stand is on turns.
    instantiate(**original, position, rotation, RespawnPoint.get());
}

// Ownership decides between the two buttons, so exactly one of them is on. A missing name shows as
// blank and a missing price as 0.
void MenuManager::showVehicleDetails() {
    bool owned = keys::Car(ID).read() == keys::kOwned;
    show(Play, owned);
    show(Buy, !owned);
    if (vehicleNameText) {
        std::string* name = at(vehicleNames, ID);
        vehicleNameText->text = name ? *name : std::string();
    }
    if (vehiclePriceText) {
        std::int32_t* price = at(Values, ID);
        vehiclePriceText->text = groupThousands(price ? *price : 0);
    }
}

// Removes the old vehicle before creating the new one. The livery calls come last, the picture
// after the bought livery so that it covers it.
void MenuManager::showVehicle() {
    if (SceneObject* old = findWithTag("Player")) destroy(old);
    createVehicle();
    showVehicleDetails();
    putBackBoughtLivery();
    ManagemenLivery();
}

void MenuManager::NextCar() {
    // Adding 1 to ID avoids size() - 1, which would wrap on an empty list. With 5 vehicles, ID 4
    // stays at 4; the showroom does not run round to the first.
    if (static_cast<std::size_t>(ID) + 1 < vehicles.size()) ++ID;
    showVehicle();
    SndPlayer::playClick();
}

void MenuManager::PrevCar() {
    if (ID > 0) --ID;
    showVehicle();
    SndPlayer::playClick();
}

void MenuManager::BuyCar() {
    // Reads the stored balance at the moment of purchase. A balance equal to the price is enough.
    Kucing = keys::Currency.read();
    std::int32_t* price = at(Values, ID);
    if (!price) {
        log::error("MenuManager: vehicle " + std::to_string(ID) + " has no price; nothing is bought");
    } else if (Kucing < *price) {
        // With gifts left the player is offered money; with none left, the warning panel appears
        // instead.
        show(counter != 0 ? Shop : warningPanel, true);
    } else {
        keys::Car(ID).write(keys::kOwned);
        TotalBayar(*price);
        // Switches the buttons directly, as the name and price on show have not changed.
        show(Play, true);
        show(Buy, false);
    }
    SndPlayer::playClick();
}

void MenuManager::TotalBayar(int amount) { Keuangan::DeductCurrency(amount); }

void MenuManager::SelectCar() {
    // onStarted reads this key, so the chosen vehicle is on show again when the menu next opens.
    keys::CarID.write(ID);
    log::info("CarID " + std::to_string(ID));
    TombolMap();
    SndPlayer::playClick();
    Analytics::logEvent("tombol_play", "play", "auto");
}

}  // namespace lintas
