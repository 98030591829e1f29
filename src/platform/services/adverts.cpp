/*
 * Simulates adverts inside the game, with loads and shows that take real time but follow settings
 * and scripted outcomes. Loading or showing an advert just records its state and times;
 * AdvertSystem::beginFrame later finishes the load, announces the show, counts it down and ends
 * it, so those callbacks run from there and not inside the game's call. The system tracks adverts
 * weakly and holds a strong reference where one must outlive the game's own, chiefly while it is
 * showing. beginFrame has to run once a frame for anything to progress.
 */
#include "platform/services/adverts.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/reflect/describe.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace lintas {

float AdvertSettings::fillRate = 1;
float AdvertSettings::loadDelay = 0.5f;
float AdvertSettings::watchSeconds = 5;
std::string AdvertSettings::rewardType = "Reward";
float AdvertSettings::rewardAmount = 1;

// Repeats the initial values above, so a changed default must be changed in both places.
void AdvertSettings::reset() {
    fillRate = 1;
    loadDelay = 0.5f;
    watchSeconds = 5;
    rewardType = "Reward";
    rewardAmount = 1;
}

void AdvertSettings::describe(Describe<AdvertSettings>& d) {
    d.staticField("fillRate", &AdvertSettings::fillRate)
        .staticField("loadDelay", &AdvertSettings::loadDelay)
        .staticField("watchSeconds", &AdvertSettings::watchSeconds)
        .staticField("rewardType", &AdvertSettings::rewardType)
        .staticField("rewardAmount", &AdvertSettings::rewardAmount);
}

namespace {

constexpr const char* kPanelTemplate = "adverts/advert";

AdvertSystem& system() { return Engine::current().system<AdvertSystem>(); }

// Read at the moment the reward is paid, so a setting changed during the show still counts.
AdReward settingsReward() { return {AdvertSettings::rewardType, AdvertSettings::rewardAmount}; }

}  // namespace

// ---------------------------------------------------------------- Advert

const char* Advert::stateName() const {
    switch (state_) {
    case State::Created: return "created";
    case State::Loading: return "loading";
    case State::Loaded: return "loaded";
    case State::Failed: return "failed";
    case State::Showing: return "showing";
    case State::Used: return "used";
    }
    return "?";
}

// Any state but Showing may load, so a used or failed advert can be loaded again. Whether it fills
// is settled here, in the order loads are started, though the result is not reported until
// loadDue_.
void Advert::startLoad() {
    if (state_ == State::Showing) {
        log::warning("Advert " + unitId_ + " is showing; it is not loaded again");
        return;
    }
    AdvertSystem& s = system();
    s.track(shared_from_this());
    state_ = State::Loading;
    // A scripted failure cuts the test short, so it spends none of the fill credit.
    loadFills_ = !s.takeFailedLoad() && s.nextLoadFills();
    loadDue_ = Engine::current().realtimeSinceStartup() + std::max(0.0f, AdvertSettings::loadDelay);
}

bool Advert::startShow() {
    // Checked before a scripted outcome is taken, so a refused show does not use one up.
    if (state_ != State::Loaded) return false;
    AdvertSystem& s = system();
    state_ = State::Showing;
    shownAt_ = Engine::current().realtimeSinceStartup();
    closeRequested_ = false;
    announced_ = false;
    AdvertSystem::Outcome outcome;
    if (s.takeShowOutcome(outcome)) {
        // Puts the start so far back that the watch time has run out by the next beginFrame, which
        // still announces the show before ending it.
        if (outcome == AdvertSystem::Outcome::Watched) shownAt_ = -1e9;  // already watched through
        else closeRequested_ = true;
    }
    // Keeps the advert alive until endShow, even if the game drops its own reference meanwhile.
    s.hold(shared_from_this());
    s.openPanel(*this);
    return true;
}

// Just raises a flag. The panel is destroyed in beginFrame, not while its own Close button is
// still handling the click.
void Advert::closeEarly() {
    if (state_ == State::Showing) closeRequested_ = true;
}

// ---------------------------------------------------------------- the three kinds

