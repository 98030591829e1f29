/*
 * Runs the on-screen gear lever and handbrake button. The four gear buttons go through select,
 * which recolours the lever, switches the visible controls and sets the parking hold; the
 * handbrake is a separate flag that changing gear does not touch. The buttons only set these flags
 * and onFrame applies them to the vehicle, so a press has no effect on it until onFrame next runs.
 * Both warnings are shown on request and hidden by the action that answers them.
 */
#include "input/transmisi.h"

#include "media/snd_player.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

void tint(const Ref<SceneObject>& button, Color c) {
    if (!button) return;
    if (Image* image = button->getComponent<Image>()) image->color = c;
}

void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void Transmisi::onStarted() {
    player = findWithTag("Player");
    if (player) vehicle = player->getComponent<VehiclePhysics>();
    if (!vehicle) log::warning("Transmisi: no vehicle tagged \"Player\" with a vehicle physics component; the lever holds nothing");
}

void Transmisi::select(const Ref<SceneObject>& button, const Ref<SceneObject>& controls, bool parkingHold) {
    // All four are recoloured each time, so no earlier choice stays lit. Buttons are compared by
    // the object they refer to.
    for (const Ref<SceneObject>* b : {&persenelengP, &persenelengR, &persenelengN, &persenelengD})
        tint(*b, b->get() == button.get() ? kSelected : kReleased);
    for (const Ref<SceneObject>* set : {&Maju, &Mundur, &Netral}) show(*set, set->get() == controls.get());
    SndPlayer::playClick();
    RemStatus = parkingHold;
}

// P and N show the same controls and differ only in the parking hold. Neither hides warningGear,
// since that warning asks for R or D.
void Transmisi::buttonP() { select(persenelengP, Netral, true); }
void Transmisi::buttonN() { select(persenelengN, Netral, false); }

void Transmisi::buttonR() {
    select(persenelengR, Mundur, false);
    show(warningGear, false);
}

void Transmisi::buttonD() {
    select(persenelengD, Maju, false);
    show(warningGear, false);
}

void Transmisi::tombolHandbrake() {
    isHandbrake = !isHandbrake;
    Color c = isHandbrake ? kHandbrakeOn : kReleased;
    if (IndParkir) IndParkir->color = c;
    tint(handBrake, c);
    // With the handbrake off its warning no longer applies; switching on does not show it, which
    // is left to tombolWarningHandbrake().
    if (!isHandbrake) show(warningBrake, false);
    SndPlayer::playClick();
}

void Transmisi::tombolWarningHandbrake() {
    // Called with the handbrake off, this hides the warning and stays silent.
    show(warningBrake, isHandbrake);
    if (isHandbrake) SndPlayer::playBeep();
}

void Transmisi::showWarningGear() {
    show(warningGear, true);
    SndPlayer::playBeep();
}

// Written once a frame, while the input component writes its own handbrake every physics step: the
// hold keeps the larger amount for the steps up to the next frame, so the handbrake button (1) wins
// over the parking hold (0.8) and both win over the input component.
void Transmisi::onFrame() {
    VehiclePhysics* v = vehicle.get();
    if (!v) return;
    // With both flags off nothing is written and the input component's amount stands. With both
    // on, the second write leaves handbrakeInput at 1.
    if (RemStatus) {
        v->handbrakeInput = kParkingHold;
        v->holdHandbrake(kParkingHold);
    }
    if (isHandbrake) {
        v->handbrakeInput = 1;
        v->holdHandbrake(1);
    }
}

void Transmisi::describe(Describe<Transmisi>& d) {
    d.field("player", &Transmisi::player)
        .field("vehicle", &Transmisi::vehicle)
        .field("IndParkir", &Transmisi::IndParkir)
        .field("RemStatus", &Transmisi::RemStatus)
        .field("isHandbrake", &Transmisi::isHandbrake)
        .field("warningGear", &Transmisi::warningGear)
        .field("warningBrake", &Transmisi::warningBrake)
        .field("handBrake", &Transmisi::handBrake)
        .field("persenelengP", &Transmisi::persenelengP)
        .field("persenelengR", &Transmisi::persenelengR)
        .field("persenelengN", &Transmisi::persenelengN)
        .field("persenelengD", &Transmisi::persenelengD)
        .field("Maju", &Transmisi::Maju)
        .field("Mundur", &Transmisi::Mundur)
        .field("Netral", &Transmisi::Netral);
    d.op("buttonP", &Transmisi::buttonP)
        .op("buttonR", &Transmisi::buttonR)
        .op("buttonN", &Transmisi::buttonN)
        .op("buttonD", &Transmisi::buttonD)
        .op("tombolHandbrake", &Transmisi::tombolHandbrake)
        .op("tombolWarningHandbrake", &Transmisi::tombolWarningHandbrake)
        .op("showWarningGear", &Transmisi::showWarningGear);
}

}  // namespace lintas
