#include "trips/fuel_panels.h"

#include <cmath>
#include <string>

#include "platform/scene/engine.h"
#include "platform/services/analytics.h"

namespace lintas {

void FuelLimit::onStarted() { Analytics::logEvent("fuel_limit", "fuel_limit", "auto"); }

// Not reset when the panel comes back for the second offer: that one shows 0 and no advert.
void FuelLimit::onFrame() {
    timeLeft -= Time::delta();
    if (timeLeft < 0) {
        timeLeft = 0;
        if (!onetime) {
            onetime = true;
            if (GameManager* gm = gameManager.get()) gm->ShowRewardedInterstitialAd();
        }
    }
    if (countdownTxt) countdownTxt->text = std::to_string(std::lround(timeLeft));
}

void FuelLimit::describe(Describe<FuelLimit>& d) {
    d.field("gameManager", &FuelLimit::gameManager)
        .field("timeLeft", &FuelLimit::timeLeft)
        .field("countdownTxt", &FuelLimit::countdownTxt)
        .field("onetime", &FuelLimit::onetime);
}

void FuelEmpty::onStarted() { Analytics::logEvent("fuel_empty", "fuel_empty", "auto"); }

}  // namespace lintas
