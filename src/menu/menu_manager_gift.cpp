// MenuManager's free gifts and its adverts: the gift panel, the refill clock, the free-money
// button, and the interstitial and rewarded adverts with their reward.
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "media/snd_player.h"
#include "menu/config.h"
#include "menu/gift_clock.h"
#include "menu/keuangan.h"
#include "menu/menu_manager.h"
#include "platform/log/log.h"
#include "platform/services/analytics.h"
#include "shared/stored_keys.h"

namespace lintas {

namespace {
// The same number as counter's initial value in the class, so a refill and a first start give
// equally many gifts.
constexpr int kGiftsWhenRefilled = 2;
constexpr int kFreeMoney = 1000;
}

void MenuManager::TombolGift() {
    show(giftPanel, true);
    SndPlayer::playBeep();
    Analytics::logEvent("tombol_gift", "gift", "auto");
}

void MenuManager::TombolCancelGift() {
    show(giftPanel, false);
    SndPlayer::playBeep();
    Analytics::logEvent("cancel_gift", "cancel_gift", "auto");
}

// Called on every frame, but does nothing while gifts remain. At zero, the first call stores a
// target time and later calls count down to it; because the target is in the store, the wait
// carries on after a restart.
void MenuManager::getSecondsLeft() {
    if (counter != 0) return;
    nowSec = GiftClock::now();
    if (keys::TargetTime.exists()) {
        targetSec = keys::TargetTime.read();
    } else {
        targetSec = GiftClock::inRefillTime(nowSec);
        keys::TargetTime.write(targetSec);
    }
    // One second is taken off, so the refill comes when a second or less remains: target 5000 and
    // now 4999 give 0, which refills.
    diff = targetSec - nowSec - 1;
    if (diff <= 0) {
        // The old target must go, or the next time the gifts run out the clock would find it
        // already passed and refill at once.
        keys::TargetTime.erase();
        keys::counter.erase();
        counter = kGiftsWhenRefilled;
        return;
    }
    if (!tampilJam) return;
    if (Text* clock = tampilJam->getComponent<Text>()) {
        char text[32];
        // Whole minutes and the seconds left over: 754.6 gives 12 and 34, shown as "12:34".
        // Minutes are not split into hours, so 3700 shows as "61:40".
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(diff / 60)),
                      static_cast<int>(std::floor(std::fmod(diff, 60.0f))));
        clock->text = text;
    }
}

void MenuManager::FreeMoney() {
    if (rewardedAd) {
        rewardedAd->show();
        // Tells HandleUserEarnedReward that the coming reward is to be paid in money.
        RewardedMoney = true;
    } else {
        show(WarningConnection, true);
    }
    // Spent whether or not an advert pays; there is no lower bound.
    counter -= 1;
    // Stored at once so that a restart does not give the gift back. When the count reaches zero,
    // the next frame's getSecondsLeft starts the clock.
    keys::counter.write(counter);
    if (giftNumber) giftNumber->text = std::to_string(counter);
    SndPlayer::playClick();
    Analytics::logEvent("free_money", "money", static_cast<long long>(counter));
}

void MenuManager::RequestInterstitial() {
    interstitial = std::make_shared<InterstitialAd>(Config::Interstitial);
    interstitial->load(Adverts::buildRequest());
}

void MenuManager::RequestRewarded() {
    rewardedAd = std::make_shared<RewardedAd>(Config::Rewarded);
    // The client holds a showing advert past the menu's end.
    Ref<MenuManager> self(this);
    // Both callbacks are attached before load, so they are in place by the time the advert can be
    // shown.
    rewardedAd->onEarnedReward([self](Advert& sender, const AdReward& reward) {
        if (self) self->HandleUserEarnedReward(sender, reward);
    });
    rewardedAd->onClosed([self](Advert& sender) {
        if (self) self->HandleRewardedAdClosed(sender);
    });
    rewardedAd->load(Adverts::buildRequest());
}

// Requests a fresh advert in place of the closed one, ready for the next press.
void MenuManager::HandleRewardedAdClosed(Advert&) { RequestRewarded(); }

void MenuManager::HandleUserEarnedReward(Advert&, const AdReward& reward) {
    std::ostringstream line;
    // The classic locale keeps the logged amount free of local digit grouping and decimal commas.
    line.imbue(std::locale::classic());
    line << "HandleUserEarnedReward " << reward.amount << ' ' << reward.type;
    log::info(line.str());
    show(Shop, false);
    // One reward grants one thing, and money comes first if both flags are set. The sum is
    // kFreeMoney; the advert's own amount is only logged.
    if (RewardedMoney) {
        Keuangan::AddCurrency(kFreeMoney);
        RewardedMoney = false;
    } else if (RewardedLivery) {
        keys::Livery(ID).write(LiveryNumber);
        // Without this, ManagemenLivery would put the stored picture over the livery just earned.
        keys::Gambar(ID).erase();
        RewardedLivery = false;
    }
}

}  // namespace lintas
