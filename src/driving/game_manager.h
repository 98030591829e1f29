#pragma once
// The driving scene's controller, on the object tagged "GameController": trip start-up from the
// stored route and settings, the first terrain load and the screen fades, the terrain hand-over,
// the return to the menu, the per-frame polling of the vehicle's stop detectors and end states,
// the cockpit commands, the trip actions and the trip's adverts and rewards.
//
//   created      start-up: adverts, route -> start and finish points, terrain load, vehicle, settings
//   started      binding: salary, fade from black, the vehicle's parts and fittings
//   each frame   money, doors, stop buttons, finish and sea

#include <cstdint>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "driving/fuel_gauge.h"
#include "platform/animation/animator.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/physics/vehicle_physics.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/services/adverts.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "shared/lajur_traffic.h"
#include "shared/stop_detector.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_wiper.h"

namespace lintas {

class GameManager : public Component, public CinematicSource {
public:
    // --- Start-up (at creation) ---
    void PilihKemudi();    // shows the control set of the stored control mode
    void PilihGraphic();   // the engine's quality level from the stored graphics name
    void PilihTraffic();   // shows the traffic set-up of the stored density
    void StartAdverts();   // the advert start-up hook

    // --- Scene loading and fades ---
    Routine LoadSceneAwal(std::string terrain);  // the first terrain, behind the loading screen
    Routine ScreenFadeOut(float speed);          // from black
    Routine ScreenFadeIn(float speed);           // to black
    Routine KeSceneAwal();                       // fade to black, then the menu one second later
    void KembaliKemenu();                        // back to the menu after a failure
    void TombolHome();                           // the home button
    // The hand-over to the next terrain when the vehicle crosses a border sensor; started by the
    // sensor detector, which runs it. sensorID 1..4 picks the entry point.
    Routine LoadSceneSpawn(std::string currentScene, std::string nextScene, std::int32_t sensorID);

    // --- Trip actions (bound to the driving screen's buttons) ---
    void TombolFinishNo();         // take the salary, the menu one second later; click
    void TombolFinishYes();        // a rewarded advert for three times the salary; click
    void TombolTeleport();         // a rewarded advert for a teleport to the terrain's target; click
    void teleportPlayerPay();      // a teleport for 200, or the shop; click
    void TombolUnlimitedBBM();     // a rewarded advert for unlimited fuel; click
    void TombolIsiBBM();           // refuel for 150 less the fuel left, or the shop
    void AngkutPenumpang();        // board the waiting passengers; click
    void PickupBarang();           // swap the load for the stop's cargo
    void TombolKapalMaju();        // start the ferry with the vehicle on board
    void TombolInstagram();        // the maker's photo-sharing page
    void TombolYoutube();          // the maker's video channel

    // --- Adverts and rewards ---
    void RequestInterstitial();          // a fresh interstitial, loading
    void RequestRewarded();              // a fresh rewarded advert, loading, with its two handlers
    void RequestRewardedIntertitial();   // the trip's one rewarded interstitial
    void ShowRewardedInterstitialAd();   // when one was loaded; the low-fuel countdown calls it
    void adLoadCallback(std::shared_ptr<RewardedInterstitialAd> ad, const std::string& error);
    void HandleUserEarnedReward(Advert& sender, const AdReward& reward);  // grants every flag set
    void HandleRewardedAdClosed(Advert& sender);
    void HandleAdFailedToPresent(Advert& sender, const std::string& error);
    void HandleAdDidPresent(Advert& sender);
    void HandleAdDidDismiss(Advert& sender);
    void HandlePaidEvent(Advert& sender, const AdValue& value);
    void userEarnedRewardCallback(const AdReward& reward);  // unlimited fuel

