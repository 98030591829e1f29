#pragma once
// The two ends of the map. Terrains "Terrain 1" ... "Terrain 8" stand side by side along x, terrain
// n from (n-1)*3000 on. In the first and the last terrain the sensors that would hand the vehicle
// over to a terrain that does not exist are switched off and two barriers are placed across the
// road, at fixed places within the terrain.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/scene_object.h"

namespace lintas {

class SensorManager : public Component {
public:
    void onStarted() override;  // closes the map end when its terrain is the first or the last

    static void describe(Describe<SensorManager>& d);

    std::string currentScene;                       // the scene that holds this object
    Ref<SceneObject> Sensor1, Sensor2, Sensor3, Sensor4;  // the terrain's hand-over sensors
    Ref<SceneObject> Blocker;                       // the barrier to copy
    Ref<SceneObject> blocker1, blocker2;            // the two barriers placed
};

inline constexpr float kTerrainSize = 3000;
inline constexpr int kTerrainCount = 8;

// n for a scene named "Terrain n", where the rest after "Terrain " is a whole number; else none.
std::optional<int> terrainNumber(std::string_view sceneName);
Vec3 terrainOrigin(int n);  // ((n-1) * 3000, 0, 0)

}  // namespace lintas
