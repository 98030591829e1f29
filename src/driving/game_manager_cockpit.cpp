// GameManager's cockpit commands: lamps, indicators and their blinking icons, strobe, horns,
// wipers, doors and the hide button.
#include <algorithm>

#include "driving/color_img.h"
#include "driving/game_manager.h"
#include "media/snd_player.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

void lens(const Ref<Renderer>& r, const MaterialPtr& m) {
    // A vehicle may lack a given lens. Skipping it here lets the commands below switch whole
    // groups of lenses without their own checks.
    if (r) r->setSharedMaterial(m);
}

void tint(const Ref<Image>& icon, Color c) {
    if (icon) icon->color = c;
}

// Moves a door's local rotation a share of the way to its target (normalised linear interpolation).
void ease(const Ref<SceneObject>& door, const Quat& target) {
    if (!door) return;
    // The share depends on frame time: at 60 frames a second it is about 0.033 of the remaining
    // angle, so the door slows as it nears its target. The cap at 1 makes a frame longer than half
    // a second land on the target instead of overshooting.
    float t = std::min(1.0f, 2 * Time::delta());
    Quat from = door->transform().localRotation();
    // A quaternion and its negative are the same rotation. Flipping the target when the dot
    // product is negative makes the door take the shorter way round.
    Quat to = glm::dot(from, target) < 0 ? -target : target;
    // A weighted sum of two unit quaternions is generally shorter than one, so it is normalised
    // before use as a rotation.
    door->transform().setLocalRotation(glm::normalize(from * (1 - t) + to * t));
}

constexpr Vec3 kDoorUp{0, 1, 0};
constexpr Vec3 kDoorLeft{-1, 0, 0};

// Multiplying on the right turns about the door's own axes. An equal and opposite turn about the
// same axis therefore cancels it, which is how closing gets back to the starting pose.
void turn(Quat& target, float degrees, Vec3 axis) { target = target * math::angleAxis(degrees, axis); }

}  // namespace

// ---------------------------------------------------------------- lamps

void GameManager::TombolLampuUtama() {
    isShowing = !isShowing;
    show(LampuNyalaDepan, isShowing);
    show(LampuNyalaBelakang, isShowing);
    if (isShowing) {
        lens(LampuDepan, LampuPutih);
        lens(LampuBelakang, LampuMerah);
        lens(LampuBelakangG, LampuMerah);
        // The high-beam, brake and reversing commands share lenses with the main lamps and read
        // LampuOn to decide what to restore, so it must change together with isShowing.
        LampuOn = true;
        tint(IndLampu, activeColor);
    } else {
        lens(LampuDepan, LampuMati);
        lens(LampuBelakang, LampuMati);
        lens(LampuBelakangG, LampuMati);
        LampuOn = false;
        tint(IndLampu, originalColor);
    }
    // Dashboard backlighting.
    for (Scene* s : Engine::current().loadedScenes())
        for (const auto& root : s->roots())
            for (ColorImg* c : root->getComponentsInChildren<ColorImg>()) c->setColor(isShowing ? 1 : 0);
    SndPlayer::playBeep();
}

void GameManager::TombolLampuJauh() {
    lens(LampuDepan, LampuPutih);
    show(LampuJauh, true);
    tint(IndLampuJauh, activeColor);
    SndPlayer::playClick();
}

void GameManager::TombolLampuJauhMati() {
    show(LampuJauh, false);
    tint(IndLampuJauh, originalColor);
    // The front lens is shared with the main lamps, so it goes dark only when those are off.
    lens(LampuDepan, LampuOn ? LampuPutih : LampuMati);
}

void GameManager::TombolLampuRem() {
    show(LampuNyalaBelakang, true);
    lens(LampuBelakang, LampuMerah);
    lens(LampuBelakangG, LampuMerah);
    if (vehicleSound) vehicleSound->BrakeDown();
}

void GameManager::TombolLampuRemMati() {
    // Releasing the brake returns the rear lights to what the main lamps call for: still red if
    // LampuOn is set, otherwise dark.
    show(LampuNyalaBelakang, LampuOn);
    lens(LampuBelakang, LampuOn ? LampuMerah : LampuMati);
    lens(LampuBelakangG, LampuOn ? LampuMerah : LampuMati);
    if (vehicleSound) {
        vehicleSound->DoBrake();
        vehicleSound->BrakeUp();
    }
}

