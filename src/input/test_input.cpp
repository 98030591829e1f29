/*
 * Copies the vehicle's steering, throttle, brake and handbrake inputs to four texts each frame,
 * looking the vehicle up once at the start.
 */
#include "input/test_input.h"

#include "input/plain_number.h"
#include "platform/scene/engine.h"

namespace lintas {
namespace {

// A text not set in the scene is skipped, so each can be left out on its own.
void show(const Ref<Text>& t, float v) {
    if (t) t->text = plainNumber(v);
}

}  // namespace

void TestInput::onStarted() {
    player = findWithTag("Player");
    if (player) vehiclePhysics = player->getComponent<VehiclePhysics>();
}

void TestInput::onFrame() {
    VehiclePhysics* v = vehiclePhysics.get();
    // Without a vehicle the texts keep what they last showed.
    if (!v) return;
    show(Setir, v->steerInput);
    show(Gas, v->throttleInput);
    show(rem, v->brakeInput);
    show(Handrem, v->handbrakeInput);
}

void TestInput::describe(Describe<TestInput>& d) {
    d.field("player", &TestInput::player)
        .field("vehiclePhysics", &TestInput::vehiclePhysics)
        .field("Setir", &TestInput::Setir)
        .field("Gas", &TestInput::Gas)
        .field("rem", &TestInput::rem)
        .field("Handrem", &TestInput::Handrem);
}

}  // namespace lintas
