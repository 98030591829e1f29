#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content_writer.h"
#include "world_layout.h"

namespace lintas::worldgen {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNyquist = kRate / 2.0;

using Samples = std::vector<double>;

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }
double at(std::size_t i) { return static_cast<double>(i) / kRate; }

// 0 → 1 over `attack`, 1 → 0 over the last `release` of `length`, both eased.
double fades(double t, double attack, double release, double length) {
    auto ease = [](double x) { x = std::clamp(x, 0.0, 1.0); return x * x * (3 - 2 * x); };
    return ease(attack > 0 ? t / attack : 1) * ease(release > 0 ? (length - t) / release : 1);
}

// A tone of partials whose strengths fall off by `rolloff`, its phase advanced by the caller;
// partials above Nyquist are left out, so high notes do not alias into whistles.
class Timbre {
public:
    Timbre(int harmonics, double rolloff) {
        for (int k = 1; k <= harmonics; ++k) weights_.push_back(1 / std::pow(k, rolloff));
    }
    double operator()(double phase, double frequency) const {
        // sin kθ from the two below it: two products a partial instead of a sine.
        double twiceCos = 2 * std::cos(phase), below = 0, current = std::sin(phase), sum = 0;
        for (std::size_t k = 1; k <= weights_.size() && static_cast<double>(k) * frequency < kNyquist; ++k) {
            sum += weights_[k - 1] * current;
            double next = twiceCos * current - below;
            below = current;
            current = next;
        }
        return sum;
    }

private:
    std::vector<double> weights_;
};

// The RBJ biquads, enough for hiss of a colour.
class Filter {
public:
    static Filter bandPass(double centre, double q) { return make(centre, q, 0); }
    static Filter highPass(double corner, double q) { return make(corner, q, 1); }
    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    static Filter make(double f, double q, int kind) {
        double w = 2 * kPi * f / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        Filter r;
        if (kind == 0) {
            r.b0_ = alpha / a0;
            r.b1_ = 0;
            r.b2_ = -alpha / a0;
        } else {
            r.b0_ = (1 + c) / 2 / a0;
            r.b1_ = -(1 + c) / a0;
            r.b2_ = (1 + c) / 2 / a0;
        }
        r.a1_ = -2 * c / a0;
        r.a2_ = (1 - alpha) / a0;
        return r;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class Noise {
public:
    explicit Noise(std::uint32_t seed) : dice_(seed) {}
    double operator()() { return dice_.uniform(-1, 1); }

private:
    Dice dice_;
};

// A loop of one second is whole cycles of whole-hertz partials: a table of one second of sine
// gives each of them exactly, and the loop's end meets its start.
class SecondLoop {
public:
    SecondLoop() : table_(kRate) {
        for (int i = 0; i < kRate; ++i) table_[static_cast<std::size_t>(i)] = std::sin(2 * kPi * i / kRate);
    }
    // Adds amplitude · sin(2π·hertz·t + phase) over the second into `out`, phase in samples.
    void add(Samples& out, int hertz, int phase, double amplitude) const {
        std::size_t index = static_cast<std::size_t>(phase % kRate), step = static_cast<std::size_t>(hertz % kRate);
        for (double& v : out) {
            v += amplitude * table_[index];
            index += step;
            if (index >= kRate) index -= kRate;
        }
    }

private:
    std::vector<double> table_;
};

const SecondLoop& secondLoop() {
    static const SecondLoop loop;
    return loop;
}

// An engine at idle: `firing` pulses a second, its harmonics falling off by `rolloff`, `boom` more
// of the fundamental, and a hiss of many whole-hertz partials so that it repeats with the loop.
Samples engine(int firing, int harmonics, double rolloff, double hiss, double boom, std::uint32_t seed) {
    Dice dice(seed);
    const SecondLoop& loop = secondLoop();
    Samples sum(kRate, 0.0);
    for (int k = 1; k <= harmonics; ++k) loop.add(sum, firing * k, dice.pick(0, kRate - 1), 1.0 / std::pow(k, rolloff) * (1 + boom * (k == 1)));
    for (int f = 300; f < 300 + 160 * 12; f += 12) {
        int hertz = f + dice.pick(0, 11);
        loop.add(sum, hertz, dice.pick(0, kRate - 1), hiss / std::sqrt(f / 300.0));
    }
    // Each firing is a little louder than the gap after it.
    Samples pulse(kRate, 0.75);
    loop.add(pulse, firing, kRate / 4, 0.25);
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] *= pulse[i];
    return sum;
}

// Two reed voices a third apart, bending up to pitch as the air comes.
Samples horn() {
    const double length = 0.9;
    Samples out(frames(length));
    const Timbre reed(30, 1.1);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), bend = 1 - 0.04 * std::exp(-t / 0.05);
        double f1 = 330 * bend, f2 = 415 * bend;
        p1 += 2 * kPi * f1 / kRate;
        p2 += 2 * kPi * f2 / kRate;
        out[i] = fades(t, 0.03, 0.12, length) * (reed(p1, f1) + 0.9 * reed(p2, f2));
    }
    return out;
}

