/*
 * Draws one page of livery slots and keeps it matched to the vehicle shown by the menu. On each
 * frame onFrame picks a new page if the vehicle has changed, then calls refresh, which compares
 * the page, vehicle, worn livery and bought livery with what was last drawn and stops if they are
 * equal. Page buttons go through ShowPage, and a slot click goes to the menu manager, whose state
 * the next refresh reads back.
 */
#include "menu/livery_pages.h"

#include <algorithm>

#include "media/snd_player.h"
#include "menu/money_format.h"
#include "platform/log/log.h"
#include "shared/stored_keys.h"

namespace lintas {

// Rounds up so that a partly filled last page counts: 94 liveries on 12 slots give 105 / 12 = 8.
// With no liveries there is still one page.
int LiveryPages::pages() const { return std::max(1, (liveries + perPage() - 1) / perPage()); }

void LiveryPages::ShowPage(int p) {
    page = std::clamp(p, 0, pages() - 1);
    refresh();
}

void LiveryPages::NextPage() {
    // On the last page the clamp in ShowPage keeps the page as it is; the click still sounds.
    ShowPage(page + 1);
    SndPlayer::playClick();
}

void LiveryPages::PreviousPage() {
    ShowPage(page - 1);
    SndPlayer::playClick();
}

void LiveryPages::PilihSlot(int slot) {
    int nomor = firstOnPage() + slot;
    // Refuses slots past the last livery: with 94 liveries and 12 slots, the last page starts at
    // 84, so slot 10 would be 94.
    if (slot < 0 || slot >= perPage() || nomor >= liveries) return;
    if (!menuManager) {
        log::warning("LiveryPages: no MenuManager to preview livery " + std::to_string(nomor) + " with");
        return;
    }
    menuManager->PasangLivery(nomor);
    refresh();
}

void LiveryPages::showPageOfVehicle() {
    if (!menuManager) return;
    // Recorded even when no page can be chosen below, so the search is not repeated on every
    // frame.
    vehicle_ = menuManager->ID;
    int worn = menuManager->liveryOnShow();
    int bought = keys::Livery(menuManager->ID).read();
    // A negative number means no built-in livery is worn, and the bought one is used. If that is
    // out of range too, the current page stays.
    int livery = worn >= 0 ? worn : bought;
    if (livery >= 0 && livery < liveries) page = livery / perPage();
}

void LiveryPages::onEnabled() {
    // Forgetting the vehicle makes onFrame choose the page again, so reopening the tab returns to
    // the vehicle's livery.
    vehicle_ = -1;
    onFrame();
}

void LiveryPages::onFrame() {
    // Choosing the page only on a change of vehicle leaves the player free to turn pages in
    // between.
    if (menuManager && menuManager->ID != vehicle_) showPageOfVehicle();
    refresh();
}

void LiveryPages::refresh() {
    // The page, the slots and the livery count are all open to scripts, so the page is limited
    // again here.
    page = std::clamp(page, 0, pages() - 1);
    Shown now{page, -1, -1, -1};
    if (menuManager) now = {page, menuManager->ID, menuManager->liveryOnShow(), keys::Livery(menuManager->ID).read()};
    // This runs on every frame, so equal state skips the redraw. A change of colours, price or
    // slots alone is not noticed until one of the four compared values changes.
    if (now == shown_) return;
    shown_ = now;

    const std::string price = groupThousands(MenuManager::liveryPrice);
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        SceneObject* slot = slots[static_cast<std::size_t>(i)].get();
        if (!slot) continue;
        int nomor = firstOnPage() + i;
        // On a last page that is not full, the remaining slots are hidden and not drawn.
        slot->setActive(nomor < liveries);
        if (nomor >= liveries) continue;
        bool selected = nomor == now.worn;
        if (auto* background = slot->getComponent<Image>()) background->color = selected ? selectedColor : slotColor;
        if (SceneObject* swatch = slot->findChild("Swatch"))
            if (auto* image = swatch->getComponent<Image>()) image->sprite = Texture::resource("Livery/Swatch-" + std::to_string(nomor));
        if (SceneObject* label = slot->findChild("Label"))
            if (auto* text = label->getComponent<Text>()) text->text = std::to_string(nomor);
        if (SceneObject* tag = slot->findChild("Price"))
            if (auto* text = tag->getComponent<Text>()) {
                // One livery is stored as bought for each vehicle, so at most one slot reads
                // "OWNED".
                bool owned = nomor == now.bought;
                text->text = owned ? "OWNED" : price;
                // The highlight comes first: a livery both worn and owned gets selectedPriceColor,
                // as ownedColor is meant for the plain slot.
                text->color = selected ? selectedPriceColor : owned ? ownedColor : priceColor;
            }
    }
    if (previousPage) previousPage->interactable = page > 0;
    // page counts from 0, so with 8 pages the next arrow goes off at page 7, shown as "8 / 8".
    if (nextPage) nextPage->interactable = page + 1 < pages();
    if (pageText) pageText->text = std::to_string(page + 1) + " / " + std::to_string(pages());
}

void LiveryPages::describe(Describe<LiveryPages>& d) {
    d.field("menuManager", &LiveryPages::menuManager)
        .field("slots", &LiveryPages::slots)
        .field("previousPage", &LiveryPages::previousPage)
        .field("nextPage", &LiveryPages::nextPage)
        .field("pageText", &LiveryPages::pageText)
        .field("liveries", &LiveryPages::liveries)
        .field("slotColor", &LiveryPages::slotColor)
        .field("selectedColor", &LiveryPages::selectedColor)
        .field("priceColor", &LiveryPages::priceColor)
        .field("ownedColor", &LiveryPages::ownedColor)
        .field("selectedPriceColor", &LiveryPages::selectedPriceColor)
        .field("page", &LiveryPages::page)
        .op("ShowPage", &LiveryPages::ShowPage)
        .op("NextPage", &LiveryPages::NextPage)
        .op("PreviousPage", &LiveryPages::PreviousPage)
        .op("PilihSlot", &LiveryPages::PilihSlot);
}

}  // namespace lintas
