#pragma once
// Junction signals on fixed timers. A signal is a green and a red object of which one is active at
// a time; the red one carries a "LampuMerah" trigger across the lanes it holds back, which the
// traffic driver's probe stops at. Each signal is green for 10 s with a 3 s all-red pause between
// phases; after the last phase the timer returns to 0 (in a frame that changes no signal) and the
// cycle begins again with signal 1. TrafficLightManager switches on the junction set that matches
// the driving scene's traffic side.

#include "platform/scene/scene_object.h"

namespace lintas {

// A crossroads: four signals, a 49 s cycle.
class Perempatan : public Component {
public:
    void onFrame() override;  // advances timer and sets the four signals

    static void describe(Describe<Perempatan>& d);

    Ref<SceneObject> Merah1, Hijau1, Merah2, Hijau2, Merah3, Hijau3, Merah4, Hijau4;
    float timer = 0;  // seconds into the cycle
};

// A T-junction: three signals, a 36 s cycle.
class Pertigaan : public Component {
public:
    void onFrame() override;  // advances timer and sets the three signals

    static void describe(Describe<Pertigaan>& d);

    Ref<SceneObject> Merah1, Hijau1, Merah2, Hijau2, Merah3, Hijau3;
    float timer = 0;  // seconds into the cycle
};

class TrafficLightManager : public Component {
public:
    void onStarted() override;  // activates the keep-left or the keep-right set

    static void describe(Describe<TrafficLightManager>& d);

    Ref<SceneObject> PerempatanKiri;   // the junctions laid out for keep-left traffic
    Ref<SceneObject> PerempatanKanan;  // the junctions laid out for keep-right traffic
    Ref<SceneObject> gameManager;      // the driving scene controller's object
};

// Which signal of a junction with `signals` signals is green at `timer` seconds into its cycle:
// 1 ... signals, 0 in an all-red pause, -1 once the cycle is over (the timer goes back to 0).
int greenSignalAt(float timer, int signals);

}  // namespace lintas
