/*
 * Recognises a terrain by its scene name and, on start, closes the road where the map has no
 * neighbour. onStarted parses the number with terrainNumber, returns for names that do not fit and
 * for terrains between the two ends, and otherwise works on the outer side: it turns off two
 * sensors, then places two copies of the barrier relative to terrainOrigin.
 */
#include "traffic/map_ends.h"

#include <charconv>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace lintas {

std::optional<int> terrainNumber(std::string_view sceneName) {
    constexpr std::string_view prefix = "Terrain ";
    if (!sceneName.starts_with(prefix)) return std::nullopt;
    std::string_view rest = sceneName.substr(prefix.size());
    int n = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // Parsing must reach the last character, so "Terrain 2b" gives none, as do an empty rest and a
    // number too large for int.
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty()) return std::nullopt;
    return n;
}

Vec3 terrainOrigin(int n) { return {static_cast<float>(n - 1) * kTerrainSize, 0, 0}; }

void SensorManager::describe(Describe<SensorManager>& d) {
    d.field("currentScene", &SensorManager::currentScene)
        .field("Sensor1", &SensorManager::Sensor1)
        .field("Sensor2", &SensorManager::Sensor2)
        .field("Sensor3", &SensorManager::Sensor3)
        .field("Sensor4", &SensorManager::Sensor4)
        .field("Blocker", &SensorManager::Blocker)
        .field("blocker1", &SensorManager::blocker1)
        .field("blocker2", &SensorManager::blocker2);
}

void SensorManager::onStarted() {
    currentScene = object().scene() ? object().scene()->name() : "";
    std::optional<int> n = terrainNumber(currentScene);
    if (!n || (*n != 1 && *n != kTerrainCount)) return;
    bool first = *n == 1;
    const Ref<SceneObject>* offMap[] = {first ? &Sensor1 : &Sensor2, first ? &Sensor3 : &Sensor4};
    for (const Ref<SceneObject>* sensor : offMap)
        if (SceneObject* s = sensor->get()) s->setActive(false);
    SceneObject* barrier = Blocker.get();
    if (!barrier) return;
    // The barrier places are given within the terrain.
    Vec3 origin = terrainOrigin(*n);
    // Both places lie 150 inside the outer edge: terrain 8 begins at 21000, so its barriers stand
    // at x = 23850.
    float x = first ? 150 : 2850;
    Quat turn = math::fromEuler({0, first ? 90.0f : 270.0f, 0});
    blocker1 = instantiate(*barrier, origin + Vec3(x, 10, 2000), turn, &object());
    blocker2 = instantiate(*barrier, origin + Vec3(x, 10, 1000), turn, &object());
}

}  // namespace lintas
