/*
 * Enters a light in the render system's list while it is enabled.
 */
#include "platform/render/light.h"

#include "platform/render/render_system.h"

namespace lintas {

void Light::onEnabled() { Engine::current().system<RenderSystem>().addLight(*this); }

void Light::onDisabled() {
    // The render system is looked up without being demanded, so a light switched off when there is
    // none simply skips the removal.
    if (RenderSystem* r = Engine::current().findSystem<RenderSystem>()) r->removeLight(*this);
}

void Light::describe(Describe<Light>& d) {
    d.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

}  // namespace lintas
