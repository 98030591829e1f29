// The cockpit buttons on the "Play" fixture's bus: lenses, lights, icons, blinking, sounds, doors,
// wipers, the ferry door and the hide button.
#include <gtest/gtest.h>

#include "driving/color_img.h"
#include "media/snd_player.h"
#include "play_scene.h"

namespace lintas {
namespace {

using testing::PlayScene;

// Each test starts with the Play scene already running and works through gm, its GameManager. The
// engine start has sounded by then, so the one-shots on the Sounds object begin with it.
class Cockpit : public PlayScene {
protected:
    void SetUp() override {
        PlayScene::SetUp();
        play();
    }
    // Lenses are told apart by which shared material they carry, so the tests compare pointers and
    // not colours.
    const Material* lensOf(const Ref<Renderer>& r) const { return r->sharedMaterial().get(); }
    std::vector<std::string> oneShots(const char* object) {
        std::vector<std::string> names;
        for (const auto& v : part<AudioSource>(object)->oneShots()) names.push_back(v.clip->name());
        return names;
    }
    // Degrees between a door's local rotation and a rotation.
    static float apart(const Ref<SceneObject>& door, const Quat& q) {
        // The relative quaternion's w is the cosine of half the angle: 75 degrees gives w = 0.793.
        // A quaternion and its negative are the same rotation, hence fabs, and rounding can push w
        // just over 1, where acos would return NaN, hence min.
        Quat d = glm::inverse(door->transform().localRotation()) * q;
        return 2 * std::acos(std::min(1.0f, std::fabs(d.w))) * math::kRadToDeg;
    }
};

// The manager keeps its own references to the parts found on the vehicle's lamp, door and wiper
// fittings, and the other tests reach the parts through these copies.
TEST_F(Cockpit, FittingsAreCopiedFromTheVehicle) {
    GameManager& g = *gm;
    EXPECT_EQ(g.LampuDepan.get(), g.vehicleLamp->LampuDepan.get());
    EXPECT_EQ(g.LampuPutih, g.vehicleLamp->LampuPutih);
    EXPECT_EQ(g.Reting.get(), g.vehicleLamp->Reting.get());
    EXPECT_EQ(g.PintuDouble2.get(), g.vehicleDoors->PintuDouble2.get());
    EXPECT_EQ(g.WiperKiri.get(), g.vehicleWiper->WiperKiri.get());
    EXPECT_EQ(g.animWiperKanan.get(), g.WiperKanan->getComponent<Animator>());
    EXPECT_EQ(g.PintuAtas->name(), "Pintu_Mesin");
    EXPECT_EQ(g.PintuBawah->name(), "Dummy");
    EXPECT_FALSE(g.LampuNyalaDepan->activeSelf());  // the fitting hid its lights
    EXPECT_EQ(g.originalColor, (Color{0.35f, 0.35f, 0.35f, 1}));  // IndRetingKiri's scene colour
}

TEST_F(Cockpit, MainLampsSwitchLensesGlowIconAndBacklight) {
    GameManager& g = *gm;
    ColorImg* backlight = part<ColorImg>("Backlight");
    g.TombolLampuUtama();
    // LampuOn is static while isShowing belongs to the manager, and the two have to change
    // together.
    EXPECT_TRUE(g.isShowing && GameManager::LampuOn);
    EXPECT_TRUE(g.LampuNyalaDepan->activeSelf());
    EXPECT_TRUE(g.LampuNyalaBelakang->activeSelf());
    EXPECT_EQ(lensOf(g.LampuDepan), g.LampuPutih.get());
    EXPECT_EQ(lensOf(g.LampuBelakang), g.LampuMerah.get());
    EXPECT_EQ(lensOf(g.LampuBelakangG), g.LampuMerah.get());
    EXPECT_EQ(g.IndLampu->color, g.activeColor);
    EXPECT_EQ(backlight->indexColor, 1);
    EXPECT_EQ(part<Image>("Backlight")->color, (Color{0.2f, 0.8f, 1, 1}));
    EXPECT_EQ(oneShots("Sounds"), (std::vector<std::string>{"play_engine_start", "play_beep"}));

    g.TombolLampuUtama();
    EXPECT_FALSE(g.isShowing || GameManager::LampuOn);
    EXPECT_FALSE(g.LampuNyalaDepan->activeSelf());
    EXPECT_EQ(lensOf(g.LampuDepan), g.LampuMati.get());
    EXPECT_EQ(lensOf(g.LampuBelakangG), g.LampuMati.get());
    // The off colour, taken from the left indicator's icon, serves this icon too.
    EXPECT_EQ(g.IndLampu->color, g.originalColor);
    EXPECT_EQ(backlight->indexColor, 0);
}

TEST_F(Cockpit, ReleasesFallBackToTheMainLamps) {
    GameManager& g = *gm;
    for (bool lampsOn : {true, false}) {
        // The button toggles, so it is pressed only when the state differs from the one this pass
        // needs. The first pass checks releases with the main lamps on, the second with them off.
        if (GameManager::LampuOn != lampsOn) g.TombolLampuUtama();

        g.TombolLampuJauh();
        EXPECT_TRUE(g.LampuJauh->activeSelf());
        EXPECT_EQ(g.IndLampuJauh->color, g.activeColor);
        g.TombolLampuJauhMati();
        EXPECT_FALSE(g.LampuJauh->activeSelf());
        EXPECT_EQ(g.IndLampuJauh->color, g.originalColor);
        EXPECT_EQ(lensOf(g.LampuDepan), lampsOn ? g.LampuPutih.get() : g.LampuMati.get());

        // Braking borrows the same rear lights and lenses as the main lamps, so letting go must
        // leave them lit when the lamps are on and put them out when they are not.
        g.TombolLampuRem();
        EXPECT_TRUE(g.LampuNyalaBelakang->activeSelf());
        EXPECT_EQ(lensOf(g.LampuBelakangG), g.LampuMerah.get());
        g.TombolLampuRemMati();
        EXPECT_EQ(g.LampuNyalaBelakang->activeSelf(), lampsOn);
        EXPECT_EQ(lensOf(g.LampuBelakang), lampsOn ? g.LampuMerah.get() : g.LampuMati.get());
        EXPECT_EQ(lensOf(g.LampuBelakangG), lampsOn ? g.LampuMerah.get() : g.LampuMati.get());

        g.TombolLampuMundur();
        EXPECT_EQ(lensOf(g.LampuBelakang), g.LampuPutih.get());
        EXPECT_EQ(lensOf(g.LampuBelakangG), lampsOn ? g.LampuMerah.get() : g.LampuMati.get());  // first set only
        g.TombolLampuMundurMati();
        EXPECT_EQ(lensOf(g.LampuBelakang), lampsOn ? g.LampuMerah.get() : g.LampuMati.get());
    }
}

TEST_F(Cockpit, BrakeSoundsHissWhileHeldAndReleaseOnce) {
    GameManager& g = *gm;
    AudioSource* hiss = part<AudioSource>("Air brake");
    g.TombolLampuRem();
    EXPECT_TRUE(hiss->isPlaying());
    g.TombolLampuRemMati();
    EXPECT_FALSE(hiss->isPlaying());
    g.TombolHorn();
    g.TombolSpecialHorn();
    // Brake and horns share the Main source, so one list shows their order and that the brake clip
    // played once; the hiss has a source of its own.
    EXPECT_EQ(oneShots("Main"), (std::vector<std::string>{"play_brake", "play_horn", "play_special_horn"}));
    for (const auto& v : part<AudioSource>("Main")->oneShots()) EXPECT_FLOAT_EQ(v.volumeScale, 0.8f);
}

TEST_F(Cockpit, LeftThenRightLeavesOnlyTheRightIndicator) {
    GameManager& g = *gm;
    g.TombolLampuKiri();
    EXPECT_EQ(lensOf(g.LampuRetingKiri), g.LampuKuning.get());
    EXPECT_TRUE(g.Reting->activeSelf());
    // Pressing the other side switches over in one go: flags and lenses change at once, while the
    // left icon's blink routine ends later, when it next looks at its flag.
    g.TombolLampuKanan();
    EXPECT_TRUE(g.isKanan);
    EXPECT_FALSE(g.isKiri);
    EXPECT_EQ(lensOf(g.LampuRetingKanan), g.LampuKuning.get());
    EXPECT_EQ(lensOf(g.LampuRetingKananG), g.LampuKuning.get());
    EXPECT_EQ(lensOf(g.LampuRetingKiri), g.LampuMati.get());
    EXPECT_EQ(lensOf(g.LampuRetingKiriG), g.LampuMati.get());

    seconds(0.5);  // the left routine saw its flag cleared and ended
    EXPECT_EQ(g.IndRetingKiri->color, g.originalColor);
    // A second press of the same side is the off switch, and Reting goes out with it.
    g.TombolLampuKanan();
    EXPECT_FALSE(g.Reting->activeSelf());
    EXPECT_EQ(lensOf(g.LampuRetingKanan), g.LampuMati.get());
}

TEST_F(Cockpit, IndicatorIconBlinksFourTenthsOfASecondACycle) {
    GameManager& g = *gm;
    g.TombolLampuKiri();
    EXPECT_EQ(g.IndRetingKiri->color, g.yellowColor);
    // The samples fall in the middle of half cycles of 0.2 s: lit at 0.1 s, dark at 0.3 s, lit
    // again at 0.5 s.
    seconds(0.1);
    EXPECT_EQ(g.IndRetingKiri->color, g.yellowColor);
    seconds(0.2);
    EXPECT_EQ(g.IndRetingKiri->color, g.originalColor);
    seconds(0.2);
    EXPECT_EQ(g.IndRetingKiri->color, g.yellowColor);
    EXPECT_EQ(g.IndRetingKanan->color, g.originalColor);
    EXPECT_EQ(lensOf(g.LampuRetingKiri), g.LampuKuning.get());  // the lenses stay lit
}

TEST_F(Cockpit, HazardThenLeftEndsTheHazardBlinkAtItsNextCycle) {
    GameManager& g = *gm;
    g.TombolLampuHazard();
    EXPECT_EQ(lensOf(g.LampuRetingKanan), g.LampuKuning.get());
    EXPECT_EQ(g.IndRetingKiri->color, g.yellowColor);
    EXPECT_EQ(g.IndRetingKanan->color, g.yellowColor);
    seconds(0.1);
    g.TombolLampuKiri();
    EXPECT_FALSE(g.isHazard);
    EXPECT_EQ(lensOf(g.LampuRetingKanan), g.LampuMati.get());
    EXPECT_EQ(lensOf(g.LampuRetingKananG), g.LampuMati.get());
    EXPECT_EQ(lensOf(g.LampuRetingKiri), g.LampuKuning.get());
    seconds(0.6);  // past the hazard routine's next cycle: only the left icon blinks on
    // Thirty frames are half a second, longer than one 0.4 s cycle, so a right icon still blinking
    // would be caught lit.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_EQ(g.IndRetingKanan->color, g.originalColor);
    }

