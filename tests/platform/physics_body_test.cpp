// Bodies: falling and resting, colliders on children moving with their body, kinematic and static
// bodies, teleports, frozen rotation, gravity, the collision matrix, and bodies from a scene file.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Gives the tests a wide static floor and unit crates to drop on it, with frames as long as one
// physics step, so that results can be worked out step by step.
class PhysicsBodyTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Equal to the physics step, so frames(n) runs n steps: 25 frames are 0.5 s.
        dt = 0.02;
        ground = object("Ground");
        // The box is 1 high and centred at -0.5, which puts the floor's surface at y = 0. A unit
        // crate therefore rests with its centre at 0.5.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {100, 1, 100};
    }
    // Makes a body with one box of default size. The expected heights in the tests rely on that
    // default being a cube of side 1.
    SceneObject* crate(Vec3 at, float mass = 10) {
        SceneObject* o = object("Crate");
        o->transform().setPosition(at);
        o->addComponent<Rigidbody>()->mass = mass;
        o->addComponent<BoxCollider>();
        return o;
    }
    SceneObject* ground = nullptr;
};

TEST_F(PhysicsBodyTest, ADynamicBodyFallsAndComesToRestOnTheGround) {
    SceneObject* c = crate({0, 5, 0});
    auto* rb = c->getComponent<Rigidbody>();
    frames(25);
    // Half a second of free fall, step by step: v = g t, y = y0 - g dt² n (n + 1) / 2.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.01f);
    // 0.0004 is dt², so the drop is 9.81 × 0.0004 × 325 ≈ 1.275 and y ≈ 3.725. The smooth formula
    // g t² / 2 gives 1.226, which is outside the tolerance, so the per-step sum is needed.
    EXPECT_NEAR(c->transform().position().y, 5 - 9.81f * 0.0004f * 25 * 26 / 2, 0.01f);
    seconds(3);
    EXPECT_NEAR(c->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(rb->speed(), 0.05f);
}

TEST_F(PhysicsBodyTest, CollidersOnChildrenMoveWithTheirBody) {
    SceneObject* bus = crate({0, 3, 0}, 1000);
    SceneObject* roof = object("Roof", bus);
    roof->transform().setLocalPosition({0, 1, 0});
    roof->addComponent<BoxCollider>()->size = {1, 1, 1};
    frames(1);
    // Two boxes on parent and child make one body, and the ground counts as none because it has a
    // collider but no Rigidbody.
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 1);
    EXPECT_EQ(roof->getComponent<BoxCollider>()->attachedRigidbody(), bus->getComponent<Rigidbody>());
    EXPECT_EQ(ground->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    seconds(3);
    // It rests on its lower box; the roof rides one unit above.
    EXPECT_NEAR(bus->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(roof->transform().position().y, 1.5f, 0.05f);
    WorldBox b = roof->getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center().y, 1.5f, 0.1f);
}

TEST_F(PhysicsBodyTest, RemovingTheBodyLeavesItsCollidersStaticWhereTheyAre) {
    SceneObject* c = crate({0, 2, 0});
    seconds(0.2);
    float y = c->transform().position().y;
    // After ten steps the crate has dropped about 0.22 and is near 1.78, well above its resting
    // height. If it were still dynamic, the next second would visibly move it.
    c->getComponent<Rigidbody>()->setEnabled(false);
    seconds(1);
    EXPECT_FLOAT_EQ(c->transform().position().y, y);
    EXPECT_EQ(c->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_TRUE(Physics::checkSphere({0, y, 0}, 0.1f));
}

// A body and its colliders switched off keep their Bullet side for their return; what changed
// meanwhile still counts, and one destroyed while off leaves nothing behind.
TEST_F(PhysicsBodyTest, ABodySwitchedOffAndOnAgainTakesUpWhatChangedMeanwhile) {
    SceneObject* c = crate({0, 5, 0});
    auto* rb = c->getComponent<Rigidbody>();
    auto* box = c->getComponent<BoxCollider>();
    seconds(0.3);
    c->setActive(false);
    // Both counts drop inside setActive, before another frame runs.
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::current().colliderCount(), 1);  // the ground
    EXPECT_FALSE(box->inWorld());
    // Size, pose and velocity are all changed while nothing is in the physics world, and all three
    // must hold once the body returns.
    box->size = {2, 2, 2};
    rb->teleport({10, 3, 0}, Quat(1, 0, 0, 0));
    rb->setVelocity({3, 0, 0});
    c->setActive(true);
    frames(1);
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 1);
    EXPECT_NEAR(box->bounds().size().x, 2, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 3, 0.01f);
    // One step at 3 units a second adds 0.06, so x is just past the teleport target of 10.
    EXPECT_GT(c->transform().position().x, 10);
    seconds(3);
    EXPECT_NEAR(c->transform().position().y, 1, 0.05f);  // rests on its larger box

    c->setActive(false);
    destroy(c);
    // A new crate at the same spot goes through the same off and on. It must end up with its own
    // body and box, with nothing from the destroyed crate in the counts.
    SceneObject* other = crate({0, 5, 0});
    other->setActive(false);
    frames(1);
    other->setActive(true);
    frames(1);
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 1);
    EXPECT_EQ(PhysicsWorld::current().colliderCount(), 2);
    EXPECT_EQ(other->getComponent<BoxCollider>()->attachedRigidbody(), other->getComponent<Rigidbody>());
}

