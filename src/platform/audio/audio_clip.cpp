#include "platform/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/log/log.h"
#include "platform/render/content_lookup.h"

namespace lintas {
namespace {

std::string stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

SNDFILE* openForReading(const std::string& path, SF_INFO& info) {
    info = {};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        log::warning("Cannot read the sound '" + path + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        log::warning("The sound '" + path + "' has no channels or no sample rate");
        sf_close(f);
        return nullptr;
    }
    return f;
}

// A sound file opened while the scene naming it was read, until a clip takes it; closed with
// it when none does (the sound had been loaded meanwhile).
struct OpenedSound {
    std::string path;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    OpenedSound() = default;
    OpenedSound(const OpenedSound&) = delete;
    OpenedSound& operator=(const OpenedSound&) = delete;
    ~OpenedSound() {
        if (file) sf_close(file);
    }
};

// Decodes every clip loaded whole on one thread, in the order asked, and drains what is left when
// the program ends: starting a thread for each sound cost the frame that named it more than
// opening its file did.
class Decoder {
public:
    static Decoder& instance() {
        static Decoder decoder;
        return decoder;
    }

    std::future<std::vector<float>> decode(SNDFILE* f, int channels) {
        std::packaged_task<std::vector<float>()> task([f, channels] {
            // Some decoders only know the length once they have read to the end: read in blocks.
            std::vector<float> samples, block(static_cast<std::size_t>(4096 * channels));
            sf_count_t got;
            while ((got = sf_readf_float(f, block.data(), 4096)) > 0)
                samples.insert(samples.end(), block.begin(), block.begin() + got * channels);
            sf_close(f);
            return samples;
        });
        std::future<std::vector<float>> samples = task.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(task));
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
        return samples;
    }

    ~Decoder() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

private:
    void run() {
        for (;;) {
            std::packaged_task<std::vector<float>()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<std::vector<float>()>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

AudioClip::AudioClip(Made, std::string name, int channels, int rate, std::int64_t frames)
    : name_(std::move(name)), channels_(channels), rate_(rate), frames_(frames) {}

AudioClip::~AudioClip() {
    if (file_) sf_close(file_);
}

std::shared_ptr<AudioClip> AudioClip::decodeWhole(std::string name, SNDFILE* file, int channels, int rate) {
    auto clip = std::make_shared<AudioClip>(Made{}, std::move(name), channels, rate, 0);
    // Decoding takes far longer than opening: a scene that names the sound need not wait for it.
    clip->decoding_ = Decoder::instance().decode(file, channels);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    SF_INFO info;
    SNDFILE* f = openForReading(path, info);
    if (!f) return nullptr;
    return decodeWhole(stem(path), f, info.channels, info.samplerate);
}

std::string AudioClip::resourceFile(const std::vector<std::string>& contentRoots, const std::string& name) {
    return findContentFile(contentRoots, "sounds", name, {".wav", ".ogg", ".flac", ".mp3"});
}

std::shared_ptr<void> AudioClip::prepareResource(const std::string& name, const std::vector<std::string>& contentRoots) {
    std::string path = resourceFile(contentRoots, name);
    if (path.empty()) return nullptr;
    auto opened = std::make_shared<OpenedSound>();
    // Nothing is said here: what cannot be opened is opened again where it is used, and said there.
    opened->file = sf_open(path.c_str(), SFM_READ, &opened->info);
    if (!opened->file || opened->info.channels < 1 || opened->info.samplerate < 1) return nullptr;
    opened->path = std::move(path);
    return opened;
}

std::shared_ptr<AudioClip> AudioClip::load(std::shared_ptr<void> prepared) {
    auto* opened = static_cast<OpenedSound*>(prepared.get());
    if (!opened || !opened->file) return nullptr;
    return decodeWhole(stem(opened->path), std::exchange(opened->file, nullptr), opened->info.channels, opened->info.samplerate);
}

void AudioClip::awaitSamples() const {
    std::call_once(samplesTaken_, [this] {
        if (!decoding_.valid()) return;
        samples_ = decoding_.get();
        frames_ = static_cast<std::int64_t>(samples_.size() / static_cast<std::size_t>(channels_));
    });
}

std::int64_t AudioClip::frames() const {
    awaitSamples();
    return frames_;
}

std::shared_ptr<AudioClip> AudioClip::stream(const std::string& path) {
    SF_INFO info;
    SNDFILE* f = openForReading(path, info);
    if (!f) return nullptr;
    auto clip = std::make_shared<AudioClip>(Made{}, stem(path), info.channels, info.samplerate, info.frames);
    clip->file_ = f;
    clip->seekReadsForward_ = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    return clip;
}

std::future<std::shared_ptr<AudioClip>> AudioClip::streamChecked(const std::string& path) {
    return std::async(std::launch::async, [path]() -> std::shared_ptr<AudioClip> {
        std::shared_ptr<AudioClip> clip = stream(path);
        if (!clip) return nullptr;
        std::vector<float> block(static_cast<std::size_t>(4096 * clip->channels_));
        std::int64_t decoded = 0;
        sf_count_t got;
        while ((got = sf_readf_float(clip->file_, block.data(), 4096)) > 0) decoded += got;
        // The last frames of a sound may be dropped by its decoder; a tenth missing is a cut file.
        if (decoded == 0 || decoded < clip->frames_ - clip->frames_ / 10) {
            log::warning("The sound '" + path + "' holds " + (decoded == 0 ? "no sound" : "less than its header says: it was cut short"));
            return nullptr;
        }
        // Read again from the start: seeking back is not to be trusted in every format.
        std::shared_ptr<AudioClip> fresh = stream(path);
        if (fresh) fresh->frames_ = decoded;
        return fresh;
    });
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int rate, std::vector<float> samples) {
    channels = std::max(channels, 1);
    auto clip = std::make_shared<AudioClip>(Made{}, std::move(name), channels, std::max(rate, 1),
                                            static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels)));
    samples.resize(static_cast<std::size_t>(clip->frames_ * channels));
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::resource(const std::string& name, std::shared_ptr<void> prepared) {
    return Engine::current().system<AudioSystem>().resource(name, std::move(prepared));
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frames()) / rate_); }

void AudioClip::read(std::int64_t first, std::int64_t count, float* out) const {
    awaitSamples();
    std::fill(out, out + count * channels_, 0.0f);
    std::int64_t from = std::max<std::int64_t>(first, 0);
    std::int64_t to = std::min(first + count, frames_);
    if (from >= to) return;
    float* dst = out + (from - first) * channels_;
    if (!file_) {
        std::copy(samples_.begin() + from * channels_, samples_.begin() + to * channels_, dst);
        return;
    }
    if (fileAt_ != from) {
        // Seeking far into an MP3 reads silence with this libsndfile: there, go back to the start
        // when needed and read forward to the frame instead.
        if (!seekReadsForward_) {
            if (sf_seek(file_, from, SEEK_SET) < 0) return;
            fileAt_ = from;
        } else {
            if (from < fileAt_) {
                if (sf_seek(file_, 0, SEEK_SET) < 0) return;
                fileAt_ = 0;
            }
            std::vector<float> skipped(static_cast<std::size_t>(4096 * channels_));
            while (fileAt_ < from) {
                sf_count_t got = sf_readf_float(file_, skipped.data(), std::min<std::int64_t>(4096, from - fileAt_));
                if (got <= 0) return;
                fileAt_ += got;
            }
        }
    }
    sf_count_t got = sf_readf_float(file_, dst, to - from);
    fileAt_ += std::max<sf_count_t>(got, 0);
}

}  // namespace lintas