// A car's two quick toots: a pair of buzzy electric horns a third apart, higher than the bus's.
Samples carHorn() {
    const double toot = 0.17, gap = 0.09, length = 2 * toot + gap;
    Samples out(frames(length));
    const Timbre buzz(24, 0.9);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), start = t < toot + gap / 2 ? 0 : toot + gap;
        double f1 = 420, f2 = 525;
        p1 += 2 * kPi * f1 / kRate;
        p2 += 2 * kPi * f2 / kRate;
        out[i] = fades(t - start, 0.01, 0.03, toot) * (buzz(p1, f1) + 0.8 * buzz(p2, f2));
    }
    return out;
}

// A bright tune of seven notes, each a brass-like tone with a twin a little sharp.
Samples melodyHorn() {
    const double notes[] = {587.3, 740.0, 880.0, 740.0, 987.8, 880.0, 1174.7};
    const double step = 0.16, last = 0.4, length = step * 6 + last;
    Samples out(frames(length));
    const Timbre brass(12, 1.3);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        int n = std::min(6, static_cast<int>(t / step));
        double start = n * step, span = n == 6 ? last : step - 0.02;
        double f = notes[n];
        p1 += 2 * kPi * f / kRate;
        p2 += 2 * kPi * f * 1.004 / kRate;
        out[i] = fades(t - start, 0.012, 0.03, span) * (brass(p1, f) + 0.6 * brass(p2, f * 1.004));
    }
    return out;
}

// Air let out at once, dying away: high hiss over a small pop of the valve.
Samples brakeRelease() {
    const double length = 1.0;
    Noise noise(11);
    Filter high = Filter::highPass(1800, 0.7), band = Filter::bandPass(5000, 1.0);
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), n = noise();
        double hiss = (high(n) + 0.6 * band(n)) * std::exp(-t / 0.25);
        double pop = 0.5 * std::sin(2 * kPi * 90 * t) * std::exp(-t / 0.03);
        out[i] = fades(t, 0.004, 0.1, length) * (hiss + pop);
    }
    return out;
}

// The brake applied: a click of the valve and a shorter, lower rush of air.
Samples airBrake() {
    const double length = 0.6;
    Noise noise(12);
    Filter band = Filter::bandPass(2500, 0.8);
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        double rush = band(noise()) * (t < 0.15 ? 1 : std::exp(-(t - 0.15) / 0.12));
        double click = 0.4 * std::sin(2 * kPi * 3000 * t) * std::exp(-t / 0.004);
        out[i] = fades(t, 0.01, 0.08, length) * (rush + click);
    }
    return out;
}

// One second, as the arms' sweep out and back: the motor's hum, a swish rising and falling with
// each stroke, and a soft knock where the arms turn. The swish is silent where the loop joins.
Samples wiper() {
    const SecondLoop& loop = secondLoop();
    Noise noise(13);
    Filter band = Filter::bandPass(1200, 0.6);
    Samples out(kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), stroke = std::fmod(t, 0.5);
        double swish = band(noise()) * std::pow(std::sin(kPi * stroke / 0.5), 2);
        double knock = std::sin(2 * kPi * 70 * stroke) * std::exp(-stroke / 0.04);
        out[i] = 1.6 * swish + 0.35 * knock;
    }
    for (int k = 1; k <= 6; ++k) loop.add(out, 50 * k, 0, 0.12 / k);
    return out;
}

