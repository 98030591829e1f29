// The shop's money holder: what it shows, and that it works on the stored balance, not a stale copy.
#include <gtest/gtest.h>

#include <limits>

#include "menu/keuangan.h"
#include "menu/money_format.h"
#include "menu/t_money.h"
#include "shared/stored_keys.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// The fixture fixes the number locale, because the labels compared below contain its separator.
class Shop : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setNumberLocale(std::locale::classic());
    }
    // The source, label and clips are in place before the frame that starts the component. That
    // start also reads the stored balance, so a test that needs one writes it before calling this.
    T_Money* holder() {
        SceneObject* o = object("Shop");
        o->addComponent<AudioSource>();
        auto* t = o->addComponent<T_Money>();
        t->totalMoneyText = object("Money", o)->addComponent<Text>();
        t->buyClip = AudioClip::fromSamples("buy", 1, 8000, std::vector<float>(80, 0.1f));
        t->errorClip = AudioClip::fromSamples("error", 1, 8000, std::vector<float>(80, 0.1f));
        frames(1);
        return t;
    }
};

TEST_F(Shop, ShowsPlainDigitsBelow51AndGroupsFromThere) {
    T_Money* t = holder();
    struct Case {
        std::int32_t money;
        const char* shown;
    };
    // The cases 50 and 51 lie on either side of the switch to grouping but look alike, since a
    // separator first appears at 1000. Negative sums take the plain path.
    const Case cases[] = {{0, "0 $"}, {50, "50 $"}, {51, "51 $"}, {1234, "1,234 $"}, {4000000, "4,000,000 $"}, {-3, "-3 $"}};
    for (const Case& c : cases) {
        t->totalMoney = c.money;
        t->UpdateDisplay();
        EXPECT_EQ(t->totalMoneyText->text, c.shown);
    }
}

TEST_F(Shop, StartsFromTheStoredBalanceAbsentReadingZero) {
    T_Money* t = holder();
    EXPECT_EQ(t->totalMoney, 0);
    EXPECT_EQ(t->totalMoneyText->text, "0 $");

    keys::Currency.write(2500);
    // The balance is read when a holder starts, so a second one is made to see the new value.
    T_Money* second = holder();
    EXPECT_EQ(second->totalMoneyText->text, "2,500 $");
}

TEST_F(Shop, ChangesWorkOnTheLedgersLatestWrite) {
    keys::Currency.write(1000);
    T_Money* t = holder();
    Keuangan::currency = 1000;
    // The reward goes to the store behind the holder's back, while its own total is still 1000.
    // Working from that copy, the purchase of 1200 would end at -200; from the stored 1500 it ends
    // at 300.
    Keuangan::AddCurrency(500);  // a reward credited while the shop is open

    EXPECT_EQ(t->GetMoney(), 1500);
    t->ChangeMoney(-1200);
    EXPECT_EQ(t->totalMoney, 300);
    EXPECT_EQ(keys::Currency.read(), 300);
    EXPECT_EQ(t->totalMoneyText->text, "300 $");
}

TEST_F(Shop, ChangeSaturatesInsteadOfWrapping) {
    keys::Currency.write(std::numeric_limits<std::int32_t>::max() - 10);
    T_Money* t = holder();
    t->ChangeMoney(1000);
    EXPECT_EQ(keys::Currency.read(), std::numeric_limits<std::int32_t>::max());
    // The holder already exists and shows the upper limit. The next change must start from this
    // stored value, 10 above the lower limit, and stop at that limit.
    keys::Currency.write(std::numeric_limits<std::int32_t>::min() + 10);
    t->ChangeMoney(-1000);
    EXPECT_EQ(t->totalMoney, std::numeric_limits<std::int32_t>::min());
}

TEST_F(Shop, PurchaseAndRefusalSounds) {
    T_Money* t = holder();
    // Index 0 plays the purchase clip and 3 the refusal. One-shots are kept in the order played,
    // so their names tell which was chosen.
    t->PlayAudio(0);
    t->PlayAudio(3);
    const auto& shots = t->audioSource->oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip->name(), "buy");
    EXPECT_EQ(shots[1].clip->name(), "error");
}

}  // namespace
}  // namespace lintas
