#pragma once
// The scene link on a terrain border sensor (a trigger volume tagged "Sensor"): from the name of
// the terrain scene it lives in ("Terrain " + n) it names the neighbouring terrain that crossing
// the sensor leads to, n - 1 or n + 1. The vehicle's sensor detector reads it.

#include <cstdint>
#include <string>

#include "platform/reflect/describe.h"

namespace lintas {

class SceneLoader : public Component {
public:
    std::string currentScene;           // the terrain scene that holds the sensor
    std::string nextScene;              // the terrain to load; empty when currentScene is no terrain
    bool before = false;                // leads to the lower-numbered neighbour (scene)
    std::int32_t sensorID = 0;          // the sensor's number for the hand-over (scene)
    std::int32_t currentSceneID = 0, beforeSceneID = 0, nextSceneID = 0;
    Ref<SceneObject> Parent;            // the sensor's parent

    static void describe(Describe<SceneLoader>& d);
    void onStarted() override;
};

// The number of a terrain scene's name: "Terrain 4" gives 4 (every "Terrain " is taken out, the
// rest read as a decimal number); false when the rest is no number.
bool terrainNumber(const std::string& sceneName, std::int32_t& number);

}  // namespace lintas