    g.TombolLampuHazard();  // hazard again from an indicator: all four amber
    EXPECT_FALSE(g.isKiri);
    EXPECT_EQ(lensOf(g.LampuRetingKiriG), g.LampuKuning.get());
    EXPECT_EQ(lensOf(g.LampuRetingKananG), g.LampuKuning.get());
    g.TombolLampuHazard();
    EXPECT_FALSE(g.Reting->activeSelf());
    EXPECT_EQ(lensOf(g.LampuRetingKiri), g.LampuMati.get());
}

TEST_F(Cockpit, StrobeSwitchesOnlyItsTwoLenses) {
    GameManager& g = *gm;
    g.TombolLampuStrobo();
    EXPECT_EQ(lensOf(g.StroboLamp), g.LampuStroboOn.get());
    EXPECT_EQ(lensOf(g.StroboList), g.LampuStroboOn.get());
    g.TombolLampuStrobo();
    EXPECT_EQ(lensOf(g.StroboLamp), g.LampuStroboOff.get());
    EXPECT_EQ(oneShots("Sounds").size(), 1u);  // the engine start only: no click
}

TEST_F(Cockpit, LeftDoorGroupOpensAndEasesExponentially) {
    GameManager& g = *gm;
    // Taken before the press, since the opened angles are measured from the shut pose. One button
    // moves all three doors, PintuDouble2 by 165 degrees and the other two by 75.
    Quat kiriShut = g.PintuKiri->transform().localRotation();
    Quat d1Shut = g.PintuDouble1->transform().localRotation();
    Quat d2Shut = g.PintuDouble2->transform().localRotation();
    g.BukaPintuKiri();
    frames(1);
    // The flag is true for shut, so opening clears it long before the door has eased all the way.
    EXPECT_FALSE(g.kiri);
    Quat open = kiriShut * math::angleAxis(75, {0, 1, 0});
    EXPECT_LT(apart(g.PintuKiri, open), 75);
    seconds(1);
    // About 87 % of the way in the first second at 60 frames a second.
    EXPECT_NEAR(apart(g.PintuKiri, kiriShut), 0.87f * 75, 2.5f);
    EXPECT_NEAR(apart(g.PintuDouble1, d1Shut), 0.87f * 75, 2.5f);
    EXPECT_NEAR(apart(g.PintuDouble2, d2Shut), 0.87f * 165, 5.0f);
    EXPECT_NEAR(g.PintuKiri->transform().localEulerAngles().y, 0.87f * 75, 2.5f);  // clockwise from above
    seconds(4);
    // With about 0.13 of the angle left after each second, five seconds leave 0.13 to the fifth
    // power, under 0.01 of the 75 degrees, so the tight bound holds.
    EXPECT_LT(apart(g.PintuKiri, open), 0.1f);
    EXPECT_LT(apart(g.PintuDouble2, d2Shut * math::angleAxis(165, {0, 1, 0})), 0.5f);
}

TEST_F(Cockpit, ADoorPressedTwiceWithinASecondTurnsBackBeforeOpening) {
    GameManager& g = *gm;
    Quat shut = g.PintuKanan->transform().localRotation();
    g.BukaPintuKanan();
    seconds(0.4);
    // At about 87 % a second the door has covered some 42 of its 75 degrees after 0.4 s. The
    // second press sends it back from there, so the widest angle must stay under 60.
    g.BukaPintuKanan();
    float widest = 0;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        widest = std::max(widest, apart(g.PintuKanan, shut));
    }
    EXPECT_TRUE(g.kanan);
    EXPECT_LT(widest, 60);
    EXPECT_LT(apart(g.PintuKanan, shut), 0.5f);
    EXPECT_LT(apart(g.PintuKiri, g.Rotasi_Pintu_Kiri), 1e-3f);  // the others never moved
}

