#pragma once
// The fuel panels' own parts: the five-second countdown of the low-fuel offer, and the marker of
// the empty-tank panel. Both log their panel's first showing.

#include "driving/game_manager.h"
#include "platform/ui/graphic.h"

namespace lintas {

// On the low-fuel offer panel: counts five seconds down, then shows the rewarded interstitial once.
class FuelLimit : public Component {
public:
    Ref<GameManager> gameManager;
    float timeLeft = 5;
    Ref<Text> countdownTxt;
    bool onetime = false;     // the advert was asked for

    static void describe(Describe<FuelLimit>& d);
    void onStarted() override;
    void onFrame() override;
};

// On the empty-tank panel: logs its first showing.
class FuelEmpty : public Component {
public:
    static void describe(Describe<FuelEmpty>&) {}
    void onStarted() override;
};

}  // namespace lintas
