#pragma once
// Markers on the objects of a traffic road: each path point carries a TrafficPoint (its road's debug
// view draws a box over it); TrafficPath marks a road's object. Neither does anything in play.

#include "platform/scene/scene_object.h"

namespace lintas {

class TrafficPoint : public Component {};

class TrafficPath : public Component {};

}  // namespace lintas
