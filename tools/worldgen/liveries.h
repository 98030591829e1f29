#pragma once
// The garage's built-in liveries, textures/Livery/Livery-0.png ... Livery-93.png: stripes, bands,
// two-tones, chevrons, dots, gradients, swooshes, slashes, chequers and waves, each in its own
// pair of colours from the seed.
//
// Drawn for a box body's sides as the mesh maps them: the picture's x runs up the side (u), its y
// along the body from the front (top row) to the rear, so a stripe along the vehicle is a column.
// Beside each, Livery/Swatch-N.png: the same side as it stands, small, for the garage's buttons.
//
// And each vehicle's factory livery, Livery/Factory-ID.png: its body colour, plain. The body's
// material stays white under it, so a livery put in its place shows its own colours.

#include <cstdint>
#include <string>

#include "content_writer.h"

namespace lintas::worldgen {

inline constexpr int kLiveries = 94;
inline constexpr int kLiveryWidth = 128;   // up the side
inline constexpr int kLiveryHeight = 512;  // along the body
inline constexpr int kSwatchWidth = 96;
inline constexpr int kSwatchHeight = 40;

bool writeLiveries(std::uint32_t seed, const std::string& root, std::string& error);
std::string factoryLivery(const std::string& vehicle);  // its texture path, "Livery/Factory-" + vehicle
bool writeFactoryLivery(const std::string& root, const std::string& vehicle, const Json& rgba, std::string& error);

}  // namespace lintas::worldgen