    // --- Cockpit commands (bound to the driving screen's buttons) ---
    void TombolLampuUtama();       // main lamps on or off; beep
    void TombolLampuJauh();        // high beam on; click
    void TombolLampuJauhMati();    // high beam off
    void TombolLampuRem();         // brake lamps on, brake sound
    void TombolLampuRemMati();     // brake lamps off, brake released
    void TombolLampuMundur();      // reversing lamp on
    void TombolLampuMundurMati();  // reversing lamp off
    void TombolLampuKiri();        // left indicator on or off; click
    void TombolLampuKanan();       // right indicator on or off; click
    void TombolLampuHazard();      // hazard lights on or off; click
    void TombolLampuStrobo();      // strobe lenses on or off
    void TombolHorn();             // the horn, once
    void TombolSpecialHorn();      // the special horn, once
    void TombolWiper();            // wipers on or off; click
    void BukaPintuKiri();          // open or close the left door group; click
    void BukaPintuKanan();         // the right door; click
    void BukaPintuAtas();          // the top door; click
    void BukaPintuBawah();         // the bottom door; click
    void TombolPintuKapal();       // moves the stop marker away, opens the ferry door
    void SembunyiKontrol();        // fades the controls out or back in; click

    // --- Scene fields and state ---
    std::shared_ptr<InterstitialAd> interstitial;  // the trip's three adverts
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;
    Ref<Text> Origin, Destination;              // the two cities' names
    Ref<SceneObject> Shop;                      // shown when the player lacks money
    Ref<SceneObject> WarningConnection;         // shown when there is no rewarded advert
    std::int32_t TotalGaji = 0;                 // the trip's salary
    Ref<Text> gaji;                             // shows TotalGaji
    Ref<Image> loadingBar;                      // progress of a scene load (fill amount)
    SceneLoad async;                            // the scene load in progress
    Ref<SceneObject> CanvasLoading;             // the loading screen
    Ref<Text> Uang;                             // the player's money
    std::vector<Ref<SceneObject>> Vehicle;      // vehicle templates by the stored "CarID"
    Ref<SceneObject> player;                    // the player's vehicle, tagged "Player"
    Ref<VehiclePhysics> vehiclePhysics;         // found on player
    Ref<VehicleAudio> vehicleSound;
    Ref<VehicleLamp> vehicleLamp;               // fittings found on player; any may be absent
    Ref<VehicleDoors> vehicleDoors;
    Ref<VehicleWiper> vehicleWiper;
    Ref<StopDetector> penumpangManager, pickupManager, kapalManager, spawnManager, fuelManager;  // stop detectors
    Ref<FuelGauge> fuelSystem;                  // the fuel gauge
    std::string currentScene, nextScene;        // declared; the hand-over keeps its own copies
    std::int32_t sensorID = 0;

    Color originalColor;                        // dashboard icons off: IndRetingKiri's scene colour
    Color activeColor{1, 1, 1, 1};              // lit
    Color yellowColor{1, 0.92156863f, 0.015686275f, 1};  // blinking
    Ref<Image> IndRetingKiri, IndRetingKanan, IndLampu, IndLampuJauh;  // dashboard icons
    Ref<SceneObject> PanelTopMenu, PanelKontrol, PanelFuelLimit, PanelFinish, PanelFailed;
    Ref<SceneObject> ButtonBukaPintu, ButtonPickup, ButtonKapal, ButtonFuel;  // stop buttons
    Ref<SceneObject> KontrolSetir, KontrolTombol;  // steering-wheel and button control sets
    Ref<Image> screenFade;                      // full-screen fade layer
    Ref<CanvasGroup> PanelSembunyi;             // the controls the hide button fades
    bool isKontrol = false;                     // controls hidden
    Ref<Animator> animPintu;                    // the ferry door

    // Doors, their target local rotations, and whether each target is the closed pose.
    Ref<SceneObject> PintuKiri, PintuDouble1, PintuDouble2, PintuKanan, PintuAtas, PintuBawah;
    Quat Rotasi_Pintu_Kiri{1, 0, 0, 0}, Rotasi_Pintu_Double1{1, 0, 0, 0}, Rotasi_Pintu_Double2{1, 0, 0, 0};
    Quat Rotasi_Pintu_Kanan{1, 0, 0, 0}, Rotasi_Pintu_Atas{1, 0, 0, 0}, Rotasi_Pintu_Bawah{1, 0, 0, 0};
    bool kiri = true, kanan = true, atas = true, bawah = true;
    bool rotateKiri = false, rotateKanan = false, rotateAtas = false, rotateBawah = false;  // wanted open

