// GameManager's adverts: the start-up hook, the three requests, their callbacks and the rewards.
// The client holds a showing advert past its owner's end, so every handler checks that this
// controller is still there.
#include <locale>
#include <sstream>

#include "driving/game_manager.h"
#include "menu/config.h"
#include "menu/keuangan.h"
#include "menu/money_format.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

// The client is initialised before the three requests go out. Its completion callback is empty, so
// nothing here depends on it.
void GameManager::StartAdverts() {
    Adverts::initialize([] {});
    RequestInterstitial();
    RequestRewarded();
    RequestRewardedIntertitial();
}

void GameManager::RequestInterstitial() {
    interstitial = std::make_shared<InterstitialAd>(Config::Interstitial);
    interstitial->load(Adverts::buildRequest());
}

// Makes a new advert object each time, so both handlers have to be attached again, and they are in
// place before loading starts. Each captures a Ref to this controller and tests it, because the
// callback can arrive after the scene has gone.
void GameManager::RequestRewarded() {
    rewardedAd = std::make_shared<RewardedAd>(Config::Rewarded);
    Ref<GameManager> self(this);
    rewardedAd->onEarnedReward([self](Advert& sender, const AdReward& reward) {
        if (self) self->HandleUserEarnedReward(sender, reward);
    });
    rewardedAd->onClosed([self](Advert& sender) {
        if (self) self->HandleRewardedAdClosed(sender);
    });
    rewardedAd->load(Adverts::buildRequest());
}

// Here the advert object comes from the loader, not from this method: rewardedInterstitialAd stays
// null until adLoadCallback stores it.
void GameManager::RequestRewardedIntertitial() {
    Ref<GameManager> self(this);
    RewardedInterstitialAd::load(Config::RewardedInterstitial, Adverts::buildRequest(),
                                 [self](std::shared_ptr<RewardedInterstitialAd> ad, const std::string& error) {
                                     if (self) self->adLoadCallback(std::move(ad), error);
                                 });
}

void GameManager::ShowRewardedInterstitialAd() {
    // Null until a load has succeeded, so a call before that does nothing. The reward callback is
    // passed with the show call, not registered with the other handlers in adLoadCallback.
    if (!rewardedInterstitialAd) return;
    Ref<GameManager> self(this);
    rewardedInterstitialAd->show([self](const AdReward& reward) {
        if (self) self->userEarnedRewardCallback(reward);
    });
}

void GameManager::adLoadCallback(std::shared_ptr<RewardedInterstitialAd> ad, const std::string& error) {
    if (!error.empty() || !ad) return;  // this trip goes without one; there is no retry
    rewardedInterstitialAd = std::move(ad);
    Ref<GameManager> self(this);
    rewardedInterstitialAd->onFailedToShow([self](Advert& sender, const std::string& e) {
        if (self) self->HandleAdFailedToPresent(sender, e);
    });
    rewardedInterstitialAd->onShown([self](Advert& sender) {
        if (self) self->HandleAdDidPresent(sender);
    });
    rewardedInterstitialAd->onDismissed([self](Advert& sender) {
        if (self) self->HandleAdDidDismiss(sender);
    });
    rewardedInterstitialAd->onPaid([self](Advert& sender, const AdValue& value) {
        if (self) self->HandlePaidEvent(sender, value);
    });
}

void GameManager::HandleAdFailedToPresent(Advert&, const std::string&) {
    log::info("Rewarded interstitial ad has failed to present.");
}

void GameManager::HandleAdDidPresent(Advert&) { log::info("Rewarded interstitial ad has presented."); }

// Runs on dismissal whether or not a reward was earned; the fuel grant itself is in
// userEarnedRewardCallback.
void GameManager::HandleAdDidDismiss(Advert&) {
    log::info("Rewarded interstitial ad has dismissed presentation.");
    show(PanelFuelLimit, false);
}

void GameManager::HandlePaidEvent(Advert&, const AdValue&) {
    log::info("Rewarded interstitial ad has received a paid event.");
}

void GameManager::userEarnedRewardCallback(const AdReward&) {
    if (fuelSystem) fuelSystem->freeUnlimitedFuel();
    show(PanelKontrol, true);
    show(PanelFuelLimit, false);
}

void GameManager::HandleUserEarnedReward(Advert&, const AdReward& reward) {
    std::ostringstream line;
    // The classic locale keeps the logged number free of the grouping or decimal comma a global
    // locale could add.
    line.imbue(std::locale::classic());
    line << "HandleUserEarnedReward " << reward.amount << ' ' << reward.type;
    log::info(line.str());
    // Each flag is granted on its own, so one reward pays for every button whose advert was closed early.
    if (rewardedTeleport) {
        teleportToCrane();
        rewardedTeleport = false;
    }
    if (rewardedfuelunlimited) {
        if (fuelSystem) fuelSystem->freeUnlimitedFuel();
        rewardedfuelunlimited = false;
    }
    if (rewardedFinish) {
        // Multiplying in 64 bits keeps the product exact before it is narrowed: 800,000,000 times
        // 3 is 2,400,000,000, more than an int32 can hold. TotalGaji itself becomes the tripled
        // sum, so a salary of 500 is credited once as 1,500, not as 500 plus a bonus.
        TotalGaji = saturateToInt32(std::int64_t{TotalGaji} * 3);
        Keuangan::AddCurrency(TotalGaji);
        Engine::current().loadScene("Menu");
        rewardedFinish = false;
    }
}

// Closing an advert, rewarded or not, starts loading its replacement for the next button that
// needs one.
void GameManager::HandleRewardedAdClosed(Advert&) { RequestRewarded(); }

}  // namespace lintas
