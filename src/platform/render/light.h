#pragma once
// A light: its kind, colour, strength and reach. Enabled lights are listed by the render system
// for the backend that shades with them.

#include "platform/scene/scene_object.h"

namespace lintas {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;       // metres a point or spot light reaches
    float spotAngle = 30;   // degrees of a spot light's cone
    bool shadows = false;

    static void describe(Describe<Light>& d);
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace lintas
