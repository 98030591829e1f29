/*
 * Plays the voices of the sounding sources through OpenAL, on the default device or on a loopback
 * that renders on request. Each update() matches voices by id to the channels kept from the last
 * one, starts the new, adjusts all that remain and releases the rest. A clip in memory played
 * forwards uses one buffer shared by its channels; a streamed or backward one goes through a queue
 * of small buffers that later calls must top up. The current OpenAL context is process-wide, so
 * the entry points that make AL calls set their own first.
 */
#include "platform/audio/openal_output.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_system.h"
#include "platform/log/log.h"

namespace lintas {
namespace {

constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 8192;  // per queued buffer: four of them hold 0.7 s at 44.1 kHz
// At pitch 3 a chunk uses up about 6144 frames of a 44.1 kHz clip, less than one queued buffer, so
// a full queue cannot run dry within it.
constexpr int kRenderChunk = 2048;   // streams are topped up between chunks of a render

// The game's world is left-handed (z forward); OpenAL's is right-handed (-z forward).
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALenum formatFor(int channels) { return channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32; }

// A clip's frames from `first` on as mono or stereo (the first two channels of a wider clip).
void readPlayable(const AudioClip& clip, std::int64_t first, std::int64_t count, std::vector<float>& scratch, float* out) {
    const int channels = clip.channels();
    if (channels <= 2) {
        clip.read(first, count, out);
        return;
    }
    // read() delivers all channels interleaved, so a wider clip needs room for whole frames before
    // two of them are picked out.
    scratch.resize(static_cast<std::size_t>(count * channels));
    clip.read(first, count, scratch.data());
    for (std::int64_t i = 0; i < count; ++i) {
        out[2 * i] = scratch[static_cast<std::size_t>(i * channels)];
        out[2 * i + 1] = scratch[static_cast<std::size_t>(i * channels + 1)];
    }
}

int playableChannels(const AudioClip& clip) { return std::min(clip.channels(), 2); }

}  // namespace

// A clip fed to its source a block at a time, forwards or backwards, looping or not.
struct OpenAlOutput::Stream {
    // Shared ownership keeps the clip alive for as long as blocks may still be read from it.
    std::shared_ptr<const AudioClip> clip;
    ALuint buffers[kStreamBuffers] = {};
    std::int64_t next = 0;  // the clip frame the next block starts at (backwards: the first it plays)
    bool backwards = false;
    bool loop = false;
    bool ended = false;     // the last block is queued
    std::vector<float> block, scratch;

