/*
 * Draws striped, dotted and otherwise patterned pictures for vehicle sides and writes them as PNG
 * files. A pattern function takes its random numbers once and returns a Paint, a function from a
 * point in metres to a colour. png samples a Paint at pixel centres, and livery and swatch differ
 * only in how they map pixels to metres. Shapes are signed distances turned into soft edges by
 * cover and laid over each other with mix, so later layers hide earlier ones. writeLiveries makes
 * the paints in order on one thread, draws them on several, and saves them after the threads have
 * finished.
 */
#include "liveries.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <stb/stb_image_write.h>
#include <thread>
#include <vector>

#include "content_writer.h"
#include "world_layout.h"

namespace lintas::worldgen {
namespace {

// The bus's hull, which the liveries are drawn for: patterns are laid out in its metres.
constexpr double kSide = 2.5;     // up the side
constexpr double kLength = 11.9;  // along it
// A livery pixel is 11.9 / 512 = 0.0232 m along the body and 2.5 / 128 = 0.0195 m up the side, so
// one width serves both directions.
constexpr double kEdge = 0.022;   // about a pixel: edges are blended over this much
constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 and are clamped only when channel turns them into bytes.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb mix(const Rgb& a, const Rgb& b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// The hue is counted in turns and wraps, so callers may add to it freely: 1.25 becomes 0.25, then
// 1.5, which is sector 1 with f = 0.5. The remainder by 6 catches a tiny negative hue that rounds
// up to a full turn.
Rgb hsv(double h, double s, double v) {
    h = (h - std::floor(h)) * 6;
    int i = static_cast<int>(h) % 6;
    double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// The Rec. 709 weights: green counts most and blue least towards how light a colour looks.
double luminance(const Rgb& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }
// Stays at 0 or above for negative input too: -0.25 gives 0.75.
double fract(double x) { return x - std::floor(x); }
// How much of a pixel a shape covers, from its signed distance in metres (negative inside).
double cover(double d) { return std::clamp(0.5 - d / kEdge, 0.0, 1.0); }
// Signed distance to the strip between y0 and y1. For 0.4 to 0.8, y = 0.5 gives max(-0.1, -0.3) =
// -0.1, which is 0.1 m inside.
double band(double y, double y0, double y1) { return std::max(y0 - y, y - y1); }

struct Colours {
    Rgb base, accent, trim;  // the body, the pattern, thin lines that set the two apart
};

// Two colours that belong together and stand apart: the hues of successive liveries walk the
// colour wheel by the golden angle, so neighbours in the garage never look alike.
Colours colours(Dice& dice, double hue) {
    Colours c;
    Rgb first = hsv(hue, dice.uniform(0.55, 0.85), dice.uniform(0.6, 0.9));
    int scheme = dice.pick(0, 19);
    if (scheme < 6) {  // complementary
        c.base = first;
        c.accent = hsv(hue + 0.5, dice.uniform(0.55, 0.85), dice.uniform(0.35, 0.8));
    } else if (scheme < 11) {  // a third of the wheel away
        c.base = first;
        c.accent = hsv(hue + 0.33, dice.uniform(0.5, 0.85), dice.uniform(0.3, 0.7));
    } else if (scheme < 17) {  // a light body carrying the colour
        c.base = hsv(hue, dice.uniform(0.0, 0.08), dice.uniform(0.9, 0.97));
        c.accent = first;
    } else {  // a dark body carrying the colour
        c.base = hsv(hue + 0.5, dice.uniform(0.1, 0.3), dice.uniform(0.12, 0.22));
        c.accent = first;
    }
    // Two colours of one lightness blur together at a distance.
    if (std::abs(luminance(c.base) - luminance(c.accent)) < 0.18)
        c.accent = luminance(c.base) > 0.45 ? mix(c.accent, Rgb{}, 0.55) : mix(c.accent, Rgb{1, 1, 1}, 0.45);
    // Picked after the accent has been corrected, since that can change which colour is lighter.
    // One light colour is enough to make the trim nearly black; otherwise it is nearly white.
    double light = std::max(luminance(c.base), luminance(c.accent));
    c.trim = light > 0.6 ? Rgb{0.08, 0.08, 0.1} : Rgb{0.96, 0.96, 0.94};
    return c;
}

// A livery is a colour for each point of the side, in metres from the rear (x) and the bottom (y).
using Paint = std::function<Rgb(double x, double y)>;

// The returned function holds copies of the colours and the drawn numbers and never touches the
// dice. Sampling order therefore cannot change the picture, and several threads can draw at once.
// The other patterns are built the same way.
Paint stripes(Dice& dice, const Colours& c) {
    int count = dice.pick(2, 4);
    double width = dice.uniform(0.06, 0.14), gap = width * dice.uniform(0.6, 1.2), bottom = dice.uniform(0.25, 0.6);
    double roof = dice.uniform(0.15, 0.35);
    return [=](double, double y) {
        // The distance is negative above kSide - roof, so the accent fills the strip along the
        // roof.
        Rgb out = mix(c.base, c.accent, cover(kSide - roof - y));
        for (int i = 0; i < count; ++i) {
            double y0 = bottom + i * (width + gap);
            out = mix(out, i % 2 ? c.trim : c.accent, cover(band(y, y0, y0 + width)));
        }
        return out;
    };
}

// The trim lines lie outside the band, touching it: with y0 = 0.3 and line = 0.05 the lower one
// covers 0.25 to 0.30.
Paint broadBand(Dice& dice, const Colours& c) {
    double y0 = dice.uniform(0.2, 0.5), y1 = y0 + dice.uniform(0.5, 0.8), line = dice.uniform(0.03, 0.06);
    return [=](double, double y) {
        Rgb out = mix(c.base, c.accent, cover(band(y, y0, y1)));
        out = mix(out, c.trim, cover(band(y, y0 - line, y0)));
        return mix(out, c.trim, cover(band(y, y1, y1 + line)));
    };
}

Paint twoTone(Dice& dice, const Colours& c) {
    double split = dice.uniform(0.8, 1.2), line = dice.uniform(0.04, 0.07), skirt = dice.uniform(0.1, 0.2);
    return [=](double, double y) {
        Rgb out = mix(c.base, c.accent, cover(y - split));
        out = mix(out, c.trim, cover(band(y, split - line / 2, split + line / 2)));
        // Painted last, so the bottom strip is the accent at half brightness.
        return mix(out, mix(c.accent, Rgb{}, 0.5), cover(y - skirt));
    };
}

Paint chevrons(Dice& dice, const Colours& c) {
    double period = dice.uniform(0.5, 0.9), duty = dice.uniform(0.35, 0.55), slope = dice.uniform(0.5, 1.0);
    double reach = dice.uniform(3.0, 5.5), middle = kSide * dice.uniform(0.4, 0.6), sill = dice.uniform(0.12, 0.25);
    return [=](double x, double y) {
        // Arrows pointing forward, over the rear of the body.
        double t = (x - std::abs(y - middle) * slope) / period;
        // The bar is centred in its period and fills `duty` of it: period 0.8 and duty 0.5 give
        // 0.4 m measured along the body. Dividing by the root turns that sideways distance into
        // one at right angles to the sloping edge, so the soft edge keeps its width.
        double d = (std::abs(fract(t) - 0.5) - duty / 2) * period / std::sqrt(1 + slope * slope);
        // The larger of two distances is the overlap of both shapes, so the bars end at `reach`
        // metres from the rear.
        Rgb out = mix(c.base, c.accent, cover(std::max(d, x - reach)));
        return mix(out, c.accent, cover(y - sill));
    };
}

Paint dots(Dice& dice, const Colours& c) {
    double spacing = dice.uniform(0.16, 0.28), largest = spacing * dice.uniform(0.42, 0.5);
    bool fromRear = dice.pick(0, 1) == 1;
    return [=](double x, double y) {
        // Half-tone: the dots swell towards one end.
        double row = std::floor(y / spacing), shift = std::fmod(row, 2.0) * spacing / 2;
        // Alternate rows are shifted by half a spacing, and the cell's centre must be found with
        // the same shift.
        double cx = (std::floor((x - shift) / spacing) + 0.5) * spacing + shift, cy = (row + 0.5) * spacing;
        // Growth is read at the dot's centre and not at the pixel, which keeps each dot round.
        double grow = std::clamp(fromRear ? 1 - cx / kLength : cx / kLength, 0.0, 1.0);
        double d = std::hypot(x - cx, y - cy) - largest * grow;
        return mix(c.base, c.accent, cover(d));
    };
}

Paint gradient(Dice& dice, const Colours& c) {
    double lean = dice.uniform(-2.0, 2.0), line = dice.uniform(0.35, 0.6), width = dice.uniform(0.05, 0.1);
    return [=](double x, double y) {
        // With a negative lean the sum can fall below zero; the added 0.35 makes up for it. At
        // lean -2 the lowest value is -5 / 16.9 = -0.296, which becomes 0.054.
        double t = std::clamp((x + y * lean) / (kLength + std::abs(lean) * kSide) + (lean < 0 ? 0.35 : 0), 0.0, 1.0);
        // A smooth step, flat at both ends: t = 0.25 gives a share of 0.156.
        Rgb out = mix(c.base, c.accent, t * t * (3 - 2 * t));
        return mix(out, c.trim, cover(band(y, line, line + width)));
    };
}

Paint swoosh(Dice& dice, const Colours& c) {
    double level = dice.uniform(0.7, 1.1), height = dice.uniform(0.25, 0.5), waves = dice.uniform(0.5, 1.5);
    double phase = dice.uniform(0, 2 * kPi), line = dice.uniform(0.04, 0.08);
    return [=](double x, double y) {
        double k = 2 * kPi * waves / kLength;
        double edge = level + height * std::sin(k * x + phase);
        // Divides the height above the curve by the length of its gradient, which comes close to
        // the true distance. Without it the trim line would grow thin where the wave is steep.
        double d = (y - edge) / std::sqrt(1 + std::pow(height * k * std::cos(k * x + phase), 2));
        Rgb out = mix(c.base, c.accent, cover(d));
        return mix(out, c.trim, cover(std::abs(d) - line / 2));
    };
}

Paint slashes(Dice& dice, const Colours& c) {
    int count = dice.pick(3, 5);
    double width = dice.uniform(0.2, 0.45), gap = dice.uniform(0.1, 0.25), lean = dice.uniform(0.4, 0.9);
    double start = dice.pick(0, 1) ? dice.uniform(0.8, 2.0) : kLength - dice.uniform(3.0, 4.5);
    return [=](double x, double y) {
        // s is constant along a slash, and `scale` turns a difference in s into a distance at
        // right angles to it.
        double s = x - y * lean, scale = 1 / std::sqrt(1 + lean * lean);
        Rgb out = c.base;
        for (int i = 0; i < count; ++i) {
            // Slashes move closer together and get narrower. With width 0.3 and gap 0.2, slash 2
            // starts 1.0 * 0.76 = 0.76 m after the first and is 0.192 m wide. The count must stay
            // low: the width factor is 0.28 at i = 4 and would be negative from i = 6.
            double s0 = start + i * (width + gap) * (1 - 0.12 * i);
            double w = width * (1 - 0.18 * i);
            out = mix(out, i % 2 ? c.trim : c.accent, cover(band(s, s0, s0 + w) * scale));
        }
        return out;
    };
}

Paint chequers(Dice& dice, const Colours& c) {
    double square = dice.uniform(0.12, 0.2), bottom = dice.uniform(0.3, 0.7), line = 0.04;
    return [=](double x, double y) {
        double top = bottom + 2 * square;
        // Tested against 0 and not 1, because below `bottom` the sum can be negative and its
        // remainder -1.
        bool odd = (static_cast<int>(std::floor(x / square)) + static_cast<int>(std::floor((y - bottom) / square))) % 2 != 0;
        Rgb out = mix(c.base, odd ? c.accent : c.trim, cover(band(y, bottom, top)));
        out = mix(out, c.accent, cover(band(y, bottom - 2 * line, bottom - line)));
        return mix(out, c.accent, cover(band(y, top + line, top + 2 * line)));
    };
}

Paint waves(Dice& dice, const Colours& c) {
    double spacing = dice.uniform(0.14, 0.24), width = spacing * dice.uniform(0.25, 0.45), amplitude = dice.uniform(0.08, 0.2);
    double length = dice.uniform(1.5, 3.0), top = dice.uniform(1.0, 1.5);
    return [=](double x, double y) {
        double shifted = y - amplitude * std::sin(2 * kPi * x / length);
        // Negative around the middle of each period, in the space between two lines. With spacing
        // 0.2 and width 0.06 it changes sign 0.07 m from the middle, leaving 0.03 m of line on
        // each side of the period's border.
        double d = (std::abs(fract(shifted / spacing) - 0.5) * spacing) - (spacing - width) / 2;
        // Negating d selects the lines instead of the spaces, and the maximum cuts them off above
        // `top`.
        return mix(c.base, c.accent, cover(std::max(-d, y - top)));
    };
}

using Pattern = Paint (*)(Dice&, const Colours&);
// Livery n uses entry n % 10, so number 23 has chevrons. Moving or adding an entry changes the
// pattern of existing numbers and, through the shared dice, the colours that follow.
const Pattern kPatterns[] = {stripes, broadBand, twoTone, chevrons, dots, gradient, swoosh, slashes, chequers, waves};

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 128. The clamp must come first,
// as the cast does not limit its input.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); }

// A picture of `width` × `height` whose pixel (column, row) shows the side at `where`(column, row).
template <typename Where>
std::string png(const Paint& paint, int width, int height, Where where) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            auto [x, y] = where(column + 0.5, row + 0.5);
            Rgb c = paint(x, y);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) * 3];
            p[0] = channel(c.r);
            p[1] = channel(c.g);
            p[2] = channel(c.b);
        }
    std::string bytes;
    auto append = [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); };
    // The return value is not needed: if encoding fails the callback is not run and the string
    // stays empty, which writeLiveries checks.
    stbi_write_png_to_func(append, &bytes, width, height, 3, rgb.data(), width * 3);
    return bytes;
}

