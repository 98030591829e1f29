/*
 * Runs the choice of a route in two steps and labels the cities on both panels. onCreated copies
 * the eight display names to the labels and the store. TombolOrigin then stores the start city and
 * opens the destination panel, and TombolDestination stores the other end and hands over to the
 * menu controller. Cities are numbered from 1 in calls and stored values but from 0 in the arrays,
 * so each access shifts by one.
 */
#include "menu/map_manager.h"

#include "media/snd_player.h"
#include "menu/keuangan.h"
#include "menu/menu_manager.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"

namespace lintas {

// This and the next three functions list members in city order, so index i means city i + 1 in all
// of them. A changed order in one would pair names, labels and buttons wrongly. They return
// pointers to the members, so values set later are seen.
std::array<std::string*, 8> MapManager::names() { return {&Satu, &Dua, &Tiga, &Empat, &Lima, &Enam, &Tujuh, &Delapan}; }
std::array<Ref<Text>*, 8> MapManager::originLabels() { return {&Kota1, &Kota2, &Kota3, &Kota4, &Kota5, &Kota6, &Kota7, &Kota8}; }
std::array<Ref<Text>*, 8> MapManager::destinationLabels() {
    return {&KotaDestination1, &KotaDestination2, &KotaDestination3, &KotaDestination4,
            &KotaDestination5, &KotaDestination6, &KotaDestination7, &KotaDestination8};
}
std::array<Ref<Button>*, 8> MapManager::destinationButtons() {
    return {&Destination1, &Destination2, &Destination3, &Destination4, &Destination5, &Destination6, &Destination7, &Destination8};
}

void MapManager::onCreated() {
    // The names would go with a fresh store's first balance load if it came after them.
    Keuangan::LoadCurrency();
    auto n = names();
    auto origins = originLabels();
    auto destinations = destinationLabels();
    for (int i = 0; i < 8; ++i) {
        // A label may be missing on either panel; the name is still stored below.
        if (*origins[i]) (*origins[i])->text = *n[i];
        if (*destinations[i]) (*destinations[i])->text = *n[i];
        // Store keys count from 1: index 0 goes to "Kota1" and index 7 to "Kota8". A name left
        // empty is written as well and replaces an older one.
        keys::Kota(i + 1).write(*n[i]);
    }
}

void MapManager::TombolOrigin(int nomor) {
    SndPlayer::playClick();
    // The panels change over before the number is checked, so a number outside 1 to 8 still opens
    // the destination panel but leaves the stored start city as it was.
    if (PanelOrigin) PanelOrigin->setActive(false);
    if (PanelDestination) PanelDestination->setActive(true);
    if (nomor < 1 || nomor > 8) return;
    // The stored word comes from a fixed table, not from the display name, so renaming a city in
    // the scene does not change it. City 3 takes entry 2.
    keys::Origin.write(std::string(stored::kCityWords[nomor - 1]));
    keys::OriginID.write(nomor);
    auto buttons = destinationButtons();
    // All eight buttons are set each time, not just the chosen one: after going back from city 5
    // to pick city 3, button 5 works again and button 3 is off.
    for (int i = 0; i < 8; ++i)
        if (*buttons[i]) (*buttons[i])->interactable = i + 1 != nomor;
}

void MapManager::TombolDestination(int nomor) {
    SndPlayer::playClick();
    // Guards the table index below; an invalid number stores nothing and starts no trip.
    if (nomor < 1 || nomor > 8) return;
    // Both values are written before TombolPlay is called, so the route is complete in the store
    // when the trip starts. The start city is already there from TombolOrigin.
    keys::Destination.write(std::string(stored::kCityWords[nomor - 1]));
    keys::DestinationID.write(nomor);
    // Without a controller the destination remains stored, but the route screen stays where it is.
    if (menuManager)
        menuManager->TombolPlay();
    else
        log::error("MapManager: no menu controller to start the trip");
}

void MapManager::describe(Describe<MapManager>& d) {
    // The members are registered singly because the arrays are built on each call and hold no data
    // of their own. Another city would need its fields here, a place in each array and higher
    // limits in the loops and range checks.
    d.field("menuManager", &MapManager::menuManager)
        .field("Satu", &MapManager::Satu)
        .field("Dua", &MapManager::Dua)
        .field("Tiga", &MapManager::Tiga)
        .field("Empat", &MapManager::Empat)
        .field("Lima", &MapManager::Lima)
        .field("Enam", &MapManager::Enam)
        .field("Tujuh", &MapManager::Tujuh)
        .field("Delapan", &MapManager::Delapan)
        .field("PanelOrigin", &MapManager::PanelOrigin)
        .field("PanelDestination", &MapManager::PanelDestination)
        .field("Kota1", &MapManager::Kota1)
        .field("Kota2", &MapManager::Kota2)
        .field("Kota3", &MapManager::Kota3)
        .field("Kota4", &MapManager::Kota4)
        .field("Kota5", &MapManager::Kota5)
        .field("Kota6", &MapManager::Kota6)
        .field("Kota7", &MapManager::Kota7)
        .field("Kota8", &MapManager::Kota8)
        .field("KotaDestination1", &MapManager::KotaDestination1)
        .field("KotaDestination2", &MapManager::KotaDestination2)
        .field("KotaDestination3", &MapManager::KotaDestination3)
        .field("KotaDestination4", &MapManager::KotaDestination4)
        .field("KotaDestination5", &MapManager::KotaDestination5)
        .field("KotaDestination6", &MapManager::KotaDestination6)
        .field("KotaDestination7", &MapManager::KotaDestination7)
        .field("KotaDestination8", &MapManager::KotaDestination8)
        .field("Destination1", &MapManager::Destination1)
        .field("Destination2", &MapManager::Destination2)
        .field("Destination3", &MapManager::Destination3)
        .field("Destination4", &MapManager::Destination4)
        .field("Destination5", &MapManager::Destination5)
        .field("Destination6", &MapManager::Destination6)
        .field("Destination7", &MapManager::Destination7)
        .field("Destination8", &MapManager::Destination8)
        .op("TombolOrigin", &MapManager::TombolOrigin)
        .op("TombolDestination", &MapManager::TombolDestination);
}

}  // namespace lintas
