/*
 * Gives the class-wide service settings their starting values and registers each of them by name
 * as a static field, which is how a script reaches and replaces them. All but one start from
 * constants built in here; DeveloperKeys takes its start from the environment.
 */
#include "menu/config.h"

#include <cstdlib>
#include <cstring>

namespace lintas {

std::string Config::Interstitial = "lintas-interstitial";
std::string Config::Rewarded = "lintas-rewarded";
std::string Config::RewardedInterstitial = "lintas-rewarded-interstitial";
std::string Config::Instagram = "https://lintas.example/photos";
std::string Config::Youtube = "https://lintas.example/videos";
std::string Config::More = "https://lintas.example/games";
std::string Config::ApplicationId = "id.lintas.game";
// Evaluated once, during static initialisation, so a later change of the variable has no effect.
// An unset variable gives null, which must be tested before strcmp. The match is exact: "1" turns
// the keys on, "true" or "01" leaves them off.
bool Config::DeveloperKeys = [] {
    const char* on = std::getenv("LINTAS_DEVELOPER_KEYS");
    return on && std::strcmp(on, "1") == 0;
}();

void Config::describe(Describe<Config>& d) {
    d.staticField("Interstitial", &Config::Interstitial)
        .staticField("Rewarded", &Config::Rewarded)
        .staticField("RewardedInterstitial", &Config::RewardedInterstitial)
        .staticField("Instagram", &Config::Instagram)
        .staticField("Youtube", &Config::Youtube)
        .staticField("More", &Config::More)
        .staticField("ApplicationId", &Config::ApplicationId)
        .staticField("DeveloperKeys", &Config::DeveloperKeys);
}

}  // namespace lintas
