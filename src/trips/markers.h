#pragma once
// Small components that tie the road to the trip: the terrain-sensor detector on the player's
// vehicle that starts the hand-over to the neighbouring terrain, the finish panel's salary, the
// city signs of a terrain, and the points that mark places for the authoring tools.

#include <cstdint>
#include <string>

#include "driving/game_manager.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/graphic.h"
#include "shared/stop_detector.h"

namespace lintas {

// A sensor: a trigger volume tagged "Sensor" whose object carries a SceneLoader naming its
// terrain, the neighbour and its number. Every sensor entered starts its own hand-over, run by this
// detector.
class SpawnManager : public StopDetector {
public:
    std::string currentScene;           // the terrain left, from the last sensor
    std::string nextScene;              // the terrain to load
    Ref<SceneObject> Tanda;             // the last sensor
    std::int32_t sensorID = 0;          // its number, 1 to 4
    Ref<GameManager> gameManager;       // found at start

    Kind stopKind() const override { return Kind::TerrainSensor; }
    bool atStop() const override { return false; }  // a sensor is crossed, never stood at
    SceneObject* stopMarker() const override { return Tanda.get(); }

    static void describe(Describe<SpawnManager>& d);
    void onStarted() override;
    void onTriggerEnter(Collider& other) override;
};

// On the finish panel: the salary worked out at start-up, shown when the panel first shows.
class FinishManager : public Component {
public:
    Ref<GameManager> gameManager;
    Ref<Text> gaji;
    std::int32_t TotalGaji = 0;  // kept for scenes that set it

    static void describe(Describe<FinishManager>& d);
    void onStarted() override;
};

// In a terrain scene "Terrain n": its signs show city n's stored name ("Kota" + n).
class CityManager : public Component {
public:
    std::string currentScene;       // the scene's name
    std::int32_t currentSceneID = 0;  // its number
    Ref<TextMesh> cityLabel1, cityLabel2;  // either may be absent

    static void describe(Describe<CityManager>& d);
    void onStarted() override;
};

// Marks a point for the authoring tools; nothing while the game runs.
class TeleportPoint : public Component {
public:
    static void describe(Describe<TeleportPoint>&) {}
};

}  // namespace lintas
