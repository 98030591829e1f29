#pragma once
// The time of day the free gifts count in: seconds after local midnight, with no date. Tests and
// scripts fix it ("set static GiftClock fixedSeconds 36000"); a negative value is the real clock.

#include "platform/reflect/describe.h"

namespace lintas {

struct GiftClock {
    static constexpr float kRefillSeconds = 30 * 60;  // from the last gift used to the refill
    static float fixedSeconds;
    static float now();                     // 0 <= now < 86400
    static float inRefillTime(float from);  // the time of day kRefillSeconds after from
    static void describe(Describe<GiftClock>& d);
};

}  // namespace lintas
