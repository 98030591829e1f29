#pragma once
// Fuel: the gauge that burns fuel with the engine's speed, warns below 25 litres, twice offers
// unlimited fuel for an advert and stops the vehicle on an empty tank; the fuel-station detector on
// the vehicle. The offer and empty-tank panels' own parts are in fuel_panels.h.

#include "driving/fuel_gauge.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/vehicle_audio.h"
#include "platform/ui/graphic.h"
#include "shared/stop_detector.h"

namespace lintas {

// On the driving screen. Each frame: use and display, the low-fuel warning, the two offers, the
// empty tank.
class FuelSystem : public FuelGauge {
public:
    float fuelLeft() const override { return current; }
    void resetFuel() override;            // full; "Fuel Reset"; beep
    void freeUnlimitedFuel() override;    // unlimited and full; controls shown, empty panel hidden
    void TombolFuelUnlimited();           // opens the unlimited-fuel offer; beep
    void TombolCancelFuelUnlimited();     // closes it; beep

    // Litres a second at an engine reading r (twice the simulated rpm).
    static float litresPerSecond(float r);

    // --- Scene fields ---
    Ref<SceneObject> player;              // tagged "Player", found at start
    Ref<VehicleAudio> vehicleSound;       // on player
    Ref<SceneObject> PanelKontrol, PanelFuelEmpty, PanelFuelLimit, PanelFuelUnlimited;
    Ref<Text> fuelTxt, fuelSisa;          // the gauge's number (with a Blinker) and the panels' one
    Ref<SceneObject> fuelIcon;            // the pump icon's image turns red when low
    Ref<SceneObject> fuelText;            // the gauge's number, hidden with unlimited fuel
    Ref<SceneObject> fuelUnlimitedIcon;
    Ref<SceneObject> ButtonFuelUnlimited;

    // --- State ---
    float current = 0;                    // litres
    float kapasitas = 150;                // litres
    float currentRPM = 0;                 // |r| of the last reading
    bool adsSatu = false, adsDua = false; // the first and second offer were shown
    bool unlimited = false;
    Ref<AudioSource> audioSource;         // the warning sound, on this object
    bool notification = false;            // the warning is on

    static void describe(Describe<FuelSystem>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void warn(bool on);
};

// On the player's vehicle: inside a fuel station's volume (tagged "POM").
class FuelManager : public StopDetector {
public:
    Ref<SceneObject> Tanda;   // the station's marker
    bool FuelPump = false;    // inside a station now

    Kind stopKind() const override { return Kind::Fuel; }
    bool atStop() const override { return FuelPump; }
    SceneObject* stopMarker() const override { return Tanda.get(); }

    static void describe(Describe<FuelManager>& d);
    void onTriggerStay(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
};

}  // namespace lintas
