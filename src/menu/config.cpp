#include "menu/config.h"

namespace lintas {

std::string Config::Interstitial = "lintas-interstitial";
std::string Config::Rewarded = "lintas-rewarded";
std::string Config::RewardedInterstitial = "lintas-rewarded-interstitial";
std::string Config::Instagram = "https://lintas.example/photos";
std::string Config::Youtube = "https://lintas.example/videos";

void Config::describe(Describe<Config>& d) {
    d.staticField("Interstitial", &Config::Interstitial)
        .staticField("Rewarded", &Config::Rewarded)
        .staticField("RewardedInterstitial", &Config::RewardedInterstitial)
        .staticField("Instagram", &Config::Instagram)
        .staticField("Youtube", &Config::Youtube);
}

}  // namespace lintas
