/*
 * Matches a figure's animation to its movement: each frame Walker::onFrame asks the waypoint mover
 * whether it is moving and calls Move or Idle, which the derived types map to their own state
 * names. CharacterWalk can suspend this choice for a special action. The same operations are
 * exposed by name through describe.
 */
#include "world/walkers.h"

namespace lintas {

void Walker::onStarted() {
    // A mover or animator already set is kept; the object's own is only a fallback.
    if (!waypointMover) waypointMover = object().getComponent<WaypointMover>();
    if (!anim) anim = object().getComponent<Animator>();
}

void Walker::onFrame() {
    if (waypointMover && waypointMover->isMoving())
        Move();
    else
        Idle();
}

void Walker::playState(const char* state) {
    Animator* a = anim.get();
    // This is called every frame, so a state already playing is left alone; otherwise it would
    // restart each time. A state the animator lacks is skipped.
    if (a && a->hasState(state) && !a->isInState(state)) a->play(state);
}

void Walker::describe(Describe<Walker>& d) {
    d.field("waypointMover", &Walker::waypointMover).field("anim", &Walker::anim);
}

void CharacterWalk::onStarted() {
    Walker::onStarted();
    if (!source) source = object().getComponent<AudioSource>();
}

void CharacterWalk::onFrame() {
    // While the flag is set, neither Move nor Idle is chosen; reaching "idle1" hands control back
    // from the next frame on.
    if (inSpecialAction) {
        if (anim && anim->isInState("idle1")) inSpecialAction = false;
        return;
    }
    Walker::onFrame();
}

void CharacterWalk::Move() { playState("walk"); }
void CharacterWalk::Idle() { playState("idle1"); }
void CharacterWalk::Run() { playState("run"); }

void CharacterWalk::Sit() {
    // Without the flag, the next onFrame would replace "sit" with walking or idling.
    inSpecialAction = true;
    if (anim) anim->play("sit");
}

void CharacterWalk::Hilang() { object().setActive(false); }

void CharacterWalk::PlaySound() {
    if (source && sound) source->playOneShot(sound.get());
}

void CharacterWalk::describe(Describe<CharacterWalk>& d) {
    d.inherits<Walker>()
        .field("sound", &CharacterWalk::sound)
        .field("source", &CharacterWalk::source)
        .field("inSpecialAction", &CharacterWalk::inSpecialAction)
        .op("Move", &CharacterWalk::Move)
        .op("Idle", &CharacterWalk::Idle)
        .op("Run", &CharacterWalk::Run)
        .op("Sit", &CharacterWalk::Sit)
        .op("Hilang", &CharacterWalk::Hilang)
        .op("PlaySound", &CharacterWalk::PlaySound);
}

void SapiWalk::Move() { playState("walk"); }
void SapiWalk::Idle() { playState("eat"); }
void SapiWalk::Run() { playState("run"); }
void SapiWalk::Hilang() { object().setActive(false); }

void SapiWalk::describe(Describe<SapiWalk>& d) {
    d.inherits<Walker>()
        .op("Move", &SapiWalk::Move)
        .op("Idle", &SapiWalk::Idle)
        .op("Run", &SapiWalk::Run)
        .op("Hilang", &SapiWalk::Hilang);
}

void BicycleRun::Move() { playState("Take 001"); }
void BicycleRun::Idle() { playState("idle1"); }
void BicycleRun::Run() { playState("run"); }

void BicycleRun::describe(Describe<BicycleRun>& d) {
    d.inherits<Walker>().op("Move", &BicycleRun::Move).op("Idle", &BicycleRun::Idle).op("Run", &BicycleRun::Run);
}

}  // namespace lintas
