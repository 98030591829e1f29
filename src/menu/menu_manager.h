#pragma once
// The menu scene's controller: its screens (garage, customisation, route map, loading) and the
// control, graphics and traffic panels, the showroom vehicle and its purchase, liveries, the
// money display, the free-gift clock and the menu's adverts.
//
//   created      the balance first (so no later write is cleared with a fresh store), adverts
//   started      consent check, gift count, fade-in, first-run grants, the vehicle last chosen on show
//                in the livery bought for it
//   each frame   gift button or clock, the developer's store wipe, the balance
//
// Its code: menu_manager.cpp (life, screens, settings, scene change, links),
// menu_manager_showroom.cpp, menu_manager_livery.cpp, menu_manager_gift.cpp (gift and adverts).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menu/gdpr.h"
#include "platform/reflect/describe.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/services/adverts.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/graphic.h"

namespace lintas {

class MenuManager : public Component {
public:
    // --- Screens and panels: each shows its own and hides the other five; click ---
    void TombolControl();
    void TombolGraphic();
    void TombolTraffic();
    void TombolGarage();
    void TombolCustom();
    void TombolMap();

    // --- Settings: each writes one stored key; click ---
    void KontrolTombol();
    void KontrolTilt();
    void KontrolSetir();
    void PilihGraphic(const std::string& Kualitas);
    void TrafficLow();
    void TrafficMedium();
    void TrafficHigh();

    // --- Scene change ---
    void TombolLoading();                          // the loading screen, and the interstitial when loaded
    void TombolPlay();                             // the loading screen, then "Play"
    void GantiScenePlay(const std::string& sapi);  // the loading screen, then the named scene
    void GantiScene(const std::string& sceneName); // the named scene at once
    Routine LoadScene(std::string sceneName);      // replaces the menu, filling loadingBar meanwhile
    Routine ScreenFadeOut(float speed);            // from opaque, unless the layer already shows

    // --- Reset and links ---
    void Hapus();                                  // every key deleted, the balance starts again
    void TombolInstagram();
    void TombolYoutube();
    void TombolMore();
    void TombolRate();                             // the game's own store page

    // --- Showroom ---
    void NextCar();
    void PrevCar();
    void BuyCar();
    void SelectCar();                              // stores the vehicle to drive; the route map
    void TotalBayar(int amount);                   // pays through the ledger

    // --- Livery ---
    void PasangLivery(int nomor);                  // previews built-in livery nomor
    void BeliLivery();                             // buys the previewed livery for more than 2000
    void AdsLivery();                              // the previewed livery for a rewarded advert
    void ResetLivery();                            // the factory livery
    void ManagemenLivery();                        // the stored gallery picture on the vehicle's materials
    void StartPaint();                             // the colour picker paints the rims
    void CariGambarBody();                         // the player's own PNG picture, from the file browser
    // The gallery picture at path, scaled and mipmapped, on the materials of the vehicle on show;
    // true when it could be read. Kept under "Gambar" + ID.
    bool PasangGambar(const std::string& path);
    static constexpr std::int32_t liveryPrice = 2000;
    static std::string liveryPath(int nomor);     // the resource path of built-in livery nomor
    int liveryOnShow() const;                      // the built-in livery the vehicle on show wears, or -1

    // --- Gift and free money ---
    void TombolGift();
    void TombolCancelGift();
    void FreeMoney();
    void getSecondsLeft();                         // the refill clock

    // --- Adverts ---
    void RequestInterstitial();
    void RequestRewarded();
    void HandleRewardedAdClosed(Advert& sender);
    void HandleUserEarnedReward(Advert& sender, const AdReward& reward);

    // --- Scene fields and state ---
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    Ref<GDPR> gDPR;                                // the consent check
    Ref<SceneObject> tampilJam;                    // the gift clock; its Text shows the time left
    Ref<Text> linkLivery;                          // declared, not used
    Ref<SceneObject> PanelControl, PanelGraphic, PanelTraffic;
    Ref<SceneObject> CanvasGarage, CanvasCustom, CanvasMap, CanvasLoading;
    Ref<Text> Uang, Judul;
    Ref<SceneObject> Play, Buy;                    // the showroom's drive and buy buttons
    Ref<SceneObject> Shop;                         // offers money when something is unaffordable
    Ref<SceneObject> WarningConnection;            // no rewarded advert to show
    Ref<Text> vehicleNameText, vehiclePriceText;
    Ref<Image> screenFade;
    Ref<Image> loadingBar;                         // may be absent
    SceneLoad async;
    Ref<SceneObject> RespawnPoint;                 // where the showroom vehicle stands
    std::int32_t ID = 0;                           // the vehicle on show
    // The showroom's vehicles by id, each list in the same order; a new vehicle is one more entry
    // in each.
    std::vector<std::string> vehicleNames;
    std::vector<std::int32_t> Values;              // prices
    std::vector<Ref<SceneObject>> vehicles;        // templates
    std::vector<MaterialPtr> vehicleMaterial, kacaMaterial, vehicleRims;  // body, glass, rims
    std::vector<TexturePtr> vehicleLivery;         // factory liveries
    Ref<ColorPicker> picker;                       // rim colour
    Ref<SceneObject> LiveryShop;                   // the offer for the previewed livery
    std::int32_t LiveryNumber = 0;                 // the built-in livery previewed
    Ref<Text> LiveryText;
    bool RewardedMoney = false, RewardedLivery = false;  // what the next reward grants
    Ref<SceneObject> giftButton, giftPanel, warningPanel;
    Ref<Text> giftNumber;
    std::int32_t counter = 2;                      // free gifts left
    float targetSec = 0, nowSec = 0, diff = 0;     // gift clock, seconds of the day
    std::string sapi;                              // the last livery previewed
    std::int32_t Kucing = 0;                       // the balance at the last purchase check

    static void describe(Describe<MenuManager>& d);
    void onCreated() override;
    void onStarted() override;
    void onFrame() override;

private:
    void showOnly(const Ref<SceneObject>& shown);  // of the three panels and three screens
    void showVehicle();                            // steps (a) to (f) of a vehicle change
    void createVehicle();
    void showVehicleDetails();                     // name, price, drive or buy
    void putLivery(const TexturePtr& body, const TexturePtr& glass);  // on the materials of ID
    void putBackBoughtLivery();                    // on a vehicle that still wears its factory livery
    void grantFirstRun();
    static void show(const Ref<SceneObject>& o, bool on);
    template <typename T>
    static T* at(std::vector<T>& list, int id) {  // nullptr outside the list
        return id >= 0 && static_cast<std::size_t>(id) < list.size() ? &list[static_cast<std::size_t>(id)] : nullptr;
    }
    template <typename T>
    static const T* at(const std::vector<T>& list, int id) {
        return id >= 0 && static_cast<std::size_t>(id) < list.size() ? &list[static_cast<std::size_t>(id)] : nullptr;
    }
};

}  // namespace lintas