// A pooled car's round: the box on the body's own object leaves and comes back with it, unless
// it was switched off or removed while the two were away.
TEST_F(PhysicsBodyTest, ABoxOnTheBodysObjectComesBackWithItUnlessSwitchedOffMeanwhile) {
    SceneObject* c = crate({0, 0.5f, 0});
    auto* rb = c->getComponent<Rigidbody>();
    auto* box = c->getComponent<BoxCollider>();
    seconds(0.5);
    c->setActive(false);
    // Moved through the transform, not by teleport, while switched off. The checks below want the
    // box at the new place and nothing left at the old one.
    c->transform().setPosition({20, 0.5f, 0});
    c->setActive(true);
    frames(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_NEAR(box->bounds().center().x, 20, 1e-3f);
    EXPECT_TRUE(Physics::checkSphere({20, 0.5f, 0}, 0.1f));
    EXPECT_FALSE(Physics::checkSphere({0, 0.5f, 0}, 0.1f));
    seconds(1);
    EXPECT_NEAR(c->transform().position().y, 0.5f, 0.05f);

    c->setActive(false);
    // The box is switched off while its body is away, so the body's return must not bring it back.
    // Enabling it later attaches it to the same body again.
    box->setEnabled(false);
    c->setActive(true);
    frames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_FALSE(box->inWorld());
    EXPECT_EQ(PhysicsWorld::current().colliderCount(), 1);  // the ground
    box->setEnabled(true);
    frames(1);
    EXPECT_EQ(box->attachedRigidbody(), rb);

    c->setActive(false);
    destroy(box);
    // Lets the removal of the box finish while the body is still off, so the body returns to an
    // object that has no collider.
    frames(1);
    c->setActive(true);
    frames(1);
    EXPECT_EQ(PhysicsWorld::current().bodyCount(), 1);
    EXPECT_EQ(PhysicsWorld::current().colliderCount(), 1);
    // The body still counts, but a query at its own position finds nothing, since only the ground
    // is left to hit.
    EXPECT_FALSE(Physics::checkSphere(c->transform().position(), 0.1f));
}

TEST_F(PhysicsBodyTest, KinematicAndStaticBodiesStayWhereCodePutsThem) {
    SceneObject* lift = crate({0, 4, 0});
    auto* rb = lift->getComponent<Rigidbody>();
    // The type is a plain field set after the components were added; the steps that follow must go
    // by the new value.
    rb->bodyType = BodyType::Kinematic;
    SceneObject* gate = crate({5, 4, 0});
    gate->getComponent<Rigidbody>()->bodyType = BodyType::Static;
    seconds(1);
    EXPECT_FLOAT_EQ(lift->transform().position().y, 4);
    EXPECT_FLOAT_EQ(gate->transform().position().y, 4);
    EXPECT_TRUE(rb->isKinematic());

    // A crate on the lift rides up with it.
    SceneObject* load = crate({0, 5.1f, 0});
    // The lift's top is at 4.5, so the load settles with its centre at 5. It starts 0.1 above that
    // and gets a second to come to rest before the lift moves.
    seconds(1);
    // 50 moves of 0.02 raise the lift by 1 unit in one second, from 4 to 5, and the load on it
    // from 5 to 6. Small moves frame by frame let the contact carry the load.
    for (int i = 0; i < 50; ++i) {
        lift->transform().translate({0, 0.02f, 0});
        frames(1);
    }
    EXPECT_NEAR(lift->transform().position().y, 5, 1e-4);
    EXPECT_NEAR(load->transform().position().y, 6, 0.1f);
}

TEST_F(PhysicsBodyTest, TeleportPlacesTheBodyAtRest) {
    SceneObject* c = crate({0, 20, 0});
    auto* rb = c->getComponent<Rigidbody>();
    rb->setAngularVelocity({0, 3, 0});
    seconds(1);
    ASSERT_LT(rb->velocity().y, -5);
    rb->teleport({30, 10, 5}, math::fromEuler({0, 90, 0}));
    // Velocity, transform and the query below are checked before another frame, so teleport must
    // update body, object and world at once.
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));
    EXPECT_EQ(c->transform().position(), Vec3(30, 10, 5));
    EXPECT_TRUE(Physics::checkSphere({30, 10, 5}, 0.1f));
    frames(1);
    // One step of gravity gives about -0.196. Anything left of the second-long fall before the
    // teleport would be far larger.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 0.01f);
    EXPECT_NEAR(c->transform().position().x, 30, 1e-3);
}

