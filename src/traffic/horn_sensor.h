#pragma once
// Sounds a vehicle's horn when something comes close in front of it: three rays from the
// raycastPoint frame, the middle one straight ahead and the side ones 1 unit out, splaying outwards.
// After sounding it waits a random 2 to 5 seconds, counted down frame by frame, before it may sound
// again.

#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"

namespace lintas {

class hornSensor : public Component {
public:
    void onFrame() override;  // counts the wait down, then casts the three rays

    static void describe(Describe<hornSensor>& d);

    Ref<SceneObject> raycastPoint;  // origin and orientation of the rays
    int layerMask = 0;              // layers the rays can hit
    Ref<AudioSource> horn;          // the horn sound
    float lentgh = 8;               // ray length and forward component of the ray direction
    float waitingTime = 0;          // seconds before the horn may sound again
    float rotate = 0, posisi = 0;   // sideways direction and offset of the ray being cast
};

}  // namespace lintas
