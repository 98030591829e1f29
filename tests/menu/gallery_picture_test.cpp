// The player's own livery picture: what is read, what is refused before it is decoded, and the
// copy kept in the data folder for when the original has gone.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menu/gallery_picture.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

class GalleryPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        // The process id keeps test runs going on at the same time out of each other's folders; a
        // leftover folder with the same id is removed first.
        dir = fs::temp_directory_path() / ("lintas-gallery-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Store::instance().open((dir / "store.db").string()));
    }
    void TearDown() override {
        // The store is one shared instance, so it moves off the file in this folder before the
        // folder is deleted.
        Store::instance().openInMemory();
        fs::remove_all(dir);
    }
    // Writes a plain RGBA picture, four bytes a pixel and w * 4 a row. The cast makes the size
    // calculation run in size_t rather than int.
    std::string png(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 200);
        std::string path = (dir / name).string();
        EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4));
        return path;
    }
    std::string bytes(const std::string& name, const std::string& content) {
        std::string path = (dir / name).string();
        // The unnamed stream closes at the end of the statement, so the file is complete when the
        // path is returned. Binary mode keeps the \r\n in the PNG signature as it is.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Refused with one log line naming the file, and the placeholder given.
    void expectRefused(const std::string& path, const std::string& why) {
        // Counting the lines first limits the check to what this one load logs.
        std::size_t from = log::capturedCount();
        TexturePtr t = loadGalleryPicture(path, 3, true);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), "placeholder");
        std::vector<LogLine> lines = log::capturedSince(from);
        // This must be an ASSERT: the checks below read lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(why), std::string::npos) << lines[0].text;
    }
    fs::path dir;
};

TEST_F(GalleryPictureTest, APictureIsScaledToItsLongerSideAndKeptForWhenTheOriginalHasGone) {
    std::string path = png("wide.png", 2048, 512);
    TexturePtr t = loadGalleryPicture(path, 3, true);
    ASSERT_NE(t, nullptr);
    // 2048 by 512 is halved to bring the longer side to 1024, which keeps the 4 to 1 shape.
    EXPECT_EQ(t->width(), 1024);
    EXPECT_EQ(t->height(), 256);
    EXPECT_TRUE(t->options.mipmaps);
    EXPECT_FALSE(t->options.linear);
    ASSERT_TRUE(fs::exists(galleryCopyPath(3)));

    fs::remove(path);
    TexturePtr kept = loadGalleryPicture(path, 3, false);
    EXPECT_EQ(kept->width(), 1024) << "the kept copy";
    EXPECT_NE(kept->name(), "placeholder");

    fs::remove(galleryCopyPath(3));
    // With the original and its copy both gone there is nothing to fall back on.
    expectRefused(path, "no such file");
}

TEST_F(GalleryPictureTest, WhatIsNoUsablePictureGivesThePlaceholderAndOneLine) {
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // end: 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores its numbers with the highest byte first: 30000, or 0x7530, becomes 00 00 75 30.
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // Only 33 bytes long, yet it claims 900 million pixels, about 3.6 GB at four bytes each. The
    // refusal has to come from the size in the header.
    std::string huge = header + be(30000) + be(30000) + std::string("\x08\x06\0\0\0", 5) + be(0);
    expectRefused(bytes("huge.png", huge), "too large");
    expectRefused(bytes("notes.png", "just some text, not a picture"), "not a PNG");
    std::string size = be(64) + be(64) + std::string("\x08\x06\0\0\0", 5) + be(0);
    // The header is good, so this one gets as far as decoding. Its data chunk announces 32 bytes
    // and holds 6.
    expectRefused(bytes("cut.png", header + size + std::string("\0\0\0\x20IDATbroken", 14)), "Cannot read the picture");
    // Ends after the width, so there is no whole header to read.
    expectRefused(bytes("short.png", header + be(64)), "not a PNG");
    std::string jpeg = (dir / "photo.jpg").string();
    std::vector<std::uint8_t> px(16 * 16 * 3, 90);
    // A sound JPEG, refused for its format and not for being damaged.
    ASSERT_TRUE(stbi_write_jpg(jpeg.c_str(), 16, 16, 3, px.data(), 90));
    expectRefused(jpeg, "not a PNG");
    expectRefused((dir / "gone.png").string(), "no such file");
}

}  // namespace
}  // namespace lintas
