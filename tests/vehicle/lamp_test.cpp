// The lamp fitting's authoring step and what it hides when a model is created.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "support/engine_fixture.h"
#include "vehicle/vehicle_lamp.h"

namespace lintas {
namespace {

using Lamps = testing::EngineTest;

// Compares by distance, so one limit covers all three axes, and prints the components on failure.
void expectNear(Vec3 got, Vec3 want) {
    EXPECT_LT(glm::distance(got, want), 1e-4f) << got.x << ", " << got.y << ", " << got.z;
}

TEST_F(Lamps, GenerateFindsLensesAndPlacesTheLightsByTheBodyLength) {
    SceneObject* bus = object("Bus");
    // The length along z is 12, so the bus ends are at 6 and -6. The front lights belong 0.2
    // beyond the front, at 6.2, and the rear ones 0.1 beyond the back, at -6.1.
    bus->addComponent<BoxCollider>()->size = {2.5f, 3, 12};
    SceneObject* head = object("Lampu_Depan", bus);
    head->addComponent<MeshRenderer>();
    SceneObject* dummy = object("Dummy");
    dummy->addComponent<MeshRenderer>();
    SceneObject* front = object("LampuDepan", bus);
    SceneObject* rear = object("LampuBelakang", bus);
    SceneObject* beam = object("LampuJauh", bus);
    bus->transform().setPosition({100, 0, 50});  // placements are world positions all the same
    auto* lamp = bus->addComponent<VehicleLamp>();

    lamp->Generate();

    EXPECT_EQ(&lamp->LampuDepan->object(), head);
    EXPECT_FALSE(lamp->LampuBelakang);  // no "Lampu_Belakang": left as it was
    // These two lenses have no object of their own under the bus and take the "Dummy" renderer,
    // which stands outside the bus, so that lookup isn't limited to its children.
    EXPECT_EQ(&lamp->LampuBelakangG->object(), dummy);
    EXPECT_EQ(&lamp->StroboList->object(), dummy);
    EXPECT_EQ(lamp->LampuNyalaDepan.get(), front);
    EXPECT_FALSE(lamp->Reting);
    expectNear(front->transform().position(), {0, 1, 6.2f});
    expectNear(rear->transform().position(), {0, 0.8f, -6.1f});
    expectNear(beam->transform().position(), {0, 1, 6.2f});
}

TEST_F(Lamps, LightsAreHiddenWhenTheModelIsCreated) {
    SceneObject* bus = object("Bus");
    // The bus is inactive while the fitting is added and its fields are filled. Switching it on
    // afterwards stands for the creation of the model, and the lights must be assigned by then to
    // be hidden.
    bus->setActive(false);
    SceneObject* front = object("Glow", bus);
    SceneObject* indicator = object("Indicator", bus);
    auto* lamp = bus->addComponent<VehicleLamp>();
    lamp->LampuNyalaDepan = front;
    lamp->Reting = indicator;

    bus->setActive(true);

    EXPECT_FALSE(front->activeSelf());
    EXPECT_FALSE(indicator->activeSelf());
}

}  // namespace
}  // namespace lintas
