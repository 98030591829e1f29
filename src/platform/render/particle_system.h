#pragma once
// A particle effect as state: it plays, emits for its duration (for ever when looping), and is done
// once the last particle it emitted has lived its lifetime. Playing and stopping can take the
// particle systems below it along.

#include "platform/scene/scene_object.h"

namespace lintas {

class ParticleSystem : public Component {
public:
    void play(bool withChildren = true);   // from the start
    void stop(bool withChildren = true);   // emits no more and clears what it emitted
    void pause(bool withChildren = true);  // holds where it is
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const;               // playing and within its duration (or looping)
    float time() const { return time_; }   // seconds since it started playing

    float duration = 5;         // seconds of one cycle of emission
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;    // seconds each particle lives
    float emissionRate = 10;    // particles a second
    float simulationSpeed = 1;
    Color startColor{1, 1, 1, 1};
    float startSize = 1;
    float startSpeed = 5;

    static void describe(Describe<ParticleSystem>& d);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

private:
    void playAll();  // named operations: with the children, as a scene means them
    void stopAll();
    template <typename F>
    void forEach(bool withChildren, F&& f);
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
};

}  // namespace lintas
