// The livery tab's pages on the game's own menu: every built-in livery can be reached and previewed,
// the arrows stop at the ends, the last page shows only the liveries there are, and the page and the
// highlight follow the livery the vehicle wears, bought in an earlier run of the game too.
#include <gtest/gtest.h>

#include "menu/livery_pages.h"
#include "menu/money_format.h"
#include "menu_fixture.h"

namespace lintas {
namespace {

class LiveryPagesTest : public testing::MenuTest {
protected:
    static constexpr const char* kPanel = "CanvasCustom/Panels/Livery";

    void openTab() {
        openMenu();
        press("CanvasGarage/Customise");
        pages = engine->findComponent<LiveryPages>();
        ASSERT_NE(pages, nullptr);
    }
    // The game closed and started again on the same store: materials and textures load afresh.
    void restartGame() {
        engine.reset();
        EngineConfig config;
        config.contentRoots = {testing::fixturesDir(), LINTAS_CONTENT_DIR};
        engine = std::make_unique<Engine>(config);
    }
    SceneObject* slot(int i) { return find(std::string(kPanel) + "/Slot " + std::to_string(i)); }
    std::string slotText(int i, const char* child) { return text(std::string(kPanel) + "/Slot " + std::to_string(i) + "/" + child); }
    bool highlighted(int i) { return slot(i)->getComponent<Image>()->color == pages->selectedColor; }
    std::vector<int> highlightedSlots() {
        std::vector<int> out;
        for (int i = 0; i < 12; ++i)
            if (slot(i)->activeInHierarchy() && highlighted(i)) out.push_back(i);
        return out;
    }
    std::string worn() {
        TexturePtr t = menu->vehicleMaterial[static_cast<std::size_t>(menu->ID)]->mainTexture();
        return t ? t->name() : "<none>";
    }

