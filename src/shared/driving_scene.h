#pragma once
// What traffic reads of the driving scene: its controller, found through the object tagged
// "GameController", and the player's vehicle, tagged "Player". The controller's traffic side is
// read from its field "lajurTraffic" by name, so traffic needs no more of the controller than that.

#include "platform/scene/scene_object.h"
#include "shared/lajur_traffic.h"

namespace lintas {

SceneObject* findGameController();                       // the active object tagged "GameController"
SceneObject* findPlayer();                               // the active object tagged "Player"
// The traffic side held by the controller on that object; LajurKiri without one.
LajurTraffic lajurTrafficOf(const SceneObject* gameController);

}  // namespace lintas
