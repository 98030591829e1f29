/*
 * Carries out small scene touches, nearly all of them once, in onStarted; only the cloud layer
 * also works each frame. A component whose image, material or texture is missing logs a warning
 * and leaves the scene as it was. The describe functions expose the fields by name.
 */
#include "world/scenery_dressing.h"

#include <string>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"

namespace lintas {

void CloudScript::onStarted() { target = findWithTag("Player"); }

void CloudScript::onFrame() {
    if (target) transform().setPosition(target->transform().position());
}

void CloudScript::describe(Describe<CloudScript>& d) { d.field("target", &CloudScript::target); }

void RandomImage::onStarted() {
    auto* image = object().getComponent<Image>();
    if (!image) {
        log::warning("RandomImage on '" + object().path() + "' has no image to show a picture on");
        return;
    }
    if (sprites.empty()) return;
    // The upper bound of the integer range is exclusive, so three sprites give index 0, 1 or 2.
    image->sprite = sprites[static_cast<std::size_t>(Random::range(0, static_cast<int>(sprites.size())))];
}

void RandomImage::describe(Describe<RandomImage>& d) { d.field("sprites", &RandomImage::sprites); }

void RandomTextureAI::onStarted() {
    // The number is drawn before the material is checked, so the random sequence advances by the
    // same step either way.
    const std::string path = "Livery/Livery-" + std::to_string(Random::range(0, kLiveryCount));
    if (!vehicleMaterial) {
        log::warning("RandomTextureAI on '" + object().path() + "' has no vehicle material to put a livery on");
        return;
    }
    TexturePtr livery = Texture::resource(path);
    if (!livery) {
        log::warning("RandomTextureAI on '" + object().path() + "': no livery texture '" + path + "'; the cars keep theirs");
        return;
    }
    vehicleMaterial->setMainTexture(std::move(livery));
}

void RandomTextureAI::describe(Describe<RandomTextureAI>& d) {
    d.field("vehicleMaterial", &RandomTextureAI::vehicleMaterial);
}

void Arrow::onStarted() { transform().rotate({0, 180, 0}); }

void FindTag::onStarted() {
    // Drops entries already in the described field, so the list holds just what this search finds.
    objectTag.clear();
    for (SceneObject* o : Engine::current().findAllWithTag("People")) objectTag.emplace_back(o);
}

void FindTag::describe(Describe<FindTag>& d) { d.field("objectTag", &FindTag::objectTag); }

}  // namespace lintas
