/*
 * Turns a picked PNG into a vehicle texture, with cheap checks made before the costly decoding.
 * loadGalleryPicture asks refusal for a reason not to use the file, then reads it at a limited
 * size and lets keepCopy store the result as a PNG for that vehicle. When the original is missing,
 * the stored copy goes through the same checks and takes its place. Every other failure ends in
 * the placeholder, so callers have a texture to show.
 */
#include "menu/gallery_picture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// The signature and the size a PNG's header gives, read before anything is decoded.
bool readPngHeader(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    // The 24 bytes are the signature (8), the first chunk's length and type (4 + 4), then width
    // and height (4 + 4). A shorter file fails here.
    if (!in.read(reinterpret_cast<char*>(head), 24)) return false;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head)) return false;
    // PNG numbers are big-endian: bytes 00 00 04 00 give 1024. Each byte is widened to unsigned
    // before the shift, since a byte of 0x80 or more moved up 24 bits would not fit a signed int.
    auto be = [&](int at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 | head[at + 3];
    };
    width = be(16);
    height = be(20);
    return true;
}

// Why the file cannot be used, or "" when it can.
std::string refusal(const std::string& path) {
    // With an error code the file test reports failure instead of throwing, so an inaccessible
    // path also ends as "no such file".
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return "no such file";
    std::uint32_t w = 0, h = 0;
    if (!readPngHeader(path, w, h)) return "not a PNG picture";
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. 8192 x 8192 is
    // exactly the limit and is accepted.
    if (std::uint64_t{w} * h > static_cast<std::uint64_t>(kGalleryMaxPixels))
        return "too large (" + std::to_string(w) + " x " + std::to_string(h) + " pixels)";
    // stbi_info parses the headers without decoding the pixels. A width or height of 0 gets past
    // the product test above and is stopped here.
    int iw = 0, ih = 0, channels = 0;
    if (!stbi_info(path.c_str(), &iw, &ih, &channels) || iw <= 0 || ih <= 0)
        return std::string("damaged (") + stbi_failure_reason() + ")";
    return {};
}

TexturePtr read(const std::string& path) {
    TextureOptions options;
    options.maxSize = kGalleryMaxSize;
    options.readable = false;
    options.mipmaps = true;
    options.linear = false;
    return Texture::fromFile(path, options);
}

void keepCopy(const Texture& t, int id, bool replace) {
    std::string copy = galleryCopyPath(id);
    if (copy.empty()) return;
    std::error_code ec;
    if (!replace && fs::exists(copy, ec)) return;
    fs::create_directories(fs::path(copy).parent_path(), ec);
    // Written under a temporary name and renamed at the end, so a failed write leaves the earlier
    // copy as it was.
    std::string partial = copy + ".partial";
    // The rename runs only after a successful write; the comma then makes ec the value tested.
    // Rows are tightly packed at four bytes a pixel, hence a stride of width * 4.
    if (!stbi_write_png(partial.c_str(), t.width(), t.height(), 4, t.pixels().data(), t.width() * 4) ||
        (fs::rename(partial, copy, ec), ec)) {
        fs::remove(partial, ec);
        log::warning("Cannot keep a copy of the livery picture at '" + copy + "'");
    }
}

}  // namespace

std::string galleryCopyPath(int id) {
    const std::string& store = Store::instance().path();
    if (store.empty()) return {};
    return (fs::path(store).parent_path() / "liveries" / ("vehicle-" + std::to_string(id) + ".png")).string();
}

TexturePtr galleryPlaceholder() {
    TexturePtr t = Texture::create(8, 8, {0.55f, 0.55f, 0.58f, 1});
    t->setName("placeholder");
    return t;
}

TexturePtr loadGalleryPicture(const std::string& path, int id, bool freshPick) {
    std::string why = refusal(path);
    if (why.empty()) {
        if (TexturePtr t = read(path)) {
            keepCopy(*t, id, freshPick);
            return t;
        }
        // A file that passes the checks but fails to decode does not fall back to the kept copy.
        return galleryPlaceholder();  // the picture reader has said why
    }
    std::string copy = galleryCopyPath(id);
    // This text must stay equal to the one refusal returns, or a missing original would no longer
    // lead to the copy.
    if (why == "no such file" && !copy.empty() && refusal(copy).empty())
        if (TexturePtr t = read(copy)) return t;
    log::warning("The livery picture '" + path + "' cannot be used: " + why + "; the vehicle shows a plain livery");
    return galleryPlaceholder();
}

}  // namespace lintas