TEST_F(PhysicsBodyTest, CodeMovingADynamicBodyKeepsItsVelocity) {
    SceneObject* c = crate({0, 50, 0});
    auto* rb = c->getComponent<Rigidbody>();
    // Without gravity or contacts the speed stays constant: 50 frames × 0.02 s × 10 = 10 units
    // along z.
    rb->useGravity = false;
    rb->setVelocity({0, 0, 10});
    frames(50);
    EXPECT_NEAR(c->transform().position().z, 10, 0.01f);
    EXPECT_NEAR(c->transform().position().y, 50, 1e-3);
    // This also sets z back to 0. Reaching 10 again in the next 50 frames shows that the velocity
    // survived, where teleport would have cleared it.
    c->transform().setPosition({100, 50, 0});  // as a terrain hand-over does
    frames(50);
    EXPECT_NEAR(c->transform().position().x, 100, 1e-3);
    EXPECT_NEAR(c->transform().position().z, 10, 0.01f);
    EXPECT_NEAR(rb->velocity().z, 10, 1e-3);
}

TEST_F(PhysicsBodyTest, FrozenRotationKeepsABodyUpright) {
    SceneObject* c = crate({0, 3, 0});
    auto* rb = c->getComponent<Rigidbody>();
    rb->freezeRotation = true;
    // An impulse of 500 on 10 kg gives 50 units a second along z. It acts half a unit above the
    // object's origin, so it would tip the crate over if rotation were free.
    rb->addForceAtPosition({0, 0, 500}, c->transform().position() + Vec3(0, 0.5f, 0), ForceMode::Impulse);
    seconds(2);
    EXPECT_LT(math::angle(c->transform().up(), math::kUp), 0.01f);
    EXPECT_GT(c->transform().position().z, 1);
}

TEST_F(PhysicsBodyTest, IgnoredLayersFallThroughEachOther) {
    Physics::ignoreLayerCollision(0, Layers::kTraffic);
    SceneObject* c = crate({0, 2, 0});
    c->setLayer(Layers::kTraffic);
    seconds(1);
    // If the ground held the crate it would stop at 0.5. A free fall of one second covers about 5
    // units, from 2 to about -3.
    EXPECT_LT(c->transform().position().y, -1);
}

