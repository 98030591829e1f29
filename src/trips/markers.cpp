/*
 * Three independent components that link terrain, trip and displays. SpawnManager copies the
 * terrain names and number from each sensor it enters and starts the game manager's scene
 * hand-over with them. FinishManager and CityManager each fill in their texts once, at start, from
 * the salary and the stored city name.
 */
#include "trips/markers.h"

#include "menu/scene_loader.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "shared/stored_keys.h"

namespace lintas {

void SpawnManager::onStarted() {
    if (SceneObject* controller = Engine::current().findWithTag("GameController"))
        gameManager = controller->getComponent<GameManager>();
}

void SpawnManager::onTriggerEnter(Collider& other) {
    SceneObject& sensor = other.object();
    if (!sensor.compareTag("Sensor")) return;
    Tanda = &sensor;
    // The fields are overwritten only when the sensor has a loader, so otherwise the previous
    // sensor's values remain and are used below.
    if (auto* link = sensor.getComponent<SceneLoader>()) {
        currentScene = link->currentScene;
        nextScene = link->nextScene;
        sensorID = link->sensorID;
    } else {
        log::warning("Terrain sensor '" + sensor.path() + "' has no SceneLoader; the hand-over uses the last sensor's terrains");
    }
    // Without a game manager the fields above are still updated, but no hand-over starts.
    if (GameManager* gm = gameManager.get()) startRoutine(gm->LoadSceneSpawn(currentScene, nextScene, sensorID));
}

void SpawnManager::describe(Describe<SpawnManager>& d) {
    d.field("currentScene", &SpawnManager::currentScene)
        .field("nextScene", &SpawnManager::nextScene)
        .field("Tanda", &SpawnManager::Tanda)
        .field("sensorID", &SpawnManager::sensorID)
        .field("gameManager", &SpawnManager::gameManager);
}

// Reads the game manager's total, not this component's own field of the same name. A later change
// to the total does not reach the text.
void FinishManager::onStarted() {
    if (gameManager && gaji) gaji->text = std::to_string(gameManager->TotalGaji);
}

void FinishManager::describe(Describe<FinishManager>& d) {
    d.field("gameManager", &FinishManager::gameManager)
        .field("gaji", &FinishManager::gaji)
        .field("TotalGaji", &FinishManager::TotalGaji);
}

void CityManager::onStarted() {
    Scene* scene = object().scene();
    currentScene = scene ? scene->name() : std::string();
    // Also fills in currentSceneID, which the key below needs; returning on failure avoids reading
    // a city name for a number that was not found.
    if (!terrainNumber(currentScene, currentSceneID)) {
        log::warning("CityManager in '" + currentScene + "', which is no terrain scene: its signs keep their text");
        return;
    }
    std::string city = keys::Kota(currentSceneID).read();
    if (cityLabel1) cityLabel1->text = city;
    if (cityLabel2) cityLabel2->text = city;
}

void CityManager::describe(Describe<CityManager>& d) {
    d.field("currentScene", &CityManager::currentScene)
        .field("currentSceneID", &CityManager::currentSceneID)
        .field("cityLabel1", &CityManager::cityLabel1)
        .field("cityLabel2", &CityManager::cityLabel2);
}

}  // namespace lintas
