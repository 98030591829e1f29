/*
 * Plays named states by advancing their clocks each frame and writing the sampled poses to the
 * transforms. Requests to play or fade only change the state indices and times; the next frame
 * step moves the clocks, completes a finished fade, follows `next` links and then writes the pose.
 * During a fade both clips are sampled and mixed by the elapsed share of its duration. States are
 * held as indices into the public list, with -1 for none.
 */
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

// The name getters return references, so the empty answer needs an object that outlives the call.
const std::string kNone;

// A property as the two clips give it, faded by w; the side that does not animate it holds the
// object's present value.
template <typename V>
std::optional<V> faded(const std::optional<V>& from, const std::optional<V>& to, float w, const V& present) {
    // Neither clip animates the property, so it is left untouched rather than written back.
    if (!from && !to) return std::nullopt;
    return interpolatePose(from.value_or(present), to.value_or(present), w);
}

}  // namespace

void Animator::play(const std::string& state) { play(state, 0); }

// A fraction of 0.5 in a 2 second state enters at 1 second. An unknown state changes nothing, so
// even a fade under way goes on.
void Animator::play(const std::string& state, float normalizedTime) {
    int i = find(state);
    if (i < 0) return;
    fadeTo_ = -1;
    enter(i, normalizedTime * lengthOf(i));
}

void Animator::crossFade(const std::string& state, float normalizedDuration, float normalizedTimeOffset) {
    int i = find(state);
    if (i < 0) return;
    // Makes the old fade's target current at the time it had reached, so the new fade starts from
    // that state's full pose, not from the mixture shown so far.
    if (fadeTo_ >= 0) enter(fadeTo_, fadeToTime_);
    float duration = std::max(normalizedDuration, 0.0f) * lengthOf(i);
    // Nothing to fade from, or no time to fade in, which includes a target without a clip because
    // its length is 0. fadeTo_ must be cleared here, since finishing the earlier fade leaves it
    // set.
    if (current_ < 0 || duration <= 0) {
        fadeTo_ = -1;
        enter(i, normalizedTimeOffset * lengthOf(i));
        return;
    }
    fadeTo_ = i;
    fadeToTime_ = normalizedTimeOffset * lengthOf(i);
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
}

const std::string& Animator::currentState() const {
    // `states` is public and may have shrunk since the index was stored, hence the upper bound.
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(current_)].name : kNone;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    float length = lengthOf(current_);
    // Not wrapped or capped, so a state that stays at its last pose keeps counting beyond 1. A
    // state of no length counts as ended.
    return length > 0 ? time_ / length : 1.0f;
}

const std::string& Animator::nextState() const {
    return fadeTo_ >= 0 && fadeTo_ < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(fadeTo_)].name : kNone;
}

bool Animator::hasState(const std::string& state) const {
    return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == state; });
}

// The first state wins when names repeat. hasState asks the same question without the warning.
int Animator::find(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    log::warning("The animator on '" + object().path() + "' has no state '" + state + "'");
    return -1;
}

float Animator::lengthOf(int state) const {
    const AnimatorState& s = states[static_cast<std::size_t>(state)];
    return s.clip ? s.clip->length() : 0.0f;
}

bool Animator::loops(int state) const {
    const AnimatorState& s = states[static_cast<std::size_t>(state)];
    return s.clip && s.clip->loop();
}

// Leaves the fade fields alone; callers that end a fade clear fadeTo_ themselves.
void Animator::enter(int state, float time) {
    current_ = state;
    time_ = std::max(time, 0.0f);
}

void Animator::onEnabled() {
    // A player enabled again, or told to play beforehand, keeps its state and time.
    if (current_ >= 0 || states.empty()) return;
    int i = defaultState.empty() ? 0 : find(defaultState);
    // An unknown default state falls back to the first one, after the warning from find.
    enter(std::max(i, 0), 0);
    applyPose();
}

