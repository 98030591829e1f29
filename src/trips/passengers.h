#pragma once
// Passenger stops: the detector on the player's vehicle that names the stop it stands at and the
// passengers waiting there, and each passenger's animation, driven by its WaypointMover and by the
// operations its path's points call.
//
// A stop: a trigger volume tagged "Penumpang" (the marker) under the stop object, whose child 1
// is the waiting group; each child of the group is a passenger.

#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "shared/stop_detector.h"
#include "trips/waypoint_mover.h"

namespace lintas {

class PenumpangManager : public StopDetector {
public:
    Ref<SceneObject> ridePoint;  // "pickupPoint": where a boarding group rides on the vehicle
    Ref<SceneObject> Parent;     // the stop last seen
    Ref<SceneObject> Tanda;      // its marker
    Ref<SceneObject> Barang;     // its waiting group
    bool Penumpang = false;      // inside a stop's volume now
    std::vector<Ref<SceneObject>> daftarPenumpang;  // the group's passengers, in child order

    Kind stopKind() const override { return Kind::Passengers; }
    bool atStop() const override { return Penumpang; }
    SceneObject* stopMarker() const override { return Tanda.get(); }
    SceneObject* stopObject() const override { return Barang.get(); }
    std::vector<Ref<SceneObject>> stopPassengers() const override { return daftarPenumpang; }
    SceneObject* pickupPoint() const override { return ridePoint.get(); }

    static void describe(Describe<PenumpangManager>& d);
    void onTriggerStay(Collider& other) override;  // again every physics step while inside
    void onTriggerLeave(Collider& other) override;
};

// Walks while its mover moves, stands otherwise; a "sit" or "run" started by a point plays on
// until the animation itself is back in "idle".
class PenumpangMover : public Component {
public:
    void Sit();        // "sit", not replaced by walk or idle
    void Run();        // "run", likewise
    void Hilang();     // hides the passenger
    void PlaySound();  // sound, once
    void Move();       // "walk"
    void Idle();       // "idle"

    Ref<WaypointMover> waypointMover;  // its own mover when the scene leaves it empty
    Ref<Animator> anim;
    AudioClipPtr sound;
    Ref<AudioSource> source;
    bool inSpecialAction = false;

    static void describe(Describe<PenumpangMover>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void playState(const char* state);  // unless it already plays
};

}  // namespace lintas
