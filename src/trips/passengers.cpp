/*
 * Tracks the passenger stop the vehicle stands at, and animates each passenger. The detector
 * refreshes the stop, its group and the passenger list while inside, and on leaving clears only
 * its flag. The mover component picks walk or idle each frame from its waypoint mover, until Sit
 * or Run sets inSpecialAction and suspends that choice.
 */
#include "trips/passengers.h"

#include "platform/physics/collider.h"

namespace lintas {

void PenumpangManager::onTriggerStay(Collider& other) {
    SceneObject& volume = other.object();
    if (!volume.compareTag("Penumpang")) return;
    Penumpang = true;
    Parent = volume.parent();
    Tanda = &volume;
    SceneObject* group = Parent ? Parent->child(1) : nullptr;
    Barang = group;
    // Cleared before the group is checked, so a stop without a group yields an empty list, and
    // repeated calls do not add duplicates.
    daftarPenumpang.clear();
    if (group)
        for (const auto& passenger : group->children()) daftarPenumpang.emplace_back(passenger.get());
}

void PenumpangManager::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Penumpang")) Penumpang = false;
}

void PenumpangManager::describe(Describe<PenumpangManager>& d) {
    d.field("pickupPoint", &PenumpangManager::ridePoint)
        .field("Parent", &PenumpangManager::Parent)
        .field("Tanda", &PenumpangManager::Tanda)
        .field("Barang", &PenumpangManager::Barang)
        .field("Penumpang", &PenumpangManager::Penumpang)
        .field("daftarPenumpang", &PenumpangManager::daftarPenumpang);
}

void PenumpangMover::onStarted() {
    anim = object().getComponent<Animator>();
    source = object().getComponent<AudioSource>();
    if (!waypointMover) waypointMover = object().getComponent<WaypointMover>();
}

void PenumpangMover::onFrame() {
    if (inSpecialAction) {
        // Even the frame that finds "idle" returns early, so walking can resume only on the next
        // one.
        if (anim && anim->isInState("idle")) inSpecialAction = false;
        return;
    }
    playState(waypointMover && waypointMover->isMoving() ? "walk" : "idle");
}

// Skips a state already playing, since onFrame asks every frame and would otherwise keep
// restarting it; a state the animator lacks is ignored.
void PenumpangMover::playState(const char* state) {
    Animator* a = anim.get();
    if (a && a->hasState(state) && !a->isInState(state)) a->play(state);
}

void PenumpangMover::Sit() {
    inSpecialAction = true;
    if (anim) anim->play("sit");
}

void PenumpangMover::Run() {
    inSpecialAction = true;
    if (anim) anim->play("run");
}

void PenumpangMover::Hilang() { object().setActive(false); }

void PenumpangMover::PlaySound() {
    if (source && sound) source->playOneShot(sound.get());
}

// Does not look at inSpecialAction, so a call can replace a running "sit" or "run".
void PenumpangMover::Move() { playState("walk"); }

// Called during a special action, it also leads to its end, as onFrame clears the flag once it
// finds "idle".
void PenumpangMover::Idle() { playState("idle"); }

void PenumpangMover::describe(Describe<PenumpangMover>& d) {
    d.field("waypointMover", &PenumpangMover::waypointMover)
        .field("anim", &PenumpangMover::anim)
        .field("sound", &PenumpangMover::sound)
        .field("source", &PenumpangMover::source)
        .field("inSpecialAction", &PenumpangMover::inSpecialAction);
    d.op("Sit", &PenumpangMover::Sit)
        .op("Run", &PenumpangMover::Run)
        .op("Hilang", &PenumpangMover::Hilang)
        .op("PlaySound", &PenumpangMover::PlaySound)
        .op("Move", &PenumpangMover::Move)
        .op("Idle", &PenumpangMover::Idle);
}

}  // namespace lintas