TEST_F(Cockpit, TopAndBottomDoorsTurnAboutTheirLeftAxis) {
    GameManager& g = *gm;
    // Copies, because the Rotasi fields hold the rotation a door is heading for and each press
    // changes them.
    Quat top = g.Rotasi_Pintu_Atas, bottom = g.Rotasi_Pintu_Bawah;
    g.BukaPintuAtas();
    g.BukaPintuBawah();
    frames(1);
    EXPECT_LT(apart(g.PintuAtas, top), 75);
    // A dot product of 1 means equal rotations: the target has moved by the full angle while the
    // door has barely started.
    EXPECT_FLOAT_EQ(glm::dot(g.Rotasi_Pintu_Atas, top * math::angleAxis(-75, {-1, 0, 0})), 1);
    EXPECT_FLOAT_EQ(glm::dot(g.Rotasi_Pintu_Bawah, bottom * math::angleAxis(60, {-1, 0, 0})), 1);
    g.BukaPintuAtas();
    g.BukaPintuBawah();
    frames(1);
    // Turning by an angle and back may come out as the negated quaternion, which is the same
    // rotation, so the sign is dropped.
    EXPECT_NEAR(std::fabs(glm::dot(g.Rotasi_Pintu_Atas, top)), 1, 1e-6);
    EXPECT_NEAR(std::fabs(glm::dot(g.Rotasi_Pintu_Bawah, bottom)), 1, 1e-6);
    EXPECT_TRUE(g.atas && g.bawah);
}

