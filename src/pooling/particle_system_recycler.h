#pragma once
// A pooled particle effect: plays when handed out, stops when taken back, and can return itself to
// its pool after a time-out.

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "pooling/pooled.h"

namespace Nalmo {

class ParticleSystemRecycler : public lintas::Component, public IPooled {
public:
    void OnSpawn() override;    // plays it and the particle systems below it, when AutoPlay
    void OnRecycle() override;  // stops it and the particle systems below it

    void onCreated() override;  // takes the particle system of its object
    void onEnabled() override;  // with a TimeOut, recycles its object that many seconds later

    static void describe(lintas::Describe<ParticleSystemRecycler>& d);

    bool AutoPlay = true;
    float TimeOut = 0;  // seconds; 0: never recycles itself
    lintas::Ref<lintas::ParticleSystem> particles;

private:
    lintas::Routine recycleAfterTimeOut();
};

}  // namespace Nalmo
