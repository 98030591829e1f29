#pragma once
// The animation player: named states, each playing a clip, on one layer. One state is current;
// play() switches at once, crossFade() blends into another state over a fraction of that state's
// length. A state that does not loop and names a `next` state goes on to it when it ends (a "sit"
// that returns to "idle"); one without stays at its last pose. A disabled player is frozen where it
// is. Poses are written once a frame, in the per-frame step.
//
// In a scene file:
//   { "type": "Animator", "defaultState": "idle",
//     "states": [ { "name": "idle", "clip": "passengers/idle" },
//                 { "name": "sit", "clip": { "length": 2, "tracks": [...] }, "next": "idle", "nextFade": 0.1 } ] }

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/scene/scene_object.h"

namespace lintas {

struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    float speed = 1;
    std::string next;      // where a state that does not loop goes when it ends; "" stays
    float nextFade = 0;    // the fade into `next`, as a fraction of its length; 0 switches at once

    static void describe(Describe<AnimatorState>& d);
};

class Animator : public Component {
public:
    // --- Playing ---
    void play(const std::string& state);                         // from its start
    void play(const std::string& state, float normalizedTime);   // from that fraction of its length
    // Blends into `state` over `normalizedDuration` × its length, entering it at
    // `normalizedTimeOffset` × its length. A fade under way is finished first.
    void crossFade(const std::string& state, float normalizedDuration, float normalizedTimeOffset = 0);

    // --- The first layer ---
    const std::string& currentState() const;     // the state playing; during a fade, the one left
    bool isInState(const std::string& state) const { return currentState() == state; }
    float normalizedTime() const;                // of the current state: 0 at its start, 1 at its end, 2.5 halfway through a second loop
    bool isInTransition() const { return fadeTo_ >= 0; }
    const std::string& nextState() const;        // the state faded into, or ""
    bool hasState(const std::string& state) const;

    // --- Settings (scene fields) ---
    std::vector<AnimatorState> states;
    std::string defaultState;                    // "": the first state
    float speed = 1;

    static void describe(Describe<Animator>& d);
    void onEnabled() override;
    void onFrame() override;

private:
    int find(const std::string& state) const;    // its index; -1 (and a warning) when there is none
    float lengthOf(int state) const;
    bool loops(int state) const;
    void enter(int state, float time);
    void applyPose();
    SceneObject* target(const std::string& path);

    int current_ = -1;
    float time_ = 0;                             // seconds into the current state
    int fadeTo_ = -1;
    float fadeToTime_ = 0, fadeElapsed_ = 0, fadeDuration_ = 0;
    std::unordered_map<std::string, Ref<SceneObject>> targets_;
};

}  // namespace lintas
