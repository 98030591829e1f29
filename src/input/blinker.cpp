/*
 * Blinks a label through a repeating call that is started and cancelled by the method name
 * "FlashLabel", so the strings must stay alike.
 */
#include "input/blinker.h"

namespace lintas {

void Blinker::activeBlinker() { invokeRepeating("FlashLabel", 0, waktu); }

void Blinker::FlashLabel() {
    if (SceneObject* label = flashing_Label.get()) label->setActive(!label->activeSelf());
}

void Blinker::disableBlinker() {
    cancelInvoke("FlashLabel");
    // The last toggle may have hidden the label, so it is shown explicitly once the repeat is
    // cancelled.
    if (SceneObject* label = flashing_Label.get()) label->setActive(true);
}

void Blinker::describe(Describe<Blinker>& d) {
    d.field("flashing_Label", &Blinker::flashing_Label).field("waktu", &Blinker::waktu);
    d.op("activeBlinker", &Blinker::activeBlinker)
        .op("FlashLabel", &Blinker::FlashLabel)
        .op("disableBlinker", &Blinker::disableBlinker);
}

}  // namespace lintas