TEST_F(PhysicsBodyTest, ForcesImpulsesAndVelocityChanges) {
    struct Case {
        ForceMode mode;
        float expectSpeed;  // after one step, for 100 units along x on a 10 kg body without gravity
    };
    // Expected speeds are 0.2, 2, 10 and 100. Force and Impulse are divided by the mass of 10;
    // Force and Acceleration are multiplied by the 0.02 s step.
    const Case cases[] = {{ForceMode::Force, 100 / 10.0f * 0.02f},
                          {ForceMode::Acceleration, 100 * 0.02f},
                          {ForceMode::Impulse, 100 / 10.0f},
                          {ForceMode::VelocityChange, 100}};
    for (const Case& k : cases) {
        SceneObject* c = crate({0, 30, 0}, 10);
        auto* rb = c->getComponent<Rigidbody>();
        rb->useGravity = false;
        frames(1);
        rb->addForce({100, 0, 0}, k.mode);
        frames(1);
        EXPECT_NEAR(rb->velocity().x, k.expectSpeed, 1e-3f) << int(k.mode);
        // Removed before the next case, which puts its crate at the same spot and would otherwise
        // overlap this one.
        destroy(c);
        frames(1);
    }
}

TEST_F(PhysicsBodyTest, BodiesAndCollidersComeFromSceneFiles) {
    engine->loadScene("physics_yard");
    frames(1);
    SceneObject* ferry = findObject("Ferry");
    ASSERT_NE(ferry, nullptr);
    auto* body = ferry->getComponent<Rigidbody>();
    EXPECT_EQ(body->bodyType, BodyType::Kinematic);
    EXPECT_FLOAT_EQ(body->mass, 50000);
    auto* capsule = ferry->getComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->direction, 2);
    // The capsule lies along z, one unit above the ferry's origin.
    EXPECT_TRUE(Physics::checkSphere({0, 4, 25.5f}, 0.2f));
    // The two probes bracket the capsule's end: the one reaching from z 25.3 to 25.7 touches it,
    // the one from 26.8 to 27.2 does not.
    EXPECT_FALSE(Physics::checkSphere({0, 4, 27}, 0.2f));

    SceneObject* crateObject = findObject("Crate");
    auto* crateBody = crateObject->getComponent<Rigidbody>();
    EXPECT_TRUE(crateBody->freezeRotation);
    // The file puts the centre of mass 0.2 below the object's origin, so an upright crate shows
    // the same offset in world space.
    EXPECT_NEAR(crateBody->worldCenterOfMass().y - crateObject->transform().position().y, -0.2f, 1e-4);
    seconds(3);
    EXPECT_NEAR(crateObject->transform().position().y, 0.5f, 0.05f);

    RaycastHit hit;
    // Cast down from y = 5 with length 10, the ray reaches y = -5, far enough to meet anything
    // standing on or near the floor.
    ASSERT_TRUE(Physics::raycast({10, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.tag(), "Penumpang");
}

TEST_F(PhysicsBodyTest, ABadBodyTypeInAFileNamesTheField) {
    const TypeInfo* type = TypeRegistry::find("Rigidbody");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->field("bodyType");
    ASSERT_NE(field, nullptr);
    // A bare component without an object or engine is enough, because load, get and set are given
    // its address and work on the field itself.
    Rigidbody rb;
    // load needs a context that can look up objects and templates. A body type refers to neither,
    // so both lookups can return null.
    struct NoContent : ContentContext {
        SceneObject* resolveObject(const std::string&) override { return nullptr; }
        SceneObject* resolveTemplate(const std::string&) override { return nullptr; }
    } ctx;
    field->load(&rb, nlohmann::json("kinematic"), ctx);
    EXPECT_EQ(rb.bodyType, BodyType::Kinematic);
    EXPECT_EQ(field->get(&rb).text(), "kinematic");
    // An unknown word throws instead of falling back to some default type.
    EXPECT_THROW(field->load(&rb, nlohmann::json("floating"), ctx), ContentError);
    EXPECT_TRUE(field->set(&rb, Value("static")));
    EXPECT_EQ(rb.bodyType, BodyType::Static);
}

}  // namespace
}  // namespace lintas