TEST_F(Cockpit, WipersRunTheirAnimationsAndSound) {
    GameManager& g = *gm;
    EXPECT_FALSE(g.animWiperKiri->enabled());
    EXPECT_FALSE(g.SuaraWiper->activeSelf());
    g.TombolWiper();
    EXPECT_TRUE(g.animWiperKiri->enabled());
    EXPECT_TRUE(g.animWiperKanan->enabled());
    EXPECT_TRUE(g.SuaraWiper->activeSelf());
    frames(20);
    EXPECT_GT(g.WiperKiri->transform().localEulerAngles().z, 1);  // sweeping
    g.TombolWiper();
    EXPECT_FALSE(g.animWiperKanan->enabled());
    EXPECT_FALSE(g.SuaraWiper->activeSelf());
}

TEST_F(Cockpit, FerryDoorMovesTheStopMarkerDownItsOwnAxis) {
    GameManager& g = *gm;
    SceneObject* marker = object("Dermaga marker");
    marker->transform().setPosition({100, 5, 0});
    marker->transform().setEulerAngles({0, 0, 90});  // tipped over: its own up points along -x
    g.Tanda = marker;
    g.TombolPintuKapal();
    Vec3 p = marker->transform().position();
    // Down the marker's own axis is +x here, so a move of 10 takes x from 100 to 110 and leaves
    // the height alone. A move along the world's down would change y instead.
    EXPECT_NEAR(p.x, 110, 1e-3);
    EXPECT_NEAR(p.y, 5, 1e-3);
    EXPECT_EQ(g.animPintu->currentState(), "Buka");
}