    // Fills one buffer with the next block; false when nothing was left to fill it with.
    bool fill(ALuint buffer) {
        const std::int64_t length = clip->frames();
        const int channels = playableChannels(*clip);
        block.resize(static_cast<std::size_t>(kStreamFrames * channels));
        std::int64_t filled = 0;
        // A block may cross the clip's end, so short loops have no gaps: a looping clip of 3000
        // frames fills one block with 3000, 3000 and 2192.
        while (filled < kStreamFrames && !ended) {
            if (next < 0 || next >= length) {
                if (!loop || length <= 0) {
                    ended = true;
                    break;
                }
                next = backwards ? length - 1 : 0;
            }
            float* at = block.data() + filled * channels;
            if (!backwards) {
                std::int64_t count = std::min<std::int64_t>(kStreamFrames - filled, length - next);
                readPlayable(*clip, next, count, scratch, at);
                next += count;
                filled += count;
            } else {
                std::int64_t count = std::min<std::int64_t>(kStreamFrames - filled, next + 1);
                // Here next is the highest frame of the run, which is read in file order and then
                // reversed. With next at 99 and room enough, frames 0 to 99 are read and next
                // becomes -1, which ends or wraps the clip on the following pass.
                readPlayable(*clip, next - count + 1, count, scratch, at);
                // Whole frames trade places while the samples within each keep their order, so
                // left and right are not swapped.
                for (std::int64_t i = 0, j = count - 1; i < j; ++i, --j)
                    for (int ch = 0; ch < channels; ++ch) std::swap(at[i * channels + ch], at[j * channels + ch]);
                next -= count;
                filled += count;
            }
        }
        // A last block that is only partly filled still counts as filled and is queued at its
        // shorter length, without padding.
        if (filled == 0) return false;
        alBufferData(buffer, formatFor(channels), block.data(), static_cast<ALsizei>(filled * channels * sizeof(float)),
                     clip->rate());
        return true;
    }
};

std::unique_ptr<OpenAlOutput> OpenAlOutput::openDefault() {
    // Without a sound device the sound libraries each write their own failure to standard error;
    // the caller's one warning says it instead.
    std::fflush(stderr);
    int savedStderr = ::dup(STDERR_FILENO);
    int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirected only when the old descriptor was saved, since otherwise standard error could not
    // be put back.
    if (savedStderr >= 0 && quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    // Flushed while the descriptor still leads to /dev/null, so that nothing held back appears
    // once it is restored.
    std::fflush(stderr);
    if (savedStderr >= 0) {
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
    }
    if (quiet >= 0) ::close(quiet);
    if (!device) return nullptr;
    ALCint attributes[] = {ALC_FREQUENCY, kRate, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, false));
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::openLoopback() {
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device || !alcIsRenderFormatSupportedSOFT(device, kRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (device) alcCloseDevice(device);
        log::error("OpenAL Soft cannot make a loopback device for 44.1 kHz float stereo: nothing can be listened to");
        return nullptr;
    }
    // No limiter and no HRTF: what is rendered is the plain sum of what sounds.
    ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                           ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        log::error("OpenAL Soft cannot make a context on its loopback device: nothing can be listened to");
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context, true));
}

OpenAlOutput::OpenAlOutput(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    // The AL calls below act on the current context, so this has to come first.
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A factor of 0 turns Doppler shift off, leaving the pitch to the source's own setting.
    alDopplerFactor(0);
    // Without the extension, gains are held to 1, the limit that plain OpenAL guarantees.
    gainLimit_ = alIsExtensionPresent("AL_SOFT_gain_clamp_ex") ? alGetFloat(AL_GAIN_LIMIT_SOFT) : 1.0f;
}

