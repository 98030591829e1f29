// The local advertising client: loads after their delay at the fill rate, the panel and its
// countdown, rewards only for an advert watched to the end, scripted outcomes, and callbacks that
// come only at a frame boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/services/adverts.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// AdvertSettings is shared by the whole process, so it is reset before and after a test to keep
// one test's delay, fill rate or watch time out of the next. The base SetUp must run first, since
// the scene is created on its engine.
class AdvertClient : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AdvertSettings::reset();
        engine->createScene("Room");
    }
    void TearDown() override {
        AdvertSettings::reset();
        EngineTest::TearDown();
    }
    AdvertSystem& adverts() { return engine->system<AdvertSystem>(); }
    // A rewarded advert that writes what it hears into `heard`.
    std::shared_ptr<RewardedAd> rewarded() {
        // The callbacks write into the fixture's single list, so the order is kept even across
        // several adverts. The amount is cut to a whole number, which gives "earned Reward 1".
        auto ad = std::make_shared<RewardedAd>("unit-rewarded");
        ad->onEarnedReward([this](Advert&, const AdReward& r) {
            heard.push_back("earned " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        });
        ad->onClosed([this](Advert&) { heard.push_back("closed"); });
        return ad;
    }
    std::vector<std::string> heard;
};

TEST_F(AdvertClient, ALoadFinishesAfterItsDelayAtAFrameBoundary) {
    AdvertSettings::loadDelay = 0.5f;
    auto ad = std::make_shared<InterstitialAd>("unit-interstitial");
    ad->load(Adverts::buildRequest());
    EXPECT_EQ(ad->state(), Advert::State::Loading);
    // The two waits add up to 0.45 and then 0.55 seconds around a delay of 0.5, which leaves room
    // for whole frame steps on either side.
    seconds(0.45);
    EXPECT_FALSE(ad->isLoaded());
    seconds(0.1);
    EXPECT_TRUE(ad->isLoaded());
}

TEST_F(AdvertClient, FillRateSpreadsFailedLoadsEvenly) {
    AdvertSettings::loadDelay = 0;
    struct Case {
        float fillRate;
        int filledOfEight;
    };
    // Exact counts can be expected only because fills are spread evenly and not drawn at random: a
    // rate of 0.25 fills two loads of eight. The cases run one after another on the same client.
    for (Case c : {Case{1, 8}, Case{0, 0}, Case{0.5f, 4}, Case{0.25f, 2}}) {
        AdvertSettings::fillRate = c.fillRate;
        std::vector<std::shared_ptr<InterstitialAd>> ads;
        for (int i = 0; i < 8; ++i) {
            ads.push_back(std::make_shared<InterstitialAd>("unit"));
            ads.back()->load({});
        }
        // Even with no delay, a load finishes at the next frame boundary and not inside load().
        frames(1);
        int filled = 0;
        for (auto& ad : ads) filled += ad->isLoaded();
        EXPECT_EQ(filled, c.filledOfEight) << "fill rate " << c.fillRate;
    }
}

TEST_F(AdvertClient, ARewardedAdvertWatchedToTheEndPaysThenCloses) {
    AdvertSettings::loadDelay = 0;
    AdvertSettings::watchSeconds = 3;
    auto ad = rewarded();
    ad->load({});
    frames(1);
    ad->show();
    EXPECT_TRUE(heard.empty());  // nothing from inside the call
    frames(1);
    SceneObject* panel = engine->find("Advert");
    ASSERT_NE(panel, nullptr);
    // The countdown shows the remaining time rounded up: just under 3 seconds left still reads
    // "3", and about 1.5 left reads "2".
    EXPECT_EQ(panel->findChild("Countdown")->getComponent<Text>()->text, "3");
    seconds(1.5);
    EXPECT_EQ(panel->findChild("Countdown")->getComponent<Text>()->text, "2");
    EXPECT_TRUE(heard.empty());
    // Brings the total to 3.1 seconds, just past the 3 that have to be watched.
    seconds(1.6);
    EXPECT_EQ(heard, (std::vector<std::string>{"earned Reward 1", "closed"}));
    EXPECT_EQ(ad->state(), Advert::State::Used);
    frames(1);
    EXPECT_EQ(engine->find("Advert"), nullptr);  // the panel went with it
}

TEST_F(AdvertClient, ClosingEarlyWithThePanelsButtonPaysNothing) {
    AdvertSettings::loadDelay = 0;
    auto ad = rewarded();
    ad->load({});
    frames(1);
    ad->show();
    frames(2);
    engine->find("Advert")->findChild("Close")->getComponent<Button>()->press();
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    // Waits on to show that an early close is final: neither a late reward nor a second "closed"
    // arrives.
    seconds(10);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
}

