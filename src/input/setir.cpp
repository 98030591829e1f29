/*
 * Tracks a finger turning the wheel picture and keeps the resulting angle. The pointer handlers
 * set up in onStarted only record where the finger is and whether it holds the wheel; onFrame
 * turns those into an angle, an opacity and the picture's rotation. Each frame adds the change in
 * the finger's bearing, so the wheel can go beyond half a turn. wheelAngle is static, so all
 * instances share it.
 */
#include "input/setir.h"

#include <cmath>

namespace lintas {

float Setir::maxAngle = 500;
float Setir::wheelAngle = 0;

namespace {

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double x) {
    // 2.5 gives 2 and 3.5 gives 4; -2.5 has the floor -3, which is odd, so it gives -2.
    double below = std::floor(x);
    double rest = x - below;
    if (rest > 0.5) return below + 1;
    if (rest < 0.5) return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

float Setir::GetInput() {
    // An angle of 123.4 with a lock of 500 gives 0.2468, then 246.8, 247 and 0.247. maxAngle must
    // not be 0.
    double value = double{wheelAngle} / double{maxAngle};
    return static_cast<float>(roundHalfEven(value * 1000) / 1000);
}

int Setir::GetAngle() const { return static_cast<int>(std::floor(wheelAngle)); }

float Setir::bearing(Vec2 p) const {
    Vec2 way = p - wheelCenter;
    float length = glm::length(way);
    if (length < 1e-6f) return 0;
    // Rounding can push the quotient just past 1, where acos has no result.
    float cosine = glm::clamp(way.y / length, -1.0f, 1.0f);  // against (0, 1)
    return std::acos(cosine) * math::kRadToDeg;
}

void Setir::setOpacity(float alpha) {
    if (canvasGroup) canvasGroup->setAlpha(alpha);
}

void Setir::onStarted() {
    if (!setir) return;
    SceneObject& picture = setir->object();
    wheelRect = setir->rectTransform();
    canvasGroup = picture.getComponent<CanvasGroup>();
    if (wheelRect) wheelCenter = wheelRect->position();
    setOpacity(defaultAlpha);
    eventTrigger = picture.getComponent<EventTrigger>();
    if (!eventTrigger) eventTrigger = picture.addComponent<EventTrigger>();
    eventTrigger->pointerDown.addListener(*this, [this](PointerEventData& e) {
        e.use();
        isHold = true;
        touchPos = e.position;
        // Starts from the finger's own bearing, so that grabbing the wheel does not turn it.
        wheelTempAngle = bearing(touchPos);
    });
    eventTrigger->drag.addListener(*this, [this](PointerEventData& e) {
        e.use();
        touchPos = e.position;
    });
    eventTrigger->endDrag.addListener(*this, [this](PointerEventData&) { isHold = false; });
}

// The return to centre is a fixed step per frame, not scaled by the frame time.
void Setir::onFrame() {
    if (!isHold) {
        setOpacity(defaultAlpha);
        if (std::fabs(wheelAngle) > 1e-5f) {
            // Less than one step from the centre it snaps to 0 instead of swinging past: 25, 15,
            // 5, 0.
            if (std::fabs(wheelAngle) < std::fabs(wheelFreeSpeed)) wheelAngle = 0;
            else wheelAngle += wheelAngle > 0 ? -wheelFreeSpeed : wheelFreeSpeed;
        }
    } else if (Interactable) {
        setOpacity(activeAlpha);
        wheelNewAngle = bearing(touchPos);
        // The bearing grows clockwise on the right half and anticlockwise on the left, so the side
        // decides the sign: a clockwise finger turns the wheel clockwise, across the top or bottom too.
        if (glm::distance(wheelCenter, touchPos) > centerDeadZoneRadius) {
            // From bearing 80 to 95 on the right adds 15; from 95 to 80 on the left also adds 15.
            float turned = wheelNewAngle - wheelTempAngle;
            wheelAngle += touchPos.x > wheelCenter.x ? turned : -turned;
            wheelAngle = glm::clamp(wheelAngle, -maxAngle, maxAngle);
        }
        // Updated inside the dead zone too, so that leaving it causes no jump.
        wheelTempAngle = wheelNewAngle;
    }
    if (setir) setir->object().transform().setLocalEulerAngles({0, 0, -wheelAngle});
}

void Setir::describe(Describe<Setir>& d) {
    d.field("setir", &Setir::setir)
        .field("wheelFreeSpeed", &Setir::wheelFreeSpeed)
        .field("centerDeadZoneRadius", &Setir::centerDeadZoneRadius)
        .field("defaultAlpha", &Setir::defaultAlpha)
        .field("activeAlpha", &Setir::activeAlpha)
        .field("Interactable", &Setir::Interactable)
        .field("wheelTempAngle", &Setir::wheelTempAngle)
        .field("wheelNewAngle", &Setir::wheelNewAngle)
        .field("isHold", &Setir::isHold)
        .field("wheelCenter", &Setir::wheelCenter)
        .field("touchPos", &Setir::touchPos)
        .staticField("maxAngle", &Setir::maxAngle)
        .staticField("wheelAngle", &Setir::wheelAngle)
        .staticOp("GetInput", &Setir::GetInput);
}

}  // namespace lintas
