/*
 * Works a railway crossing from the trigger volumes that the train passes. Entering a tagged
 * volume may first bind the crossing that holds it, then closes or opens that crossing by setting
 * the tag against the travel direction; leaving a volume fixes the direction for the next entry.
 * The parts cached when a crossing is taken are what closing and opening drive, so taking has to
 * come first.
 */
#include "trips/railway_crossing.h"

#include "platform/physics/collider.h"

namespace lintas {

void KAManager::onTriggerEnter(Collider& other) {
    SceneObject& volume = other.object();
    bool closing = volume.compareTag("KAclose");
    bool opening = volume.compareTag("KAopen");
    if (!closing && !opening) return;
    // Forwards every "KAclose" takes its crossing; a train that meets a "KAopen" before any
    // "KAclose" takes the crossing there.
    if ((closing && Maju) || !Parent) take(volume);
    // Past the tag test, not closing means opening, so one comparison settles it: entering
    // "KAopen" with Maju false gives false == false and closes.
    if (closing == Maju) close();
    else open();
}

void KAManager::onTriggerLeave(Collider& other) {
    if (other.object().compareTag("KAclose")) Maju = true;
    else if (other.object().compareTag("KAopen")) Maju = false;
}

void KAManager::take(SceneObject& volume) {
    Parent = volume.parent();
    Tanda = &volume;
    // A volume without a parent, or a crossing without one of the parts, leaves null fields, which
    // close() and open() skip one by one.
    SceneObject* crossing = Parent.get();
    Palang1 = crossing ? crossing->child(1) : nullptr;
    Palang2 = crossing ? crossing->child(2) : nullptr;
    Sensor = crossing ? crossing->child(3) : nullptr;
    animPintu1 = Palang1 ? Palang1->getComponent<Animator>() : nullptr;
    animPintu2 = Palang2 ? Palang2->getComponent<Animator>() : nullptr;
}

void KAManager::close() {
    if (animPintu1) animPintu1->play("KAclose");
    if (animPintu2) animPintu2->play("KAclose");
    // Stored for open(), which stops the source that the last close() found.
    audioSource = Palang1 ? Palang1->getComponent<AudioSource>() : nullptr;
    if (audioSource) audioSource->play();
    if (Sensor) Sensor->setActive(true);
}

void KAManager::open() {
    if (animPintu1) animPintu1->play("KAopen");
    if (animPintu2) animPintu2->play("KAopen");
    if (audioSource) audioSource->stop();
    if (Sensor) Sensor->setActive(false);
}

void KAManager::describe(Describe<KAManager>& d) {
    d.field("Parent", &KAManager::Parent)
        .field("Tanda", &KAManager::Tanda)
        .field("Sensor", &KAManager::Sensor)
        .field("Palang1", &KAManager::Palang1)
        .field("Palang2", &KAManager::Palang2)
        .field("Maju", &KAManager::Maju)
        .field("animPintu1", &KAManager::animPintu1)
        .field("animPintu2", &KAManager::animPintu2)
        .field("audioSource", &KAManager::audioSource);
}

}  // namespace lintas