TEST_F(AdvertClient, AnAdvertThatIsNotLoadedShowsNothingAndCallsNothing) {
    AdvertSettings::loadDelay = 0;
    // The script is used up by the first load that follows, so `failed` takes it and `early` loads
    // normally.
    adverts().scriptNext(AdvertSystem::Outcome::FailsToLoad);
    auto failed = rewarded();
    failed->load({});
    auto early = rewarded();
    early->load({});  // shown before its load finished
    LogCapture log;
    // A refused show is not kept for later: the advert finishes loading in the next frame, yet no
    // panel appears and no callback comes.
    early->show();
    frames(1);
    EXPECT_EQ(failed->state(), Advert::State::Failed);
    EXPECT_TRUE(early->isLoaded());  // only the next load failed
    failed->show();
    seconds(10);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(engine->find("Advert"), nullptr);
    // One line for the advert still loading and one for the failed one. The capture starts before
    // both calls.
    EXPECT_EQ(log.count("is not loaded; nothing is shown"), 2u);
}

TEST_F(AdvertClient, ScriptedOutcomesEndTheNextAdvertsAtOnceInOrder) {
    AdvertSettings::loadDelay = 0;
    // Far longer than the test runs, so only the scripted outcomes can end these adverts.
    AdvertSettings::watchSeconds = 30;
    // Unlike FailsToLoad, these two outcomes are left alone by loading and used up by showing:
    // both adverts load, then the first show takes ClosedEarly and the second takes Watched.
    adverts().scriptNext(AdvertSystem::Outcome::ClosedEarly);
    adverts().scriptNext(AdvertSystem::Outcome::Watched);
    auto first = rewarded(), second = rewarded();
    first->load({});
    second->load({});
    frames(1);
    first->show();
    frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    second->show();
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"closed", "earned Reward 1", "closed"}));
}

TEST_F(AdvertClient, AShowingAdvertOutlivesItsOwnerUntilItEnds) {
    AdvertSettings::loadDelay = 0;
    AdvertSettings::watchSeconds = 1;
    auto ad = rewarded();
    ad->load({});
    frames(1);
    ad->show();
    // This drops the test's only reference. The callbacks below can still arrive only if the
    // client holds the advert while it is showing.
    ad.reset();  // its owner made a fresh one meanwhile
    seconds(1.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"earned Reward 1", "closed"}));
}

TEST_F(AdvertClient, ARewardedInterstitialIsHandedOverLoadedAndShowsOnce) {
    AdvertSettings::loadDelay = 0.2f;
    AdvertSettings::watchSeconds = 1;
    std::shared_ptr<RewardedInterstitialAd> ad;
    // Starts as a text the client would not send, so that the empty error below proves the
    // callback ran.
    std::string loadError = "not called";
    RewardedInterstitialAd::load("unit-ri", {}, [&](std::shared_ptr<RewardedInterstitialAd> a, const std::string& e) {
        ad = std::move(a);
        loadError = e;
    });
    seconds(0.25);
    ASSERT_NE(ad, nullptr);  // the client held it while nobody else did
    EXPECT_EQ(loadError, "");
    // Handlers can be attached only now, because the advert object first reaches the caller
    // through the load callback.
    ad->onShown([&](Advert&) { heard.push_back("shown"); });
    ad->onPaid([&](Advert&, const AdValue&) { heard.push_back("paid"); });
    ad->onDismissed([&](Advert&) { heard.push_back("dismissed"); });
    ad->onFailedToShow([&](Advert&, const std::string& e) { heard.push_back("failed: " + e); });
    ad->show([&](const AdReward& r) { heard.push_back("earned " + r.type); });
    seconds(1.1);
    // The second show reports through onFailedToShow and leaves its own reward callback uncalled,
    // so "earned again" must be missing from the list.
    ad->show([&](const AdReward&) { heard.push_back("earned again"); });
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"shown", "paid", "earned Reward", "dismissed",
                                               "failed: The advert was already shown"}));
}

TEST_F(AdvertClient, AFailedRewardedInterstitialLoadGivesAnErrorAndNoAdvert) {
    AdvertSettings::loadDelay = 0;
    AdvertSettings::fillRate = 0;
    // The checks inside the callback would pass unnoticed if it never ran, so the flag proves that
    // it did.
    bool called = false;
    RewardedInterstitialAd::load("unit-ri", {}, [&](std::shared_ptr<RewardedInterstitialAd> a, const std::string& e) {
        called = true;
        EXPECT_EQ(a, nullptr);
        EXPECT_FALSE(e.empty());
    });
    frames(1);
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace lintas
