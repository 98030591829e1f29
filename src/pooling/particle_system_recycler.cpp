/*
 * Ties a particle system to the pool's cycle: the pool's calls start and stop it, and enabling the
 * component may start a timer that gives the object back through the manager.
 */
#include "pooling/particle_system_recycler.h"

#include "pooling/recycler_manager.h"

namespace Nalmo {

void ParticleSystemRecycler::describe(lintas::Describe<ParticleSystemRecycler>& d) {
    d.field("AutoPlay", &ParticleSystemRecycler::AutoPlay)
        .field("TimeOut", &ParticleSystemRecycler::TimeOut)
        .field("particles", &ParticleSystemRecycler::particles)
        .op("OnSpawn", &ParticleSystemRecycler::OnSpawn)
        .op("OnRecycle", &ParticleSystemRecycler::OnRecycle);
}

// An object without a particle system leaves this empty, so both pool calls test it first.
void ParticleSystemRecycler::onCreated() { particles = object().getComponent<lintas::ParticleSystem>(); }

void ParticleSystemRecycler::onEnabled() {
    // A TimeOut of zero or less starts no routine; 2.5 recycles the object 2.5 seconds after
    // enabling.
    if (TimeOut > 0) startRoutine(recycleAfterTimeOut());
}

lintas::Routine ParticleSystemRecycler::recycleAfterTimeOut() {
    co_await lintas::waitSeconds(TimeOut);
    ObjectPoolingExtentions::Recycle(&object());
}

void ParticleSystemRecycler::OnSpawn() {
    if (AutoPlay && particles) particles->play(true);
}

void ParticleSystemRecycler::OnRecycle() {
    if (particles) particles->stop(true);
}

}  // namespace Nalmo
