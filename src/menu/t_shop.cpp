/*
 * Sells the selected part for the selected vehicle. BuyItem uses lists to turn the item's kind
 * into its price and lock vectors, checks and takes the money through T_Money, then records the
 * part as owned and fitted. The selection is held in carID, itemID and itemType, which must be set
 * before BuyItem runs.
 */
#include "menu/t_shop.h"

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

void T_Shop::onCreated() {
    // A T_Money already set is kept; the search runs only when there is none.
    if (!tMoney) tMoney = Engine::current().findComponent<T_Money>();
}

// The pointers lead into this component's own vectors, so changes through them reach the shop, and
// they must not outlive it.
T_Shop::KindLists T_Shop::lists(ItemType kind) {
    switch (kind) {
        case ItemType::FrontBumper: return {&FrontBumperPrice, &FrontBumperLocks, &FrontBumperPriceTexts};
        case ItemType::RearBumper: return {&RearBumperPrice, &RearBumperLocks, &RearBumperPriceTexts};
        case ItemType::SideSkirt: return {&SideSkirtPrice, &SideSkirtLocks, &SideSkirtPriceTexts};
        case ItemType::Rims: return {&RimsPrice, &RimsLocks, &RimsPriceTexts};
        case ItemType::Spoiler: return {&SpoilerPrice, &SpoilerLocks, &SpoilerPriceTexts};
    }
    return {};
}

void T_Shop::ShowWindow(bool state) {
    if (shopWindow) shopWindow->setActive(state);
}

void T_Shop::BuyItem() {
    KindLists kind = lists(itemType);
    // The order matters: the null test guards the size call, and the sign test comes before the
    // cast to an unsigned index.
    if (!kind.prices || itemID < 0 || static_cast<std::size_t>(itemID) >= kind.prices->size()) {
        log::warning("T_Shop: item " + std::to_string(itemID) + " of kind " + std::to_string(static_cast<int>(itemType)) +
                     " has no price; nothing is bought");
    } else if (!tMoney) {
        log::error("T_Shop: no T_Money in the scene; nothing is bought");
    } else {
        int price = (*kind.prices)[static_cast<std::size_t>(itemID)];
        // GetMoney reads the store, so the comparison uses the current balance. A balance equal to
        // the price is enough: 500 buys an item at 500 and leaves 0.
        if (tMoney->GetMoney() < price) {
            tMoney->PlayAudio(1);
            if (tMoney->showOfferWindow) tMoney->showOfferWindow->setActive(true);
        } else {
            tMoney->ChangeMoney(-price);
            // Ownership is stored per item, while the fitted part is one value per vehicle and
            // kind, so this purchase replaces the part fitted before.
            keys::PartOwned(carID, itemType, itemID).write(keys::kOwned);
            keys::PartFitted(carID, itemType).write(itemID);
            // The lock list may be shorter than the price list or hold empty entries; the purchase
            // stands without an icon to hide.
            if (static_cast<std::size_t>(itemID) < kind.locks->size())
                if (const Ref<SceneObject>& lock = (*kind.locks)[static_cast<std::size_t>(itemID)]) lock->setActive(false);
            tMoney->PlayAudio(0);
        }
    }
    // Reached on each path, so the window closes after a purchase, a refusal or an error; the
    // offer window is a separate object and stays open.
    ShowWindow(false);
}

void T_Shop::describe(Describe<T_Shop>& d) {
    d.field("shopWindow", &T_Shop::shopWindow)
        .field("carID", &T_Shop::carID)
        .field("itemID", &T_Shop::itemID)
        .field("itemType", &T_Shop::itemType)
        .field("FrontBumperPrice", &T_Shop::FrontBumperPrice)
        .field("FrontBumperLocks", &T_Shop::FrontBumperLocks)
        .field("FrontBumperPriceTexts", &T_Shop::FrontBumperPriceTexts)
        .field("RearBumperPrice", &T_Shop::RearBumperPrice)
        .field("RearBumperLocks", &T_Shop::RearBumperLocks)
        .field("RearBumperPriceTexts", &T_Shop::RearBumperPriceTexts)
        .field("SideSkirtPrice", &T_Shop::SideSkirtPrice)
        .field("SideSkirtLocks", &T_Shop::SideSkirtLocks)
        .field("SideSkirtPriceTexts", &T_Shop::SideSkirtPriceTexts)
        .field("RimsPrice", &T_Shop::RimsPrice)
        .field("RimsLocks", &T_Shop::RimsLocks)
        .field("RimsPriceTexts", &T_Shop::RimsPriceTexts)
        .field("SpoilerPrice", &T_Shop::SpoilerPrice)
        .field("SpoilerLocks", &T_Shop::SpoilerLocks)
        .field("SpoilerPriceTexts", &T_Shop::SpoilerPriceTexts)
        .field("tMoney", &T_Shop::tMoney)
        .op("ShowWindow", &T_Shop::ShowWindow)
        .op("BuyItem", &T_Shop::BuyItem);
}

}  // namespace lintas
