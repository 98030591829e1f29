// The minimap's camera over the player's vehicle, and a mirror camera's left-right flipped picture.
#include <gtest/gtest.h>

#include "camera/cam_invert.h"
#include "camera/camera_minimap.h"
#include "platform/log/log.h"
#include "platform/render/render_system.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

using MinimapTest = testing::EngineTest;

TEST_F(MinimapTest, StaysHighAboveThePlayerLookingDownAlongItsHeading) {
    SceneObject* bus = object("Bus");
    bus->setTag("Player");
    bus->transform().setPositionAndRotation({100, 2, 300}, math::fromEuler({0, 90, 0}));
    SceneObject* map = object("Minimap camera");
    map->addComponent<CameraMinimap>();
    frames(1);
    EXPECT_NEAR(glm::length(map->transform().position() - Vec3{105, 32, 300}), 0, 1e-4);
    Vec3 e = map->transform().eulerAngles();
    EXPECT_NEAR(e.x, 55, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);

    // The offset stays in world axes as the vehicle turns and drives on.
    bus->transform().setPositionAndRotation({120, 2, 280}, math::fromEuler({0, 200, 0}));
    frames(1);
    EXPECT_NEAR(glm::length(map->transform().position() - Vec3{125, 32, 280}), 0, 1e-4);
    EXPECT_NEAR(math::deltaAngle(map->transform().eulerAngles().y, 200), 0, 1e-3);
}

TEST_F(MinimapTest, WithoutAPlayerItSaysSoAndStaysWhereItIs) {
    LogCapture log;
    SceneObject* map = object("Minimap camera");
    map->transform().setPosition({1, 2, 3});
    map->addComponent<CameraMinimap>();
    frames(2);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "no object tagged \"Player\""));
    EXPECT_NEAR(glm::length(map->transform().position() - Vec3{1, 2, 3}), 0, 1e-6);
}

class Mirror : public testing::EngineTest {
protected:
    // A plain camera and a mirror camera side by side, looking the same way.
    void SetUp() override {
        EngineTest::SetUp();
        plain = object("Plain")->addComponent<Camera>();
        SceneObject* m = object("Mirror");
        mirror = m->addComponent<Camera>();
        m->addComponent<CamInvert>();
        for (Camera* c : {plain, mirror}) c->targetTexture = Texture::create(200, 100);
    }
    Camera* plain = nullptr;
    Camera* mirror = nullptr;
};

TEST_F(Mirror, ThePictureIsFlippedLeftToRightOnceHoweverManyFrames) {
    frames(3);
    Vec3 right{2, 0, 10};  // ahead and to the right
    Vec3 p = plain->worldToScreenPoint(right), m = mirror->worldToScreenPoint(right);
    EXPECT_GT(p.x, 100);
    EXPECT_NEAR(m.x, 200 - p.x, 1e-2);
    EXPECT_NEAR(m.y, p.y, 1e-2);
    EXPECT_NEAR(m.z, p.z, 1e-3);

    // A change of the camera's own settings shows in the next flipped picture.
    mirror->fieldOfView = plain->fieldOfView = 30;
    frames(1);
    p = plain->worldToScreenPoint(right), m = mirror->worldToScreenPoint(right);
    EXPECT_NEAR(m.x, 200 - p.x, 1e-2);
}

TEST_F(Mirror, CullingIsTurnedRoundForTheMirrorsDrawOnly) {
    // Hooks added after the mirror's own see the render state its draw sees.
    struct Seen : Component {
        static void describe(Describe<Seen>&) {}
    };
    Seen* watcher = object("Watcher")->addComponent<Seen>();
    frames(1);
    RenderSystem& render = engine->system<RenderSystem>();
    int mirrorDraws = 0, plainDraws = 0;
    bool mirrorInverted = false, plainInverted = true;
    mirror->addPreRender(*watcher, [&](Camera&) { ++mirrorDraws, mirrorInverted = render.invertCulling(); });
    plain->addPreRender(*watcher, [&](Camera&) { ++plainDraws, plainInverted = render.invertCulling(); });
    frames(1);
    EXPECT_EQ(mirrorDraws, 1);
    EXPECT_EQ(plainDraws, 1);
    EXPECT_TRUE(mirrorInverted);
    EXPECT_FALSE(plainInverted);
    EXPECT_FALSE(render.invertCulling());
}

TEST_F(Mirror, WithoutACameraItSaysSo) {
    LogCapture log;
    object("Bare mirror")->addComponent<CamInvert>();
    frames(1);
    EXPECT_TRUE(log.containsAt(LogLevel::Warning, "no Camera on the object"));
}

}  // namespace
}  // namespace lintas
