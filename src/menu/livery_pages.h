#pragma once
// The livery tab's pages of built-in liveries: a page of slot buttons, the previous and next page
// arrows and the page indicator ("3 / 8"). Each slot shows its livery's swatch, number and price, or
// "OWNED" for the one bought for the vehicle on show; the livery the vehicle wears is highlighted.
// A slot's click previews its livery through the menu. The tab opens on the page of the livery the
// vehicle wears (or else the one bought for it), and so does a change of the vehicle on show.
//
// A slot is a Button with an Image, and children "Swatch" (Image), "Label" and "Price" (Text).

#include <cstdint>
#include <vector>

#include "menu/menu_manager.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace lintas {

class LiveryPages : public Component {
public:
    Ref<MenuManager> menuManager;
    std::vector<Ref<SceneObject>> slots;        // a page, in reading order
    Ref<Button> previousPage, nextPage;
    Ref<Text> pageText;
    std::int32_t liveries = 94;                 // built-in liveries 0 .. liveries - 1
    Color slotColor{0.3f, 0.33f, 0.38f, 1};
    Color selectedColor{1, 0.58f, 0.12f, 1};
    Color priceColor{1, 0.85f, 0.4f, 1};
    Color ownedColor{0.45f, 0.9f, 0.5f, 1};
    Color selectedPriceColor{1, 1, 1, 1};       // readable on selectedColor
    std::int32_t page = 0;                      // from 0

    int pages() const;                          // at least 1
    int firstOnPage() const { return page * perPage(); }
    void ShowPage(int p);                       // clamped to the pages there are
    void NextPage();                            // click
    void PreviousPage();                        // click
    void PilihSlot(int slot);                   // previews the slot's livery on this page

    static void describe(Describe<LiveryPages>& d);
    void onEnabled() override;
    void onFrame() override;

private:
    int perPage() const { return slots.empty() ? 1 : static_cast<int>(slots.size()); }
    void showPageOfVehicle();                   // the page of what the vehicle on show wears or owns
    void refresh();

    // What the slots were last drawn for.
    struct Shown {
        int page = -1, vehicle = -1, worn = -1, bought = -1;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    int vehicle_ = -1;                          // the vehicle on show the page was last chosen for
};

}  // namespace lintas
