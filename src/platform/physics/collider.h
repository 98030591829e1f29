#pragma once
// Colliders: the shapes physics knows a scene object by. A collider belongs to the body
// (Rigidbody) on its own object or the nearest ancestor that has one; without one it is static.
// A trigger collider (isTrigger) stops nothing; it reports onTriggerEnter / Stay / Leave to the
// components of both objects of a pair (and to the object carrying the body), after each physics
// step, and only for pairs where the other side belongs to a moving body.
//
// Settings changed after a collider is in the world take effect with refresh() (or the setters).
// Scale: the object's world scale sizes the shape (a sphere takes the largest axis).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/reflect/describe.h"
#include "platform/scene/component.h"

class btCollisionShape;

namespace lintas {

class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// An axis-aligned box in the world.
struct WorldBox {
    Vec3 min{0, 0, 0}, max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// What a simple shape is built from (scale, centre, its own sizes): a collider whose key has not
// changed keeps its shape when it comes back into the world.
using ShapeKey = std::array<float, 10>;

// A shape built for the physics world, with whatever it needs kept alive beside it.
struct ShapeBuild {
    std::shared_ptr<const void> keep;  // declared first: outlives the shape that points into it
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset{0, 0, 0};  // the shape's centre in the object's frame, already scaled
    std::optional<ShapeKey> key;  // what it was built from; none: built anew every time
    std::uint64_t serial = 0;     // never reused, so a compound can tell a shape apart
    ShapeBuild();
    ShapeBuild(ShapeBuild&&) noexcept;
    ShapeBuild& operator=(ShapeBuild&&) noexcept;
    ~ShapeBuild();
};

class Collider : public Component {
public:
    // --- Settings (scene fields) ---
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // the shape's centre in the object's frame, before scale

    // --- State ---
    Rigidbody* attachedRigidbody() const;  // the body it belongs to; nullptr when static
    bool inWorld() const { return record_ != nullptr; }
    WorldBox bounds() const;               // where it is in the world; empty when not in the world
    void setTrigger(bool trigger);
    void setCenter(Vec3 c);
    void refresh();                        // takes up changed settings

    static void describe(Describe<Collider>& d);
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onLayerChanged() override;

protected:
    friend class PhysicsWorld;
    virtual ShapeBuild makeShape(Vec3 scale) const = 0;
    virtual std::optional<ShapeKey> shapeKey(Vec3) const { return std::nullopt; }  // none: always rebuilt
    virtual bool isTerrain() const { return false; }

private:
    detail::ColliderRecord* record_ = nullptr;
    detail::ColliderRecord* parked_ = nullptr;  // out of the world, its shape kept for a return
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    void setSize(Vec3 s);
    static void describe(Describe<BoxCollider>& d);

protected:
    ShapeBuild makeShape(Vec3 scale) const override;
    std::optional<ShapeKey> shapeKey(Vec3) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void setRadius(float r);
    static void describe(Describe<SphereCollider>& d);

protected:
    ShapeBuild makeShape(Vec3 scale) const override;
    std::optional<ShapeKey> shapeKey(Vec3) const override;
};

// A capsule along one axis of its object: 0 x, 1 y, 2 z. Its height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    static void describe(Describe<CapsuleCollider>& d);

protected:
    ShapeBuild makeShape(Vec3 scale) const override;
    std::optional<ShapeKey> shapeKey(Vec3) const override;
};

}  // namespace lintas
