// Cameras: their matrices, which renderers they see, and the hooks around drawing.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/text_mesh.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

class CameraTest : public testing::EngineTest {
protected:
    Camera* camera(const std::string& name, Vec3 at = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
        SceneObject* o = object(name);
        o->transform().setPosition(at);
        o->transform().setEulerAngles(euler);
        return o->addComponent<Camera>();
    }
    MeshRenderer* box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}) {
        SceneObject* o = object(name);
        o->transform().setPosition(at);
        o->addComponent<MeshFilter>()->mesh = Mesh::box(size);
        return o->addComponent<MeshRenderer>();
    }
};

TEST_F(CameraTest, ARendererIsVisibleWhenItsBoundsMeetTheViewOfSomeEnabledCamera) {
    engine->system<InputSystem>().setScreenSize({1600, 900});
    Camera* cam = camera("Main");
    cam->farClipPlane = 100;
    struct Case {
        const char* name;
        Vec3 at;
        bool seen;
    } cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"beyond the far plane", {0, 0, 101}, false},
        {"straddling the far plane", {0, 0, 100.4f}, true},
        {"nearer than the near plane", {0, 0, 0.1f}, true},  // its box still reaches past it
        {"left, outside the view", {-30, 0, 10}, false},
        {"left, inside the wide view", {-9.5f, 0, 10}, true},  // 16:9 sees wider than it sees high
        {"as high as that", {0, 9.5f, 10}, false},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases) boxes.push_back(box(c.name, c.at));
    frames(1);
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isVisible(), cases[i].seen) << cases[i].name;

    // Turned round, it sees what was behind it.
    cam->transform().setEulerAngles({0, 180, 0});
    frames(1);
    EXPECT_FALSE(boxes[0]->isVisible());
    EXPECT_TRUE(boxes[1]->isVisible());
}

TEST_F(CameraTest, NothingIsVisibleToDisabledCamerasOrWhenTheRendererIsOffOrOnAnUndrawnLayer) {
    Camera* cam = camera("Main");
    MeshRenderer* r = box("thing", {0, 0, 10});
    frames(1);
    EXPECT_TRUE(r->isVisible());

    cam->setEnabled(false);
    frames(1);
    EXPECT_FALSE(r->isVisible());
    cam->setEnabled(true);

    r->setEnabled(false);
    frames(1);
    EXPECT_FALSE(r->isVisible());
    r->setEnabled(true);
    r->object().setActive(false);
    frames(1);
    EXPECT_FALSE(r->isVisible());
    r->object().setActive(true);

    r->object().setLayer(5);
    cam->cullingMask = ~(1 << 5);
    frames(1);
    EXPECT_FALSE(r->isVisible());
    Camera* second = camera("Minimap", {0, 50, 10}, {90, 0, 0});  // looking down on it
    second->cullingMask = 1 << 5;
    frames(1);
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(second->drawsLayer(5));
    EXPECT_FALSE(second->drawsLayer(0));

    destroy(&second->object());
    frames(2);
    EXPECT_FALSE(r->isVisible());
}

// Visibility answers for the last pass: whatever was switched on after it, by its own enabling or
// its object's (or a parent's) activation, waits for the next one.
TEST_F(CameraTest, ARendererSwitchedOnSinceTheLastPassIsNotVisibleUntilTheNext) {
    camera("Main");
    SceneObject* car = object("car");
    MeshRenderer* body = box("body", {0, 0, 10});
    body->object().setParent(car, false);
    frames(1);
    EXPECT_TRUE(body->isVisible());

    car->setActive(false);
    car->setActive(true);
    EXPECT_FALSE(body->isVisible());
    frames(1);
    EXPECT_TRUE(body->isVisible());

    body->setEnabled(false);
    body->setEnabled(true);
    EXPECT_FALSE(body->isVisible());
    frames(1);
    EXPECT_TRUE(body->isVisible());

    auto* late = body->object().addComponent<MeshRenderer>();
    EXPECT_FALSE(late->isVisible());
    frames(1);
    EXPECT_TRUE(late->isVisible());
}