std::string livery(const Paint& paint) {
    // The top row is the front: the mesh's v runs from the rear up to it.
    return png(paint, kLiveryWidth, kLiveryHeight, [](double column, double row) {
        // The picture is turned on its side: column 64 is 1.25 m up, and the first row lies just
        // short of 11.9 m from the rear.
        return std::pair{(1 - row / kLiveryHeight) * kLength, column / kLiveryWidth * kSide};
    });
}

std::string swatch(const Paint& paint) {
    // The side as it stands, the front to the right.
    return png(paint, kSwatchWidth, kSwatchHeight, [](double column, double row) {
        return std::pair{column / kSwatchWidth * kLength, (1 - row / kSwatchHeight) * kSide};
    });
}

}  // namespace

// Returns false at the first picture that cannot be drawn or saved; files saved before it stay in
// place.
bool writeLiveries(std::uint32_t seed, const std::string& root, std::string& error) {
    Dice dice(seed ^ 0x6c697672u);
    double hue = dice.uniform(0, 1);
    constexpr int kPatternCount = sizeof(kPatterns) / sizeof(kPatterns[0]);
    std::vector<Paint> paints;
    for (int n = 0; n < kLiveries; ++n) {
        Colours c = colours(dice, hue + n * 0.6180339887);
        paints.push_back(kPatterns[n % kPatternCount](dice, c));
    }
    // The tool runs in every build: the pictures are drawn side by side, and left unfiltered,
    // which packs these flat colours smallest and quickest.
    stbi_write_force_png_filter = 0;
    // Both settings are globals of the image library, so they are set before any thread that reads
    // them starts.
    stbi_write_png_compression_level = 3;
    std::vector<std::string> liveries(kLiveries), swatches(kLiveries);
    std::atomic<int> next{0};
    auto draw = [&] {
        // The atomic counter hands each number to one thread. The vectors already have their full
        // size and each thread writes only the slots it was given, so no lock is needed.
        for (int n = next++; n < kLiveries; n = next++) {
            const auto i = static_cast<std::size_t>(n);
            liveries[i] = livery(paints[i]);
            swatches[i] = swatch(paints[i]);
        }
    };
    std::vector<std::thread> crew;
    // hardware_concurrency may report 0, hence the lower limit. The count starts at 1 because the
    // calling thread draws as well: eight cores give three extra threads and four workers.
    for (unsigned i = 1; i < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++i) crew.emplace_back(draw);
    draw();
    for (std::thread& t : crew) t.join();
    for (int n = 0; n < kLiveries; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (liveries[i].empty() || swatches[i].empty()) {
            error = "cannot draw livery " + std::to_string(n);
            return false;
        }
        const std::string folder = root + "/textures/Livery/";
        if (!writeText(folder + "Livery-" + std::to_string(n) + ".png", liveries[i], error) ||
            !writeText(folder + "Swatch-" + std::to_string(n) + ".png", swatches[i], error))
            return false;
    }
    return true;
}

std::string factoryLivery(const std::string& vehicle) { return "Livery/Factory-" + vehicle; }

// Needs at least three numbers in `rgba`, since at() throws when one is absent; a fourth is
// ignored. One flat colour needs no detail, so 4 by 4 pixels will do.
bool writeFactoryLivery(const std::string& root, const std::string& vehicle, const Json& rgba, std::string& error) {
    const Rgb body{rgba.at(0).get<double>(), rgba.at(1).get<double>(), rgba.at(2).get<double>()};
    std::string picture = png([body](double, double) { return body; }, 4, 4, [](double x, double y) { return std::pair{x, y}; });
    return writeText(root + "/textures/" + factoryLivery(vehicle) + ".png", picture, error);
}

}  // namespace lintas::worldgen