    LiveryPages* pages = nullptr;
};

// Page by page with the arrows from the first page to the last and back: what each page holds, the
// indicator, and the arrow that has nowhere to go switched off.
TEST_F(LiveryPagesTest, TheArrowsWalkEveryPageAndStopAtTheEnds) {
    openTab();
    Button* previous = find(std::string(kPanel) + "/Previous page")->getComponent<Button>();
    Button* next = find(std::string(kPanel) + "/Next page")->getComponent<Button>();
    EXPECT_EQ(pages->pages(), 8);

    std::vector<int> seen;
    for (int p = 0; p < 8; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        EXPECT_EQ(text(std::string(kPanel) + "/Page"), std::to_string(p + 1) + " / 8");
        EXPECT_EQ(previous->isInteractable(), p > 0);
        EXPECT_EQ(next->isInteractable(), p < 7);
        for (int i = 0; i < 12; ++i) {
            if (!slot(i)->activeInHierarchy()) continue;
            int nomor = std::stoi(slotText(i, "Label"));
            seen.push_back(nomor);
            Image* swatch = slot(i)->findChild("Swatch")->getComponent<Image>();
            ASSERT_TRUE(swatch->sprite) << "slot " << i;
            EXPECT_EQ(swatch->sprite->name(), "Livery/Swatch-" + std::to_string(nomor));
        }
        if (p < 7) press(std::string(kPanel) + "/Next page");
    }
    std::vector<int> all(94);
    for (int n = 0; n < 94; ++n) all[static_cast<std::size_t>(n)] = n;
    EXPECT_EQ(seen, all) << "every livery once, in order";
    EXPECT_FALSE(slot(10)->activeInHierarchy()) << "the last page holds 84 to 93 only";
    EXPECT_FALSE(slot(11)->activeInHierarchy());

    pages->NextPage();
    frames(1);
    EXPECT_EQ(pages->page, 7) << "no page after the last";
    press(std::string(kPanel) + "/Previous page");
    EXPECT_EQ(text(std::string(kPanel) + "/Page"), "7 / 8");
    EXPECT_TRUE(slot(11)->activeInHierarchy()) << "a full page again";
    pages->ShowPage(0);
    pages->PreviousPage();
    frames(1);
    EXPECT_EQ(pages->page, 0) << "no page before the first";
}

// A slot previews the livery it shows, on whatever page: the vehicle wears it, the slot is
// highlighted and the offer opens; the bought one reads OWNED, the others their price.
TEST_F(LiveryPagesTest, ASlotOnTheLastPagePreviewsItsLiveryAndIsHighlighted) {
    keys::Livery(0).write(90);
    openTab();
    pages->ShowPage(7);
    frames(1);
    press(std::string(kPanel) + "/Slot 9");
    EXPECT_EQ(menu->LiveryNumber, 93);
    EXPECT_EQ(worn(), "Livery/Livery-93");
    EXPECT_TRUE(shown(std::string(kPanel) + "/LiveryShop"));
    EXPECT_EQ(highlightedSlots(), std::vector<int>{9});
    EXPECT_EQ(slotText(6, "Price"), "OWNED");
    EXPECT_EQ(slotText(5, "Price"), groupThousands(MenuManager::liveryPrice));

    press(std::string(kPanel) + "/Slot 6");
    EXPECT_TRUE(logged("Benar"));
    EXPECT_FALSE(shown(std::string(kPanel) + "/LiveryShop"));
    EXPECT_EQ(highlightedSlots(), std::vector<int>{6});

    press(std::string(kPanel) + "/Reset");
    EXPECT_EQ(worn(), "Livery/Factory-bus");
    EXPECT_EQ(menu->kacaMaterial[0]->mainTexture(), nullptr) << "the glass as it was";
    EXPECT_TRUE(highlightedSlots().empty()) << "the factory livery is none of the built-in ones";
    EXPECT_EQ(pages->page, 7) << "a reset leaves the player on the page they were on";
}

// After the game starts again the vehicle wears the livery bought for it, and the tab opens on its
// page with it highlighted; a stored number that is no livery leaves the first page and the
// factory livery. Stepping to another vehicle turns to the page of that vehicle's livery.
TEST_F(LiveryPagesTest, ABoughtLiveryIsWornAndShownOnItsPageAfterARestart) {
    struct Case {
        int stored, page, slot;  // slot -1: nothing highlighted
        const char* worn;
    };
    const Case cases[] = {
        {80, 6, 8, "Livery/Livery-80"},      // page 7 of 8
        {93, 7, 9, "Livery/Livery-93"},      // the last livery, on the part-filled page
        {12, 1, 0, "Livery/Livery-12"},      // first on its page
        {0, 0, -1, "Livery/Factory-bus"},    // none bought
        {500, 0, -1, "Livery/Factory-bus"},  // not a livery of the game
        {-3, 0, -1, "Livery/Factory-bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store::instance().openInMemory();
        restartGame();
        keys::Livery(0).write(c.stored);
        openTab();
        EXPECT_EQ(worn(), c.worn);
        EXPECT_EQ(pages->page, c.page);
        EXPECT_EQ(highlightedSlots(), c.slot < 0 ? std::vector<int>{} : std::vector<int>{c.slot});
        if (c.slot >= 0) {
            EXPECT_EQ(slotText(c.slot, "Price"), "OWNED");
        }
    }

    keys::Livery(0).write(80);
    keys::Livery(2).write(30);
    restartGame();
    openTab();
    EXPECT_EQ(pages->page, 6);
    menu->NextCar();
    menu->NextCar();
    frames(1);
    EXPECT_EQ(menu->ID, 2);
    EXPECT_EQ(worn(), "Livery/Livery-30");
    EXPECT_EQ(pages->page, 2);
    EXPECT_EQ(highlightedSlots(), std::vector<int>{6});
}

// Back from a trip the game has not restarted: the livery previewed before it stays on the vehicle
// (and highlighted), rather than the bought one coming back over it.
TEST_F(LiveryPagesTest, APreviewOutlastsATripAndTheBoughtLiveryStaysMarkedOwned) {
    keys::Livery(0).write(80);
    openTab();
    menu->PasangLivery(5);
    engine->loadScene("Menu");
    frames(2);
    menu = engine->findComponent<MenuManager>();
    press("CanvasGarage/Customise");
    pages = engine->findComponent<LiveryPages>();
    EXPECT_EQ(worn(), "Livery/Livery-5");
    EXPECT_EQ(pages->page, 0);
    EXPECT_EQ(highlightedSlots(), std::vector<int>{5});
    pages->ShowPage(6);
    frames(1);
    EXPECT_EQ(slotText(8, "Price"), "OWNED");
    EXPECT_TRUE(highlightedSlots().empty());
}

}  // namespace
}  // namespace lintas
