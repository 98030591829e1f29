#pragma once
// The purchase window of the customisation screen: the item on offer (vehicle, kind, item) and,
// for each kind, the items' prices, lock icons and price labels, set with the scene.

#include <cstdint>
#include <vector>

#include "menu/t_money.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"
#include "shared/stored_keys.h"

namespace lintas {

// The part kinds as the shop counts them (FrontBumper 0 ... Spoiler 4).
using ItemType = PartKind;

class T_Shop : public Component {
public:
    void ShowWindow(bool state);
    void BuyItem();  // pays through tMoney and stores the item owned and fitted, or offers money

    Ref<SceneObject> shopWindow;
    std::int32_t carID = 0, itemID = 0;
    ItemType itemType = ItemType::FrontBumper;
    std::vector<std::int32_t> FrontBumperPrice;
    std::vector<Ref<SceneObject>> FrontBumperLocks;
    std::vector<Ref<Text>> FrontBumperPriceTexts;
    std::vector<std::int32_t> RearBumperPrice;
    std::vector<Ref<SceneObject>> RearBumperLocks;
    std::vector<Ref<Text>> RearBumperPriceTexts;
    std::vector<std::int32_t> SideSkirtPrice;
    std::vector<Ref<SceneObject>> SideSkirtLocks;
    std::vector<Ref<Text>> SideSkirtPriceTexts;
    std::vector<std::int32_t> RimsPrice;
    std::vector<Ref<SceneObject>> RimsLocks;
    std::vector<Ref<Text>> RimsPriceTexts;
    std::vector<std::int32_t> SpoilerPrice;
    std::vector<Ref<SceneObject>> SpoilerLocks;
    std::vector<Ref<Text>> SpoilerPriceTexts;
    Ref<T_Money> tMoney;  // the scene's, found at creation

    // One kind's three lists; nullptr members for a kind outside the five.
    struct KindLists {
        std::vector<std::int32_t>* prices = nullptr;
        std::vector<Ref<SceneObject>>* locks = nullptr;
        std::vector<Ref<Text>>* priceTexts = nullptr;
    };
    KindLists lists(ItemType kind);

    static void describe(Describe<T_Shop>& d);
    void onCreated() override;
};

}  // namespace lintas
