#pragma once
// A railway crossing, worked by the train that uses it: two barriers (the crossing's children 1
// and 2, each with the animation states "KAclose" and "KAopen"; the bell's source on the first) and
// a sensor object for traffic (child 3) shown while they are down. Two trigger volumes on the track
// are tagged "KAclose" and "KAopen". Going forwards (Maju) the train closes the crossing at
// "KAclose" and opens it at "KAopen"; coming back it closes at "KAopen" and opens at "KAclose".
// Leaving a "KAclose" volume makes Maju true, leaving a "KAopen" one makes it false.

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/reflect/describe.h"

namespace lintas {

class KAManager : public Component {
public:
    Ref<SceneObject> Parent;            // the crossing
    Ref<SceneObject> Tanda;             // the volume the crossing was taken from
    Ref<SceneObject> Sensor;            // child 3
    Ref<SceneObject> Palang1, Palang2;  // the barriers, children 1 and 2
    bool Maju = true;                   // going the way that meets "KAclose" first
    Ref<Animator> animPintu1, animPintu2;
    Ref<AudioSource> audioSource;       // the bell

    static void describe(Describe<KAManager>& d);
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

private:
    void take(SceneObject& volume);  // the crossing that holds this volume
    void close();
    void open();
};

}  // namespace lintas