    // Lamps: lights shown and hidden, lenses whose material is switched, the lens materials.
    Ref<SceneObject> LampuJauh, LampuNyalaDepan, LampuNyalaBelakang, Reting;
    Ref<Renderer> LampuDepan, LampuBelakang, LampuRetingKiri, LampuRetingKanan;
    Ref<Renderer> LampuBelakangG, LampuRetingKiriG, LampuRetingKananG, StroboLamp, StroboList;
    MaterialPtr LampuMati, LampuKuning, LampuPutih, LampuMerah, LampuStroboOff, LampuStroboOn;
    bool isShowing = false, isHazard = false, isKiri = false, isKanan = false, isStrobo = false;
    static bool LampuOn;                        // the main lamps are on

    Ref<SceneObject> WiperKiri, WiperKanan, SuaraWiper;
    Ref<Animator> animWiperKiri, animWiperKanan;
    bool isWiper = false;

    Ref<SceneObject> TrafficLow, TrafficMedium, TrafficHight;  // the traffic-density set-ups
    LajurTraffic lajurTraffic = LajurKiri;      // set with the scene

    // The current stop, as the frame loop last saw it.
    Ref<SceneObject> Barang, Tanda, Muatan;     // Muatan: the load last taken off the vehicle
    std::vector<Ref<SceneObject>> daftarPenumpang;
    Ref<Component> waypointMover;               // the ferry's mover
    bool Finish = false, Laut = false;
    bool returningToMenu = false;               // the way back has begun: once a trip
    bool Penumpang = false, Pickup = false, KapalMaju = false, FuelPump = false;

    Ref<SceneObject> PenumpangKiri, PenumpangKanan;  // passenger group templates by traffic side
    Ref<SceneObject> finishObject;              // finish marker template
    Ref<SceneObject> finishPoint, Spawnpoint;   // destination and start points
    double posisiX = 0;                         // terrain index of the start point
    Ref<SceneObject> Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8;  // city points

    // The loaded terrain's data object and its children.
    Ref<SceneObject> Esquina, Crane, Teleport1, Teleport2, Teleport3, Teleport4, CinematicParent;
    SceneObject* cinematicParent() const override { return CinematicParent.get(); }

    Ref<CameraController> cameraControl;        // the driving camera rig, set with the scene

    // Which reward the next earned rewarded advert grants; set by the buttons that show it.
    bool rewardedfuelunlimited = false, rewardedTeleport = false, rewardedFinish = false;

    static void describe(Describe<GameManager>& d);
    void onCreated() override;
    void onStarted() override;
    void onFrame() override;

private:
    static void show(const Ref<SceneObject>& o, bool on);  // setActive, when the scene gave one
    SceneObject* cityPoint(int city) const;     // Spawn1 ... Spawn8; nullptr outside 1..8
    void bindVehicle();
    void bindFittings();
    void readTerrainData(const std::string& terrain);
    void moveMarkerAway();                      // the current stop's marker 10 units down
    void teleportToCrane();
    bool showRewarded(bool& rewardFlag);        // false: no advert, the warning is shown
    void stepDoors();
    void pollStops();
    // One indicator: its flag, its two lenses and its dashboard icon.
    struct IndicatorSide {
        bool& on;
        Ref<Renderer>& lens;
        Ref<Renderer>& lensG;
        Ref<Image>& icon;
    };
    IndicatorSide indicator(bool left);
    void toggleIndicator(IndicatorSide side, IndicatorSide other);
    Routine BlinkIndicator(const bool& on, const Ref<Image>& icon);
    Routine BlinkHazard();
};

}  // namespace lintas
