#pragma once
// The game's service settings, class-wide: the three advert unit identifiers (the interstitial,
// the rewarded advert, and the rewarded interstitial of the driving scene), the maker's pages, the
// game's store identifier, and the developer keys. A script may change them ("set static Config
// Rewarded ...").

#include <string>

#include "platform/reflect/describe.h"

namespace lintas {

struct Config {
    static std::string Interstitial;
    static std::string Rewarded;
    static std::string RewardedInterstitial;
    static std::string Instagram;  // the maker's photo-sharing page
    static std::string Youtube;    // the maker's video channel
    static std::string More;       // the maker's page of games in the store
    static std::string ApplicationId;  // the game's own store page is "market://details?id=" + it
    // Keys for developers (H empties the store in the menu). Off unless LINTAS_DEVELOPER_KEYS=1.
    static bool DeveloperKeys;

    static void describe(Describe<Config>& d);
};

}  // namespace lintas
