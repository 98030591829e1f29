/*
 * Supplies a time of day in seconds, from a fixed value or the local clock, and adds the refill
 * delay with wrapping at midnight.
 */
#include "menu/gift_clock.h"

#include <cmath>
#include <ctime>

namespace lintas {

namespace {
constexpr float kDay = 24 * 3600;
}

float GiftClock::fixedSeconds = -1;

float GiftClock::now() {
    // Keeps a fixed time within one day: 90000 becomes 3600.
    if (fixedSeconds >= 0) return std::fmod(fixedSeconds, kDay);
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

// Wraps past midnight: from 85500 (23:45), 87300 becomes 900 (00:15).
float GiftClock::inRefillTime(float from) { return std::fmod(from + kRefillSeconds, kDay); }

void GiftClock::describe(Describe<GiftClock>& d) { d.staticField("fixedSeconds", &GiftClock::fixedSeconds); }

}  // namespace lintas
