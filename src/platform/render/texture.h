#pragma once
// A picture: width × height pixels of 8-bit RGBA, rows from the top. Made from pixels, read from an
// image file (PNG, JPEG, TGA, BMP), or taken from the content as a resource path such as
// "Livery/Livery-5" (textures/Livery/Livery-5.png in a content root, loaded once and shared while
// anything holds it).
// Textures are shared: materials, images and game fields hold the same one.
//
// A drawing backend uploads the pixels and uploads them again when version() has moved on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/named_fields.h"

namespace lintas {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear, Trilinear };

// How a picture read from a file is kept.
struct TextureOptions {
    int maxSize = 0;        // > 0: scaled down so that its longer side has at most this many pixels
    bool readable = true;   // game code reads its pixels (a backend may drop them after upload otherwise)
    bool mipmaps = true;
    bool linear = false;    // the pixels are linear values, not sRGB colours
};

class Texture : public std::enable_shared_from_this<Texture> {
    struct Made {};

public:
    static TexturePtr create(int width, int height, Color fill = {0, 0, 0, 0});
    // A texture of these pixels (width × height × 4 bytes); nullptr when the sizes do not match.
    static TexturePtr fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // A picture file; nullptr, with a warning naming the file, when it cannot be read.
    static TexturePtr fromFile(const std::string& path, TextureOptions options = {});
    // The content's textures/PATH.(png|jpg|jpeg|tga|bmp), loaded once and shared; nullptr when none.
    static TexturePtr resource(const std::string& path);
    TexturePtr copy() const;                             // its own pixels, same settings

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    Color pixel(int x, int y) const;                     // clamped to the edges
    void setPixel(int x, int y, Color c);                // outside: ignored
    void setPixels(std::vector<std::uint8_t> rgba);      // ignored unless width × height × 4 bytes
    std::uint64_t version() const { return version_; }   // moves on with every change of the pixels

    TextureOptions options;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Bilinear;

    Texture(Made, int width, int height);

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

// A field naming a picture file in textures/.
inline constexpr ResourceNaming kTextureNaming{"the path of a picture in textures/", "picture", "textures/"};
template <>
struct FieldCodec<TexturePtr> : ResourceCodec<Texture, kTextureNaming> {};

}  // namespace lintas
