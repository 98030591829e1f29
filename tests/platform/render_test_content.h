#pragma once
// A content root of its own for one test, in a temporary folder removed afterwards: scene,
// material and picture files written by the test itself.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "platform/scene/engine.h"

namespace lintas::testing {

class TempContent {
public:
    TempContent() {
        static int made = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("lintas_content_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        std::filesystem::create_directories(root_);
        Engine::current().addContentRoot(root_.string());
    }
    ~TempContent() { std::filesystem::remove_all(root_); }
    TempContent(const TempContent&) = delete;

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }
    // Writes text to root/relative, making its folders.
    std::string write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }
    // Writes a PNG of w × h RGBA pixels; pixel (x, y) is pick(x, y).
    template <typename F>
    std::string writePng(const std::string& relative, int w, int h, F pick) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto c = pick(x, y);
                for (int k = 0; k < 4; ++k) px[static_cast<std::size_t>((y * w + x) * 4 + k)] = c[k];
            }
        stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4);
        return p.string();
    }

private:
    std::filesystem::path root_;
};

}  // namespace lintas::testing
