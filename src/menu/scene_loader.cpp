/*
 * Works out which terrain a border sensor leads to. On start the scene's name is reduced to a
 * number, from which the two neighbours' numbers and the name of the next scene follow.
 */
#include "menu/scene_loader.h"

#include <charconv>
#include <limits>

#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace lintas {

bool terrainNumber(const std::string& sceneName, std::int32_t& number) {
    static const std::string prefix = "Terrain ";
    std::string rest = sceneName;
    // Searches from the beginning after each removal, so "Terrain Terrain 4" also ends as "4".
    for (std::size_t at; (at = rest.find(prefix)) != std::string::npos;) rest.erase(at, prefix.size());
    std::int32_t n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // The whole rest must be digits, with an optional minus: "4b" fails, as does a number too
    // large for 32 bits. On failure the caller's number is left unchanged.
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return false;
    number = n;
    return true;
}

void SceneLoader::onStarted() {
    // An object outside a scene gives an empty name, which fails the number test below.
    currentScene = object().scene() ? object().scene()->name() : std::string();
    Parent = object().parent();
    std::int32_t n = 0;
    // The neighbours' numbers must fit as well.
    if (!terrainNumber(currentScene, n) || n == std::numeric_limits<std::int32_t>::min() ||
        n == std::numeric_limits<std::int32_t>::max()) {
        log::warning("SceneLoader on '" + object().path() + "': scene '" + currentScene +
                     "' is not a numbered terrain; the sensor leads nowhere");
        return;
    }
    currentSceneID = n;
    beforeSceneID = n - 1;
    nextSceneID = n + 1;
    // In "Terrain 4" this gives "Terrain 3" with before set and "Terrain 5" without.
    nextScene = "Terrain " + std::to_string(before ? beforeSceneID : nextSceneID);
}

void SceneLoader::describe(Describe<SceneLoader>& d) {
    d.field("currentScene", &SceneLoader::currentScene)
        .field("nextScene", &SceneLoader::nextScene)
        .field("before", &SceneLoader::before)
        .field("sensorID", &SceneLoader::sensorID)
        .field("currentSceneID", &SceneLoader::currentSceneID)
        .field("beforeSceneID", &SceneLoader::beforeSceneID)
        .field("nextSceneID", &SceneLoader::nextSceneID)
        .field("Parent", &SceneLoader::Parent);
}

}  // namespace lintas
