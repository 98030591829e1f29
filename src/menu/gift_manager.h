#pragma once
// A simpler gift counter with no stored count and no advert: taking a gift opens the panel and
// counts down, cancelling gives it back.

#include <cstdint>

#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"

namespace lintas {

class GiftManager : public Component {
public:
    void start();               // shows the count
    void TombolGift();
    void TombolCancelGift();

    Ref<SceneObject> giftButton, giftPanel;
    Ref<Text> giftNumber;
    std::int32_t counter = 2;

    static void describe(Describe<GiftManager>& d);

private:
    void showCount();
};

}  // namespace lintas