// Destroyed renderers leave the list a slice a pass: meanwhile every pass still lists exactly the
// live ones, in the order they came, with renderers made or destroyed during the sweep.
TEST_F(CameraTest, DestroyedRenderersLeaveTheListOverPassesKeepingTheOthersInOrder) {
    camera("Main");
    RenderSystem& render = engine->system<RenderSystem>();
    std::vector<Renderer*> live;
    std::vector<SceneObject*> doomed;
    for (int i = 0; i < 3000; ++i) {
        MeshRenderer* r = box("box" + std::to_string(i), {0, 0, 10});
        if (i % 4 == 0) live.push_back(r);
        else doomed.push_back(&r->object());
    }
    frames(1);
    for (SceneObject* o : doomed) engine->destroy(o);
    auto listed = [&] {
        std::vector<Renderer*> out;
        for (Renderer* r : render.renderers())
            if (r->object().name() != "Main") out.push_back(r);
        return out;
    };
    for (int frame = 0; frame < 12; ++frame) {
        frames(1);
        EXPECT_EQ(listed(), live) << "after frame " << frame;
        if (frame == 1) live.push_back(box("made during the sweep", {0, 0, 10}));
        if (frame == 2) {
            engine->destroy(&live.front()->object());
            engine->destroy(&live.back()->object());
            live.erase(live.begin());
            live.pop_back();
        }
    }
}

