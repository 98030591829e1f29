/*
 * Records the ferry landing the vehicle stands at, and works the ferry's ramps, engine sound and
 * horn. The detector refreshes its references while the vehicle stays in the volume and on leaving
 * clears only its flag. On the ferry, the rear ramp opens at start, TutupPintu closes it for the
 * crossing, and BukaPintu opens the front ramp and releases the vehicle.
 */
#include "trips/ferry.h"

#include "platform/physics/collider.h"
#include "platform/scene/engine.h"

namespace lintas {

void KapalManager::onTriggerStay(Collider& other) {
    SceneObject& volume = other.object();
    if (!volume.compareTag("Kapal")) return;
    KapalMaju = true;
    Parent = volume.parent();
    Tanda = &volume;
    Barang = Parent;
}

void KapalManager::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("Kapal")) KapalMaju = false;
}

void KapalManager::describe(Describe<KapalManager>& d) {
    d.field("Parent", &KapalManager::Parent)
        .field("Tanda", &KapalManager::Tanda)
        .field("Barang", &KapalManager::Barang)
        .field("KapalMaju", &KapalManager::KapalMaju);
}

void KapalWalk::onStarted() {
    player = Engine::current().findWithTag("Player");
    if (animPintuBelakang) animPintuBelakang->play("Buka");
}

void KapalWalk::TutupPintu() {
    if (animPintuBelakang) animPintuBelakang->play("Tutup");
    if (audioSource) audioSource->play();
    ferryHorn();
}

void KapalWalk::BukaPintu() {
    if (animPintuDepan) animPintuDepan->play("Buka");
    if (audioSource) audioSource->stop();
    ferryHorn();
    // Checked only after ramp, engine and horn, so a missing vehicle skips just the hand-over.
    SceneObject* car = player.get();
    if (!car) return;
    Engine& engine = Engine::current();
    // Detached only when it hangs under the ferry; a vehicle parented elsewhere keeps its parent.
    if (car->isChildOf(object())) car->setParent(nullptr, true);
    if (Scene* play = engine.scene("Play")) engine.moveToScene(car, *play);
}

void KapalWalk::ferryHorn() {
    if (audioSource && hornClip) audioSource->playOneShot(hornClip.get());
}

void KapalWalk::describe(Describe<KapalWalk>& d) {
    d.field("player", &KapalWalk::player)
        .field("audioSource", &KapalWalk::audioSource)
        .field("hornClip", &KapalWalk::hornClip)
        .field("animPintuBelakang", &KapalWalk::animPintuBelakang)
        .field("animPintuDepan", &KapalWalk::animPintuDepan);
    d.op("TutupPintu", &KapalWalk::TutupPintu).op("BukaPintu", &KapalWalk::BukaPintu).op("ferryHorn", &KapalWalk::ferryHorn);
}

}  // namespace lintas
