/*
 * Turns anchors, pivots and canvas scale into screen positions. Each question about a rectangle
 * starts from frame(), which climbs through the parents to the nearest canvas, or to the bare
 * screen, and multiplies the placements on the way back down. Nothing is cached, so an answer
 * follows the current fields, transforms and screen size, at the cost of that climb on each call.
 * Canvases also enter and leave the UiSystem's list here as they are enabled and disabled.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace lintas {
namespace {

// glm stores matrices by column, so m[2] is the third column, the one that moves a point whose
// last coordinate is 1.
glm::mat3 translation(Vec2 t) {
    glm::mat3 m(1);
    m[2] = glm::vec3(t, 1);
    return m;
}

// The columns are where the x and y axes land: x goes to (cos, sin), an anticlockwise turn while y
// points up.
glm::mat3 rotation(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    glm::mat3 m(1);
    m[0] = {c, s, 0};
    m[1] = {-s, c, 0};
    return m;
}

glm::mat3 scaling(Vec2 s) {
    glm::mat3 m(1);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

Vec2 apply(const glm::mat3& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1)); }

Vec2 screenSize() { return Engine::current().system<InputSystem>().screenSize(); }

}  // namespace

// The canvas test comes first: frame() hands over an object that has both components, and testing
// RectTransform first would make the two call each other without end. An object with neither
// passes on its parent's frame unchanged, its own transform left out.
RectTransform::Frame RectTransform::frameOf(const SceneObject& o) {
    if (const Canvas* c = o.getComponent<Canvas>()) {
        float s = c->scaleFactor();
        return {scaling(Vec2(s)), Vec2(0), screenSize() / s};
    }
    if (const RectTransform* r = o.getComponent<RectTransform>()) return r->frame();
    if (o.parent()) return frameOf(*o.parent());
    return {glm::mat3(1), Vec2(0), screenSize()};
}

RectTransform::Frame RectTransform::frame() const {
    if (object().getComponent<Canvas>()) return frameOf(object());
    Frame parent = object().parent() ? frameOf(*object().parent()) : Frame{glm::mat3(1), Vec2(0), screenSize()};
    Vec2 span = parent.max - parent.min;
    // With a parent 800 wide, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the width is 780, the
    // pivot sits at 400 and the rectangle runs from -390 to 390 around it. With both anchors at
    // 0.5, sizeDelta alone is the size.
    Vec2 aMin = parent.min + anchorMin * span, aMax = parent.min + anchorMax * span;
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 at = aMin + (aMax - aMin) * pivot + anchoredPosition;
    // The angle is read from where the local x axis points in the xy plane.
    Vec3 right = transform().localRotation() * Vec3(1, 0, 0);
    Vec3 scale = transform().localScale();
    Frame f;
    // Read from the right: a point is scaled and turned about the pivot, moved to its place in the
    // parent, then taken to the screen by the parent's matrix.
    f.toScreen = parent.toScreen * translation(at) * rotation(std::atan2(right.y, right.x)) * scaling(Vec2(scale));
    f.min = -pivot * size;
    f.max = (Vec2(1) - pivot) * size;
    return f;
}

Vec2 RectTransform::size() const {
    Frame f = frame();
    return f.max - f.min;
}

Vec2 RectTransform::position() const { return apply(frame().toScreen, Vec2(0)); }

std::array<Vec2, 4> RectTransform::corners() const {
    Frame f = frame();
    return {apply(f.toScreen, f.min), apply(f.toScreen, {f.min.x, f.max.y}), apply(f.toScreen, f.max),
            apply(f.toScreen, {f.max.x, f.min.y})};
}

ScreenRect RectTransform::screenRect() const {
    std::array<Vec2, 4> c = corners();
    ScreenRect r{c[0], c[0]};
    for (const Vec2& p : c) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

Vec2 RectTransform::normalizedPoint(Vec2 screenPoint) const {
    Frame f = frame();
    // A scale of zero leaves no inverse. The answer -1,-1 lies outside 0..1, so contains() says
    // no.
    if (std::abs(glm::determinant(f.toScreen)) < 1e-12f) return Vec2(-1);
    Vec2 local = apply(glm::inverse(f.toScreen), screenPoint);
    Vec2 span = f.max - f.min;
    // A side of no length gives 0 instead of a division by zero.
    return {span.x != 0 ? (local.x - f.min.x) / span.x : 0, span.y != 0 ? (local.y - f.min.y) / span.y : 0};
}

bool RectTransform::contains(Vec2 screenPoint) const {
    Vec2 n = normalizedPoint(screenPoint);
    return n.x >= 0 && n.y >= 0 && n.x <= 1 && n.y <= 1;
}

void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    Vec2 screen = screenSize();
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // Blending the logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give 1, where a plain average would give 1.25.
    float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * match);
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

bool Canvas::isRoot() const {
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnabled() { Engine::current().system<UiSystem>().addCanvas(*this); }

void Canvas::onDisabled() {
    // findSystem's answer is tested, so a canvas disabled when there is no UiSystem just skips the
    // removal.
    if (UiSystem* ui = Engine::current().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortingOrder", &Canvas::sortingOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace lintas