TEST_F(CameraTest, OrthographicViewsLinesAndLabelsAreCulledByTheirOwnBounds) {
    Camera* cam = camera("Minimap", {0, 30, 0}, {90, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 20;
    engine->system<InputSystem>().setScreenSize({100, 100});
    MeshRenderer* inside = box("inside", {15, 0, 15});
    MeshRenderer* outside = box("outside", {25, 0, 0});

    auto* route = object("route")->addComponent<LineRenderer>();
    route->setPositionCount(2);
    route->setPosition(0, {100, 0, 0});
    route->setPosition(1, {120, 0, 0});

    SceneObject* label = object("label");
    label->transform().setPosition({19.5f, 0, 0});
    auto* text = label->addComponent<TextMesh>();
    text->text = "<b>Kota 3</b>";
    frames(1);
    EXPECT_TRUE(inside->isVisible());
    EXPECT_FALSE(outside->isVisible());
    EXPECT_FALSE(route->isVisible());
    EXPECT_TRUE(text->isVisible());

    route->setPosition(0, {10, 0, 0});  // the line now reaches into view
    text->anchor = TextAnchor::MiddleLeft;
    text->transform().setPosition({20.5f, 0, 0});  // hanging right of its anchor, out of view
    frames(1);
    EXPECT_TRUE(route->isVisible());
    EXPECT_FALSE(text->isVisible());
}

TEST_F(CameraTest, MatricesLookDownTheForwardAxisAndMapToTheScreen) {
    engine->system<InputSystem>().setScreenSize({800, 600});
    Camera* cam = camera("Main", {0, 2, 0});
    cam->fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    Vec4 eye = cam->worldToCameraMatrix() * Vec4(0, 2, 5, 1);
    EXPECT_NEAR(eye.z, -5, 1e-5f);  // ahead is view-space -z

    Vec3 centre = cam->worldToScreenPoint({0, 2, 5});
    EXPECT_NEAR(centre.x, 400, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    Vec3 top = cam->worldToScreenPoint({0, 7, 5});  // 45 degrees up: the top edge
    EXPECT_NEAR(top.y, 600, 1e-2f);
    Vec3 right = cam->worldToScreenPoint({1, 2, 5});  // x east is to the right on screen
    EXPECT_GT(right.x, 400);

    cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
    EXPECT_NEAR(cam->worldToScreenPoint({0, 2, 5}).x, 600, 1e-3f);
    cam->targetTexture = Texture::create(256, 128);
    EXPECT_FLOAT_EQ(cam->aspect(), 2);

    Mat4 own = glm::scale(Mat4(1), Vec3(2));
    cam->setProjectionMatrix(own);
    EXPECT_EQ(cam->projectionMatrix(), own);
    cam->resetProjectionMatrix();
    EXPECT_NE(cam->projectionMatrix(), own);
}

// A mirror view: each time its camera is about to cull, the projection is mirrored left-right;
// triangle culling is inverted while it draws.
class Mirror : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void onStarted() override {
        Camera* cam = object().getComponent<Camera>();
        cam->addPreCull(*this, [this](Camera& c) {
            journal->push_back("cull");
            c.resetWorldToCameraMatrix();
            c.resetProjectionMatrix();
            c.setProjectionMatrix(c.projectionMatrix() * glm::scale(Mat4(1), Vec3(-1, 1, 1)));
        });
        cam->addPreRender(*this, [this](Camera&) {
            journal->push_back("draw");
            Engine::current().system<RenderSystem>().setInvertCulling(true);
        });
        cam->addPostRender(*this, [this](Camera&) {
            journal->push_back("drawn");
            Engine::current().system<RenderSystem>().setInvertCulling(false);
        });
    }
};

// Sees the render state while another camera draws.
class CullingProbe : public Component {
public:
    std::vector<bool>* seen = nullptr;
    void onStarted() override {
        object().getComponent<Camera>()->addPreRender(
            *this, [this](Camera&) { seen->push_back(Engine::current().system<RenderSystem>().invertCulling()); });
    }
};

TEST_F(CameraTest, HooksRunAroundEachCamerasDrawInDepthOrderAndEndWithTheirOwner) {
    std::vector<std::string> journal;
    std::vector<bool> inverted;
    Camera* mirrorCam = camera("Spion", {0, 0, 0}, {0, 180, 0});
    mirrorCam->depth = 1;
    auto* mirror = mirrorCam->object().addComponent<Mirror>();
    mirror->journal = &journal;
    Camera* main = camera("Main");
    main->object().setTag("MainCamera");
    main->object().addComponent<CullingProbe>()->seen = &inverted;
    MeshRenderer* behind = box("behind", {3, 0, -10});
    frames(1);

    EXPECT_EQ(Camera::main(), main);
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_EQ(Camera::allCameras()[0], main);  // lower depth first
    EXPECT_EQ(journal, (std::vector<std::string>{"cull", "draw", "drawn"}));
    EXPECT_TRUE(behind->isVisible());
    Vec3 p = mirrorCam->worldToScreenPoint({3, 0, -10});
    EXPECT_GT(p.x, 640);  // mirrored: what is east of it shows on the right, as in a mirror
    frames(1);
    EXPECT_EQ(journal.size(), 6u);  // the hooks stay for every frame
    EXPECT_EQ(inverted, (std::vector<bool>{false, false}));  // restored once the mirror has drawn

    mirror->setEnabled(false);
    frames(1);
    EXPECT_EQ(journal.size(), 6u);
    destroy(mirror);
    frames(1);
    mirrorCam->resetProjectionMatrix();
    EXPECT_LT(mirrorCam->worldToScreenPoint({3, 0, -10}).x, 640);
}

TEST_F(CameraTest, DebugLinesAreKeptOnlyWhileTheSettingIsOnAndForTheirTime) {
    RenderSystem& render = engine->system<RenderSystem>();
    render.addDebugLine({0, 0, 0}, {0, 0, 15}, {1, 0, 0, 1});
    EXPECT_TRUE(render.debugLines().empty());
    render.showDebugLines = true;
    render.addDebugLine({0, 0, 0}, {0, 0, 15}, {1, 0, 0, 1});
    render.addDebugLine({0, 0, 0}, {5, 0, 0}, {0, 1, 0, 1}, 0.1f);
    EXPECT_EQ(render.debugLines().size(), 2u);
    frames(1);
    ASSERT_EQ(render.debugLines().size(), 1u);  // this frame's line went with the frame
    EXPECT_EQ(render.debugLines()[0].to, Vec3(5, 0, 0));
    frames(6);
    EXPECT_TRUE(render.debugLines().empty());
}

}  // namespace
}  // namespace lintas
