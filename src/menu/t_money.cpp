/*
 * Keeps a working copy of the stored currency balance and its on-screen text. GetMoney and
 * ChangeMoney read the store into the copy first; a change then updates the copy, the text and the
 * store in that order.
 */
#include "menu/t_money.h"

#include "menu/money_format.h"
#include "shared/stored_keys.h"

namespace lintas {

void T_Money::onStarted() {
    audioSource = object().getComponent<AudioSource>();
    totalMoney = keys::Currency.read();
    UpdateDisplay();
}

void T_Money::UpdateDisplay() {
    if (!totalMoneyText) return;
    // Amounts below 51, negative ones included, skip grouping: -1234 shows as "-1234 $".
    std::string digits = totalMoney < 51 ? std::to_string(totalMoney) : groupThousands(totalMoney);
    totalMoneyText->text = digits + " $";
}

void T_Money::takeStoredBalance() { totalMoney = keys::Currency.read(totalMoney); }

int T_Money::GetMoney() {
    takeStoredBalance();
    return totalMoney;
}

void T_Money::ChangeMoney(int value) {
    // Without this read, a balance written elsewhere since the last one would be overwritten.
    takeStoredBalance();
    // The sum is made in 64 bits, so 2147483600 plus 100 stops at 2147483647 instead of
    // overflowing.
    totalMoney = saturateToInt32(std::int64_t{totalMoney} + value);
    UpdateDisplay();
    keys::Currency.write(totalMoney);
}

void T_Money::PlayAudio(int id) {
    const AudioClipPtr& clip = id == 0 ? buyClip : errorClip;
    if (audioSource && clip) audioSource->playOneShot(clip.get(), 1.0f);
}

void T_Money::describe(Describe<T_Money>& d) {
    d.field("totalMoney", &T_Money::totalMoney)
        .field("totalMoneyText", &T_Money::totalMoneyText)
        .field("showOfferWindow", &T_Money::showOfferWindow)
        .field("audioSource", &T_Money::audioSource)
        .field("buyClip", &T_Money::buyClip)
        .field("errorClip", &T_Money::errorClip)
        .op("UpdateDisplay", &T_Money::UpdateDisplay)
        .op("GetMoney", &T_Money::GetMoney)
        .op("ChangeMoney", &T_Money::ChangeMoney)
        .op("PlayAudio", &T_Money::PlayAudio);
}

}  // namespace lintas