// Only LampuBelakang turns white; LampuBelakangG keeps its brake or tail-lamp material.
void GameManager::TombolLampuMundur() { lens(LampuBelakang, LampuPutih); }

void GameManager::TombolLampuMundurMati() { lens(LampuBelakang, LampuOn ? LampuMerah : LampuMati); }

// ---------------------------------------------------------------- indicators

void GameManager::TombolLampuKiri() { toggleIndicator(indicator(true), indicator(false)); }

void GameManager::TombolLampuKanan() { toggleIndicator(indicator(false), indicator(true)); }

// Returns references to the members, so toggleIndicator serves both sides with one body and its
// writes land in isKiri or isKanan themselves.
GameManager::IndicatorSide GameManager::indicator(bool left) {
    if (left) return {isKiri, LampuRetingKiri, LampuRetingKiriG, IndRetingKiri};
    return {isKanan, LampuRetingKanan, LampuRetingKananG, IndRetingKanan};
}

// The other side's lenses go dark; lit, this side's turn amber, its icon blinks, and the other
// side and the hazard lights stop.
void GameManager::toggleIndicator(IndicatorSide side, IndicatorSide other) {
    lens(other.lens, LampuMati);
    lens(other.lensG, LampuMati);
    side.on = !side.on;
    const MaterialPtr& m = side.on ? LampuKuning : LampuMati;
    lens(side.lens, m);
    lens(side.lensG, m);
    // Reting is shared by both sides and the hazard lights. Going straight from left to right
    // keeps it shown, since the new side is on.
    show(Reting, side.on);
    if (side.on) {
        // The routine keeps a reference to the member flag, not to the short-lived IndicatorSide,
        // so it sees later presses. A copied flag would leave it blinking for good.
        startRoutine(BlinkIndicator(side.on, side.icon));
        // Clearing these flags is what ends the other routines. With left on, pressing right
        // darkens the left lenses at once, while the left icon may take up to 0.4 s to finish its
        // cycle.
        other.on = false;
        isHazard = false;
    }
    SndPlayer::playClick();
}

void GameManager::TombolLampuHazard() {
    isHazard = !isHazard;
    const MaterialPtr& m = isHazard ? LampuKuning : LampuMati;
    show(Reting, isHazard);
    // All four lenses are set whichever way the switch goes, overriding an indicator that was on.
    // That indicator does not come back when the hazard lights go off.
    lens(LampuRetingKiri, m);
    lens(LampuRetingKiriG, m);
    lens(LampuRetingKanan, m);
    lens(LampuRetingKananG, m);
    if (isHazard) {
        startRoutine(BlinkHazard());
        isKiri = false;
        isKanan = false;
    }
    SndPlayer::playClick();
}

// The lenses stay amber; the icons blink, 0.2 s lit and 0.2 s off. A routine sees its flag cleared
// only at the start of its next cycle.
Routine GameManager::BlinkIndicator(const bool& on, const Ref<Image>& icon) {
    while (on) {
        tint(icon, yellowColor);
        co_await waitSeconds(0.2f);
        // The flag is tested again only after this dark half, so a routine that ends leaves its
        // icon in the off colour.
        tint(icon, originalColor);
        co_await waitSeconds(0.2f);
    }
}

Routine GameManager::BlinkHazard() {
    // One routine drives both icons, which keeps them in step.
    while (isHazard) {
        tint(IndRetingKiri, yellowColor);
        tint(IndRetingKanan, yellowColor);
        co_await waitSeconds(0.2f);
        tint(IndRetingKiri, originalColor);
        tint(IndRetingKanan, originalColor);
        co_await waitSeconds(0.2f);
    }
}

void GameManager::TombolLampuStrobo() {
    isStrobo = !isStrobo;
    lens(StroboLamp, isStrobo ? LampuStroboOn : LampuStroboOff);
    lens(StroboList, isStrobo ? LampuStroboOn : LampuStroboOff);
}

// ---------------------------------------------------------------- horns and wipers

void GameManager::TombolHorn() {
    if (vehicleSound) vehicleSound->DoHorn();
}

void GameManager::TombolSpecialHorn() {
    if (vehicleSound) vehicleSound->DoSpecial();
}

