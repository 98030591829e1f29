#pragma once
// The walking scenery: pedestrians, cows and cyclists moved along their paths by a WaypointMover.
// They only choose the animation state to play: the walking one while the mover moves, the standing
// one while it does not. The named operations are what the path's points call on arrival and
// departure.

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/describe.h"
#include "trips/waypoint_mover.h"

namespace lintas {

// What the three walkers share: their mover and animation player, taken from their own object
// when first started unless the scene sets them.
class Walker : public Component {
public:
    virtual void Move() = 0;
    virtual void Idle() = 0;

    Ref<WaypointMover> waypointMover;
    Ref<Animator> anim;

    static void describe(Describe<Walker>& d);
    void onStarted() override;
    void onFrame() override;  // Move while the mover moves, Idle otherwise

protected:
    void playState(const char* state);  // unless it already plays
};

// A pedestrian. A "sit" called by a point is not replaced by walking or standing: the pedestrian
// stays seated until its animation goes back to "idle1" by itself.
class CharacterWalk : public Walker {
public:
    void Move() override;  // "walk"
    void Idle() override;  // "idle1"
    void Run();            // "run"
    void Sit();            // "sit", held until the animation is back in "idle1"
    void Hilang();         // hides the pedestrian
    void PlaySound();      // sound, once

    AudioClipPtr sound;
    Ref<AudioSource> source;
    bool inSpecialAction = false;

    static void describe(Describe<CharacterWalk>& d);
    void onStarted() override;
    void onFrame() override;
};

// A cow that walks its path and grazes where the path holds it.
class SapiWalk : public Walker {
public:
    void Move() override;  // "walk"
    void Idle() override;  // "eat"
    void Run();            // "run"
    void Hilang();         // hides the cow

    static void describe(Describe<SapiWalk>& d);
};

// A cyclist.
class BicycleRun : public Walker {
public:
    void Move() override;  // "Take 001", the pedalling
    void Idle() override;  // "idle1"
    void Run();            // "run"

    static void describe(Describe<BicycleRun>& d);
};

}  // namespace lintas
