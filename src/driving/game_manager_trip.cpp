// GameManager's trip actions: the finish panel's answers, teleports, boarding, cargo, the ferry,
// refuelling, unlimited fuel and the social links.
#include <algorithm>
#include <cmath>

#include "driving/game_manager.h"
#include "media/snd_player.h"
#include "menu/config.h"
#include "menu/keuangan.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/analytics.h"
#include "platform/services/links.h"
#include "shared/stored_keys.h"

namespace lintas {

namespace {
constexpr float kFullTankPrice = 150;  // what a refuel from empty costs, whatever the tank holds
constexpr std::int32_t kTeleportPrice = 200;
}  // namespace

// Out of the vehicle's reach, so the stop cannot fire again.
void GameManager::moveMarkerAway() {
    // The move is relative: each call lowers the marker by another 10 units. Tanda is whatever
    // pollStops stored last, so the marker of the stop with the highest priority moves.
    if (Tanda) Tanda->transform().translate({0, -10, 0});
}

// The target is the first child of the terrain's data object, stored by readTerrainData, so it
// changes with the terrain. Without a vehicle or a target nothing moves.
void GameManager::teleportToCrane() {
    SceneObject* car = player.get();
    if (!car || !Crane) {
        log::warning("Teleport: no vehicle or no teleport target in the loaded terrain");
        return;
    }
    Vec3 position = Crane->transform().position();
    Quat rotation = Crane->transform().rotation();
    // A vehicle with a Rigidbody is moved through it, so the physics body gets the new pose and
    // not just the scene object.
    if (Rigidbody* body = car->getComponent<Rigidbody>()) body->teleport(position, rotation);
    else car->transform().setPositionAndRotation(position, rotation);
}

// The caller passes the flag of its own reward, which records what the ad was shown for. Without
// an ad the flag stays as it was and the connection warning appears instead.
bool GameManager::showRewarded(bool& rewardFlag) {
    if (!rewardedAd) {
        show(WarningConnection, true);
        return false;
    }
    rewardedAd->show();
    rewardFlag = true;
    return true;
}

void GameManager::TombolFinishNo() {
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    // KeSceneAwal waits a second before it loads the menu, so the pay is added below while this
    // scene still runs.
    startRoutine(KeSceneAwal());
    Keuangan::AddCurrency(TotalGaji);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_finish_no", "finish_no", "auto");
}

void GameManager::TombolFinishYes() {
    showRewarded(rewardedFinish);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_finish_yes", "finish_yes", "auto");
}

void GameManager::TombolTeleport() {
    showRewarded(rewardedTeleport);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_teleport", "teleport", "auto");
}

void GameManager::teleportPlayerPay() {
    // Exactly 200 is enough; 199 opens the shop and leaves the balance alone.
    if (keys::Currency.read() < kTeleportPrice) {
        show(Shop, true);
    } else {
        Keuangan::DeductCurrency(kTeleportPrice);
        teleportToCrane();
    }
    SndPlayer::playClick();
    Analytics::logEvent("tombol_teleport_pay", "teleport_pay", "auto");
}

void GameManager::TombolUnlimitedBBM() {
    showRewarded(rewardedfuelunlimited);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_unlimited_bbm", "unlimited_bbm", "auto");
}

void GameManager::TombolIsiBBM() {
    if (FuelGauge* fuel = fuelSystem.get()) {
        // A tank above 150 litres would make the price negative and pay the player.
        float price = std::max(0.0f, kFullTankPrice - fuel->fuelLeft());
        // With 40.5 left the price is 109.5: a whole balance of 109 opens the shop, while 110
        // passes. The deduction rounds up to 110, so a fraction is never given away and a whole
        // balance cannot drop below zero.
        if (price <= static_cast<float>(Keuangan::currency)) {
            moveMarkerAway();
            fuel->resetFuel();
            SndPlayer::playClick();
            Keuangan::DeductCurrency(static_cast<std::int64_t>(std::ceil(price)));
        } else {
            show(Shop, true);
        }
    } else {
        log::warning("TombolIsiBBM: the driving screen has no fuel gauge");
    }
    Analytics::logEvent("tombol_isi_bbm", "isi_bbm", "auto");
}

// Works on what pollStops stored at the passenger stop: the marker, the passenger list and the
// stop object that is to ride along.
void GameManager::AngkutPenumpang() {
    moveMarkerAway();
    for (const Ref<SceneObject>& passenger : daftarPenumpang) {
        // An entry may no longer refer to an object; the others still get their movers started.
        if (!passenger) continue;
        if (Component* mover = passenger->getComponent("WaypointMover")) mover->setEnabled(true);
    }
    // The kerb-side door.
    if (lajurTraffic == LajurKanan) rotateKanan = true;
    else rotateKiri = true;
    SceneObject* seat = penumpangManager ? penumpangManager->pickupPoint() : nullptr;
    if (Barang && seat) Barang->setParent(seat, true);
    else if (Barang) log::warning("AngkutPenumpang: the vehicle has no point for passengers to ride on");
    SndPlayer::playClick();
}

void GameManager::PickupBarang() {
    // Looked up before anything changes: without a cargo point the old load, the new cargo and the
    // marker all stay where they are.
    SceneObject* point = pickupManager ? pickupManager->pickupPoint() : nullptr;
    if (!point) {
        log::warning("PickupBarang: the vehicle has no cargo point");
        return;
    }
    // A vehicle that carries nothing simply takes the new cargo.
    Muatan = point->child(0);
    // Muatan was read before Barang is attached below, so this removes the load already on the
    // point and not the one being picked up.
    if (Muatan) destroy(Muatan.get());
    if (Barang) {
        Barang->setParent(point, true);
        // Reset after the parenting, because these values are relative to the point: the cargo
        // ends up exactly on it and turned with it, wherever it stood before.
        Barang->transform().setLocalPosition({0, 0, 0});
        Barang->transform().setLocalRotation(Quat{1, 0, 0, 0});
    }
    moveMarkerAway();
}

void GameManager::TombolKapalMaju() {
    moveMarkerAway();
    // Found by pollStops at the ferry stop; null if the ferry has none, and then only the vehicle
    // is attached.
    if (waypointMover) waypointMover->setEnabled(true);
    SceneObject* ferry = kapalManager ? kapalManager->stopObject() : nullptr;
    // As a child of the ferry the vehicle is carried along when the ferry moves.
    if (ferry && player) player->setParent(ferry, true);
}

void GameManager::TombolInstagram() {
    Links::open(Config::Instagram);
    Analytics::logEvent("tombol_instagram", "instagram", "auto");
}

void GameManager::TombolYoutube() {
    Links::open(Config::Youtube);
    Analytics::logEvent("tombol_youtube", "youtube", "auto");
}

}  // namespace lintas
