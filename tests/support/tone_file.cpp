/*
 * Computes a sine wave in memory and has libsndfile encode it to the given path, which it returns.
 */
#include "tone_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace lintas::testing {

std::string writeToneFile(const std::filesystem::path& path, const Tone& tone) {
    SF_INFO info{};
    info.samplerate = tone.rate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    // EXPECT_NE records the failure but does not stop, so a null handle must not reach the calls
    // below.
    if (!f) return path.string();
    // The defaults give 1 * 22050 = 22050 frames, and every channel in a frame gets the same
    // value.
    auto frames = static_cast<sf_count_t>(tone.seconds * tone.rate);
    std::vector<float> samples(static_cast<std::size_t>(frames * tone.channels));
    const double step = 2 * 3.14159265358979323846 * tone.hz / tone.rate;
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < tone.channels; ++c)
            samples[static_cast<std::size_t>(i * tone.channels + c)] = tone.amplitude * static_cast<float>(std::sin(step * static_cast<double>(i)));
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return path.string();
}

}  // namespace lintas::testing