OpenAlOutput::~OpenAlOutput() {
    alcMakeContextCurrent(context_);
    // Channels go before the clip buffers, because OpenAL refuses to delete a buffer that is still
    // attached to a source. Releasing them also moves their sources to the free list, which is
    // deleted next.
    for (Player& p : players_)
        for (Channel& c : p.channels) release(c);
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Normally a channel that is already running keeps its own time and only has its parameters
// refreshed, since restarting it each frame would break up the sound. With exact set, each voice
// is restarted at its frame instead, so that a render begins precisely there.
void OpenAlOutput::update(const std::vector<AudioSource*>& sounding, const AudioListener* listener, bool exact) {
    alcMakeContextCurrent(context_);
    placeListener(listener);

    std::vector<Player> kept;
    kept.reserve(sounding.size());
    for (AudioSource* s : sounding) {
        auto found = std::find_if(players_.begin(), players_.end(), [&](const Player& p) { return p.owner.get() == s; });
        Player player;
        if (found != players_.end()) player = std::move(*found);
        player.owner = s;
        std::vector<Channel> channels;
        auto voice = [&](const AudioSource::Voice& v, bool oneShot) {
            if (!v.clip || v.clip->frames() <= 0) return;
            auto it = std::find_if(player.channels.begin(), player.channels.end(), [&](const Channel& c) {
                return c.source && c.voice == v.id;
            });
            Channel c;
            bool backwards = s->clampedPitch() < 0;
            if (it != player.channels.end()) {
                c = std::move(*it);
                // Zero marks the old entry as taken. Otherwise the release of leftovers below
                // would stop this source and put it in the free list while it is in use.
                it->source = 0;  // now this voice's
                if (c.backwards != backwards) release(c);  // turned round: starts again where it is
            }
            // Also reached by a channel that was just turned round, because release() zeroes its
            // source.
            if (!c.source) {
                c.source = acquireSource();
                // The voice gets no channel and stays silent for now; the next update finds none
                // for it and tries again.
                if (!c.source) return;
                c.voice = v.id;
                c.clip = v.clip.get();
                c.backwards = backwards;
                // In exact mode the start is left to the check below, which serves new and kept
                // channels alike, so a new one is not started twice.
                if (!exact && !start(c, v, !oneShot && s->loop)) {
                    release(c);
                    return;
                }
            }
            if (exact && !start(c, v, !oneShot && s->loop)) {
                release(c);
                return;
            }
            setParameters(c, *s, v, oneShot, listener);
            channels.push_back(std::move(c));
        };
        if (const AudioSource::Voice* v = s->clipVoice()) voice(*v, false);
        for (const AudioSource::Voice& v : s->oneShots()) voice(v, true);
        for (Channel& c : player.channels) release(c);  // voices that ended or were replaced
        player.channels = std::move(channels);
        if (!player.channels.empty()) kept.push_back(std::move(player));
    }
    // A paused source is not among the sounding ones, so its channels go as well; once unpaused,
    // its voices start anew at the frames where they were held.
    for (Player& p : players_)
        for (Channel& c : p.channels) release(c);  // sources that no longer sound
    players_ = std::move(kept);
    // Has to follow the releases above, which detach the buffers from their sources.
    dropUnusedBuffers();

    if (exact) {
        // Starting, and any change of gain, fades in over the first rendered frames: render one
        // frame to settle every fade, then put each voice back at its frame.
        float warmUp[2];
        alcRenderSamplesSOFT(device_, warmUp, 1);
        for (Player& p : players_) {
            // Channels stand in the order of their voices, with those that could not start left
            // out. One index and an id check therefore pair them up, and a voice without a channel
            // does not move the index on.
            std::size_t i = 0;
            auto back = [&](const AudioSource::Voice& v) {
                if (i < p.channels.size() && p.channels[i].voice == v.id) seek(p.channels[i++], v);
            };
            if (const AudioSource::Voice* v = p.owner->clipVoice()) back(*v);
            for (const AudioSource::Voice& v : p.owner->oneShots()) back(v);
        }
    } else {
        for (Player& p : players_)
            for (Channel& c : p.channels) topUp(c);
    }
}

void OpenAlOutput::render(float* out, int frames) {
    if (!loopback_) {
        std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
        return;
    }
    alcMakeContextCurrent(context_);
    for (int done = 0; done < frames;) {
        int n = std::min(kRenderChunk, frames - done);
        alcRenderSamplesSOFT(device_, out + 2 * done, n);
        done += n;
        for (Player& p : players_)
            for (Channel& c : p.channels) topUp(c);
    }
}

void OpenAlOutput::hold(bool held) {
    // A loopback renders only when asked, so it has nothing to pause.
    if (loopback_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    if (held) alcDevicePauseSOFT(device_);
    else alcDeviceResumeSOFT(device_);
}

void OpenAlOutput::placeListener(const AudioListener* listener) {
    ALfloat position[3] = {0, 0, 0};
    // With no listener the ears sit at the origin, looking along OpenAL's -z, which is the game's
    // forward, with +y up.
    ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    if (listener) {
        toAl(listener->transform().position(), position);
        toAl(listener->transform().forward(), orientation);
        toAl(listener->transform().up(), orientation + 3);
    }
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlOutput::setParameters(Channel& c, const AudioSource& s, const AudioSource::Voice& v, bool oneShot,
                                 const AudioListener* listener) {
    // Only the volume is held to 1: a one-shot at scale 2 asks for a gain of 2 and is cut to the
    // device's limit further down.
    float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * v.volumeScale;
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    bool positional = blend > 0 && listener;
    if (positional) {
        ALfloat at[3];
        toAl(s.transform().position(), at);
        float distance = glm::length(s.transform().position() - listener->transform().position());
        // Beyond its reach a positional sound is gone, not merely faint.
        if (distance >= s.maxDistance) gain *= 1 - blend;
        alSourcei(c.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(c.source, AL_POSITION, at);
        // The floor keeps the reference distance above zero, as the falloff formula divides by a
        // sum built on it.
        alSourcef(c.source, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 1e-3f));
        // Never below the reference distance, so the range stays in order: a minimum of 10 with a
        // maximum of 5 gives 10 for both.
        alSourcef(c.source, AL_MAX_DISTANCE, std::max(s.maxDistance, std::max(s.minDistance, 1e-3f)));
        // The blend scales the falloff. With a minimum distance of 1 and the listener 4 away, the
        // gain factor is 1 / (1 + 1 × 3) = 0.25 at full blend and 1 / (1 + 0.5 × 3) = 0.4 at half.
        alSourcef(c.source, AL_ROLLOFF_FACTOR, blend);
    } else {
        // A position of zero relative to the listener puts the sound at the ears, so neither
        // distance nor direction affects it.
        alSourcei(c.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(c.source, AL_POSITION, 0, 0, 0);
        alSourcef(c.source, AL_ROLLOFF_FACTOR, 0);
    }
    alSourcei(c.source, AL_SOURCE_SPATIALIZE_SOFT, positional ? AL_TRUE : AL_FALSE);
    alSourcef(c.source, AL_MAX_GAIN, gainLimit_);
    alSourcef(c.source, AL_GAIN, std::min(gain, gainLimit_));

    float speed = std::abs(s.clampedPitch());
    // OpenAL takes only pitches above zero, so a speed near zero pauses the source instead.
    bool hold = speed < 1e-3f;
    if (!hold) alSourcef(c.source, AL_PITCH, speed);
    // A stream loops by refilling its blocks. AL_LOOPING on a queue would repeat the queued
    // buffers and never report them as processed, so none would come back to be filled.
    if (c.stream) c.stream->loop = !oneShot && s.loop;
    else alSourcei(c.source, AL_LOOPING, !oneShot && s.loop ? AL_TRUE : AL_FALSE);
    // Acts only on a change, because alSourcePlay on a source that already plays would restart it
    // from the beginning.
    if (hold != c.held) {
        c.held = hold;
        if (hold) alSourcePause(c.source);
        else alSourcePlay(c.source);
    }
}

// Places a channel at the voice's frame and plays it, for a fresh source as well as one already in
// use. False means that nothing could be queued or that OpenAL reported an error; the caller then
// releases the channel.
bool OpenAlOutput::start(Channel& c, const AudioSource::Voice& v, bool loop) {
    alSourceStop(c.source);
    // Detaching empties the queue, which frees a stream's buffers for refilling and lets the
    // source change between a queue and a single buffer.
    alSourcei(c.source, AL_BUFFER, 0);
    c.held = false;
    if (c.backwards || v.clip->streamed()) {
        // A restarted channel keeps its stream and buffers; only the playing state below is set
        // again.
        if (!c.stream) {
            c.stream = std::make_unique<Stream>();
            alGenBuffers(kStreamBuffers, c.stream->buffers);
        }
        Stream& st = *c.stream;
        st.clip = v.clip;
        st.backwards = c.backwards;
        st.loop = loop;
        st.ended = false;
        // Blocks begin on whole frames, so position 1234.7 starts at 1234.
        st.next = static_cast<std::int64_t>(std::floor(v.frame));
        int queued = 0;
        for (ALuint b : st.buffers) {
            // A short clip needs fewer buffers: 10000 frames without a loop fill one with 8192 and
            // one with 1808, and the third finds nothing left.
            if (!st.fill(b)) break;
            alSourceQueueBuffers(c.source, 1, &b);
            ++queued;
        }
        if (queued == 0) return false;
        alSourcei(c.source, AL_LOOPING, AL_FALSE);
    } else {
        ALuint buffer = bufferFor(v.clip);
        if (!buffer) return false;
        alSourcei(c.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(c.source, AL_SAMPLE_OFFSET, static_cast<ALfloat>(v.frame));
    }
    alSourcePlay(c.source);
    return alGetError() == AL_NO_ERROR;
}

void OpenAlOutput::seek(Channel& c, const AudioSource::Voice& v) {
    // A stream's queue starts at the voice's frame; a whole buffer is placed by the frame itself.
    alSourcef(c.source, AL_SAMPLE_OFFSET, c.stream ? 0.0f : static_cast<ALfloat>(v.frame));
    ALint state = 0;
    alGetSourcei(c.source, AL_SOURCE_STATE, &state);
    // The one-frame warm-up can finish a voice that stood at its very end. An offset set on a
    // stopped source takes effect when it is played again.
    if (state == AL_STOPPED && !c.held) alSourcePlay(c.source);
}

// Refills the buffers that have been played and puts them back at the end of the queue. It must
// run often enough that the queue does not empty in between.
void OpenAlOutput::topUp(Channel& c) {
    if (!c.stream) return;
    Stream& st = *c.stream;
    ALint processed = 0;
    alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(c.source, 1, &b);
        // A buffer with nothing to fill it stays out of the queue, which is how the stream runs
        // out; it remains in the stream's array for release() to delete.
        if (st.fill(b)) alSourceQueueBuffers(c.source, 1, &b);
    }
    // Ran dry before it was fed (a long frame): go on from what is queued.
    ALint state = 0, queued = 0;
    alGetSourcei(c.source, AL_SOURCE_STATE, &state);
    alGetSourcei(c.source, AL_BUFFERS_QUEUED, &queued);
    // The played buffers were taken off above, so playing again goes on with the first unplayed
    // one instead of repeating.
    if (state == AL_STOPPED && queued > 0 && !c.held) alSourcePlay(c.source);
}

// Does nothing for a channel without a source, so it can be called on entries whose source was
// handed on.
void OpenAlOutput::release(Channel& c) {
    if (!c.source) return;
    alSourceStop(c.source);
    // Must precede deleting the stream's buffers, which OpenAL would refuse while they are queued.
    alSourcei(c.source, AL_BUFFER, 0);
    if (c.stream) {
        alDeleteBuffers(kStreamBuffers, c.stream->buffers);
        c.stream.reset();
    }
    // Kept for reuse, as a device has a limited number of sources.
    freeSources_.push_back(c.source);
    c.source = 0;
}

ALuint OpenAlOutput::acquireSource() {
    if (!freeSources_.empty()) {
        ALuint s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    // Clears any earlier error, so that the check below speaks only for this source.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        if (!sourcesExhausted_) log::warning("The sound device has no more sources: some sounds stay silent");
        sourcesExhausted_ = true;
        return 0;
    }
    return s;
}

ALuint OpenAlOutput::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    // Entries are keyed by address but hold the clip weakly, so the cache does not keep it alive.
    // An address can be used again after a clip is freed, hence the comparison of the clip itself.
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // another clip at the same address
        buffers_.erase(it);
    }
    const int channels = playableChannels(*clip);
    std::vector<float> samples(static_cast<std::size_t>(clip->frames() * channels)), scratch;
    readPlayable(*clip, 0, clip->frames(), scratch, samples.data());
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: one second of 44.1 kHz stereo is 88200 floats, or 352800 bytes.
    alBufferData(buffer, formatFor(channels), samples.data(), static_cast<ALsizei>(samples.size() * sizeof(float)), clip->rate());
    if (alGetError() != AL_NO_ERROR) {
        log::warning("The sound device cannot take the sound '" + clip->name() + "'");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = ClipBuffer{clip, buffer};
    return buffer;
}

void OpenAlOutput::dropUnusedBuffers() {
    // A clip nothing holds any more plays nowhere: every channel that played it was released.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lintas
