/*
 * Builds pictures from a fill colour, raw bytes or an image file, and reads and changes their
 * pixels. The factories and setters keep pixels_ at exactly width × height × 4 bytes, which the
 * indexing in pixel() and setPixel() relies on. Accepted changes move version_ on, so that a
 * backend can tell its upload is stale.
 */
#include "platform/render/texture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/render/render_system.h"

namespace lintas {
namespace {

// Clamped before scaling, so the cast cannot wrap; 0.5 gives 127.5 and rounds to 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Negative sizes become 0. pixels_ is sized from the clamped members, which works because they are
// declared before it.
Texture::Texture(Made, int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

TexturePtr Texture::create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>(Made{}, width, height);
    const std::uint8_t c[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < t->pixels_.size(); ++i) t->pixels_[i] = c[i % 4];
    return t;
}

TexturePtr Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Negative sizes are refused before the casts, which would turn them into huge unsigned
    // numbers.
    if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto t = std::make_shared<Texture>(Made{}, 0, 0);
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    return t;
}

TexturePtr Texture::fromFile(const std::string& path, TextureOptions options) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        log::warning("Cannot read the picture '" + path + "': " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    int longer = std::max(w, h);
    if (options.maxSize > 0 && longer > options.maxSize) {
        // The longer side lands on maxSize and the other follows in proportion, but never below 1:
        // 3000 × 10 with maxSize 100 would round to 100 × 0 and becomes 100 × 1.
        double scale = static_cast<double>(options.maxSize) / longer;
        int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
        int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
        std::vector<std::uint8_t> scaled(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4);
        // sRGB colours are averaged as linear light, or the smaller picture would darken; channel
        // 3, alpha, is linear already.
        if (options.linear)
            stbir_resize_uint8(pixels.data(), w, h, 0, scaled.data(), sw, sh, 0, 4);
        else
            stbir_resize_uint8_srgb(pixels.data(), w, h, 0, scaled.data(), sw, sh, 0, 4, 3, 0);
        pixels = std::move(scaled);
        w = sw;
        h = sh;
    }
    TexturePtr t = fromPixels(w, h, std::move(pixels));
    t->name_ = std::filesystem::path(path).stem().string();
    t->options = options;
    return t;
}

TexturePtr Texture::resource(const std::string& path) { return Engine::current().system<RenderSystem>().texture(path); }

// The copy counts its versions from 1 again, so version numbers compare only within one texture.
TexturePtr Texture::copy() const {
    TexturePtr t = fromPixels(width_, height_, pixels_);
    t->name_ = name_;
    t->options = options;
    t->wrap = wrap;
    t->filter = filter;
    return t;
}

Color Texture::pixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes a pixel, row after row: in a picture 4 wide, (1, 2) starts at byte (2 × 4 + 1) ×
    // 4 = 36.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
    ++version_;
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) return;
    pixels_ = std::move(rgba);
    ++version_;
}

}  // namespace lintas
