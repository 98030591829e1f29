#pragma once
// The advertising client, local and offline: interstitial, rewarded and rewarded-interstitial
// adverts shown as full-screen panels of our own (the template "adverts/advert": a picture and a
// countdown, with a close button). Nothing waits on a network: a load finishes after
// AdvertSettings::loadDelay seconds, filled or not by AdvertSettings::fillRate.
//
//   Adverts::initialize([] {});
//   auto ad = std::make_shared<RewardedAd>(unitId);
//   ad->onEarnedReward([](Advert&, const AdReward& r) { ... });
//   ad->onClosed([](Advert&) { ... });
//   ad->load(Adverts::buildRequest());
//   ad->show();                       // a rewarded advert pays once it is watched to the end
//
// Every callback is delivered on the main thread at the start of a frame (AdvertSystem), never
// from inside the call that caused it. The client holds an advert while it shows (and a rewarded
// interstitial while it loads), so its handlers may outlive their owner and must check it is still
// there. Headless the panel still counts down, so an advert left alone is watched to the end; a
// script can say instead what the next advert does (AdvertSystem::scriptNext).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/describe.h"
#include "platform/scene/engine.h"

namespace lintas {

struct AdRequest {};  // no targeting, no extras

struct AdReward {
    std::string type;
    double amount = 0;
};

struct AdValue {  // what an impression earned
    std::string currencyCode;
    long long valueMicros = 0;
};

// The client's settings, class-wide ("set static AdvertSettings fillRate 0.5" in a script).
struct AdvertSettings {
    static float fillRate;        // share of loads that get an advert, 0..1; 1 by default
    static float loadDelay;       // seconds (real time) a load takes
    static float watchSeconds;    // how long an advert runs before it ends by itself
    static std::string rewardType;
    static float rewardAmount;
    static void reset();          // the defaults above
    static void describe(Describe<AdvertSettings>& d);
};

class Advert : public std::enable_shared_from_this<Advert> {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Used };
    enum class Kind { Interstitial, Rewarded, RewardedInterstitial };

    virtual ~Advert() = default;
    const std::string& unitId() const { return unitId_; }
    Kind kind() const { return kind_; }
    State state() const { return state_; }
    bool isLoaded() const { return state_ == State::Loaded; }
    const char* stateName() const;  // "created", "loading", "loaded", "failed", "showing", "used"

    // While showing: the player closes it (the panel's close button).
    void closeEarly();

protected:
    Advert(Kind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
    void startLoad();
    bool startShow();  // false when it is not loaded
    // Its subclass's callbacks, at a frame boundary.
    virtual void loadFinished(const std::string&) {}
    virtual void shown() {}
    virtual void ended(bool) {}

private:
    friend class AdvertSystem;
    Kind kind_;
    std::string unitId_;
    State state_ = State::Created;
    double loadDue_ = 0;          // real time the load finishes
    bool loadFills_ = true;
    double shownAt_ = 0;
    bool closeRequested_ = false;
    bool announced_ = false;      // the shown callback went out
    Ref<SceneObject> panel_;
    Ref<SceneObject> countdown_;  // its Text shows the seconds left
};

using AdvertHandler = std::function<void(Advert& sender)>;

class InterstitialAd : public Advert {
public:
    explicit InterstitialAd(std::string unitId) : Advert(Kind::Interstitial, std::move(unitId)) {}
    void load(const AdRequest&) { startLoad(); }
    void show();  // shown only when loaded; nothing is awaited
};

class RewardedAd : public Advert {
public:
    using EarnedHandler = std::function<void(Advert& sender, const AdReward& reward)>;
    explicit RewardedAd(std::string unitId) : Advert(Kind::Rewarded, std::move(unitId)) {}
    void onEarnedReward(EarnedHandler h) { earned_.push_back(std::move(h)); }
    void onClosed(AdvertHandler h) { closed_.push_back(std::move(h)); }  // earned or not
    void load(const AdRequest&) { startLoad(); }
    void show();  // not loaded: a warning, nothing shown, nothing called

private:
    void ended(bool watched) override;
    std::vector<EarnedHandler> earned_;
    std::vector<AdvertHandler> closed_;
};

class RewardedInterstitialAd : public Advert {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const std::string& error)>;
    using EarnedCallback = std::function<void(const AdReward& reward)>;
    // The callback gets the loaded advert and an empty error, or no advert and a non-empty error.
    static void load(const std::string& unitId, const AdRequest& request, LoadCallback callback);

    void onFailedToShow(std::function<void(Advert& sender, const std::string& error)> h) { failed_.push_back(std::move(h)); }
    void onShown(AdvertHandler h) { shown_.push_back(std::move(h)); }
    void onDismissed(AdvertHandler h) { dismissed_.push_back(std::move(h)); }
    void onPaid(std::function<void(Advert& sender, const AdValue& value)> h) { paid_.push_back(std::move(h)); }
    void show(EarnedCallback earned);  // once; shown again, the failed-to-show handlers hear of it

    explicit RewardedInterstitialAd(std::string unitId) : Advert(Kind::RewardedInterstitial, std::move(unitId)) {}

private:
    void loadFinished(const std::string& error) override;
    void shown() override;
    void ended(bool watched) override;
    LoadCallback loadCallback_;
    EarnedCallback earnedCallback_;
    std::vector<std::function<void(Advert&, const std::string&)>> failed_;
    std::vector<AdvertHandler> shown_, dismissed_;
    std::vector<std::function<void(Advert&, const AdValue&)>> paid_;
};

class Adverts {
public:
    static void initialize(std::function<void()> done);  // done at the next frame boundary
    static AdRequest buildRequest() { return {}; }
};

// The client's clock: loads, panels and callbacks, once a frame, for the current engine.
class AdvertSystem : public EngineSystem {
public:
    enum class Outcome { Watched, ClosedEarly, FailsToLoad };
    // What the next advert does: the next one shown is watched to the end or closed early at once;
    // the next load fails. Kept in order, per kind of outcome.
    void scriptNext(Outcome outcome);

    void beginFrame() override;

    // Used by the adverts.
    void track(const std::shared_ptr<Advert>& ad);
    bool takeFailedLoad();
    bool takeShowOutcome(Outcome& outcome);
    void hold(const std::shared_ptr<Advert>& ad);     // until its load or its show ends
    void post(std::function<void()> call);  // at the next frame boundary
    bool nextLoadFills();
    void openPanel(Advert& ad);

private:
    void endShow(Advert& ad, bool watched);
    std::vector<std::weak_ptr<Advert>> adverts_;
    std::vector<std::shared_ptr<Advert>> held_;
    std::vector<std::function<void()>> posted_;
    std::deque<Outcome> showOutcomes_;
    int failedLoads_ = 0;
    double fillCredit_ = 0;
};

// An advert handle in a described field reads as its state ("none", "loading", "loaded", ...); it is
// made in code, never set with the scene.
template <typename A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Advert, A>>> {
    static constexpr FieldKind kind = FieldKind::String;
    static void load(const nlohmann::json&, std::shared_ptr<A>&, ContentContext&) {
        throw ContentError{"adverts are made while the game runs, not set with the scene"};
    }
    static void copy(const std::shared_ptr<A>& a, std::shared_ptr<A>& b, const RefRemap&) { b = a; }
    static Value get(const std::shared_ptr<A>& v) { return Value(std::string(v ? v->stateName() : "none")); }
    static bool set(std::shared_ptr<A>&, const Value&) { return false; }
};

}  // namespace lintas
