/*
 * Burns fuel by engine speed and drives everything that depends on the level, and notes when the
 * vehicle is inside a station. Each frame onFrame lowers the level, then tests it against the
 * warning, the two offers and the empty tank, in that order. The flags notification, adsSatu and
 * adsDua turn these level tests into single events. Refuelling only changes the level or the
 * unlimited flag and lets the next frame react.
 */
#include "trips/fuel.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "input/blinker.h"
#include "input/game_input.h"
#include "media/snd_player.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace lintas {

namespace {

constexpr float kLowFuel = 25;          // litres: the warning comes on at or below it
constexpr float kFirstOffer = 140;      // litres: the first unlimited-fuel offer
constexpr float kSecondOffer = 20;      // litres: the second one

void show(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// At least three digits with leading zeros, rounded to a whole number ("000").
std::string threeDigits(float litres) {
    // The sign is set aside so that padding counts digits only: 7.6 gives "008" and -5 gives
    // "-005". A level just below zero, such as -0.003, rounds to 0 and shows "000".
    long whole = std::lround(litres);
    std::string digits = std::to_string(std::labs(whole));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return whole < 0 ? "-" + digits : digits;
}

}  // namespace

// The sign of r selects nothing; only its size picks the rate. At 1500 rpm the caller passes 3000,
// which burns 0.15 litres a second.
float FuelSystem::litresPerSecond(float r) {
    float a = std::abs(r);
    if (r == 0) return 0;
    if (a < 2000) return 0.07f;
    if (a > 2000 && a < 4000) return 0.15f;
    if (a > 4000) return 0.4f;
    return 0;  // exactly 2000 or 4000
}

// Starts with a full tank whatever level the scene stored. If no engine sound is found, the
// reading stays 0 and no fuel burns.
void FuelSystem::onStarted() {
    current = kapasitas;
    if (SceneObject* car = Engine::current().findWithTag("Player")) {
        player = car;
        vehicleSound = car->getComponent<VehicleAudio>();
    }
    audioSource = object().getComponent<AudioSource>();
}

void FuelSystem::onFrame() {
    // 1. Use and display.
    if (unlimited) {
        show(fuelText, false);
        show(fuelUnlimitedIcon, true);
        show(ButtonFuelUnlimited, false);
    } else {
        float r = vehicleSound ? 2 * vehicleSound->rpm() : 0;
        currentRPM = std::abs(r);
        // Scaled by frame time, so use does not depend on frame rate: 0.15 litres a second over a
        // 0.02 second frame takes 0.003 litres.
        current -= litresPerSecond(r) * Time::delta();
        std::string shown = threeDigits(current);
        if (fuelTxt) fuelTxt->text = shown;
        if (fuelSisa) fuelSisa->text = shown;
        show(ButtonFuelUnlimited, true);
    }
    // 2. The warning, switched only as the level crosses 25 litres.
    if (current <= kLowFuel && !notification) warn(true);
    else if (current > kLowFuel && notification) warn(false);
    // 3. The two offers, once each per trip.
    if (current <= kFirstOffer && !adsSatu) {
        // The flag keeps the panel from being reopened every frame below the threshold. resetFuel
        // leaves it set, so a refilled tank does not bring the offer back.
        show(PanelFuelLimit, true);
        SndPlayer::playBeep();
        adsSatu = true;
    }
    // Tested separately from the first offer, so a level that drops past both thresholds at once
    // marks both as shown.
    if (current <= kSecondOffer && !adsDua) {
        show(PanelFuelLimit, true);
        SndPlayer::playBeep();
        adsDua = true;
    }
    // 4. Empty: no controls and no input until fuel comes back.
    if (current <= 0) {
        // Repeats each frame while the tank is empty; the clamp keeps the level from sinking
        // further below zero.
        current = 0;
        show(PanelFuelEmpty, true);
        show(PanelKontrol, false);
        GameInput::resetAmounts();
    }
}

// Sets notification last in both directions; onFrame relies on it to call this once per crossing,
// or the sound would start again every frame. Missing icon, blinker or sound parts are skipped
// without blocking the switch.
void FuelSystem::warn(bool on) {
    Image* icon = fuelIcon ? fuelIcon->getComponent<Image>() : nullptr;
    Blinker* blinker = fuelTxt ? fuelTxt->object().getComponent<Blinker>() : nullptr;
    if (on) {
        if (audioSource) audioSource->play();
        log::info("audio play");
        if (icon) icon->color = Color{1, 0, 0, 1};
        if (blinker) blinker->activeBlinker();
    } else {
        if (audioSource) audioSource->stop();
        if (icon) icon->color = Color{1, 1, 1, 1};
        if (blinker) blinker->disableBlinker();
        log::info("audio stop");
    }
    notification = on;
}

// Leaves the warning alone: the next onFrame sees the level above 25 and switches it off.
void FuelSystem::resetFuel() {
    current = kapasitas;
    log::info("Fuel Reset");
    SndPlayer::playBeep();
}

// The refill matters even though burning stops, because onFrame still tests the level: an empty
// tank would bring the empty panel straight back. Controls and panel are restored here because
// onFrame only ever hides the one and shows the other.
void FuelSystem::freeUnlimitedFuel() {
    unlimited = true;
    current = kapasitas;
    SndPlayer::playBeep();
    show(PanelKontrol, true);
    show(PanelFuelEmpty, false);
}

void FuelSystem::TombolFuelUnlimited() {
    show(PanelFuelUnlimited, true);
    SndPlayer::playBeep();
}

void FuelSystem::TombolCancelFuelUnlimited() {
    show(PanelFuelUnlimited, false);
    SndPlayer::playBeep();
}

void FuelSystem::describe(Describe<FuelSystem>& d) {
    d.field("player", &FuelSystem::player)
        .field("vehicleSound", &FuelSystem::vehicleSound)
        .field("PanelKontrol", &FuelSystem::PanelKontrol)
        .field("PanelFuelEmpty", &FuelSystem::PanelFuelEmpty)
        .field("PanelFuelLimit", &FuelSystem::PanelFuelLimit)
        .field("PanelFuelUnlimited", &FuelSystem::PanelFuelUnlimited)
        .field("fuelTxt", &FuelSystem::fuelTxt)
        .field("fuelSisa", &FuelSystem::fuelSisa)
        .field("fuelIcon", &FuelSystem::fuelIcon)
        .field("fuelText", &FuelSystem::fuelText)
        .field("fuelUnlimitedIcon", &FuelSystem::fuelUnlimitedIcon)
        .field("ButtonFuelUnlimited", &FuelSystem::ButtonFuelUnlimited)
        .field("current", &FuelSystem::current)
        .field("kapasitas", &FuelSystem::kapasitas)
        .field("currentRPM", &FuelSystem::currentRPM)
        .field("adsSatu", &FuelSystem::adsSatu)
        .field("adsDua", &FuelSystem::adsDua)
        .field("unlimited", &FuelSystem::unlimited)
        .field("audioSource", &FuelSystem::audioSource)
        .field("notification", &FuelSystem::notification);
    d.op("resetFuel", &FuelSystem::resetFuel)
        .op("freeUnlimitedFuel", &FuelSystem::freeUnlimitedFuel)
        .op("TombolFuelUnlimited", &FuelSystem::TombolFuelUnlimited)
        .op("TombolCancelFuelUnlimited", &FuelSystem::TombolCancelFuelUnlimited);
}

// ---------------------------------------------------------------- the station detector

void FuelManager::onTriggerStay(Collider& other) {
    if (!other.object().compareTag("POM")) return;
    FuelPump = true;
    Tanda = &other.object();
}

void FuelManager::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("POM")) FuelPump = false;
}

void FuelManager::describe(Describe<FuelManager>& d) {
    d.field("Tanda", &FuelManager::Tanda).field("FuelPump", &FuelManager::FuelPump);
}

}  // namespace lintas
