#pragma once
// Every sound the game plays, synthesised into sounds/NAME.wav (16-bit mono, 22050 Hz):
//   engine_exterior, engine_interior   the vehicles' engine loops at idle, outside and in the cabin
//   horn, horn_special                 the vehicle's horn and its melody horn
//   car_horn                           a traffic car's two toots
//   brake_release, air_brake           the hiss of the brake let go, and of the air brake applied
//   wiper                              the wipers' loop, one sweep out and back a second
//   crossing_bell                      the railway crossing's bell, a loop
//   ferry_engine, ferry_horn           the ferry's engine loop and its horn
//   fuel_warning                       the low-fuel chime, a loop
//   click, beep, engine_start          the interface sounds
//   buy, error                         a purchase, and a refusal
// Loops hold whole cycles, or are cross-faded end into start, so they repeat without a click.
// Noise comes from fixed seeds: the files are the same in every world.

#include <string>

namespace lintas::worldgen {

bool writeSounds(const std::string& root, std::string& error);

}  // namespace lintas::worldgen