TEST_F(Cockpit, HideButtonTwiceRestoresFullOpacity) {
    GameManager& g = *gm;
    g.SembunyiKontrol();
    EXPECT_TRUE(g.isKontrol);
    EXPECT_FLOAT_EQ(g.PanelSembunyi->alpha(), 0);
    g.SembunyiKontrol();
    EXPECT_FALSE(g.isKontrol);
    EXPECT_FLOAT_EQ(g.PanelSembunyi->alpha(), 1);
    EXPECT_EQ(oneShots("Sounds").size(), 3u);  // two clicks after the engine start
}

TEST_F(Cockpit, AVehicleWithoutFittingsLeavesTheCommandsHarmless) {
    GameManager& g = *gm;
    g.vehicleWiper = nullptr;
    g.vehicleDoors = nullptr;
    g.TombolWiper();
    // The wiper flag still flips without a fitting, but the animators stay off. The door command
    // differs: it leaves kiri at true, so the door still counts as shut.
    EXPECT_TRUE(g.isWiper);
    EXPECT_FALSE(g.animWiperKiri->enabled());
    g.BukaPintuKiri();
    Quat before = g.PintuKiri->transform().localRotation();
    frames(30);
    EXPECT_EQ(g.PintuKiri->transform().localRotation(), before);
    EXPECT_TRUE(g.kiri);
}

}  // namespace
}  // namespace lintas