// Two strokes a second of a small bell, its partials out of tune with one another as a bell's
// are; each stroke rings on across the loop's end into its start.
Samples crossingBell() {
    struct Partial {
        double ratio, amplitude, decay;
    };
    const Partial bell[] = {{1, 1, 0.35}, {2.32, 0.6, 0.2}, {4.25, 0.35, 0.1}, {6.63, 0.2, 0.06}};
    const double pitch = 950;
    Samples out(kRate);
    for (double strike : {0.0, 0.5})
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = at(i), ring = 0;
            for (const Partial& p : bell) ring += p.amplitude * std::sin(2 * kPi * pitch * p.ratio * t) * std::exp(-t / p.decay);
            out[(i + frames(strike)) % out.size()] += ring * std::min(1.0, t / 0.002);
        }
    return out;
}

// A deep horn that beats slowly against its twin.
Samples ferryHorn() {
    const double length = 2.8;
    Samples out(frames(length));
    const Timbre deep(40, 0.9);
    double p1 = 0, p2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        p1 += 2 * kPi * 92.5 / kRate;
        p2 += 2 * kPi * 93.2 / kRate;
        out[i] = fades(t, 0.25, 0.5, length) * (deep(p1, 92.5) + 0.8 * deep(p2, 93.2));
    }
    return out;
}

// A falling pair of chimes and a pause, over and over.
Samples fuelWarning() {
    const double length = 1.2;
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), sum = 0;
        for (auto [start, f] : {std::pair{0.0, 1046.5}, std::pair{0.2, 784.0}}) {
            double u = t - start;
            if (u < 0) continue;
            double tone = std::sin(2 * kPi * f * u) + 0.3 * std::sin(4 * kPi * f * u) + 0.1 * std::sin(6 * kPi * f * u);
            sum += tone * std::min(1.0, u / 0.005) * std::exp(-u / 0.12);
        }
        out[i] = sum * fades(t, 0, 0.3, 0.95);
    }
    return out;
}

Samples click() {
    const double length = 0.04;
    Noise noise(14);
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        out[i] = fades(t, 0.0005, 0.005, length) *
                 (std::sin(2 * kPi * 2200 * t) * std::exp(-t / 0.005) + 0.3 * noise() * std::exp(-t / 0.002));
    }
    return out;
}

Samples beep() {
    const double length = 0.14;
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        out[i] = fades(t, 0.006, 0.006, length) * (std::sin(2 * kPi * 1320 * t) + 0.15 * std::sin(6 * kPi * 1320 * t));
    }
    return out;
}

// The starter turning the engine over against its compression, then the engine catching and
// settling to idle.
Samples engineStart() {
    const double length = 1.8, caught = 0.8;
    Noise noise(15);
    Filter band = Filter::bandPass(900, 0.7);
    Samples out(frames(length));
    const Timbre motor(10, 1.2), firingTone(16, 1.0);
    double whine = 0, firingPhase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        double starter = 0;
        if (t < caught + 0.1) {
            whine += 2 * kPi * 220 / kRate;
            double strokes = 0.35 + 0.65 * std::pow(std::sin(kPi * 9 * t), 2);
            starter = fades(t, 0.02, 0.1, caught + 0.1) * strokes * (0.5 * motor(whine, 220) + 0.4 * band(noise()));
        }
        double running = 0;
        if (t > caught) {
            double u = t - caught, firing = 36 + 28 * std::exp(-u / 0.15);
            firingPhase += 2 * kPi * firing / kRate;
            double pulse = 0.75 + 0.25 * std::cos(firingPhase);
            running = std::min(1.0, u / 0.03) * (1 + 0.8 * std::exp(-u / 0.2)) * pulse * firingTone(firingPhase, firing);
        }
        out[i] = fades(t, 0, 0.5, length) * (starter + 0.6 * running);
    }
    return out;
}

