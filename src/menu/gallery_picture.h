#pragma once
// A player's own picture as a vehicle livery: read from a PNG file the player picked, scaled to at
// most 1024 pixels on its longer side and mipmapped. A scaled copy is kept in the data folder, so
// the livery survives the original being moved or deleted. Anything that cannot be used (not a
// PNG, damaged, too large to decode, gone with no copy) gives the placeholder and one log line.

#include <string>

#include "platform/render/texture.h"

namespace lintas {

inline constexpr int kGalleryMaxSize = 1024;           // pixels on the longer side
inline constexpr long long kGalleryMaxPixels = 1LL << 26;  // larger pictures are refused before decoding

// The picture at path for vehicle id; the kept copy when the file has gone. Never nullptr. A fresh
// pick replaces the kept copy; otherwise one is made only when there is none.
TexturePtr loadGalleryPicture(const std::string& path, int id, bool freshPick);
// The kept copy's file for vehicle id, or "" when the store has no data folder (in memory).
std::string galleryCopyPath(int id);
// The grey texture put on a vehicle whose picture cannot be read.
TexturePtr galleryPlaceholder();

}  // namespace lintas
