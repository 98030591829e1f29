#pragma once
// The on-screen steering wheel: a picture the player grabs and turns with one finger, up to 500
// degrees either way; it springs back to centre when let go and fades to half opacity while not
// held. The angle is shared by the whole process, so it outlives the driving scene.

#include "platform/reflect/describe.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace lintas {

class Setir : public Component {
public:
    static float GetInput();   // wheelAngle / maxAngle, rounded to three decimals, halves to even
    int GetAngle() const;      // wheelAngle rounded down
    bool isPressed() const { return isHold; }

    static float maxAngle;     // lock angle, degrees
    static float wheelAngle;   // current angle, degrees; positive = clockwise (right)

    Ref<Image> setir;                 // the wheel picture
    float wheelFreeSpeed = 10;        // return speed after release, degrees per frame
    float centerDeadZoneRadius = 5;   // touches this close to the centre do not turn the wheel
    float defaultAlpha = 0.5f;        // opacity while not held
    float activeAlpha = 1;            // opacity while held
    bool Interactable = true;         // false freezes a held wheel
    Ref<RectTransform> wheelRect;     // the picture's rectangle, taken when first started
    Ref<CanvasGroup> canvasGroup;     // the opacity group on the picture
    float wheelTempAngle = 0;         // previous finger bearing, degrees
    float wheelNewAngle = 0;          // current finger bearing
    bool isHold = false;              // the wheel is grabbed
    Vec2 wheelCenter{0, 0};           // the picture's position on the screen, taken once
    Vec2 touchPos{0, 0};              // last finger position
    Ref<EventTrigger> eventTrigger;   // the picture's pointer events

    // The unsigned angle, 0..180 degrees, between straight up and the way from the centre to p.
    float bearing(Vec2 p) const;

    static void describe(Describe<Setir>& d);
    void onStarted() override;
    void onFrame() override;

private:
    void setOpacity(float alpha);
};

}  // namespace lintas
