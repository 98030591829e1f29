#pragma once
// A sine tone written as a sound file (MP3 unless `format` names another libsndfile format), for
// tests that need real files to decode. A file that cannot be written fails the calling test.

#include <sndfile.h>

#include <filesystem>
#include <string>

namespace lintas::testing {

struct Tone {
    double seconds = 1;
    float hz = 440;
    float amplitude = 0.5f;
    int rate = 22050;
    int channels = 1;
    int format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
};

std::string writeToneFile(const std::filesystem::path& path, const Tone& tone = {});

}  // namespace lintas::testing
