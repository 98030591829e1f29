/*
 * Sets a trip up in two stages. onCreated turns the stored origin and destination into start and
 * finish points, starts loading the terrain around the start, places the finish marker, a group
 * for the traffic side and the vehicle, then applies the stored settings. onStarted works out the
 * pay, and has bindVehicle collect the vehicle's components and bindFittings copy their parts into
 * fields here. That order matters: binding reads `player`, which onCreated may just have made, and
 * bindFittings reads references that bindVehicle fills.
 */
#include "driving/game_manager.h"

#include "input/game_input.h"

#include <cmath>
#include <cstdlib>

#include "menu/money_format.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "shared/stored_keys.h"

namespace lintas {

// Being static, it outlives the scene and its GameManager, so the value of one trip would carry
// over into the next without the reset in onCreated.
bool GameManager::LampuOn = false;

namespace {

// Whether the object will be active once the scene it belongs to has finished activating: at
// creation, objects later in the scene file are not active in hierarchy yet.
bool activeOnceLoaded(const SceneObject& o) {
    // Starts at the object itself and climbs to its root; one switched-off ancestor is enough to
    // rule it out.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// Searches depth first, an object before its children and children in order, and returns the first
// match. A switched-off object ends the search of its whole branch, so a tagged vehicle parked
// under an inactive parent is not found.
SceneObject* findTaggedInTree(SceneObject& o, std::string_view tag) {
    if (!o.activeSelf()) return nullptr;
    if (o.compareTag(tag)) return &o;
    for (const auto& ch : o.children())
        if (SceneObject* t = findTaggedInTree(*ch, tag)) return t;
    return nullptr;
}

// Goes through the loaded scenes and their roots in order and takes the first hit, so with two
// tagged vehicles the earlier one in that order is driven. Returns nullptr when there is none,
// which makes onCreated create one from the list.
SceneObject* findTaggedVehicle() {
    for (Scene* s : Engine::current().loadedScenes())
        for (const auto& root : s->roots())
            if (SceneObject* t = findTaggedInTree(*root, "Player"); t && activeOnceLoaded(*t)) return t;
    return nullptr;
}

}  // namespace

// An empty reference is skipped, so a scene may leave out any panel or group that is switched
// through here.
void GameManager::show(const Ref<SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

// ---------------------------------------------------------------- start-up

void GameManager::onCreated() {
    LampuOn = false;  // shared by the class, but every trip starts with its lamps off
    GameInput::resetAmounts();  // a pedal held as the last trip ended never got its release
    // Goes up before the rest of the setup, so that the loading canvas is already on while the
    // terrain and vehicle are being prepared.
    show(CanvasLoading, true);
    StartAdverts();

    // Only a missing key gets a default, the first city word for the origin and the second for the
    // destination, so a first trip has two different entries to work from. A key that exists is
    // kept whatever it holds; a word that yields no city number is dealt with below.
    if (!keys::Origin.exists()) keys::Origin.write(std::string(stored::kCityWords[0]));
    if (!keys::Destination.exists()) keys::Destination.write(std::string(stored::kCityWords[1]));

    // City number 0 means the word was not recognised. The label is then left as the scene has it
    // and Spawnpoint keeps any object set in the scene, which the test further down can still use.
    if (int city = stored::cityNumber(keys::Origin.read())) {
        if (Origin) Origin->text = keys::Kota(city).read();
        Spawnpoint = cityPoint(city);
    }
    // The fallback pose is the world's origin with the identity rotation (w comes first in the
    // quaternion), so the trip can still start without a start point.
    Vec3 startPosition{0, 0, 0};
    Quat startRotation{1, 0, 0, 0};
    if (Spawnpoint) {
        startPosition = Spawnpoint->transform().position();
        startRotation = Spawnpoint->transform().rotation();
    } else {
        log::error("GameManager: the trip has no start point; starting at the world's origin");
    }

    // Terrain pieces are 3000 metres wide along x and numbered by rounding up: x = 4500 gives 1.5
    // and so "Terrain 2", x = 3000 gives exactly 1, and x = 0 gives 0. The cast to an integer
    // keeps decimals, and the sign of a negative zero, out of the scene name.
    posisiX = std::ceil(double{startPosition.x} / 3000.0);
    startRoutine(LoadSceneAwal("Terrain " + std::to_string(static_cast<long long>(posisiX))));

    // Handled like the origin, except that a missing finish point is not reported; the trip then
    // simply gets no finish marker.
    if (int city = stored::cityNumber(keys::Destination.read())) {
        if (Destination) Destination->text = keys::Kota(city).read();
        finishPoint = cityPoint(city);
    }
    if (finishObject && finishPoint)
        instantiate(*finishObject, finishPoint->transform().position(), finishPoint->transform().rotation());

    // Chosen by the side traffic drives on and placed at the trip's start pose; an empty group for
    // that side creates nothing.
    if (const Ref<SceneObject>& group = lajurTraffic == LajurKanan ? PenumpangKanan : PenumpangKiri)
        instantiate(*group, startPosition, startRotation);

    // A vehicle already in the scene wins over the stored choice, and a `player` assigned in the
    // scene wins over the one found by tag. Only when no tagged vehicle exists is one created from
    // the list.
    if (SceneObject* existing = findTaggedVehicle()) {
        if (!player) player = existing;
    } else if (Vehicle.empty()) {
        log::error("GameManager: no vehicles to drive");
    } else {
        int id = keys::CarID.read();
        // The stored number may come from a longer list or point to an empty slot, so both are
        // checked before use. With 5 vehicles, 0 to 4 are accepted if filled, while -1 and 5 fall
        // back to vehicle 0. That slot can be empty too, hence the second test before creating it.
        if (id < 0 || static_cast<std::size_t>(id) >= Vehicle.size() || !Vehicle[id]) {
            log::warning("Stored CarID " + std::to_string(id) + " is not a vehicle of this scene; driving vehicle 0");
            id = 0;
        }
        if (Vehicle[id]) player = instantiate(*Vehicle[id], startPosition, startRotation);
    }

    Application::setTargetFrameRate(60);
    PilihKemudi();
    PilihGraphic();
    PilihTraffic();
}

// Maps city numbers 1 to 8 onto the eight spawn fields, so city 3 reads points[2], which is
// Spawn3. Other numbers give nullptr, as does a spawn field left empty. The table holds pointers
// to the references, so none is copied.
SceneObject* GameManager::cityPoint(int city) const {
    const Ref<SceneObject>* points[8] = {&Spawn1, &Spawn2, &Spawn3, &Spawn4, &Spawn5, &Spawn6, &Spawn7, &Spawn8};
    return city >= 1 && city <= 8 ? points[city - 1]->get() : nullptr;
}

// Shows the on-screen controls that match the stored steering mode. The wheel is the default when
// nothing is stored, and tilt hides both sets because it needs neither. An unknown mode changes
// nothing, leaving the panels as they were.
void GameManager::PilihKemudi() {
    std::string mode = keys::Setir.read();
    if (mode == stored::kControlWheel || mode.empty()) {
        show(KontrolSetir, true);
        show(KontrolTombol, false);
    } else if (mode == stored::kControlButtons) {
        show(KontrolSetir, false);
        show(KontrolTombol, true);
    } else if (mode == stored::kControlTilt) {
        show(KontrolSetir, false);
        show(KontrolTombol, false);
    }
}

// Translates the stored quality name into its position in the name table, which is the level
// number the platform takes. Nothing stored means level 2; a name that matches none of the six
// leaves the current level alone.
void GameManager::PilihGraphic() {
    std::string name = keys::Graphic.read();
    if (name.empty()) {
        Application::setQualityLevel(2);
        return;
    }
    for (int level = 0; level < 6; ++level)
        if (stored::kQualityNames[level] == name) Application::setQualityLevel(level);
}

// Switches on the traffic group for the stored density, medium when nothing is stored. It hides
// none of the groups, so what finally shows also depends on which were active before the call; an
// unknown density adds nothing.
void GameManager::PilihTraffic() {
    std::string density = keys::Traffic.read();
    if (density == stored::kTrafficLow) show(TrafficLow, true);
    else if (density == stored::kTrafficMedium || density.empty()) show(TrafficMedium, true);
    else if (density == stored::kTrafficHigh) show(TrafficHight, true);
}

// ---------------------------------------------------------------- binding

void GameManager::onStarted() {
    // Pay is 500 for each step between the two city numbers, in either direction: from 2 to 5 is 3
    // steps and 1500, and the same city twice pays 0. Subtracting in 64 bits keeps extreme stored
    // numbers from overflowing before the result is narrowed.
    std::int64_t cities = std::llabs(std::int64_t{keys::OriginID.read()} - keys::DestinationID.read());
    TotalGaji = saturateToInt32(cities * 500);
    if (gaji) gaji->text = std::to_string(TotalGaji);
    // Taken now, while the indicator still has its colour from the scene; the left one supplies
    // it, and without it `originalColor` keeps its earlier value.
    if (IndRetingKiri) originalColor = IndRetingKiri->color;
    startRoutine(ScreenFadeOut(0.5f));
    // Must run before bindFittings, which works only through the wiper, door and lamp references
    // set in here.
    bindVehicle();
    bindFittings();
}

// Without a vehicle it returns early and the references stay as the scene set them. With one, the
// sound and fitting references are overwritten even by nullptr when the vehicle lacks that
// component, whereas the detector slots are only filled if empty.
void GameManager::bindVehicle() {
    SceneObject* car = player.get();
    if (!car) return;
    vehiclePhysics = car->getComponent<VehiclePhysics>();
    vehicleSound = car->getComponent<VehicleAudio>();
    if (VehicleAudio* audio = vehicleSound.get()) {
        audio->finishTag = "Finish";
        audio->lautTag = "Laut";
    }
    vehicleLamp = car->getComponent<VehicleLamp>();
    vehicleDoors = car->getComponent<VehicleDoors>();
    vehicleWiper = car->getComponent<VehicleWiper>();
    for (StopDetector* d : car->getComponents<StopDetector>()) {
        // Points at the field for the detector's kind, so the fill-if-empty rule is written once.
        // It is dereferenced right after the switch, so a kind added to StopDetector needs its own
        // case here.
        Ref<StopDetector>* slot = nullptr;
        switch (d->stopKind()) {
        case StopDetector::Kind::Fuel: slot = &fuelManager; break;
        case StopDetector::Kind::Cargo: slot = &pickupManager; break;
        case StopDetector::Kind::Passengers: slot = &penumpangManager; break;
        case StopDetector::Kind::Ferry: slot = &kapalManager; break;
        case StopDetector::Kind::TerrainSensor: slot = &spawnManager; break;
        }
        // The first detector of a kind wins: if the vehicle carries two for fuel, the second is
        // ignored, and one assigned in the scene is not replaced.
        if (!*slot) *slot = d;
    }
}

// The fittings' parts are kept here under the fittings' own field names.
void GameManager::bindFittings() {
    if (VehicleWiper* w = vehicleWiper.get()) {
        // Copies by matching names between the two type descriptions, so a part arrives only while
        // both sides describe it under the same name. Renaming a wiper, door or lamp field on one
        // side alone breaks the link without a compile error.
        copySameFields(w->type(), w, type(), this);
        // Looked up after the copy, because the wiper objects may only just have come from the
        // fitting.
        if (WiperKiri) animWiperKiri = WiperKiri->getComponent<Animator>();
        if (WiperKanan) animWiperKanan = WiperKanan->getComponent<Animator>();
    }
    if (VehicleDoors* d = vehicleDoors.get()) {
        copySameFields(d->type(), d, type(), this);
        // Records a door's rotation at the start as its rest pose. It is the local rotation,
        // relative to the parent, so the vehicle's heading does not enter into it. A door the
        // vehicle lacks leaves its stored rotation untouched.
        auto rest = [](const Ref<SceneObject>& door, Quat& target) {
            if (door) target = door->transform().localRotation();
        };
        // These follow the copy for two reasons: the door references may come from it, and a
        // rotation copied under the same name is replaced by the door's actual pose.
        rest(PintuKiri, Rotasi_Pintu_Kiri);
        rest(PintuDouble1, Rotasi_Pintu_Double1);
        rest(PintuDouble2, Rotasi_Pintu_Double2);
        rest(PintuKanan, Rotasi_Pintu_Kanan);
        rest(PintuAtas, Rotasi_Pintu_Atas);
        rest(PintuBawah, Rotasi_Pintu_Bawah);
    }
    // Lamps need no further step, as nothing here is derived from the copied parts.
    if (VehicleLamp* l = vehicleLamp.get()) copySameFields(l->type(), l, type(), this);
}

// ---------------------------------------------------------------- description

void GameManager::describe(Describe<GameManager>& d) {
    // The names are plain strings that the compiler does not compare with the members. They also
    // serve bindFittings, whose copying goes through this description, so a new field meant to
    // receive a fitting's part has to be listed here as well. `LampuOn` goes in as a static field
    // because it belongs to the class and not to one object.
    d.field("interstitial", &GameManager::interstitial)
        .field("rewardedAd", &GameManager::rewardedAd)
        .field("rewardedInterstitialAd", &GameManager::rewardedInterstitialAd)
        .field("Origin", &GameManager::Origin)
        .field("Destination", &GameManager::Destination)
        .field("Shop", &GameManager::Shop)
        .field("WarningConnection", &GameManager::WarningConnection)
        .field("TotalGaji", &GameManager::TotalGaji)
        .field("gaji", &GameManager::gaji)
        .field("loadingBar", &GameManager::loadingBar)
        .field("CanvasLoading", &GameManager::CanvasLoading)
        .field("Uang", &GameManager::Uang)
        .field("Vehicle", &GameManager::Vehicle)
        .field("player", &GameManager::player)
        .field("vehiclePhysics", &GameManager::vehiclePhysics)
        .field("vehicleSound", &GameManager::vehicleSound)
        .field("vehicleLamp", &GameManager::vehicleLamp)
        .field("vehicleDoors", &GameManager::vehicleDoors)
        .field("vehicleWiper", &GameManager::vehicleWiper)
        .field("penumpangManager", &GameManager::penumpangManager)
        .field("pickupManager", &GameManager::pickupManager)
        .field("kapalManager", &GameManager::kapalManager)
        .field("spawnManager", &GameManager::spawnManager)
        .field("fuelManager", &GameManager::fuelManager)
        .field("fuelSystem", &GameManager::fuelSystem)
        .field("currentScene", &GameManager::currentScene)
        .field("nextScene", &GameManager::nextScene)
        .field("sensorID", &GameManager::sensorID)
        .field("originalColor", &GameManager::originalColor)
        .field("activeColor", &GameManager::activeColor)
        .field("yellowColor", &GameManager::yellowColor)
        .field("IndRetingKiri", &GameManager::IndRetingKiri)
        .field("IndRetingKanan", &GameManager::IndRetingKanan)
        .field("IndLampu", &GameManager::IndLampu)
        .field("IndLampuJauh", &GameManager::IndLampuJauh)
        .field("PanelTopMenu", &GameManager::PanelTopMenu)
        .field("PanelKontrol", &GameManager::PanelKontrol)
        .field("PanelFuelLimit", &GameManager::PanelFuelLimit)
        .field("PanelFinish", &GameManager::PanelFinish)
        .field("PanelFailed", &GameManager::PanelFailed)
        .field("ButtonBukaPintu", &GameManager::ButtonBukaPintu)
        .field("ButtonPickup", &GameManager::ButtonPickup)
        .field("ButtonKapal", &GameManager::ButtonKapal)
        .field("ButtonFuel", &GameManager::ButtonFuel)
        .field("KontrolSetir", &GameManager::KontrolSetir)
        .field("KontrolTombol", &GameManager::KontrolTombol)
        .field("screenFade", &GameManager::screenFade)
        .field("PanelSembunyi", &GameManager::PanelSembunyi)
        .field("isKontrol", &GameManager::isKontrol)
        .field("animPintu", &GameManager::animPintu)
        .field("PintuKiri", &GameManager::PintuKiri)
        .field("PintuDouble1", &GameManager::PintuDouble1)
        .field("PintuDouble2", &GameManager::PintuDouble2)
        .field("PintuKanan", &GameManager::PintuKanan)
        .field("PintuAtas", &GameManager::PintuAtas)
        .field("PintuBawah", &GameManager::PintuBawah)
        .field("Rotasi_Pintu_Kiri", &GameManager::Rotasi_Pintu_Kiri)
        .field("Rotasi_Pintu_Double1", &GameManager::Rotasi_Pintu_Double1)
        .field("Rotasi_Pintu_Double2", &GameManager::Rotasi_Pintu_Double2)
        .field("Rotasi_Pintu_Kanan", &GameManager::Rotasi_Pintu_Kanan)
        .field("Rotasi_Pintu_Atas", &GameManager::Rotasi_Pintu_Atas)
        .field("Rotasi_Pintu_Bawah", &GameManager::Rotasi_Pintu_Bawah)
        .field("kiri", &GameManager::kiri)
        .field("kanan", &GameManager::kanan)
        .field("atas", &GameManager::atas)
        .field("bawah", &GameManager::bawah)
        .field("rotateKiri", &GameManager::rotateKiri)
        .field("rotateKanan", &GameManager::rotateKanan)
        .field("rotateAtas", &GameManager::rotateAtas)
        .field("rotateBawah", &GameManager::rotateBawah)
        .field("LampuJauh", &GameManager::LampuJauh)
        .field("LampuNyalaDepan", &GameManager::LampuNyalaDepan)
        .field("LampuNyalaBelakang", &GameManager::LampuNyalaBelakang)
        .field("Reting", &GameManager::Reting)
        .field("LampuDepan", &GameManager::LampuDepan)
        .field("LampuBelakang", &GameManager::LampuBelakang)
        .field("LampuRetingKiri", &GameManager::LampuRetingKiri)
        .field("LampuRetingKanan", &GameManager::LampuRetingKanan)
        .field("LampuBelakangG", &GameManager::LampuBelakangG)
        .field("LampuRetingKiriG", &GameManager::LampuRetingKiriG)
        .field("LampuRetingKananG", &GameManager::LampuRetingKananG)
        .field("StroboLamp", &GameManager::StroboLamp)
        .field("StroboList", &GameManager::StroboList)
        .field("LampuMati", &GameManager::LampuMati)
        .field("LampuKuning", &GameManager::LampuKuning)
        .field("LampuPutih", &GameManager::LampuPutih)
        .field("LampuMerah", &GameManager::LampuMerah)
        .field("LampuStroboOff", &GameManager::LampuStroboOff)
        .field("LampuStroboOn", &GameManager::LampuStroboOn)
        .field("isShowing", &GameManager::isShowing)
        .field("isHazard", &GameManager::isHazard)
        .field("isKiri", &GameManager::isKiri)
        .field("isKanan", &GameManager::isKanan)
        .field("isStrobo", &GameManager::isStrobo)
        .field("WiperKiri", &GameManager::WiperKiri)
        .field("WiperKanan", &GameManager::WiperKanan)
        .field("SuaraWiper", &GameManager::SuaraWiper)
        .field("animWiperKiri", &GameManager::animWiperKiri)
        .field("animWiperKanan", &GameManager::animWiperKanan)
        .field("isWiper", &GameManager::isWiper)
        .field("TrafficLow", &GameManager::TrafficLow)
        .field("TrafficMedium", &GameManager::TrafficMedium)
        .field("TrafficHight", &GameManager::TrafficHight)
        .field("lajurTraffic", &GameManager::lajurTraffic)
        .field("Barang", &GameManager::Barang)
        .field("Tanda", &GameManager::Tanda)
        .field("Muatan", &GameManager::Muatan)
        .field("daftarPenumpang", &GameManager::daftarPenumpang)
        .field("waypointMover", &GameManager::waypointMover)
        .field("Finish", &GameManager::Finish)
        .field("Laut", &GameManager::Laut)
        .field("Penumpang", &GameManager::Penumpang)
        .field("Pickup", &GameManager::Pickup)
        .field("KapalMaju", &GameManager::KapalMaju)
        .field("FuelPump", &GameManager::FuelPump)
        .field("PenumpangKiri", &GameManager::PenumpangKiri)
        .field("PenumpangKanan", &GameManager::PenumpangKanan)
        .field("finishObject", &GameManager::finishObject)
        .field("finishPoint", &GameManager::finishPoint)
        .field("Spawnpoint", &GameManager::Spawnpoint)
        .field("posisiX", &GameManager::posisiX)
        .field("Spawn1", &GameManager::Spawn1)
        .field("Spawn2", &GameManager::Spawn2)
        .field("Spawn3", &GameManager::Spawn3)
        .field("Spawn4", &GameManager::Spawn4)
        .field("Spawn5", &GameManager::Spawn5)
        .field("Spawn6", &GameManager::Spawn6)
        .field("Spawn7", &GameManager::Spawn7)
        .field("Spawn8", &GameManager::Spawn8)
        .field("Esquina", &GameManager::Esquina)
        .field("Crane", &GameManager::Crane)
        .field("Teleport1", &GameManager::Teleport1)
        .field("Teleport2", &GameManager::Teleport2)
        .field("Teleport3", &GameManager::Teleport3)
        .field("Teleport4", &GameManager::Teleport4)
        .field("CinematicParent", &GameManager::CinematicParent)
        .field("cameraControl", &GameManager::cameraControl)
        .field("rewardedfuelunlimited", &GameManager::rewardedfuelunlimited)
        .field("rewardedTeleport", &GameManager::rewardedTeleport)
        .field("rewardedFinish", &GameManager::rewardedFinish)
        .staticField("LampuOn", &GameManager::LampuOn);
    // Operations are listed by name next to the fields. The three settings methods that onCreated
    // calls are among them, so a stored choice can be applied again during the trip by invoking
    // them.
    d.op("PilihKemudi", &GameManager::PilihKemudi)
        .op("PilihGraphic", &GameManager::PilihGraphic)
        .op("PilihTraffic", &GameManager::PilihTraffic)
        .op("KembaliKemenu", &GameManager::KembaliKemenu)
        .op("TombolHome", &GameManager::TombolHome)
        .op("TombolLampuUtama", &GameManager::TombolLampuUtama)
        .op("TombolLampuJauh", &GameManager::TombolLampuJauh)
        .op("TombolLampuJauhMati", &GameManager::TombolLampuJauhMati)
        .op("TombolLampuRem", &GameManager::TombolLampuRem)
        .op("TombolLampuRemMati", &GameManager::TombolLampuRemMati)
        .op("TombolLampuMundur", &GameManager::TombolLampuMundur)
        .op("TombolLampuMundurMati", &GameManager::TombolLampuMundurMati)
        .op("TombolLampuKiri", &GameManager::TombolLampuKiri)
        .op("TombolLampuKanan", &GameManager::TombolLampuKanan)
        .op("TombolLampuHazard", &GameManager::TombolLampuHazard)
        .op("TombolLampuStrobo", &GameManager::TombolLampuStrobo)
        .op("TombolHorn", &GameManager::TombolHorn)
        .op("TombolSpecialHorn", &GameManager::TombolSpecialHorn)
        .op("TombolWiper", &GameManager::TombolWiper)
        .op("BukaPintuKiri", &GameManager::BukaPintuKiri)
        .op("BukaPintuKanan", &GameManager::BukaPintuKanan)
        .op("BukaPintuAtas", &GameManager::BukaPintuAtas)
        .op("BukaPintuBawah", &GameManager::BukaPintuBawah)
        .op("TombolPintuKapal", &GameManager::TombolPintuKapal)
        .op("SembunyiKontrol", &GameManager::SembunyiKontrol)
        .op("TombolFinishNo", &GameManager::TombolFinishNo)
        .op("TombolFinishYes", &GameManager::TombolFinishYes)
        .op("TombolTeleport", &GameManager::TombolTeleport)
        .op("teleportPlayerPay", &GameManager::teleportPlayerPay)
        .op("TombolUnlimitedBBM", &GameManager::TombolUnlimitedBBM)
        .op("TombolIsiBBM", &GameManager::TombolIsiBBM)
        .op("AngkutPenumpang", &GameManager::AngkutPenumpang)
        .op("PickupBarang", &GameManager::PickupBarang)
        .op("TombolKapalMaju", &GameManager::TombolKapalMaju)
        .op("TombolInstagram", &GameManager::TombolInstagram)
        .op("TombolYoutube", &GameManager::TombolYoutube)
        .op("RequestInterstitial", &GameManager::RequestInterstitial)
        .op("RequestRewarded", &GameManager::RequestRewarded)
        .op("RequestRewardedIntertitial", &GameManager::RequestRewardedIntertitial)
        .op("ShowRewardedInterstitialAd", &GameManager::ShowRewardedInterstitialAd);
}

}  // namespace lintas