void Animator::onFrame() {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
    float dt = Time::delta() * speed;
    time_ += dt * states[static_cast<std::size_t>(current_)].speed;
    if (fadeTo_ >= 0) {
        fadeToTime_ += dt * states[static_cast<std::size_t>(fadeTo_)].speed;
        // The fade runs on the animator's speed alone, whereas each state's clock is also scaled
        // by its own speed.
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            enter(fadeTo_, fadeToTime_);
            fadeTo_ = -1;
        }
    }
    // A state that ends goes on to the one it names; the time past its end carries over.
    for (int hops = 0; fadeTo_ < 0 && hops < static_cast<int>(states.size()); ++hops) {
        // The hop limit ends the loop when states of no length name each other in a circle. An
        // active fade also stops it, so `next` is not followed until the fade is done.
        const AnimatorState& s = states[static_cast<std::size_t>(current_)];
        float length = lengthOf(current_);
        if (loops(current_) || s.next.empty() || time_ < length) break;
        int next = find(s.next);
        if (next < 0) break;
        float over = time_ - length;
        if (s.nextFade > 0 && lengthOf(next) > 0) {
            time_ = length;
            // crossFade multiplies the offset by the target's length, so the overrun is divided by
            // it first. Ending a 2 second state at 2.03 enters the next one at 0.03 seconds.
            crossFade(s.next, s.nextFade, over / lengthOf(next));
        } else {
            enter(next, over);
        }
    }
    applyPose();
}

SceneObject* Animator::target(const std::string& path) {
    auto it = targets_.find(path);
    // An object found once is reused without checking its path again. A failed lookup is stored as
    // null and searched again on the next call, so an object added later is picked up.
    if (it != targets_.end() && it->second) return it->second.get();
    SceneObject* o = path.empty() ? &object() : object().findChild(path);
    targets_[path] = o;
    return o;
}

// Needs a valid current_, which both callers ensure.
void Animator::applyPose() {
    const AnimationClip* from = states[static_cast<std::size_t>(current_)].clip.get();
    const AnimationClip* to = fadeTo_ >= 0 ? states[static_cast<std::size_t>(fadeTo_)].clip.get() : nullptr;
    // A fade 0.05 seconds into 0.2 gives 0.25. Without a fade the weight is 0 and the current clip
    // alone counts.
    float w = fadeTo_ >= 0 && fadeDuration_ > 0 ? std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f) : 0.0f;
    // Every object either clip moves, with what each gives for it.
    std::vector<std::pair<std::string, std::pair<TrackPose, TrackPose>>> poses;
    auto gather = [&](const AnimationClip* clip, float time, bool second) {
        if (!clip) return;
        for (std::size_t i = 0; i < clip->tracks().size(); ++i) {
            const std::string& path = clip->tracks()[i].path;
            auto it = std::find_if(poses.begin(), poses.end(), [&](const auto& p) { return p.first == path; });
            if (it == poses.end()) it = poses.insert(poses.end(), {path, {}});
            (second ? it->second.second : it->second.first) = clip->sample(i, time);
        }
    };
    gather(from, time_, false);
    gather(to, fadeToTime_, true);
    for (auto& [path, pair] : poses) {
        SceneObject* o = target(path);
        if (!o) continue;
        Transform& t = o->transform();
        auto& [a, b] = pair;
        // Setters are called only when the value differs, so an object held at its last pose is
        // not written every frame.
        if (auto p = faded(a.position, b.position, w, t.localPosition()); p && *p != t.localPosition()) t.setLocalPosition(*p);
        if (auto r = faded(a.rotation, b.rotation, w, t.localRotation()); r && *r != t.localRotation()) t.setLocalRotation(*r);
        if (auto s = faded(a.scale, b.scale, w, t.localScale()); s && *s != t.localScale()) t.setLocalScale(*s);
    }
}

void AnimatorState::describe(Describe<AnimatorState>& d) {
    d.field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("speed", &AnimatorState::speed)
        .field("next", &AnimatorState::next)
        .field("nextFade", &AnimatorState::nextFade);
}

void Animator::describe(Describe<Animator>& d) {
    d.field("states", &Animator::states).field("defaultState", &Animator::defaultState).field("speed", &Animator::speed);
    // play is overloaded, so the cast picks the version taking only a name.
    d.op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play));
}

}  // namespace lintas
