/*
 * Keeps a gift counter in memory and matches the number, panel and button to it. TombolGift and
 * TombolCancelGift are opposites, and each changes the counter before showCount writes it out. The
 * widgets are optional; the counter changes without them.
 */
#include "menu/gift_manager.h"

#include "media/snd_player.h"

namespace lintas {

void GiftManager::showCount() {
    if (giftNumber) giftNumber->text = std::to_string(counter);
}

void GiftManager::start() { showCount(); }

void GiftManager::TombolGift() {
    counter -= 1;
    if (giftPanel) giftPanel->setActive(true);
    showCount();
    SndPlayer::playBeep();
    // With the starting count of 2, the second gift taken brings the counter to 0 and hides the
    // button.
    if (counter == 0 && giftButton) giftButton->setActive(false);
}

void GiftManager::TombolCancelGift() {
    counter += 1;
    if (giftPanel) giftPanel->setActive(false);
    showCount();
    SndPlayer::playBeep();
    // Giving back the last gift raises 0 to 1, which makes the button available again.
    if (counter > 0 && giftButton) giftButton->setActive(true);
}

void GiftManager::describe(Describe<GiftManager>& d) {
    d.field("giftButton", &GiftManager::giftButton)
        .field("giftPanel", &GiftManager::giftPanel)
        .field("giftNumber", &GiftManager::giftNumber)
        .field("counter", &GiftManager::counter)
        .op("start", &GiftManager::start)
        .op("TombolGift", &GiftManager::TombolGift)
        .op("TombolCancelGift", &GiftManager::TombolCancelGift);
}

}  // namespace lintas
