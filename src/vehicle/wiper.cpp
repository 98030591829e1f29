/*
 * Switches two wiper animators and a sound object from one flag. onStarted must fetch the
 * animators first, since TombolWiper skips missing ones; each press flips isWiper and gives the
 * parts that same state.
 */
#include "vehicle/wiper.h"

namespace lintas {

void wiper::onStarted() {
    if (Wiper1) sapi1 = Wiper1->getComponent<Animator>();
    if (Wiper2) sapi2 = Wiper2->getComponent<Animator>();
}

void wiper::TombolWiper() {
    isWiper = !isWiper;
    if (sapi1) sapi1->setEnabled(isWiper);
    if (sapi2) sapi2->setEnabled(isWiper);
    if (Suara) Suara->setActive(isWiper);
}

void wiper::describe(Describe<wiper>& d) {
    d.field("Wiper1", &wiper::Wiper1)
        .field("Wiper2", &wiper::Wiper2)
        .field("Suara", &wiper::Suara)
        .field("isWiper", &wiper::isWiper)
        .op("TombolWiper", &wiper::TombolWiper);
}

}  // namespace lintas
