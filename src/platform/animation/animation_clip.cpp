/*
 * Turns clip JSON into keyframed tracks and samples them at a given time. Reading checks the
 * object, converts each track's keys and hands them to the factory that fills the clip; named
 * files are looked up, parsed the same way and kept in the engine's table. Sampling maps the time
 * into the clip's length, then evaluates position, rotation and scale of one track independently.
 * Its key search relies on the time order that reading enforces.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/render/content_lookup.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

// Requires keys sorted by time. With keys at 0 and 0.6, t = 0.15 is a quarter of the way, so the
// result is the first value moved 0.25 towards the second.
template <typename V>
std::optional<V> sampleKeys(const std::vector<Key<V>>& keys, float t) {
    if (keys.empty()) return std::nullopt;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly between the first and last times, so a key exists on both
    // sides. Of several keys sharing one time, the last becomes `before`, which lets a track jump
    // in value.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key<V>& k) { return x < k.time; });
    auto before = after - 1;
    float span = after->time - before->time;
    return interpolatePose(before->value, after->value, span > 0 ? (t - before->time) / span : 1.0f);
}

// `last` is only ever raised. fromJson passes the same variable for every property and track, so
// it ends as the latest key time of the whole clip.
template <typename V, typename Make>
std::vector<Key<V>> readKeys(const nlohmann::json& track, const char* property, Make make, float& last) {
    std::vector<Key<V>> keys;
    if (!track.contains(property)) return keys;
    const auto& list = track[property];
    if (!list.is_array()) detail::badValue(std::string("a list of [time, x, y, z] keys for ") + property, list);
    for (const auto& k : list) {
        Vec4 r = detail::readVector(k, 4);
        // Equal times pass; only a step backwards is refused, since the binary search in
        // sampleKeys needs sorted keys.
        if (!keys.empty() && r.x < keys.back().time)
            throw ContentError{std::string(property) + " keys must come in order of time"};
        keys.push_back({r.x, make(Vec3(r.y, r.z, r.w))});
        last = std::max(last, r.x);
    }
    return keys;
}

}  // namespace

// Does not check key order, so tracks built in code must already be sorted. A negative length
// becomes 0, which keeps the clamp range in sample valid.
AnimationClipPtr AnimationClip::create(std::string name, float length, bool loop, std::vector<PoseTrack> tracks) {
    auto c = std::make_shared<AnimationClip>();
    c->name_ = std::move(name);
    c->length_ = std::max(length, 0.0f);
    c->loop_ = loop;
    c->tracks_ = std::move(tracks);
    return c;
}

AnimationClipPtr AnimationClip::fromJson(const std::string& name, const nlohmann::json& j) {
    if (!j.is_object()) detail::badValue("a clip object", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "length" && it.key() != "loop" && it.key() != "tracks" && it.key() != "format")
            throw ContentError{"a clip has no '" + it.key() + "'"};
    bool loop = false;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) detail::badValue("true or false", j["loop"]);
        loop = j["loop"].get<bool>();
    }
    float last = 0;
    std::vector<PoseTrack> tracks;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) detail::badValue("a list of tracks", j["tracks"]);
        for (std::size_t i = 0; i < j["tracks"].size(); ++i) {
            const auto& t = j["tracks"][i];
            try {
                if (!t.is_object()) detail::badValue("a track object", t);
                PoseTrack track;
                if (t.contains("path")) {
                    if (!t["path"].is_string()) detail::badValue("an object path", t["path"]);
                    track.path = t["path"].get<std::string>();
                }
                track.position = readKeys<Vec3>(t, "position", [](Vec3 v) { return v; }, last);
                // Each key becomes a quaternion on its own, so turns between keys take the shorter
                // arc: 0 to 270 degrees about one axis goes 90 degrees the other way unless keys
                // lie between.
                track.rotation = readKeys<Quat>(t, "rotation", [](Vec3 v) { return math::fromEuler(v); }, last);
                track.scale = readKeys<Vec3>(t, "scale", [](Vec3 v) { return v; }, last);
                tracks.push_back(std::move(track));
            } catch (ContentError& e) {
                // Edits the caught exception in place and rethrows it, so callers still get a
                // ContentError, now naming the track by its zero-based index.
                e.message = "track " + std::to_string(i) + ": " + e.message;
                throw;
            }
        }
    }
    // A given length wins even when it is shorter than the last key's time; the keys beyond it
    // then only shape the interpolation leading up to the end.
    float length = j.contains("length") ? detail::readFloat(j["length"]) : last;
    if (length < 0) throw ContentError{"a clip's length cannot be negative"};
    return create(name, length, loop, std::move(tracks));
}

AnimationClipPtr AnimationClip::resource(const std::string& name) {
    auto& files = Engine::current().system<AnimationClips>().clips;
    if (auto it = files.find(name); it != files.end()) return it->second;
    AnimationClipPtr clip;
    std::string file = findContentFile("animations", name, {".json"});
    if (file.empty()) {
        log::error("No animation '" + name + "' in the content's animations/");
    } else {
        try {
            std::ifstream in(file);
            nlohmann::json j = nlohmann::json::parse(in);
            if (!j.is_object() || !j.contains("format") || j["format"] != 1)
                throw ContentError{"an animation file starts with \"format\": 1"};
            clip = fromJson(name, j);
        } catch (const nlohmann::json::exception& e) {
            log::error(file + ": " + e.what());
        } catch (const ContentError& e) {
            log::error(file + ": " + e.message);
        }
    }
    // Failures are stored too, as nullptr: a missing or bad file is reported once and not tried
    // again by later calls on this engine.
    files[name] = clip;
    return clip;
}

TrackPose AnimationClip::sample(std::size_t index, float time) const {
    if (index >= tracks_.size()) return {};
    // With length 1.2, time 3.0 wraps to 0.6 and -0.3 to 0.9, while exactly 1.2 is the start
    // again. A looping clip of length 0 takes the clamp instead, as fmod by zero gives NaN.
    if (loop_ && length_ > 0) {
        time = std::fmod(time, length_);
        if (time < 0) time += length_;
    } else {
        time = std::clamp(time, 0.0f, length_);
    }
    const PoseTrack& t = tracks_[index];
    return {sampleKeys(t.position, time), sampleKeys(t.rotation, time), sampleKeys(t.scale, time)};
}

}  // namespace lintas