void GameManager::TombolWiper() {
    isWiper = !isWiper;
    // Without the wiper fitting, only the flag and the click are left; the animators and the sound
    // object are not touched.
    if (vehicleWiper) {
        if (animWiperKiri) animWiperKiri->setEnabled(isWiper);
        if (animWiperKanan) animWiperKanan->setEnabled(isWiper);
        show(SuaraWiper, isWiper);
    }
    SndPlayer::playClick();
}

// ---------------------------------------------------------------- doors

void GameManager::BukaPintuKiri() {
    // The door buttons only record what is wanted; stepDoors compares that with the current target
    // and does the turning.
    rotateKiri = !rotateKiri;
    SndPlayer::playClick();
}

void GameManager::BukaPintuKanan() {
    rotateKanan = !rotateKanan;
    SndPlayer::playClick();
}

void GameManager::BukaPintuAtas() {
    rotateAtas = !rotateAtas;
    SndPlayer::playClick();
}

void GameManager::BukaPintuBawah() {
    rotateBawah = !rotateBawah;
    SndPlayer::playClick();
}

// Each press turns a door's target once; the doors then ease towards their targets every frame.
void GameManager::stepDoors() {
    // The wish is compared with the pose the target already has, so a press turns the target once,
    // not on every frame. Opening adds 75, -75 and 165 degrees and clears kiri; the next frame
    // matches neither branch. A second press in mid-swing turns the target back, and the door
    // reverses from where it is.
    if (rotateKiri && kiri) {
        turn(Rotasi_Pintu_Kiri, 75, kDoorUp);
        turn(Rotasi_Pintu_Double1, -75, kDoorUp);
        turn(Rotasi_Pintu_Double2, 165, kDoorUp);
        kiri = false;
    } else if (!rotateKiri && !kiri) {
        // These angles must stay the exact negatives of the opening ones, or the closed pose would
        // drift with each use.
        turn(Rotasi_Pintu_Kiri, -75, kDoorUp);
        turn(Rotasi_Pintu_Double1, 75, kDoorUp);
        turn(Rotasi_Pintu_Double2, -165, kDoorUp);
        kiri = true;
    }
    // Runs every frame, even when no target changed, because one step covers only part of the way.
    ease(PintuKiri, Rotasi_Pintu_Kiri);
    ease(PintuDouble1, Rotasi_Pintu_Double1);
    ease(PintuDouble2, Rotasi_Pintu_Double2);

    if (rotateKanan && kanan) {
        // The right door opens with the opposite sign to PintuKiri, about the same upright axis.
        turn(Rotasi_Pintu_Kanan, -75, kDoorUp);
        kanan = false;
    } else if (!rotateKanan && !kanan) {
        turn(Rotasi_Pintu_Kanan, 75, kDoorUp);
        kanan = true;
    }
    ease(PintuKanan, Rotasi_Pintu_Kanan);

    if (rotateAtas && atas) {
        // The top and bottom doors hinge about the sideways axis, with opposite signs and
        // different angles: -75 degrees here, 60 for the bottom one.
        turn(Rotasi_Pintu_Atas, -75, kDoorLeft);
        atas = false;
    } else if (!rotateAtas && !atas) {
        turn(Rotasi_Pintu_Atas, 75, kDoorLeft);
        atas = true;
    }
    ease(PintuAtas, Rotasi_Pintu_Atas);

    if (rotateBawah && bawah) {
        turn(Rotasi_Pintu_Bawah, 60, kDoorLeft);
        bawah = false;
    } else if (!rotateBawah && !bawah) {
        turn(Rotasi_Pintu_Bawah, -60, kDoorLeft);
        bawah = true;
    }
    ease(PintuBawah, Rotasi_Pintu_Bawah);
}

void GameManager::TombolPintuKapal() {
    // The marker moves even when no ferry door animator is set.
    moveMarkerAway();
    if (animPintu) animPintu->play("Buka");
}

// ---------------------------------------------------------------- hiding the controls

void GameManager::SembunyiKontrol() {
    bool wasHidden = isKontrol;
    isKontrol = !isKontrol;
    // The state before the press picks the direction: from an alpha of 1, the first press gives 0
    // and the next gives 1 again, each in a single step.
    if (PanelSembunyi) PanelSembunyi->setAlpha(PanelSembunyi->alpha() + (wasHidden ? 1.0f : -1.0f));
    SndPlayer::playClick();
}

}  // namespace lintas