void InterstitialAd::show() {
    if (!startShow()) log::warning("Interstitial advert " + unitId() + " is not loaded; nothing is shown");
}

void RewardedAd::show() {
    if (!startShow()) log::warning("Rewarded advert " + unitId() + " is not loaded; nothing is shown");
}

void RewardedAd::ended(bool watched) {
    // A handler may drop the last outside reference, so this one keeps the advert alive to the end
    // of the method. The handler lists are copied because a handler may add or remove handlers as
    // they run.
    auto self = shared_from_this();
    if (watched) {
        AdReward reward = settingsReward();
        for (auto& h : std::vector(earned_)) h(*this, reward);
    }
    for (auto& h : std::vector(closed_)) h(*this);
}

void RewardedInterstitialAd::load(const std::string& unitId, const AdRequest&, LoadCallback callback) {
    auto ad = std::make_shared<RewardedInterstitialAd>(unitId);
    ad->loadCallback_ = std::move(callback);
    ad->startLoad();
    system().hold(ad);  // nobody else holds it until the callback hands it over
}

void RewardedInterstitialAd::loadFinished(const std::string& error) {
    // Moved out before the call, so one load reports once. beginFrame has already let go of its
    // hold by then, so from here the advert lives on through the pointer the callback keeps.
    LoadCallback callback = std::move(loadCallback_);
    loadCallback_ = nullptr;
    if (!callback) return;
    if (error.empty()) callback(std::static_pointer_cast<RewardedInterstitialAd>(shared_from_this()), "");
    else callback(nullptr, error);
}

void RewardedInterstitialAd::show(EarnedCallback earned) {
    if (startShow()) {
        earnedCallback_ = std::move(earned);
        return;
    }
    // The reason is worded now, while the state is the one that refused the show, but reported
    // from the next beginFrame. The weak pointer means a pending report does not keep a dropped
    // advert alive.
    std::string error = state() == State::Showing ? "The advert is already showing"
                        : state() == State::Used  ? "The advert was already shown"
                                                  : "The advert is not loaded";
    std::weak_ptr<Advert> weak = weak_from_this();
    system().post([weak, error] {
        auto ad = std::static_pointer_cast<RewardedInterstitialAd>(weak.lock());
        if (!ad) return;
        for (auto& h : std::vector(ad->failed_)) h(*ad, error);
    });
}

void RewardedInterstitialAd::shown() {
    auto self = shared_from_this();
    for (auto& h : std::vector(shown_)) h(*this);
    AdValue value{"USD", 0};
    for (auto& h : std::vector(paid_)) h(*this, value);
}

void RewardedInterstitialAd::ended(bool watched) {
    auto self = shared_from_this();
    // The reward comes before the dismissed handlers, and only for a full watch. Moving the
    // callback out first means it pays once per show.
    if (watched && earnedCallback_) {
        EarnedCallback earned = std::move(earnedCallback_);
        earnedCallback_ = nullptr;
        earned(settingsReward());
    }
    for (auto& h : std::vector(dismissed_)) h(*this);
}

void Adverts::initialize(std::function<void()> done) {
    if (done) system().post(std::move(done));
}

// ---------------------------------------------------------------- the system

void AdvertSystem::scriptNext(Outcome outcome) {
    // Load failures are counted and show outcomes queued, so a failure scripted between two shows
    // leaves the order of the shows alone.
    if (outcome == Outcome::FailsToLoad) ++failedLoads_;
    else showOutcomes_.push_back(outcome);
}

bool AdvertSystem::takeFailedLoad() {
    if (failedLoads_ == 0) return false;
    --failedLoads_;
    return true;
}

bool AdvertSystem::takeShowOutcome(Outcome& outcome) {
    if (showOutcomes_.empty()) return false;
    outcome = showOutcomes_.front();
    showOutcomes_.pop_front();
    return true;
}

