/*
 * Activates the four scene groups assigned to the component as soon as it is created.
 */
#include "menu/content_manager.h"

#include "platform/scene/scene_object.h"

namespace lintas {

void ContentManager::onCreated() {
    // The list order is the activation order, which differs from the order of the fields. An empty
    // reference is skipped.
    for (const Ref<SceneObject>* group : {&Pembatas, &Traffic, &Cinematic, &GPS})
        if (*group) (*group)->setActive(true);
}

void ContentManager::describe(Describe<ContentManager>& d) {
    d.field("Pembatas", &ContentManager::Pembatas)
        .field("Cinematic", &ContentManager::Cinematic)
        .field("Traffic", &ContentManager::Traffic)
        .field("GPS", &ContentManager::GPS);
}

}  // namespace lintas
