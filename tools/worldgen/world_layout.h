#pragma once
// The shape of the world: two roads along x through all eight terrains, a city in the middle of
// each terrain where a cross street joins them, a strait with a ferry on the north road and a
// bridge on the south one, railway crossings, and the ground's height everywhere.
//
// Each terrain, along its own x (0..3000): border stretches 0-300 and 2700-3000 (straight, level
// at kBorderHeight, where the sensors, entry points and map-end barriers stand), country 300-1100
// and 1900-2700 (bends and hills), the city 1100-1900 (straight and level). The north road is
// also straight and level between the twin cities 1-2, 3-4, 5-6 and 7-8, so a trip between them
// is one long straight.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "height_source.h"

namespace lintas::worldgen {

inline constexpr int kTerrains = 8;
inline constexpr double kTerrainSize = 3000;
inline constexpr double kBorderHeight = 10;   // roads at every border, and the cities
inline constexpr double kCityHeight = 10;
inline constexpr double kRoadWidth = 10;
inline constexpr double kCityStreetX = 1500;  // the cross street, within its terrain
inline constexpr double kSpawnZ = 1800;       // a city's start point on the cross street
inline constexpr int kPlayerLayer = 8;         // the game's layers: the player's vehicle
inline constexpr int kTrafficLayer = 15;       // and the traffic cars

// A small generator of our own: the same numbers on every machine for a seed.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform(double lo, double hi) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int pick(int lo, int hi) { return std::min(hi, lo + static_cast<int>(uniform(0, hi - lo + 1))); }
private:
    std::uint64_t state_;
};

struct P3 {
    double x = 0, y = 0, z = 0;
};

// A smooth bulge amplitude·sin²(π·humps·t) over [x0, x1].
struct Wave {
    double x0, x1, amplitude;
    int humps;
};

// The height pulled towards `height` within flat of `centre`, easing back over ramp beyond it.
struct Dip {
    double centre, flat, ramp, height;
};

class Road {
public:
    std::string name;
    double baseZ = 0;
    std::vector<Wave> bends, hills;
    std::vector<Dip> dips;

    double z(double x) const;
    double slope(double x) const;  // dz/dx
    double height(double x) const;
    P3 centre(double x) const { return {x, height(x), z(x)}; }
    double yawEast(double x) const;  // degrees, travelling towards +x
    P3 leftEast(double x) const;     // unit, to the left of travel towards +x
    double lateralDistance(double x, double z) const;
    // x of points from a to b (both included) at equal distances along the road, none above spacing.
    std::vector<double> evenly(double a, double b, double spacing) const;
};

struct RailwayCrossing {
    int terrain;
    int road;
    double localX;
};

class World {
public:
    explicit World(std::uint32_t seed);

    std::uint32_t seed;
    Road roads[2];        // 0: the north road near z 2000, 1: the south road near z 1000
    double straitX = 0;   // the strait's middle: a ferry on the north road, a bridge on the south
    double straitHalfWidth = 75;
    int straitTerrain = 2;
    std::vector<RailwayCrossing> crossings;

    static double terrainX(int n) { return (n - 1) * kTerrainSize; }
    static double cityX(int n) { return terrainX(n) + kCityStreetX; }
    double ground(double x, double z) const;  // metres; the strait's floor lies far below the sea
    bool inStrait(double x) const { return x > straitX - straitHalfWidth && x < straitX + straitHalfWidth; }
    double crossingHeight(const RailwayCrossing& c) const { return roads[c.road].height(terrainX(c.terrain) + c.localX); }

private:
    HeightSource source_;
};

double smoothstep(double edge0, double edge1, double x);

}  // namespace lintas::worldgen
