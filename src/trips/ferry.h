#pragma once
// The ferry: the landing detector on the player's vehicle, and the ferry's own ramps, engine and
// horn, worked by the points of its path. A landing is a trigger volume tagged "Kapal" under the
// ferry object, which carries the ferry's WaypointMover and its KapalWalk.

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "shared/stop_detector.h"

namespace lintas {

class KapalManager : public StopDetector {
public:
    Ref<SceneObject> Parent;   // the ferry last seen
    Ref<SceneObject> Tanda;    // the landing's marker
    Ref<SceneObject> Barang;   // the ferry (as Parent)
    bool KapalMaju = false;    // inside the landing's volume now

    Kind stopKind() const override { return Kind::Ferry; }
    bool atStop() const override { return KapalMaju; }
    SceneObject* stopMarker() const override { return Tanda.get(); }
    SceneObject* stopObject() const override { return Barang.get(); }

    static void describe(Describe<KapalManager>& d);
    void onTriggerStay(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

// Starts with the rear ramp open.
class KapalWalk : public Component {
public:
    void TutupPintu();  // rear ramp up, engine on, horn
    // Front ramp down, engine off, horn; the vehicle leaves the ferry for the driving scene "Play",
    // so that it outlives the terrain that holds the ferry.
    void BukaPintu();
    void ferryHorn();   // the horn, once

    Ref<SceneObject> player;           // tagged "Player", found at start
    Ref<AudioSource> audioSource;      // the engine, and the horn's source
    AudioClipPtr hornClip;
    Ref<Animator> animPintuBelakang;   // the rear ramp
    Ref<Animator> animPintuDepan;      // the front ramp

    static void describe(Describe<KapalWalk>& d);
    void onStarted() override;
};

}  // namespace lintas