// A purchase: the rattle of the drawer and two bright rings.
Samples buy() {
    const double length = 0.7;
    Noise noise(16);
    Filter band = Filter::bandPass(3000, 1.2);
    Samples out(frames(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i), sum = 0.6 * band(noise()) * std::exp(-t / 0.015);
        for (auto [start, f] : {std::pair{0.05, 2093.0}, std::pair{0.12, 2637.0}}) {
            double u = t - start;
            if (u < 0) continue;
            double ring = std::sin(2 * kPi * f * u) + 0.4 * std::sin(2 * kPi * f * 2 * u) + 0.2 * std::sin(2 * kPi * f * 2.9 * u);
            sum += ring * std::min(1.0, u / 0.002) * std::exp(-u / 0.25);
        }
        out[i] = sum * fades(t, 0, 0.05, length);
    }
    return out;
}

// A refusal: two short low buzzes.
Samples refusal() {
    const double length = 0.36;
    Samples out(frames(length));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = at(i);
        phase += 2 * kPi * 180 / kRate;
        double buzz = 0;
        for (int k = 1; k <= 15; k += 2) buzz += std::sin(k * phase) / k;
        double gate = t < 0.2 ? fades(t, 0.004, 0.01, 0.14) : fades(t - 0.2, 0.004, 0.01, 0.14);
        out[i] = buzz * gate;
    }
    return out;
}

// No offset, and the loudest sample at `peak` of full scale. A loop loses its mean, which keeps
// it a loop; a one-shot goes through a blocker of the lowest frequencies.
void finish(Samples& s, double peak, bool looped) {
    if (looped) {
        double mean = 0;
        for (double v : s) mean += v;
        mean /= static_cast<double>(s.size());
        for (double& v : s) v -= mean;
    } else {
        double x1 = 0, y1 = 0;
        for (double& v : s) {
            double y = v - x1 + 0.995 * y1;
            x1 = v;
            v = y1 = y;
        }
    }
    double loudest = 0;
    for (double v : s) loudest = std::max(loudest, std::abs(v));
    if (loudest > 0)
        for (double& v : s) v *= peak / loudest;
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string wav(const Samples& s) {
    const auto bytes = static_cast<std::uint32_t>(s.size() * 2);
    std::string out = "RIFF";
    put32(out, 36 + bytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, bytes);
    for (double v : s) put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return out;
}

struct Made {
    const char* name;
    Samples (*make)();
    double peak;
    bool looped;
};

// The engines run all the time, so they sit below the horns, which have to cut through them.
const Made kSounds[] = {
    {"engine_exterior", [] { return engine(36, 24, 0.9, 0.05, 0.2, 1); }, 0.6, true},
    {"engine_interior", [] { return engine(36, 8, 1.6, 0.01, 0.8, 1); }, 0.6, true},
    {"horn", horn, 0.85, false},
    {"horn_special", melodyHorn, 0.85, false},
    {"car_horn", carHorn, 0.8, false},
    {"brake_release", brakeRelease, 0.7, false},
    {"air_brake", airBrake, 0.6, false},
    {"wiper", wiper, 0.5, true},
    {"crossing_bell", crossingBell, 0.8, true},
    {"ferry_engine", [] { return engine(12, 14, 1.3, 0.02, 1.0, 2); }, 0.7, true},
    {"ferry_horn", ferryHorn, 0.9, false},
    {"fuel_warning", fuelWarning, 0.6, true},
    {"click", click, 0.6, false},
    {"beep", beep, 0.5, false},
    {"engine_start", engineStart, 0.8, false},
    {"buy", buy, 0.7, false},
    {"error", refusal, 0.5, false},
};

}  // namespace

bool writeSounds(const std::string& root, std::string& error) {
    for (const Made& m : kSounds) {
        Samples s = m.make();
        finish(s, m.peak, m.looped);
        if (!writeText(root + "/sounds/" + m.name + ".wav", wav(s), error)) return false;
    }
    return true;
}

}  // namespace lintas::worldgen
