#pragma once
// The game's service settings, class-wide: the three advert unit identifiers (the interstitial,
// the rewarded advert, and the rewarded interstitial of the driving scene) and the maker's two
// social pages. A script may change them ("set static Config Rewarded ...").

#include <string>

#include "platform/reflect/describe.h"

namespace lintas {

struct Config {
    static std::string Interstitial;
    static std::string Rewarded;
    static std::string RewardedInterstitial;
    static std::string Instagram;  // the maker's photo-sharing page
    static std::string Youtube;    // the maker's video channel

    static void describe(Describe<Config>& d);
};

}  // namespace lintas
