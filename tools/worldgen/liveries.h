#pragma once
// The garage's built-in liveries, textures/Livery/Livery-0.png ... Livery-93.png: stripes, bands,
// two-tones, chevrons, dots, gradients, swooshes, slashes, chequers and waves, each in its own
// pair of colours from the seed.
//
// Drawn for a box body's sides as the mesh maps them: the picture's x runs up the side (u), its y
// along the body from the front (top row) to the rear, so a stripe along the vehicle is a column.
// Beside each, Livery/Swatch-N.png: the same side as it stands, small, for the garage's buttons.

#include <cstdint>
#include <string>

namespace lintas::worldgen {

inline constexpr int kLiveries = 94;
inline constexpr int kLiveryWidth = 128;   // up the side
inline constexpr int kLiveryHeight = 512;  // along the body
inline constexpr int kSwatchWidth = 96;
inline constexpr int kSwatchHeight = 40;

bool writeLiveries(std::uint32_t seed, const std::string& root, std::string& error);

}  // namespace lintas::worldgen
