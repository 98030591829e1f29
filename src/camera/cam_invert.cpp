/*
 * At start three callbacks go onto the camera beside this component, and all later work happens in
 * them during that camera's draw. The first rebuilds the projection, the second saves the culling
 * state and turns it round, and the third puts the saved state back.
 */
#include "camera/cam_invert.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"

namespace lintas {

void CamInvert::onStarted() {
    cam = object().getComponent<Camera>();
    Camera* c = cam.get();
    if (!c) {
        log::warning("CamInvert on '" + object().path() + "': no Camera on the object; nothing is mirrored");
        return;
    }
    // Reset first, so the flip is taken from the camera's own settings each frame, not stacked.
    c->addPreCull(*this, [](Camera& camera) {
        camera.resetWorldToCameraMatrix();
        camera.resetProjectionMatrix();
        // The scale stands on the right, so x changes sign before the projection: a point at x = 2
        // is drawn where x = -2 would be.
        camera.setProjectionMatrix(camera.projectionMatrix() * glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    });
    c->addPreRender(*this, [this](Camera&) {
        RenderSystem& render = Engine::current().system<RenderSystem>();
        culledBefore_ = render.invertCulling();
        render.setInvertCulling(!culledBefore_);
    });
    c->addPostRender(*this, [this](Camera&) { Engine::current().system<RenderSystem>().setInvertCulling(culledBefore_); });
}

void CamInvert::describe(Describe<CamInvert>& d) { d.field("cam", &CamInvert::cam); }

}  // namespace lintas
