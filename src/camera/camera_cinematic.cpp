/*
 * Films the vehicle from fixed posts: each step puts the rig on the post nearest the target and
 * turns it towards the target. The posts are gathered on activation from the group that the
 * controller's CinematicSource gives, so posts added later wait for the next activation. The
 * mirrors object is switched off at the same moment.
 */
#include <algorithm>

#include "camera/camera_view_mode.h"
#include "vehicle/vehicle_view.h"

namespace lintas {

namespace {

// Depth first, without the parent itself; objects that merely group others count as posts too.
void addBeneath(SceneObject& parent, std::vector<Ref<SceneObject>>& out) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        SceneObject* c = parent.child(i);
        out.emplace_back(c);
        addBeneath(*c, out);
    }
}

}  // namespace

float CameraCinematic::wantedFieldOfView(float distance) {
    // Up to 70 units away the angle is 40 degrees; at 140 near is 0.5 and gives 50, and farther
    // off it approaches 60.
    float near = distance > 0 ? std::min(1.0f, 70 / distance) : 1.0f;
    return 60 + (40 - 60) * near;
}

void CameraCinematic::SetViewConfig(VehicleView& view) { Spion = view.Spion; }

void CameraCinematic::Initialize(SceneObject& rig) { camera = rig.getComponentInChildren<Camera>(true); }

void CameraCinematic::Activate(SceneObject&, SceneObject*) {
    if (SceneObject* mirrors = Spion.get()) mirrors->setActive(false);
    cameraPositions.clear();
    SceneObject* controller = gameManager ? gameManager.get() : findWithTag("GameController");
    CinematicSource* source = controller ? controller->getComponent<CinematicSource>() : nullptr;
    CinematicParent = source ? source->cinematicParent() : nullptr;
    if (SceneObject* group = CinematicParent.get()) addBeneath(*group, cameraPositions);
}

void CameraCinematic::Step(SceneObject& rig, SceneObject* target) {
    if (!target) return;
    Vec3 at = target->transform().position();
    float best = 0;
    SceneObject* closest = nullptr;
    for (const Ref<SceneObject>& p : cameraPositions) {
        SceneObject* o = p.get();
        if (!o) continue;
        Vec3 d = o->transform().position() - at;
        float squared = glm::dot(d, d);
        if (!closest || squared < best) best = squared, closest = o;
    }
    // With no live post in the list the last one chosen stays in use, and if there never was one
    // the rig is left where it is.
    if (closest) closestPosition = closest;
    SceneObject* post = closestPosition.get();
    if (!post) return;
    rig.transform().setPosition(post->transform().position());
    rig.transform().lookAt(at);
    if (Camera* c = camera.get()) {
        float wanted = wantedFieldOfView(glm::length(at - rig.transform().position()));
        c->fieldOfView = glm::mix(c->fieldOfView, wanted, math::clamp01(Time::unscaledDelta()));
    }
}

void CameraCinematic::describe(Describe<CameraCinematic>& d) {
    d.field("gameManager", &CameraCinematic::gameManager).field("Spion", &CameraCinematic::Spion);
}

}  // namespace lintas
