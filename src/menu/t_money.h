#pragma once
// The tuning shop's money holder: its own copy of the balance under "Currency", shown on screen,
// refreshed from the store before every check and change so that the ledger's writes count.

#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class T_Money : public Component {
public:
    void UpdateDisplay();             // the balance, grouped by thousands from 51 on, then " $"
    int GetMoney();                   // the stored balance, taken into totalMoney first
    void ChangeMoney(int value);      // adds value (negative to pay), shows and stores it, saturating
    void PlayAudio(int id);           // 0: the purchase sound; any other id: the refusal

    std::int32_t totalMoney = 0;      // its copy of the balance
    Ref<Text> totalMoneyText;         // shows the copy
    Ref<SceneObject> showOfferWindow; // the panel the shop opens when an item is unaffordable
    Ref<AudioSource> audioSource;     // on the same object, found when it starts
    AudioClipPtr buyClip, errorClip;

    static void describe(Describe<T_Money>& d);
    void onStarted() override;

private:
    void takeStoredBalance();
};

}  // namespace lintas
