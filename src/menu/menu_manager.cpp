/*
 * Runs the menu from its creation to the change of scene. onCreated loads the balance and requests
 * the adverts, onStarted turns stored keys into fields such as counter and ID, and onFrame redraws
 * the gift controls and the balance from them. Button handlers mostly write a stored key or switch
 * scene objects on and off. ID is shared with the showroom and livery code, which picks list
 * entries and keys by it, so onStarted brings it into range before using it. Scene loading and the
 * opening fade are routines that advance one frame at a time.
 */
#include "menu/menu_manager.h"

#include <algorithm>
#include <cctype>

#include "media/snd_player.h"
#include "menu/config.h"
#include "menu/keuangan.h"
#include "menu/money_format.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/links.h"
#include "shared/stored_keys.h"

namespace lintas {

// An unset reference is skipped, so callers can pass optional panels and buttons without checking
// them first.
void MenuManager::show(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// ---------------------------------------------------------------- life

void MenuManager::onCreated() {
    // A fresh store is cleared by its first balance load; that must come before the menu (and the
    // route screen) write their keys, or they are wiped with it.
    Keuangan::LoadCurrency();
    // The callback is empty: the two requests below go out without waiting for initialisation to
    // report back.
    Adverts::initialize([] {});
    Analytics::setCollectionEnabled(true);
    // Requested this early to give the adverts time to load; TombolLoading does not wait for the
    // interstitial and skips it when it is not loaded.
    RequestInterstitial();
    RequestRewarded();
}

// The order matters: the gift count is read before its label is written, and ID is settled before
// the livery, vehicle and price lookups that depend on it.
void MenuManager::onStarted() {
    if (gDPR) gDPR->PrivacyPolicy();
    // Without a stored count the field keeps the value it already has, which is 2 unless the scene
    // sets another.
    if (keys::counter.exists()) counter = keys::counter.read();
    if (giftNumber) giftNumber->text = std::to_string(counter);
    startRoutine(ScreenFadeOut(0.3f));
    Application::setTargetFrameRate(60);
    Application::setQualityLevel(3);
    if (Judul) {
        std::string title = Application::productName;
        // The unsigned char parameter is needed because std::toupper is undefined for negative
        // values, which a plain char can hold for bytes outside ASCII.
        std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Judul->text = title;
    }
    // Runs until the FirstRun key holds kOwned, which grantFirstRun writes, so later starts skip
    // the grants.
    if (keys::FirstRun.read() != keys::kOwned) grantFirstRun();

    ID = keys::CarID.read();
    // The negative test comes first because the cast would turn -1 into a huge unsigned number.
    // With 5 vehicles, ids 0 to 4 pass and 5 falls back to 0. An empty list also gives 0, but
    // without the warning.
    if (ID < 0 || static_cast<std::size_t>(ID) >= vehicles.size()) {
        if (!vehicles.empty()) log::warning("Stored CarID " + std::to_string(ID) + " is not a showroom vehicle; showing vehicle 0");
        ID = 0;
    }
    if (LiveryText) LiveryText->text = std::to_string(keys::Livery(ID).read());
    // The bought livery goes on first and the stored picture second, so a vehicle that has both
    // ends up wearing the picture.
    putBackBoughtLivery();
    ManagemenLivery();
    // A vehicle already in the scene under the "Player" tag is kept; creating another would put
    // two on show.
    if (!findWithTag("Player")) createVehicle();
    showVehicleDetails();
}

// Marks vehicle 0 as owned, and part 0 of each of the five kinds for ids 0 to 9, which makes 50
// part keys. The id range is fixed here and does not follow the length of the vehicles list.
void MenuManager::grantFirstRun() {
    keys::FirstRun.write(keys::kOwned);
    keys::Car(0).write(keys::kOwned);
    for (int id = 0; id <= 9; ++id)
        for (PartKind kind : {PartKind::FrontBumper, PartKind::RearBumper, PartKind::SideSkirt, PartKind::Rims, PartKind::Spoiler})
            keys::PartOwned(id, kind, 0).write(keys::kOwned);
}

// The button and the clock exclude each other: gifts left show the button, a count of zero shows
// the clock.
void MenuManager::onFrame() {
    show(giftButton, counter != 0);
    show(tampilJam, counter == 0);
    if (giftNumber) giftNumber->text = std::to_string(counter);
    // Comes after the gift controls are drawn, so when the clock refills the count here, the
    // button and the number change on the next frame.
    getSecondsLeft();
    // One keystroke must not erase a player's progress: the wipe is for developers only.
    if (Config::DeveloperKeys && Input::getKeyDown("h")) {
        // Only the store is emptied; fields such as ID and counter keep their values for the rest
        // of this run. The balance is loaded again just below, in the same frame.
        Store::instance().deleteAll();
        log::info("Stored preferences deleted");
    }
    // Loading on every frame keeps the label in step with purchases and rewards, so the code that
    // changes the balance need not refresh it.
    Keuangan::LoadCurrency();
    if (Uang) Uang->text = groupThousands(Keuangan::currency);
}

// ---------------------------------------------------------------- screens and settings

void MenuManager::showOnly(const Ref<SceneObject>& shown) {
    // Compares object identity, so exactly the member passed in stays active. If that member is
    // unset, the other five are still hidden and nothing is shown. CanvasLoading is not in the
    // list and is left to TombolLoading.
    for (const Ref<SceneObject>* o : {&PanelControl, &PanelGraphic, &PanelTraffic, &CanvasGarage, &CanvasCustom, &CanvasMap})
        show(*o, o->get() == shown.get() && shown);
    SndPlayer::playClick();
}

void MenuManager::TombolControl() { showOnly(PanelControl); }
void MenuManager::TombolGraphic() { showOnly(PanelGraphic); }
void MenuManager::TombolTraffic() { showOnly(PanelTraffic); }
void MenuManager::TombolGarage() { showOnly(CanvasGarage); }
void MenuManager::TombolCustom() { showOnly(CanvasCustom); }
void MenuManager::TombolMap() { showOnly(CanvasMap); }

// The three control handlers write different words to the same Setir key, so the last one pressed
// replaces the earlier choice.
void MenuManager::KontrolTombol() {
    keys::Setir.write(std::string(stored::kControlButtons));
    SndPlayer::playClick();
}
void MenuManager::KontrolTilt() {
    keys::Setir.write(std::string(stored::kControlTilt));
    SndPlayer::playClick();
}
void MenuManager::KontrolSetir() {
    keys::Setir.write(std::string(stored::kControlWheel));
    SndPlayer::playClick();
}
// The quality word comes from the caller and is stored unchanged, unlike the control and traffic
// settings, whose words are constants.
void MenuManager::PilihGraphic(const std::string& Kualitas) {
    keys::Graphic.write(Kualitas);
    SndPlayer::playClick();
}
// The three traffic levels share one key as well, so exactly one level is stored after a press.
void MenuManager::TrafficLow() {
    keys::Traffic.write(std::string(stored::kTrafficLow));
    SndPlayer::playClick();
}
void MenuManager::TrafficMedium() {
    keys::Traffic.write(std::string(stored::kTrafficMedium));
    SndPlayer::playClick();
}
void MenuManager::TrafficHigh() {
    keys::Traffic.write(std::string(stored::kTrafficHigh));
    SndPlayer::playClick();
}

// ---------------------------------------------------------------- scene change

void MenuManager::TombolLoading() {
    // An advert that is still loading is passed over, so the scene change is never held up by it.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
    show(PanelControl, false);
    show(PanelGraphic, false);
    show(PanelTraffic, false);
    show(CanvasMap, false);
    show(CanvasLoading, true);
    SndPlayer::playClick();
}

// The loading screen goes up before the load starts, so that the bar is visible while LoadScene
// fills it.
void MenuManager::TombolPlay() {
    TombolLoading();
    startRoutine(LoadScene("Play"));
    // Puts the stored picture, if there is one, back on the materials, replacing a livery that was
    // only being previewed over it.
    ManagemenLivery();
}

void MenuManager::GantiScenePlay(const std::string& sapi) {
    TombolLoading();
    startRoutine(LoadScene(sapi));
}

// Drops the returned load handle, so there is no progress to follow and no loading screen.
void MenuManager::GantiScene(const std::string& sceneName) { Engine::current().loadScene(sceneName); }

// Takes the name by value because a routine can outlive the call that started it; a reference to
// the temporary string made from "Play" would dangle.
Routine MenuManager::LoadScene(std::string sceneName) {
    async = Engine::current().loadScene(sceneName);
    // Polls once per frame and gives control back in between, so the menu keeps drawing while the
    // scene loads. The bar is tested on each pass because it is optional.
    while (!async.done()) {
        if (loadingBar) loadingBar->setFillAmount(async.progress());
        co_await nextFrame();
    }
}

// Lowers the layer's alpha by speed per second. At 0.3 and 60 frames a second that is 0.005 a
// frame, so the fade takes about 200 frames, or 3.3 seconds.
Routine MenuManager::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    // A layer that is already partly visible is left alone; only a fully transparent one is made
    // opaque and faded.
    if (c.a > 0) co_return;
    c.a = 1;
    screenFade->color = c;
    while (c.a > 0) {
        // Scaling by the frame time makes the duration independent of the frame rate. The last
        // step may take alpha slightly below zero, which ends the loop.
        c.a -= Time::delta() * speed;
        screenFade->color = c;
        co_await nextFrame();
        // The layer may have been destroyed while the routine was suspended, so it is tested again
        // before the next write.
        if (!screenFade) co_return;
    }
}

// ---------------------------------------------------------------- reset and links

void MenuManager::Hapus() {
    // The label is rewritten at once from the balance that ClearData leaves behind.
    Keuangan::ClearData();
    if (Uang) Uang->text = groupThousands(Keuangan::currency);
}

void MenuManager::TombolInstagram() {
    Links::open(Config::Instagram);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_instagram", "instagram", "auto");
}

void MenuManager::TombolYoutube() {
    Links::open(Config::Youtube);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_youtube", "youtube", "auto");
}

void MenuManager::TombolMore() {
    Links::open(Config::More);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_more", "more", "auto");
}

void MenuManager::TombolRate() {
    // The market scheme is handled by the store app on Android, which opens the page of the given
    // application id.
    Links::open("market://details?id=" + Config::ApplicationId);
    SndPlayer::playClick();
    Analytics::logEvent("tombol_rate", "rate", "auto");
}

// ---------------------------------------------------------------- description

void MenuManager::describe(Describe<MenuManager>& d) {
    // Registers the fields under their own identifiers. Of the data members only async is left
    // out, as it holds a load in progress.
    d.field("interstitial", &MenuManager::interstitial)
        .field("rewardedAd", &MenuManager::rewardedAd)
        .field("gDPR", &MenuManager::gDPR)
        .field("tampilJam", &MenuManager::tampilJam)
        .field("linkLivery", &MenuManager::linkLivery)
        .field("PanelControl", &MenuManager::PanelControl)
        .field("PanelGraphic", &MenuManager::PanelGraphic)
        .field("PanelTraffic", &MenuManager::PanelTraffic)
        .field("CanvasGarage", &MenuManager::CanvasGarage)
        .field("CanvasCustom", &MenuManager::CanvasCustom)
        .field("CanvasMap", &MenuManager::CanvasMap)
        .field("CanvasLoading", &MenuManager::CanvasLoading)
        .field("Uang", &MenuManager::Uang)
        .field("Judul", &MenuManager::Judul)
        .field("Play", &MenuManager::Play)
        .field("Buy", &MenuManager::Buy)
        .field("Shop", &MenuManager::Shop)
        .field("WarningConnection", &MenuManager::WarningConnection)
        .field("vehicleNameText", &MenuManager::vehicleNameText)
        .field("vehiclePriceText", &MenuManager::vehiclePriceText)
        .field("screenFade", &MenuManager::screenFade)
        .field("loadingBar", &MenuManager::loadingBar)
        .field("RespawnPoint", &MenuManager::RespawnPoint)
        .field("ID", &MenuManager::ID)
        .field("vehicleNames", &MenuManager::vehicleNames)
        .field("Values", &MenuManager::Values)
        .field("vehicles", &MenuManager::vehicles)
        .field("vehicleMaterial", &MenuManager::vehicleMaterial)
        .field("kacaMaterial", &MenuManager::kacaMaterial)
        .field("vehicleRims", &MenuManager::vehicleRims)
        .field("vehicleLivery", &MenuManager::vehicleLivery)
        .field("picker", &MenuManager::picker)
        .field("LiveryShop", &MenuManager::LiveryShop)
        .field("LiveryNumber", &MenuManager::LiveryNumber)
        .field("LiveryText", &MenuManager::LiveryText)
        .field("RewardedMoney", &MenuManager::RewardedMoney)
        .field("RewardedLivery", &MenuManager::RewardedLivery)
        .field("giftButton", &MenuManager::giftButton)
        .field("giftPanel", &MenuManager::giftPanel)
        .field("warningPanel", &MenuManager::warningPanel)
        .field("giftNumber", &MenuManager::giftNumber)
        .field("counter", &MenuManager::counter)
        .field("targetSec", &MenuManager::targetSec)
        .field("nowSec", &MenuManager::nowSec)
        .field("diff", &MenuManager::diff)
        .field("sapi", &MenuManager::sapi)
        .field("Kucing", &MenuManager::Kucing);
    // Registers the handlers by name. The two routines, the livery queries and the advert
    // callbacks are not listed; a new handler is not registered until it is added here.
    d.op("TombolControl", &MenuManager::TombolControl)
        .op("TombolGraphic", &MenuManager::TombolGraphic)
        .op("TombolTraffic", &MenuManager::TombolTraffic)
        .op("TombolGarage", &MenuManager::TombolGarage)
        .op("TombolCustom", &MenuManager::TombolCustom)
        .op("TombolMap", &MenuManager::TombolMap)
        .op("KontrolTombol", &MenuManager::KontrolTombol)
        .op("KontrolTilt", &MenuManager::KontrolTilt)
        .op("KontrolSetir", &MenuManager::KontrolSetir)
        .op("PilihGraphic", &MenuManager::PilihGraphic)
        .op("TrafficLow", &MenuManager::TrafficLow)
        .op("TrafficMedium", &MenuManager::TrafficMedium)
        .op("TrafficHigh", &MenuManager::TrafficHigh)
        .op("TombolLoading", &MenuManager::TombolLoading)
        .op("TombolPlay", &MenuManager::TombolPlay)
        .op("GantiScenePlay", &MenuManager::GantiScenePlay)
        .op("GantiScene", &MenuManager::GantiScene)
        .op("Hapus", &MenuManager::Hapus)
        .op("TombolInstagram", &MenuManager::TombolInstagram)
        .op("TombolYoutube", &MenuManager::TombolYoutube)
        .op("TombolMore", &MenuManager::TombolMore)
        .op("TombolRate", &MenuManager::TombolRate)
        .op("NextCar", &MenuManager::NextCar)
        .op("PrevCar", &MenuManager::PrevCar)
        .op("BuyCar", &MenuManager::BuyCar)
        .op("SelectCar", &MenuManager::SelectCar)
        .op("TotalBayar", &MenuManager::TotalBayar)
        .op("PasangLivery", &MenuManager::PasangLivery)
        .op("BeliLivery", &MenuManager::BeliLivery)
        .op("AdsLivery", &MenuManager::AdsLivery)
        .op("ResetLivery", &MenuManager::ResetLivery)
        .op("ManagemenLivery", &MenuManager::ManagemenLivery)
        .op("StartPaint", &MenuManager::StartPaint)
        .op("CariGambarBody", &MenuManager::CariGambarBody)
        .op("PasangGambar", &MenuManager::PasangGambar)
        .op("TombolGift", &MenuManager::TombolGift)
        .op("TombolCancelGift", &MenuManager::TombolCancelGift)
        .op("FreeMoney", &MenuManager::FreeMoney)
        .op("getSecondsLeft", &MenuManager::getSecondsLeft)
        .op("RequestInterstitial", &MenuManager::RequestInterstitial)
        .op("RequestRewarded", &MenuManager::RequestRewarded);
}

}  // namespace lintas
