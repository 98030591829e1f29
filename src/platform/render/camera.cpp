/*
 * Computes a camera's view and projection matrices and maps world points to pixels, from its
 * transform and fields or from matrices set by hand. Enabling the camera adds it to the render
 * system's list, which main and allCameras read. Hooks added by other components run through one
 * shared routine that drops those whose owner is gone.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render_system.h"

namespace lintas {

Camera* Camera::main() {
    // The first tagged camera in the render system's order wins; the result is null when none is
    // tagged or there is no render system.
    for (Camera* c : allCameras())
        if (c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* r = Engine::current().findSystem<RenderSystem>();
    return r ? r->cameras() : std::vector<Camera*>{};
}

Mat4 Camera::worldToCameraMatrix() const {
    if (customView_) return view_;
    // The camera's pose without scale, inverted, then z flipped so that forward is -z.
    Mat4 pose = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // A point 5 units ahead has z = 5 in the pose's space and -5 after the flip, the direction
    // glm's projections look along.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

void Camera::setWorldToCameraMatrix(const Mat4& m) {
    view_ = m;
    // From here on moving the transform no longer affects the view, until
    // resetWorldToCameraMatrix.
    customView_ = true;
}

void Camera::resetWorldToCameraMatrix() { customView_ = false; }

Mat4 Camera::projectionMatrix() const {
    if (customProjection_) return projection_;
    float a = aspect();
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, since equal planes would divide by zero in the projection.
    float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearPlane, farPlane);
    // The field of view is vertical, in degrees. In the orthographic case above, orthographicSize
    // is half the height: 5 at aspect 2 shows 20 by 10 units.
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), a, nearPlane, farPlane);
}

void Camera::setProjectionMatrix(const Mat4& m) {
    projection_ = m;
    customProjection_ = true;
}

void Camera::resetProjectionMatrix() { customProjection_ = false; }

Vec2 Camera::pixelSize() const {
    // A target texture is used whole and rect is ignored; on screen, rect.z and rect.w are
    // fractions of its width and height.
    if (targetTexture) return {static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height())};
    Vec2 screen = Engine::current().system<RenderSystem>().screenSize();
    return {screen.x * rect.z, screen.y * rect.w};
}

float Camera::aspect() const {
    Vec2 size = pixelSize();
    return size.x > 0 && size.y > 0 ? size.x / size.y : 1.0f;
}

bool Camera::drawsLayer(int layer) const {
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. A mask of 5 draws layers 0 and 2.
    return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(cullingMask) >> layer) & 1u);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec4 eye = worldToCameraMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix() * eye;
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    Vec2 ndc(clip.x / w, clip.y / w);
    Vec2 size = pixelSize();
    Vec2 origin(0);
    if (!targetTexture) {
        Vec2 screen = Engine::current().system<RenderSystem>().screenSize();
        origin = {rect.x * screen.x, rect.y * screen.y};
    }
    // With a 1920 wide screen, rect.x 0.5 and rect.z 0.5, ndc.x 0 lands at 960 + 0.5 * 960 = 1440.
    // z is the distance ahead, negative for points behind the camera.
    return {origin.x + (ndc.x + 1) * 0.5f * size.x, origin.y + (ndc.y + 1) * 0.5f * size.y, -eye.z};
}

void Camera::addPreCull(Component& owner, Hook hook) { preCull_.push_back({Ref<Component>(&owner), std::move(hook)}); }
void Camera::addPreRender(Component& owner, Hook hook) { preRender_.push_back({Ref<Component>(&owner), std::move(hook)}); }
void Camera::addPostRender(Component& owner, Hook hook) { postRender_.push_back({Ref<Component>(&owner), std::move(hook)}); }

void Camera::run(std::vector<OwnedHook>& hooks) {
    std::erase_if(hooks, [](const OwnedHook& h) { return !h.owner; });
    std::vector<OwnedHook> now = hooks;  // a hook may add hooks
    // The owner is tested again because an earlier hook may have destroyed it. Hooks added during
    // this pass first run in the next one.
    for (OwnedHook& h : now)
        if (h.owner && h.owner->isActiveAndEnabled()) h.hook(*this);
}

void Camera::onEnabled() { Engine::current().system<RenderSystem>().addCamera(*this); }

void Camera::onDisabled() {
    if (RenderSystem* r = Engine::current().findSystem<RenderSystem>()) r->removeCamera(*this);
}

void Camera::describe(Describe<Camera>& d) {
    // These names are the keys scene files use, so renaming one makes loadFields reject files that
    // set it. Matrices set by hand are not among them.
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("rect", &Camera::rect)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("targetTexture", &Camera::targetTexture);
    d.op("ResetWorldToCameraMatrix", &Camera::resetWorldToCameraMatrix)
        .op("ResetProjectionMatrix", &Camera::resetProjectionMatrix);
}

}  // namespace lintas