// Spread evenly: of every n loads, about fillRate × n fill, the same in every run.
bool AdvertSystem::nextLoadFills() {
    // Each load adds the rate and a fill spends 1. From a credit of 0, a rate of 0.4 gives 0.4,
    // 0.8, then 1.2, which fills and leaves 0.2. The small margin lets a sum that rounding left
    // just under 1 still fill.
    fillCredit_ += std::clamp(AdvertSettings::fillRate, 0.0f, 1.0f);
    if (fillCredit_ + 1e-6 < 1) return false;
    fillCredit_ -= 1;
    return true;
}

void AdvertSystem::track(const std::shared_ptr<Advert>& ad) {
    // An advert loaded again is already listed; a second entry would make beginFrame handle it
    // twice a frame.
    for (const auto& w : adverts_)
        if (w.lock() == ad) return;
    adverts_.push_back(ad);
}

void AdvertSystem::hold(const std::shared_ptr<Advert>& ad) { held_.push_back(ad); }

void AdvertSystem::post(std::function<void()> call) { posted_.push_back(std::move(call)); }

void AdvertSystem::openPanel(Advert& ad) {
    Engine& engine = Engine::current();
    SceneObject* original = engine.templateObject(kPanelTemplate);
    if (!original) return;  // the advert runs its time without a picture
    SceneObject* panel = engine.instantiate(*original);
    ad.panel_ = panel;
    ad.countdown_ = panel->findChild("Countdown");
    if (SceneObject* close = panel->findChild("Close"))
        if (auto* button = close->getComponent<Button>()) {
            // Weak, so the button's listener does not keep the advert alive.
            std::weak_ptr<Advert> weak = ad.weak_from_this();
            button->onClick.addListener(*button, [weak] {
                if (auto a = weak.lock()) a->closeEarly();
            });
        }
}

void AdvertSystem::endShow(Advert& ad, bool watched) {
    // State and panel are cleared before ended() runs, so a closed handler can load the same
    // advert again at once; startLoad would refuse it while Showing.
    ad.state_ = Advert::State::Used;
    if (ad.panel_) Engine::current().destroy(ad.panel_.get());
    ad.panel_ = nullptr;
    ad.countdown_ = nullptr;
    // Taken before the erase, since held_ may have the last reference.
    auto self = ad.shared_from_this();
    std::erase(held_, self);
    ad.ended(watched);
}

void AdvertSystem::beginFrame() {
    double now = Engine::current().realtimeSinceStartup();

    std::vector<std::function<void()>> calls;
    // Swapped out first: a call that posts another would otherwise grow the list being walked. The
    // new one runs next frame.
    calls.swap(posted_);
    for (auto& call : calls) call();

    std::erase_if(adverts_, [](const std::weak_ptr<Advert>& w) { return w.expired(); });
    // Callbacks below may start new loads, which add to adverts_, so the loop walks its own strong
    // copies. Adverts first tracked during the loop wait for the next frame.
    std::vector<std::shared_ptr<Advert>> live;
    for (const auto& w : adverts_)
        if (auto ad = w.lock()) live.push_back(ad);
    for (const auto& ad : live) {
        if (ad->state_ == Advert::State::Loading && now + 1e-9 >= ad->loadDue_) {
            ad->state_ = ad->loadFills_ ? Advert::State::Loaded : Advert::State::Failed;
            std::erase(held_, ad);
            ad->loadFinished(ad->loadFills_ ? "" : "No advert to show (no fill)");
        }
        // Tested afresh rather than as an else, so an advert shown from its own load callback is
        // announced in this same pass.
        if (ad->state_ != Advert::State::Showing) continue;
        if (!ad->announced_) {
            ad->announced_ = true;
            ad->shown();
        }
        // With 5 seconds to watch and 1.2 gone, left is 3.8 and the countdown reads 4; rounding up
        // keeps 0 for when the time is over.
        double left = AdvertSettings::watchSeconds - (now - ad->shownAt_);
        if (ad->countdown_)
            if (auto* text = ad->countdown_->getComponent<Text>())
                text->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
        // A close request wins over time running out in the same frame, and then no reward is
        // paid.
        if (ad->closeRequested_) endShow(*ad, false);
        else if (left <= 1e-9) endShow(*ad, true);
    }
}

}  // namespace lintas
