/*
 * Keeps the playing state and clock of a particle effect; no particle is simulated here. play(),
 * stop() and pause() set two flags and the time, for one system or for those below it too, and
 * onFrame() moves the time on until a system that does not loop has run out.
 */
#include "platform/render/particle_system.h"

#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace lintas {

template <typename F>
void ParticleSystem::forEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : object().getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // A paused system goes on from where it was held. Any other starts at zero, even one that
        // is already playing.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        p.playing_ = true;
        p.time_ = 0;
    });
}

void ParticleSystem::stop(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0;
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // Only a playing system can be paused, so paused_ implies playing_.
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::playAll() { play(true); }
void ParticleSystem::stopAll() { stop(true); }

bool ParticleSystem::isEmitting() const { return isPlaying() && (loop || time_ < duration); }

void ParticleSystem::onFrame() {
    if (!isPlaying()) return;
    time_ += Time::delta() * simulationSpeed;
    // With a duration of 5 and a lifetime of 5, emission ends at 5 seconds, but the system plays
    // until 10 so that the last particles can live out.
    if (!loop && time_ >= duration + startLifetime) playing_ = false;
}

void ParticleSystem::onEnabled() {
    Engine::current().system<RenderSystem>().addParticleSystem(*this);
    // Starts this system alone, as those below have their own playOnAwake.
    if (playOnAwake) play(false);
}

void ParticleSystem::onDisabled() {
    // Stopping clears a pause too, so being enabled again starts the effect from zero instead of
    // resuming it.
    stop(false);
    if (RenderSystem* r = Engine::current().findSystem<RenderSystem>()) r->removeParticleSystem(*this);
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
    d.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("startColor", &ParticleSystem::startColor)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSpeed", &ParticleSystem::startSpeed);
    d.op("Play", &ParticleSystem::playAll).op("Stop", &ParticleSystem::stopAll);
}

}  // namespace lintas
