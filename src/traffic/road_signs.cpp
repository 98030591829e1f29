/*
 * Fills a terrain's signs once at start: the scene name gives the number through terrainNumber,
 * and that number and its two neighbours pick the stored city names. In a scene whose name does
 * not fit, ids and texts stay as they were.
 */
#include "traffic/road_signs.h"

#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "traffic/map_ends.h"

namespace lintas {

void SignManager::describe(Describe<SignManager>& d) {
    d.field("currentScene", &SignManager::currentScene)
        .field("currentSceneID", &SignManager::currentSceneID)
        .field("nextSceneID", &SignManager::nextSceneID)
        .field("beforeSceneID", &SignManager::beforeSceneID)
        .field("textCurrent", &SignManager::textCurrent)
        .field("textNext", &SignManager::textNext)
        .field("textBefore", &SignManager::textBefore);
}

void SignManager::onStarted() {
    currentScene = object().scene() ? object().scene()->name() : "";
    std::optional<int> n = terrainNumber(currentScene);
    if (!n) return;
    currentSceneID = *n;
    // At the map ends one neighbour lies outside the stored range: terrain 8 asks for "Kota9",
    // terrain 1 for "Kota0".
    nextSceneID = *n + 1;
    beforeSceneID = *n - 1;
    auto show = [](const Ref<TextMesh>& label, int city) {
        if (TextMesh* t = label.get()) t->text = Store::instance().getString("Kota" + std::to_string(city));
    };
    show(textCurrent, currentSceneID);
    show(textNext, nextSceneID);
    show(textBefore, beforeSceneID);
}

}  // namespace lintas
