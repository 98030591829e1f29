#pragma once
// A sound: frames of one or more interleaved channels at a sample rate, decoded from a WAV, OGG,
// FLAC or MP3 file, streamed from one, or made from samples. Clips are shared: a source, a one-shot
// in flight and a scene field may all hold the same one, and it lives while any of them does.
//
// In a scene file a clip field names a sound resource, looked up as sounds/NAME.{wav,ogg,flac,mp3}
// in the content roots and loaded once per engine: "clip": "vehicles/horn-bus".

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/reflect/named_fields.h"

typedef struct sf_private_tag SNDFILE;

namespace lintas {

class AudioClip : public std::enable_shared_from_this<AudioClip> {
    struct Made {};

public:
    // A clip decoded whole into memory. The file is opened now and decoded on a worker thread:
    // asking for its length or samples before they are in waits for them. nullptr (and a warning)
    // when the file cannot be opened as a sound.
    static std::shared_ptr<AudioClip> load(const std::string& path);
    // A clip read from its file as it plays, for long music; only its length is read now.
    static std::shared_ptr<AudioClip> stream(const std::string& path);
    // As stream(), the whole file decoded once first on a worker thread, so that the clip's length
    // is the one it plays for; nullptr (and a warning naming the file) when it holds no sound or
    // ends well before the length its header gives (a file cut short).
    static std::future<std::shared_ptr<AudioClip>> streamChecked(const std::string& path);
    // A clip of interleaved samples (frames × channels values, each -1..1).
    static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int rate, std::vector<float> samples);
    // The sound resource "NAME" of the current engine's content roots, loaded once; nullptr when none.
    // `prepared`, made by prepareResource for that name, spares finding and opening its file.
    static std::shared_ptr<AudioClip> resource(const std::string& name, std::shared_ptr<void> prepared = nullptr);
    // The sound resource "NAME" found in `contentRoots` and opened, touching no engine: done on the
    // thread that reads a scene naming it, so the frame that builds the scene does neither.
    // nullptr when there is no such sound to open (resource() then looks again and says why).
    static std::shared_ptr<void> prepareResource(const std::string& name, const std::vector<std::string>& contentRoots);
    // A clip decoded whole from what prepareResource opened; nullptr when it opened nothing.
    static std::shared_ptr<AudioClip> load(std::shared_ptr<void> prepared);
    // The file of the sound resource "NAME" in `contentRoots`; "" when there is none.
    static std::string resourceFile(const std::vector<std::string>& contentRoots, const std::string& name);

    const std::string& name() const { return name_; }
    float length() const;                            // seconds
    std::int64_t frames() const;                     // samples per channel
    int channels() const { return channels_; }
    int rate() const { return rate_; }               // frames per second
    bool streamed() const { return file_ != nullptr; }
    // Copies `count` frames from `first` on into out (count × channels values); frames past the
    // end read as silence.
    void read(std::int64_t first, std::int64_t count, float* out) const;

    AudioClip(Made, std::string name, int channels, int rate, std::int64_t frames);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    void awaitSamples() const;  // takes the decoded samples in, once they are there
    static std::shared_ptr<AudioClip> decodeWhole(std::string name, SNDFILE* file, int channels, int rate);

    std::string name_;
    int channels_ = 1;
    int rate_ = 44100;
    // A clip being decoded knows neither until its samples are taken in, which any reader may do.
    mutable std::int64_t frames_ = 0;
    mutable std::vector<float> samples_;  // decoded clips
    mutable std::future<std::vector<float>> decoding_;
    mutable std::once_flag samplesTaken_;
    SNDFILE* file_ = nullptr;          // streamed clips
    mutable std::int64_t fileAt_ = 0;  // where the stream's next read starts
    bool seekReadsForward_ = false;    // the file's seek is not to be trusted
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// A field naming a sound file in sounds/.
inline constexpr ResourceNaming kAudioClipNaming{"the name of a sound in sounds/", "sound",
                                                  "sounds/ (.wav, .ogg, .flac or .mp3)"};
template <>
struct FieldCodec<AudioClipPtr> : ResourceCodec<AudioClip, kAudioClipNaming> {};

}  // namespace lintas
