#pragma once
// The finger work shared by the orbiting cameras: whether a pointer rests on an on-screen control,
// how far one finger drags and how much two fingers pinch since the last movement.

#include "platform/input/input.h"

namespace lintas::touch_gestures {

// The mouse pointer or one of the first three touches is over an on-screen control.
bool pointerOnControl();

// A finger's movement scaled by how long this frame is against the time since its last movement,
// so a quick flick adds more than a slow drag; times `gain`.
Vec2 drag(const Touch& finger, float gain);

// The distance between two fingers one movement ago less the distance now: positive pinching in.
float pinch(const Touch& a, const Touch& b);

}  // namespace lintas::touch_gestures
