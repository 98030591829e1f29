#pragma once
// A clip: keyframed local poses of named objects below the animated one, over its length. Values
// between keys are interpolated (rotations along the shorter arc); before the first key and after
// the last they hold.
//
// A clip, inline in an animator's state or as the file content/animations/NAME.json:
//   { "format": 1,                                  (files only)
//     "length": 1.2, "loop": true,                  (length: the last key's time when left out)
//     "tracks": [ { "path": "wiper-arm",            ("": the animated object itself; "a/b" below)
//                   "position": [[0, 0, 0, 0], [0.6, 0, 0.1, 0]],     [time, x, y, z]
//                   "rotation": [[0, 0, 0, 0], [0.6, 0, 0, 75]],      [time, Euler degrees]
//                   "scale":    [[0, 1, 1, 1]] } ] }

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/reflect/named_fields.h"
#include "platform/scene/engine.h"

namespace lintas {

// A pose value between a and b at t: positions and scales straight, rotations along the shorter arc.
template <typename V>
V interpolatePose(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}
template <>
inline Quat interpolatePose(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, t);
}

class AnimationClip;
using AnimationClipPtr = std::shared_ptr<AnimationClip>;

template <typename V>
struct Key {
    float time = 0;
    V value{};
};

// One object's part of a clip; a property without keys is left alone.
struct PoseTrack {
    std::string path;
    std::vector<Key<Vec3>> position;
    std::vector<Key<Quat>> rotation;
    std::vector<Key<Vec3>> scale;
};

// What a track gives at one time.
struct TrackPose {
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

class AnimationClip {
public:
    static AnimationClipPtr create(std::string name, float length, bool loop, std::vector<PoseTrack> tracks);
    // A clip from its JSON form (above); throws ContentError when bad.
    static AnimationClipPtr fromJson(const std::string& name, const nlohmann::json& j);
    // The content's animations/NAME.json, loaded once per engine; nullptr (and an error) when none.
    static AnimationClipPtr resource(const std::string& name);

    const std::string& name() const { return name_; }
    float length() const { return length_; }          // seconds
    bool loop() const { return loop_; }
    const std::vector<PoseTrack>& tracks() const { return tracks_; }
    // The pose of track `index` at `time` seconds (wrapped into the length when looping).
    TrackPose sample(std::size_t index, float time) const;

private:
    std::string name_;
    float length_ = 0;
    bool loop_ = false;
    std::vector<PoseTrack> tracks_;
};

// The engine's loaded clip files by name, so each file is read once an engine.
class AnimationClips : public EngineSystem {
public:
    std::unordered_map<std::string, AnimationClipPtr> clips;
};

// A field naming a clip file in animations/, or giving one inline as an object.
inline constexpr ResourceNaming kAnimationClipNaming{"the name of a clip in animations/ or a clip object", "animation",
                                                      "animations/", "clip"};
template <>
struct FieldCodec<AnimationClipPtr> : ResourceCodec<AnimationClip, kAnimationClipNaming> {};

}  // namespace lintas
