/*
 * Stateless helpers that turn raw touches into orbit input.
 */
#include "camera/touch_gestures.h"

#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace lintas::touch_gestures {

bool pointerOnControl() {
    const UiSystem* ui = Engine::current().findSystem<UiSystem>();
    if (!ui) return false;
    return ui->isPointerOverControl(UiSystem::kMouse) || ui->isPointerOverControl(0) || ui->isPointerOverControl(1) ||
           ui->isPointerOverControl(2);
}

Vec2 drag(const Touch& finger, float gain) {
    // The added 0.001 avoids dividing by zero. Ten units moved, with both times at 0.016 and a
    // gain of 0.03, give about 0.28.
    return finger.deltaPosition * (Time::delta() / (finger.deltaTime + 0.001f) * gain);
}

float pinch(const Touch& a, const Touch& b) {
    // Subtracting each finger's last movement recovers where it was before.
    float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    return before - glm::length(a.position - b.position);
}

}  // namespace lintas::touch_gestures
