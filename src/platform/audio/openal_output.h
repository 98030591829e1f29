#pragma once
// Where sound leaves the game: an OpenAL Soft device and its context. The default device plays in
// real time; a loopback device plays nothing by itself and renders what it would play into a
// buffer when asked (headless runs and tests listen through it).
//
// Every voice that sounds (a source's clip, each of its one-shots) gets an OpenAL source of its
// own. A clip is uploaded once as a buffer; a streamed clip, and any clip played backwards, is fed
// through a queue of small buffers instead. The game keeps the clock (AudioSource advances its
// voices): the device follows it, placing a voice where the game has it when it starts.

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_source.h"

namespace lintas {

class AudioListener;

class OpenAlOutput {
public:
    static constexpr int kRate = 44100;  // frames per second the device mixes at

    static std::unique_ptr<OpenAlOutput> openDefault();   // nullptr when the machine has no sound device
    static std::unique_ptr<OpenAlOutput> openLoopback();  // nullptr (and an error) when it cannot be made
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // Brings the device's sources up to what sounds now: a source per voice of every given source,
    // with its gain, pitch, loop and place; voices that ended give theirs back; streams are topped
    // up. `exact` puts every voice at the very frame the game has it at, as rendering needs.
    void update(const std::vector<AudioSource*>& sounding, const AudioListener* listener, bool exact);
    // The next `frames` frames as interleaved stereo (2 × frames values). Loopback devices only.
    void render(float* out, int frames);
    void hold(bool held);  // a playing device stops and goes on; without the extension for it, nothing

private:
    struct Stream;
    struct Channel {
        ALuint source = 0;
        std::uint64_t voice = 0;        // the voice it plays (AudioSource::Voice::id)
        const AudioClip* clip = nullptr;
        bool backwards = false;
        bool held = false;              // paused because the pitch is 0
        std::unique_ptr<Stream> stream; // null: the clip's whole buffer
    };
    struct Player {
        Ref<AudioSource> owner;
        std::vector<Channel> channels;
    };
    struct ClipBuffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    OpenAlOutput(ALCdevice* device, ALCcontext* context, bool loopback);
    void placeListener(const AudioListener* listener);
    void setParameters(Channel& c, const AudioSource& s, const AudioSource::Voice& v, bool oneShot, const AudioListener* listener);
    bool start(Channel& c, const AudioSource::Voice& v, bool loop);  // at the voice's frame; false when it cannot sound
    void seek(Channel& c, const AudioSource::Voice& v);              // back to the voice's frame after a warm-up
    void topUp(Channel& c);
    void release(Channel& c);
    ALuint acquireSource();
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void dropUnusedBuffers();

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    std::vector<Player> players_;
    std::vector<ALuint> freeSources_;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
    float gainLimit_ = 1;
    bool sourcesExhausted_ = false;  // said once
};

}  // namespace lintas
