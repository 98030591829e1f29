// The fittings' authoring lookups (fixed names, the "Dummy" fallback, fields left as they were) and
// what they hide when a model is created.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_wiper.h"

namespace lintas {
namespace {

using Fittings = testing::EngineTest;

TEST_F(Fittings, DoorsFallBackToTheDummyForMissingLids) {
    SceneObject* bus = object("Bus");
    SceneObject* left = object("Pintu_Kiri", bus);
    SceneObject* right = object("Pintu_Kanan", bus);
    SceneObject* dummy = object("Dummy");
    auto* doors = bus->addComponent<VehicleDoors>();

    doors->Generate();

    EXPECT_EQ(doors->PintuKiri.get(), left);
    EXPECT_EQ(doors->PintuKanan.get(), right);
    EXPECT_EQ(doors->PintuAtas.get(), dummy);   // no "Pintu_Mesin"
    EXPECT_EQ(doors->PintuBawah.get(), dummy);  // no "Pintu_Bagasi"
    EXPECT_FALSE(doors->PintuDouble1);          // set by hand only
}

TEST_F(Fittings, WiperLookupLeavesMissingPartsAsTheyWere) {
    SceneObject* bus = object("Bus");
    SceneObject* byHand = object("Hand made arm", bus);
    SceneObject* left = object("wiper-kiri", bus);
    auto* wipers = bus->addComponent<VehicleWiper>();
    wipers->WiperKanan = byHand;

    wipers->Generate();

    EXPECT_EQ(wipers->WiperKiri.get(), left);
    EXPECT_EQ(wipers->WiperKanan.get(), byHand);
    EXPECT_FALSE(wipers->SuaraWiper);
}

TEST_F(Fittings, WiperSoundIsHiddenWhenTheModelIsCreated) {
    SceneObject* bus = object("Bus");
    bus->setActive(false);
    SceneObject* sound = object("wiper_Suara", bus);
    bus->addComponent<VehicleWiper>()->SuaraWiper = sound;

    bus->setActive(true);

    EXPECT_FALSE(sound->activeSelf());
}

}  // namespace
}  // namespace lintas
