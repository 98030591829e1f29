/*
 * Defines the two roads as curves over x and blends the ground to fit them. The World constructor
 * draws bends and hills from the seed and then adds the dips; Road's methods sum those waves for
 * position, slope and height. World::ground starts from the height source and pulls the result
 * towards strait, city, crossings and roads in turn, so a later step overrides an earlier one.
 */
#include "world_layout.h"

#include <algorithm>
#include <cmath>

namespace lintas::worldgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Squaring the sine makes both value and slope zero at x0 and x1, so a wave joins the straight
// road without a kink.
double waveValue(const Wave& w, double x) {
    if (x <= w.x0 || x >= w.x1) return 0;
    double s = std::sin(kPi * w.humps * (x - w.x0) / (w.x1 - w.x0));
    return w.amplitude * s * s;
}

// The exact derivative of waveValue; change the two together, or headings and offsets stop
// matching the road.
double waveSlope(const Wave& w, double x) {
    if (x <= w.x0 || x >= w.x1) return 0;
    double k = kPi * w.humps / (w.x1 - w.x0);
    return w.amplitude * k * std::sin(2 * k * (x - w.x0));
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// The edges may be given in falling order, which reverses the ramp, but must differ because their
// difference is the divisor.
double smoothstep(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Road::z(double x) const {
    double v = baseZ;
    for (const Wave& w : bends) v += waveValue(w, x);
    return v;
}

double Road::slope(double x) const {
    double v = 0;
    for (const Wave& w : bends) v += waveSlope(w, x);
    return v;
}

double Road::height(double x) const {
    double h = kBorderHeight;
    for (const Wave& w : hills) h += waveValue(w, x);
    // Falling edges give full pull up to flat and none beyond flat + ramp: with 100 and 280, it
    // fades out 380 m from the centre.
    for (const Dip& d : dips) h = mix(h, d.height, smoothstep(d.flat + d.ramp, d.flat, std::abs(x - d.centre)));
    return h;
}

// Zero points along +z, so a straight road gives 90 and a slope of 1 gives 45.
double Road::yawEast(double x) const { return std::atan2(1.0, slope(x)) * 180 / kPi; }

P3 Road::leftEast(double x) const {
    double s = slope(x), n = std::sqrt(1 + s * s);
    return {-s / n, 0, 1 / n};
}

// Scales the gap in z by the road's angle, exact on straights and close on gentle bends: 10 m at
// slope 1 gives about 7.1.
double Road::lateralDistance(double x, double zz) const {
    double s = slope(x);
    return std::abs(zz - z(x)) / std::sqrt(1 + s * s);
}

// Sums arc length in 1 m steps, then takes the first sample at or past each target. A straight 0
// to 10 with spacing 4 gives three pieces: 0, 4, 7, 10.
std::vector<double> Road::evenly(double a, double b, double spacing) const {
    std::vector<double> xs, lengths{0};
    const double step = 1;
    for (double x = a; x < b; x += step) {
        double s = slope(x + std::min(step, b - x) / 2);
        lengths.push_back(lengths.back() + std::min(step, b - x) * std::sqrt(1 + s * s));
    }
    int pieces = std::max(1, static_cast<int>(std::ceil(lengths.back() / spacing)));
    for (int i = 0; i <= pieces; ++i) {
        double want = lengths.back() * i / pieces;
        auto at = std::lower_bound(lengths.begin(), lengths.end(), want) - lengths.begin();
        xs.push_back(i == pieces ? b : std::min(b, a + static_cast<double>(at) * step));
    }
    return xs;
}

World::World(std::uint32_t worldSeed) : seed(worldSeed), source_(worldSeed) {
    Dice dice(worldSeed);
    roads[0].name = "Jalan utara";
    roads[0].baseZ = 2000;
    roads[1].name = "Jalan selatan";
    roads[1].baseZ = 1000;
    straitX = terrainX(straitTerrain) + 675;
    for (int n = 1; n <= kTerrains; ++n) {
        double t = terrainX(n);
        const double country[2][2] = {{t + 300, t + 1100}, {t + 1900, t + 2700}};
        for (int r = 0; r < 2; ++r)
            for (int side = 0; side < 2; ++side) {
                // The twin cities' straight, and the strait's stretch, stay straight and level.
                bool twinStraight = r == 0 && ((n % 2 == 1 && side == 1) || (n % 2 == 0 && side == 0));
                bool strait = n == straitTerrain && side == 0;
                double x0 = country[side][0], x1 = country[side][1];
                // The north road bends away from the south one and back, and the other way round.
                // Two bends in one stretch are gentler, so that no curve is tighter than about 190 m.
                double bend = dice.uniform(60, 170) * (r == 0 ? 1 : -1);
                int humps = dice.pick(1, 2);
                if (humps == 2) bend *= 0.45;
                double hill = dice.uniform(-3, 16);
                // Skipping only after the draws keeps the random sequence, and so the later
                // stretches, independent of which ones are skipped.
                if (twinStraight || strait) continue;
                roads[r].bends.push_back({x0, x1, bend, humps});
                roads[r].hills.push_back({x0, x1, hill, 1});
            }
    }
    roads[0].dips.push_back({straitX, 100, 280, 0.0});  // down to the ferry's quays
    roads[1].dips.push_back({straitX, 100, 300, 7.0});  // up onto the bridge
    // All four lie where their road is straight and level, so the track along z meets it squarely.
    crossings = {{1, 0, 2300}, {2, 0, 1100}, {4, 1, 2800}, {7, 1, 2800}};
}

double World::ground(double x, double z) const {
    double h = source_.height(x, z);
    double fromStrait = std::abs(x - straitX);
    h = mix(0.8, h, smoothstep(straitHalfWidth, 450, fromStrait));

    // Points outside the world use the nearest terrain.
    int n = std::clamp(static_cast<int>(std::floor(x / kTerrainSize)) + 1, 1, kTerrains);
    double lx = x - terrainX(n);
    double city = (1 - smoothstep(400, 550, std::abs(lx - kCityStreetX))) * (1 - smoothstep(750, 900, std::abs(z - 1600)));
    h = mix(h, kCityHeight, city);

    for (const RailwayCrossing& c : crossings) {
        double cx = terrainX(c.terrain) + c.localX;
        double along = std::abs(z - roads[c.road].z(cx));
        double w = (1 - smoothstep(4, 40, std::abs(x - cx))) * (1 - smoothstep(250, 300, along));
        if (w > 0) h = mix(h, crossingHeight(c), w);
    }
    // Runs after the crossings so the road surface wins; full pull reaches 7 m, 2 m past the
    // road's edge.
    for (const Road& r : roads) {
        double w = 1 - smoothstep(7, 70, r.lateralDistance(x, z));
        if (w > 0) h = mix(h, r.height(x), w);
    }
    // Must come last, or the roads would fill the channel. The bank rises from -25 over 5 m: 77.5
    // m from the middle is halfway up.
    if (fromStrait < straitHalfWidth + 5) h = mix(-25.0, h, std::clamp((fromStrait - straitHalfWidth) / 5, 0.0, 1.0));
    return h;
}

}  // namespace lintas::worldgen
