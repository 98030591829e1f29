// The game in its window, drawn by Mesa's software renderer on a virtual display: the menu and the
// driving scene are pictures with sky, ground, road and bus where the camera puts them, and the
// dashboard's needles move as the bus drives off; the window loop's own events; shader and
// picture faults; and the game's --screenshot run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "input/game_input.h"
#include "input/speedo_meter.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "camera/camera_controller.h"
#include "driving/game_manager.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/text_mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/window/window.h"
#include "platform/window/window_loop.h"
#include "shared/stored_keys.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

// A temporary path of this test process's own: other runs of the tests may be going on beside it.
fs::path scratch(const std::string& name) { return fs::temp_directory_path() / (name + "-" + std::to_string(::getpid())); }

// A captured frame or texture as RGBA bytes. The tests look for colours at places worked out from
// the scene instead of comparing whole pictures, so small drawing differences don't fail them.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    // The colour at a point in pixels from the bottom left, as cameras give screen points.
    Vec3 at(Vec2 p) const {
        // Points outside the picture take the nearest edge pixel, so a caller who needs the point
        // to be in view must check that first. The picture must have at least one pixel, or the
        // clamp's bounds cross.
        int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
        // Rows are stored from the top while screen points count from the bottom. In a picture 720
        // high, y = 715 becomes row 720 - 1 - 715 = 4.
        int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
        const std::uint8_t* c = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        return Vec3(c[0], c[1], c[2]) / 255.0f;
    }
    // Counts distinct colours as a test for a blank picture. It looks at every seventh pixel and
    // keeps five bits of each channel, so slight shading doesn't count as a new colour.
    std::size_t colours() const {
        std::set<std::uint32_t> seen;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
            seen.insert(static_cast<std::uint32_t>(rgba[i] >> 3) << 10 | static_cast<std::uint32_t>(rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        return seen.size();
    }
};

// Blue has to be bright and clearly ahead of red, which keeps out white and grey surfaces however
// light they are.
bool isSky(Vec3 c) { return c.b > 0.55f && c.b > c.r + 0.1f && c.b >= c.g; }
bool isGreen(Vec3 c) { return c.g > c.r + 0.05f && c.g > c.b + 0.05f; }
// Nearly equal channels make a grey, and the limit on the sum makes it a dark one: (0.3, 0.3,
// 0.32) passes with 0.92, white with 3 doesn't.
bool isAsphalt(Vec3 c) {
    return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.08f && c.r + c.g + c.b < 1.3f;
}
std::string describe(Vec3 c) {
    return "rgb(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Fixture for a real window with an engine and, unless told otherwise, a GL renderer and window
// loop. open() is called by the test itself, because size, content folders and renderer differ
// between tests.
class WindowTest : public ::testing::Test {
protected:
    void open(int width, int height, std::vector<std::string> roots = {LINTAS_CONTENT_DIR}, bool draws = true) {
        // The store is kept in memory and opened first, so the tests neither read nor change saved
        // data on disk, and the engine starts with an empty store.
        Store::instance().openInMemory();
        WindowOpenResult why = WindowOpenResult::Opened;
        std::string error;
        window = Window::open("Lintas test", {width, height, false}, why, error);
        // A fatal assertion leaves this helper but not the test that called it, which is why tests
        // check `window` straight after open().
        ASSERT_TRUE(window) << error;
        EngineConfig config;
        config.headless = false;
        config.contentRoots = std::move(roots);
        engine = std::make_unique<Engine>(config);
        if (!draws) return;
        std::unique_ptr<GlRenderer> gl = GlRenderer::create(error);
        ASSERT_TRUE(gl) << error;
        // The render system takes ownership below, so only a plain pointer is kept. It is valid as
        // long as the engine lives.
        renderer = gl.get();
        engine->system<RenderSystem>().setBackend(std::move(gl));
        loop = std::make_unique<WindowLoop>(*engine, *window, *renderer);
    }
    // Goes against the order of creation. The loop was built on references to the other three, and
    // the engine owns the renderer, whose GL objects need the window's context, so the window goes
    // last. Tests that open a second window call this themselves; a further call finds nothing
    // left to free.
    void TearDown() override {
        loop.reset();
        engine.reset();
        window.reset();
    }
    // The scene after some frames, with its interface (and its fade layer) or without.
    Picture show(const std::string& scene, int frames, bool withInterface = true) {
        engine->loadScene(scene);
        for (int i = 0; i < frames; ++i) loop->frame(1.0 / 60);
        if (!withInterface)
            if (SceneObject* canvas = engine->find("Canvas")) canvas->setActive(false);
        // A capture has three steps in a fixed order: ask for it, draw the frame, then fetch the
        // pixels and their size. The picture is thus one frame later than the `frames` already
        // run.
        loop->captureNextFrame();
        loop->frame(1.0 / 60);
        Picture p;
        p.rgba = loop->capture(p.width, p.height);
        return p;
    }
    Vec2 onScreen(Vec3 world) const {
        Vec3 s = Camera::main()->worldToScreenPoint(world);
        // A point behind the camera still projects to some place on the screen, so without this
        // check a test could read a pixel that has nothing to do with it.
        EXPECT_GT(s.z, 0) << "behind the camera";
        return {s.x, s.y};
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    GlRenderer* renderer = nullptr;
    std::unique_ptr<WindowLoop> loop;
};

// What a player sees of the bus in each of the driving camera's views: its body from behind, around
// and from the roadside, and from the driver's seat its mirror showing the road behind.
TEST_F(WindowTest, TheBusIsInViewInEachCameraMode) {
    open(1280, 720);
    if (!window) return;
    show("Play", 60, false);
    auto* rig = engine->find("MainCamera")->getComponent<CameraController>();
    SceneObject* bus = engine->findWithTag("Player");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(bus, nullptr);
    // Runs n frames, then one more that is captured. The 30 frames used below give the rig half a
    // second to settle after a change of mode.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) loop->frame(1.0 / 60);
        loop->captureNextFrame();
        loop->frame(1.0 / 60);
        Picture p;
        p.rgba = loop->capture(p.width, p.height);
        return p;
    };
    // Checks the window's bounds as well as the depth, because Picture::at() would answer for a
    // point off the screen with an edge pixel.
    auto seen = [&](Vec3 world, Vec2& at) {
        Vec3 s = Camera::main()->worldToScreenPoint(world);
        at = {s.x, s.y};
        return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < 1280 && s.y < 720;
    };
    using Mode = CameraController::Mode;
    for (Mode mode : {Mode::Follow, Mode::Orbit, Mode::Cinematic}) {
        SCOPED_TRACE(static_cast<int>(mode));
        rig->mode = mode;
        Picture p = frames(30);
        Vec2 at;
        ASSERT_TRUE(seen(bus->transform().position() + bus->transform().up() * 2.0f, at));
        Vec3 body = p.at(at);
        // The body is recognised by what it isn't, so the check doesn't depend on the vehicle's
        // paint. A view that misses the bus would most likely hit sky or grass.
        EXPECT_FALSE(isSky(body) || isGreen(body)) << describe(body);
        EXPECT_FALSE(engine->find("SpionSet")->activeSelf());
    }

    rig->mode = Mode::Driver;
    Picture p = frames(30);
    SceneObject* glass = engine->find("Spion kanan")->child(1);
    ASSERT_TRUE(engine->find("SpionSet")->activeSelf());
    Vec2 at;
    ASSERT_TRUE(seen(glass->transform().position(), at));
    // The mirror's camera has drawn over the plain picture the glass starts with.
    TexturePtr picture = glass->getComponent<MeshRenderer>()->sharedMaterial()->mainTexture();
    // Four bytes a pixel, to match the RGBA bytes asked of GL below. The pixels are read back from
    // the graphics side because the Texture object itself still holds the plain starting picture,
    // which pixel(0, 0) below relies on.
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(picture->width() * picture->height() * 4));
    glBindTexture(GL_TEXTURE_2D, renderer->textureName(*picture));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    // GL gives the bottom row first, unlike other Pictures. That does no harm here, since
    // colours() doesn't care about the order of rows.
    Picture mirror{picture->width(), picture->height(), drawn};
    EXPECT_GT(mirror.colours(), 20u);
    Vec3 onGlass = p.at(at);
    Vec3 plain = Vec3(picture->pixel(0, 0).r, picture->pixel(0, 0).g, picture->pixel(0, 0).b);
    EXPECT_GT(glm::length(onGlass - plain), 0.05f) << describe(onGlass);
}

// From the driver's seat of every drivable vehicle the sky ahead shows through the windscreen: no
// glass drawn from inside, and an eye point in the cab rather than down at the axles.
TEST_F(WindowTest, EveryVehiclesDriverSeesTheSkyAheadThroughTheWindscreen) {
    open(320, 180);
    if (!window) return;
    show("Play", 20, false);
    auto* manager = engine->findComponent<GameManager>();
    auto* rig = engine->find("MainCamera")->getComponent<CameraController>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(rig, nullptr);
    rig->mode = CameraController::Mode::Driver;
    EXPECT_GE(manager->Vehicle.size(), 7u);
    // Each vehicle in turn where the trip's one stood, the rig following it as it follows the player's.
    const Vec3 at = rig->player->transform().position();
    const Quat heading = rig->player->transform().rotation();
    for (std::size_t id = 0; id < manager->Vehicle.size(); ++id) {
        SCOPED_TRACE("carID " + std::to_string(id));
        // The place and heading were copied before the loop, as the vehicle they came from is
        // destroyed in the first pass. The rig must get the new vehicle before the next frame so
        // that it has one to follow.
        engine->destroy(rig->player.get());
        rig->player = engine->instantiate(*manager->Vehicle[id], at, heading);
        for (int i = 0; i < 3; ++i) loop->frame(1.0 / 60);
        loop->captureNextFrame();
        loop->frame(1.0 / 60);
        Picture p;
        p.rgba = loop->capture(p.width, p.height);
        const Transform& t = rig->player->transform();
        // The dot product with the vehicle's up axis is the height of the eye above the vehicle's
        // origin, whatever its heading or tilt.
        EXPECT_GT(glm::dot(Camera::main()->transform().position() - t.position(), t.up()), 1.2f) << "an eye at the axles";
        // 700 ahead and 150 up is about 12 degrees above the horizon as the driver looks out: high
        // enough to clear the ground, low enough to stay inside the windscreen.
        Vec3 ahead = p.at(onScreen(t.position() + t.forward() * 700.0f + t.up() * 150.0f));
        EXPECT_TRUE(isSky(ahead)) << describe(ahead);
    }
}

TEST_F(WindowTest, DrivingSceneShowsSkyRoadGroundAndBusWhereTheCameraPutsThem) {
    // A wide window and a square one: the camera's aspect follows, so do the places.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        open(w, h);
        if (!window) return;
        Picture p = show("Play", 20, false);
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        EXPECT_GT(p.colours(), 200u) << "a blank picture";
        SceneObject* bus = engine->findWithTag("Player");
        ASSERT_NE(bus, nullptr);
        ASSERT_NE(Camera::main(), nullptr);
        Vec3 at = bus->transform().position();
        // The places are given in the world and projected by the live camera, so the same checks
        // hold for both window shapes.
        Vec3 sky = p.at(onScreen(at + Vec3(0, 150, 700)));
        Vec3 body = p.at(onScreen(at + Vec3(0, 2, 0)));
        Vec3 road = p.at(onScreen(Vec3(at.x - 3.2f, at.y + 0.03f, at.z - 2)));  // beside the bus, clear of its body
        Vec3 grass = p.at(onScreen(Vec3(at.x + 7, at.y, at.z + 8)));  // the stop shelter stands on the left
        EXPECT_TRUE(isSky(sky)) << describe(sky);
        EXPECT_FALSE(isSky(body) || isGreen(body)) << describe(body);
        EXPECT_TRUE(isAsphalt(road)) << describe(road);
        EXPECT_TRUE(isGreen(grass)) << describe(grass);
        // The second size needs a new window and engine, so the first set is taken down here in
        // the right order.
        TearDown();
    }
}

// The dashboard's needles are drawn where their objects stand, and driving off moves both.
TEST_F(WindowTest, TheDashboardNeedlesMoveBetweenTwoFramesOfADrive) {
    open(960, 540);
    if (!window) return;
    // Two seconds of frames let the fade layer clear, since this test needs the interface that the
    // other driving pictures switch off.
    Picture standing = show("Play", 120);
    SpeedoMeter* dashboard = engine->findComponent<SpeedoMeter>();
    ASSERT_NE(dashboard, nullptr);
    // A point on the needle's middle line, half way out.
    auto onNeedle = [](const Ref<SceneObject>& needle) {
        // Corners 0 and 3 bound the needle's inner end and 1 and 2 its tip. The point half way
        // between the two middles stays on the needle however it is turned.
        std::array<Vec2, 4> c = needle->getComponent<RectTransform>()->corners();
        Vec2 base = (c[0] + c[3]) * 0.5f, tip = (c[1] + c[2]) * 0.5f;
        return base + (tip - base) * 0.5f;
    };
    auto isNeedle = [](Vec3 c) { return c.r > 0.75f && c.g > 0.25f && c.g < 0.65f && c.b < 0.35f; };
    const Ref<SceneObject>* needles[] = {&dashboard->needleRPM, &dashboard->needleSpeed};
    std::vector<Vec2> before;
    for (const Ref<SceneObject>* n : needles) {
        before.push_back(onNeedle(*n));
        EXPECT_TRUE(isNeedle(standing.at(before.back()))) << (*n)->path() << ": " << describe(standing.at(before.back()));
    }
    // The input is shared by the whole process, so it is set back to 0 after the 2.5 seconds of
    // driving; otherwise later tests would start with the throttle down.
    GameInput::accelAmount = 1;
    for (int i = 0; i < 150; ++i) loop->frame(1.0 / 60);
    GameInput::accelAmount = 0;
    loop->captureNextFrame();
    loop->frame(1.0 / 60);
    Picture driving;
    driving.rgba = loop->capture(driving.width, driving.height);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE((*needles[i])->path());
        Vec2 now = onNeedle(*needles[i]);
        // Five pixels are enough for the needle to have left its old place, which the last check
        // needs: the old spot must show something else, so the needle was moved and not drawn a
        // second time.
        EXPECT_GT(glm::distance(now, before[i]), 5.0f);
        EXPECT_TRUE(isNeedle(driving.at(now))) << describe(driving.at(now));
        EXPECT_FALSE(isNeedle(driving.at(before[i]))) << describe(driving.at(before[i]));
    }
}

TEST_F(WindowTest, MenuShowsSkyAboveTheShowroomFloorAndTurntable) {
    open(1280, 720);
    if (!window) return;
    Picture p = show("Menu", 5, false);
    EXPECT_GT(p.colours(), 30u) << "a blank picture";
    EXPECT_TRUE(isSky(p.at({5, 715}))) << describe(p.at({5, 715}));
    // A fresh window and engine show the menu from its beginning again, this time with the
    // interface left on.
    TearDown();
    open(1280, 720);
    if (!window) return;
    EXPECT_GT(show("Menu", 240).colours(), p.colours()) << "the interface shows over the showroom once it has faded in";
    // Projected with the camera of the second run but read from the picture of the first, which
    // has no interface over it. This holds as long as the menu's camera stands the same in both.
    Vec3 table = p.at(onScreen({0, 0.1f, 0}));
    Vec3 floor = p.at(onScreen({-8, 0, -3}));
    EXPECT_LT(table.r + table.g + table.b, 1.0f) << describe(table);
    EXPECT_GT(floor.r + floor.g + floor.b, 1.8f) << describe(floor);
}

// The garage, the customisation screen and the route map as a player sees them once the menu has
// faded in: the vehicle on its stand, the tabs beside it, the livery tab's last page, the eight
// cities. The pictures are kept
// when LINTAS_KEEP_SCREENS names a folder.
TEST_F(WindowTest, MenuScreensShowTheVehicleTheTabsAndTheCities) {
    open(1280, 720);
    if (!window) return;
    keys::Currency.write(4000);  // with no balance the menu starts a new game, which forgets the consent
    // Written after open(), which starts an empty store, and before the menu is loaded, so that
    // the scene finds the balance and the consent when it starts.
    keys::Policy.write(keys::kPolicyAccepted);
    engine->loadScene("Menu");
    for (int i = 0; i < 240; ++i) loop->frame(1.0 / 60);
    auto capture = [&](const char* name) {
        loop->captureNextFrame();
        loop->frame(1.0 / 60);
        Picture p;
        p.rgba = loop->capture(p.width, p.height);
        // Saving is optional and off unless the variable is set; the folder must already exist, as
        // nothing here creates it.
        if (const char* keep = std::getenv("LINTAS_KEEP_SCREENS")) {
            std::string error;
            EXPECT_TRUE(writePng((fs::path(keep) / (std::string("menu-") + name + ".png")).string(), p.width, p.height, p.rgba, error)) << error;
        }
        return p;
    };
    // Inside the control, clear of its label: by its right edge.
    auto faceOf = [&](const char* object) {
        SceneObject* o = engine->find(object);
        EXPECT_NE(o, nullptr) << object;
        // Takes the point 6 pixels in from the right edge at half height, where the control's
        // plain face shows.
        ScreenRect r = o->getComponent<RectTransform>()->screenRect();
        return Vec2(r.max.x - 6, (r.min.y + r.max.y) * 0.5f);
    };
    // Most of the picture round the vehicle's middle is its white body.
    auto bodyShown = [&](const Picture& p, Vec3 at) {
        // Samples a grid of 61 by 21 points, 4 pixels apart, and returns the share that is white.
        // The callers ask for over 0.25, which is 321 of the 1281 points, leaving room for
        // windows, wheels and livery.
        Vec2 c = onScreen(at);
        int white = 0, all = 0;
        for (int dy = -40; dy <= 40; dy += 4)
            for (int dx = -120; dx <= 120; dx += 4, ++all) {
                Vec3 px = p.at(c + Vec2(dx, dy));
                white += px.r + px.g + px.b > 2.5f && px.b < px.r + 0.03f;  // the floor is bluer
            }
        return static_cast<float>(white) / all;
    };
    // Presses the button through its component, without a mouse, and runs three frames so that the
    // panel it opens is laid out before the next step. The button may be given as a path below the
    // screen's object.
    auto press = [&](const char* screen, const char* button) {
        SceneObject* o = engine->find(screen)->findChild(button);
        ASSERT_NE(o, nullptr) << button;
        o->getComponent<Button>()->press();
        for (int i = 0; i < 3; ++i) loop->frame(1.0 / 60);
    };
    auto isOrange = [](Vec3 c) { return c.r > 0.8f && c.g > 0.4f && c.g < 0.7f && c.b < 0.3f; };
    auto isBlue = [](Vec3 c) { return c.b > 0.7f && c.r < 0.4f; };

    Picture garage = capture("garage");
    SceneObject* bus = engine->findWithTag("Player");
    ASSERT_NE(bus, nullptr);
    Vec3 middle = bus->transform().position() + Vec3(0, 1.6f, 0);
    EXPECT_GT(bodyShown(garage, middle), 0.25f) << "the bus's white body on its stand";
    EXPECT_TRUE(isOrange(garage.at(faceOf("Play")))) << describe(garage.at(faceOf("Play")));

    press("CanvasGarage", "Play");
    Picture map = capture("map");
    for (const char* city : {"Origin1", "Origin4", "Origin8"})
        EXPECT_TRUE(isOrange(map.at(faceOf(city)))) << city << " " << describe(map.at(faceOf(city)));

    press("CanvasMap", "Back");
    press("CanvasGarage", "Customise");
    Picture custom = capture("custom");
    EXPECT_TRUE(isBlue(custom.at(faceOf("Tab Livery")))) << describe(custom.at(faceOf("Tab Livery")));
    EXPECT_TRUE(isBlue(custom.at(faceOf("Tab Camber")))) << describe(custom.at(faceOf("Tab Camber")));
    EXPECT_GT(bodyShown(custom, middle), 0.25f) << "the bus beside the tabs";

    // The livery tab's last page, part filled: the livery previewed there is lit, its neighbour not.
    for (int page = 1; page < 8; ++page) press("CanvasCustom", "Panels/Livery/Next page");
    // The presses above go forward seven times, from the first page to the eighth. The picture is
    // taken after the slot is chosen, so its highlight can be told from the neighbour's plain
    // face.
    press("CanvasCustom", "Panels/Livery/Slot 9");
    Picture last = capture("livery-last");
    EXPECT_TRUE(isOrange(last.at(faceOf("Slot 9")))) << describe(last.at(faceOf("Slot 9")));
    EXPECT_FALSE(isOrange(last.at(faceOf("Slot 8")))) << describe(last.at(faceOf("Slot 8")));
}

TEST_F(WindowTest, PicturesAndCameraPicturesKeepTheirTopAtTheTop) {
    open(200, 200);
    if (!window) return;
    engine->createScene("Orientation");
    // A picture red in its first row (its top) and blue below, on a quad facing the cameras.
    TexturePtr picture = Texture::fromPixels(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    // Without point sampling the two rows would blend into each other across the quad and blur the
    // red and blue that tell top from bottom.
    picture->filter = TextureFilter::Point;
    MaterialPtr m = Material::create("orientation");
    m->setMainTexture(picture);
    SceneObject* board = engine->createObject("Board");
    board->transform().setPosition({0, 0, 5});
    board->addComponent<MeshFilter>()->mesh = Mesh::quad({2, 2});
    board->addComponent<MeshRenderer>()->setSharedMaterial(m);
    TexturePtr target = Texture::create(16, 16);
    // Two cameras stand in the same place, one drawing to the window and one into a texture. Each
    // path could turn the picture over by itself, so both are checked.
    for (bool intoPicture : {false, true}) {
        SceneObject* eye = engine->createObject(intoPicture ? "Picture camera" : "Main Camera");
        eye->setTag(intoPicture ? "Untagged" : "MainCamera");
        auto* camera = eye->addComponent<Camera>();
        camera->orthographic = true;
        // The view reaches from -0.5 to 0.5, well inside the board's -1 to 1, with the colour
        // change at its middle. Pixel row 190 of 200 looks at y = 0.45 and row 10 at -0.45, so
        // both samples are far from it.
        camera->orthographicSize = 0.5f;
        if (intoPicture) camera->targetTexture = target;
    }
    loop->captureNextFrame();
    loop->frame(1.0 / 60);
    Picture screen;
    screen.rgba = loop->capture(screen.width, screen.height);
    Vec3 top = screen.at({100, 190}), bottom = screen.at({100, 10});
    EXPECT_GT(top.r, top.b) << describe(top);
    EXPECT_GT(bottom.b, bottom.r) << describe(bottom);
    // The camera's picture the way up the interface reads every picture, v = 0 at the bottom: red at the top too.
    std::vector<std::uint8_t> drawn(16 * 16 * 4);
    glBindTexture(GL_TEXTURE_2D, renderer->textureName(*target));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
    Picture shot{16, 16, {}};
    // GL returns the row at v = 0 first and Picture wants the top row first, so the rows are
    // copied in reverse. One row is 16 pixels of 4 bytes, 64 bytes.
    for (int row = 15; row >= 0; --row)
        shot.rgba.insert(shot.rgba.end(), drawn.begin() + row * 64, drawn.begin() + (row + 1) * 64);
    Vec3 first = shot.at({8, 15}), last = shot.at({8, 0});
    EXPECT_GT(first.r, first.b) << describe(first);
    EXPECT_GT(last.b, last.r) << describe(last);
}

TEST_F(WindowTest, LinesLabelsAndLampGlowsAreDrawnWhereTheyStand) {
    open(320, 240);
    if (!window) return;
    engine->createScene("Marks");
    SceneObject* eye = engine->createObject("Main Camera");
    eye->setTag("MainCamera");
    eye->addComponent<Camera>();
    // A red route line across the view, a white label below it, a lit amber lamp to the right.
    auto* line = engine->createObject("Route")->addComponent<LineRenderer>();
    // The line is sampled at x = 0.7, between its middle and end points, so the check needs a
    // drawn stretch and not just a mark at a point.
    line->setPositions({{-1.5f, 0.6f, 5}, {0, 0.6f, 5}, {1.5f, 0.6f, 5}});
    line->startWidth = line->endWidth = 0.25f;
    line->startColor = line->endColor = {1, 0, 0, 1};
    SceneObject* sign = engine->createObject("Sign");
    sign->transform().setPosition({0, -0.6f, 5});
    auto* label = sign->addComponent<TextMesh>();
    // The bold tags are markup: had they been drawn as text, the label would be much wider than
    // four letters.
    label->text = "<b>MMMM</b>";
    label->characterSize = 0.5f;
    label->anchor = TextAnchor::MiddleCenter;
    label->alignment = TextAlignment::Center;
    label->color = {1, 1, 1, 1};
    SceneObject* lamp = engine->createObject("Lamp");
    lamp->transform().setPosition({1.6f, -0.6f, 5});
    lamp->addComponent<MeshFilter>()->mesh = Mesh::box({0.1f, 0.1f, 0.1f});
    MaterialPtr lit = Material::create("lamp on");
    lit->setColor("_EmissionColor", {1, 0.6f, 0, 1});
    lamp->addComponent<MeshRenderer>()->setSharedMaterial(lit);
    loop->captureNextFrame();
    loop->frame(1.0 / 60);
    Picture p;
    p.rgba = loop->capture(p.width, p.height);

    Vec3 onLine = p.at(onScreen({0.7f, 0.6f, 5}));
    EXPECT_GT(onLine.r, 0.8f) << describe(onLine);
    EXPECT_LT(onLine.g, 0.3f) << describe(onLine);
    int white = 0;
    Vec2 centre = onScreen({0, -0.6f, 5});
    // Counts white pixels in a box of 81 by 17 round the label's centre, since the exact shape of
    // the letters isn't fixed. More than 80 of the 1377 have to be white.
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -8; dy <= 8; ++dy) {
            Vec3 c = p.at(centre + Vec2(dx, dy));
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 80) << "the label's letters";
    Vec3 halo = p.at(onScreen({1.6f, -0.48f, 5}));  // just above the lamp
    // The mirrored point at the same height gives the plain background to compare with, so a sky
    // that changes with height cancels out. The amber glow lifts red above blue, which r - b
    // measures.
    Vec3 sky = p.at(onScreen({-1.6f, -0.48f, 5}));
    EXPECT_GT(halo.r - halo.b, sky.r - sky.b + 0.2f) << describe(halo) << " against " << describe(sky);
}

TEST_F(WindowTest, RenderersSharingMeshAndMaterialAreOneDraw) {
    open(640, 360);
    if (!window) return;
    show("Play", 60);  // the first traffic placed, a car a frame
    RenderStats together = renderer->lastPassStats();
    // The same scene is drawn once more with instancing off. One frame lies between the two
    // counts, so the scene must show the same objects in both.
    renderer->instancing = false;
    loop->frame(1.0 / 60);
    RenderStats apart = renderer->lastPassStats();
    // The roadside's trees, houses and road marks share a few meshes and materials.
    EXPECT_LT(together.drawCalls * 3, apart.drawCalls);
    // Equal triangles prove that the saving comes from joining draws and not from leaving
    // something out.
    EXPECT_EQ(together.triangles, apart.triangles);
}

TEST_F(WindowTest, QualitySetsDrawDistanceShadowsAndSamples) {
    QualitySettings low = qualitySettings(0), high = qualitySettings(5);
    EXPECT_EQ(low.shadowSize, 0);
    EXPECT_EQ(low.samples, 0);
    EXPECT_LT(low.drawDistance, high.drawDistance);
    EXPECT_GT(high.shadowSize, 0);
    EXPECT_GT(high.samples, 0);
    // Levels outside 0 to 5 take the nearest end: -3 gives the settings of 0 and 9 those of 5.
    EXPECT_EQ(qualitySettings(-3).drawDistance, low.drawDistance);
    EXPECT_EQ(qualitySettings(9).drawDistance, high.drawDistance);
    // Every level draws: the pass works whatever the quality.
    open(320, 240);
    if (!window) return;
    engine->loadScene("Play");
    for (int level = 0; level <= 5; ++level) {
        // Changed while the scene is running, so each new level has to take hold in the very next
        // frame.
        engine->setQualityLevel(level);
        loop->frame(1.0 / 60);
        EXPECT_GT(renderer->lastPassStats().drawCalls, 3) << "quality " << level;
    }
}

TEST_F(WindowTest, TheLoopAnswersQuitFullscreenAndFocus) {
    open(640, 360);
    if (!window) return;
    engine->loadScene("Menu");
    loop->frame(1.0 / 60);
    std::vector<WindowMode> told;
    loop->onModeChanged = [&](const WindowMode& m) { told.push_back(m); };

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    // Events made by hand must carry this window's id, as real ones would, for the loop to take
    // them as its own.
    key.key.windowID = SDL_GetWindowID(window->handle());
    SDL_PushEvent(&key);
    // frame() returns whether to go on, so a key press must leave it true; the quit event at the
    // end makes it false.
    EXPECT_TRUE(loop->frame(1.0 / 60));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].fullscreen);
    EXPECT_EQ(told[0].width, 640) << "the windowed size is kept for the way back";

    // The display's own answers to going fullscreen arrive first, so that only ours follow.
    SDL_Delay(200);
    loop->frame(1.0 / 60);
    loop->frame(1.0 / 60);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = key.key.windowID;
    SDL_PushEvent(&focus);
    // Read after the event is queued but before a frame has handled it. The frame that picks up
    // the loss must already stand still, so both frames leave the count alone.
    std::uint64_t before = engine->frameCount();
    loop->frame(1.0 / 60);
    loop->frame(1.0 / 60);
    EXPECT_TRUE(loop->paused());
    EXPECT_EQ(engine->frameCount(), before) << "the game waits while the window is out of focus";
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    loop->frame(1.0 / 60);
    EXPECT_FALSE(loop->paused());
    // The frame that hears of the returned focus also runs the game, hence exactly one more.
    EXPECT_EQ(engine->frameCount(), before + 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop->frame(1.0 / 60));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(WindowTest, AShaderThatFailsNamesItsFileAndLine) {
    fs::path root = scratch("lintas-bad-shader");
    fs::create_directories(root / "shaders");
    // The undeclared name is on the third line of the shader, which is the line the error must
    // give.
    std::ofstream(root / "shaders" / "lit.frag") << "out vec4 fragColor;\nvoid main() {\n  fragColor = vec4(nope);\n}\n";
    // The folder with the broken shader comes before the real content, so its lit.frag is found
    // first and other files still come from the content folder. The renderer is left out, because
    // open() would treat its failure as a fault of the test.
    open(320, 240, {root.string(), LINTAS_CONTENT_DIR}, false);
    if (!window) return;
    std::string error;
    EXPECT_EQ(GlRenderer::create(error), nullptr);
    EXPECT_NE(error.find((root / "shaders" / "lit.frag").string() + ":3:"), std::string::npos) << error;
    fs::remove_all(root);
}

TEST_F(WindowTest, APictureTheDriverCannotTakeShowsAPlaceholderAndOneLogLine) {
    open(320, 240);
    if (!window) return;
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // One pixel wider than the driver's own limit, and one pixel high so that it costs little
    // memory whatever that limit is.
    TexturePtr huge = Texture::create(static_cast<int>(most) + 1, 1);
    huge->setName("too wide");
    TexturePtr fine = Texture::create(4, 4, {1, 0, 0, 1});
    LogCapture log;
    unsigned placeholder = renderer->textureName(*huge);
    EXPECT_NE(placeholder, 0u);
    EXPECT_EQ(renderer->textureName(*huge), placeholder);
    EXPECT_NE(renderer->textureName(*fine), placeholder);
    EXPECT_EQ(log.count("'too wide'"), 1u);
}

// --- The game's own command line in the window ---

int runGame(const std::string& arguments, std::string& output, const std::string& prefix = "") {
    fs::path out = scratch("lintas-window-test.out");
    // The prefix goes before the program's name, so it can be a command such as env. Both output
    // streams go to one file. Paths are put in unquoted, so they must not hold spaces.
    std::string command = prefix + std::string(LINTAS_GAME_BINARY) + " " + arguments + " > " + out.string() + " 2>&1";
    int status = std::system(command.c_str());
    std::ifstream in(out);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(out);
    // std::system() returns a wait status, not the exit code. A run ended by a signal gives -1,
    // which can't be mistaken for an exit code between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameWindow, ScreenshotWritesTheLastFrameAsPng) {
    fs::path dir = scratch("lintas-screenshot-test");
    // The process id in the name can come round again, so what an earlier run may have left is
    // cleared first; an old picture would otherwise pass for a new one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string output;
    ASSERT_EQ(runGame("--data-dir " + (dir / "data").string() + " --scene Play --frames 150 --window 480x270 --screenshot " +
                          (dir / "shot.png").string(),
                      output),
              0)
        << output;
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the decoder return RGBA whatever the file holds, as Picture
    // expects. The pixels are copied into it before the decoder's memory is freed.
    stbi_uc* pixels = stbi_load((dir / "shot.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << output;
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    Picture p{w, h, std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
    stbi_image_free(pixels);
    EXPECT_GT(p.colours(), 100u);

    // The autopilot's drive, stopped by the frame count where the picture is wanted, is no failure.
    ASSERT_EQ(runGame("--data-dir " + (dir / "pilot").string() + " --autopilot --frames 60 --window 480x270 --screenshot " +
                          (dir / "pilot.png").string(),
                      output),
              0)
        << output;
    // The exit code of 0 isn't enough here: the picture has to exist as well, although the drive
    // was cut short after 60 frames.
    EXPECT_TRUE(fs::exists(dir / "pilot.png")) << output;
    fs::remove_all(dir);
}

TEST(GameWindow, AScriptsScreenCommandSizesTheWindow) {
    fs::path dir = scratch("lintas-screen-script-test");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The script asks for 400 by 300 while the command line below asks for 480 by 270, so the size
    // of the picture shows which of the two had the last word.
    std::ofstream(dir / "screen.script") << "screen 400 300\nframes 12\n";
    std::string output;
    ASSERT_EQ(runGame("--data-dir " + (dir / "data").string() + " --scene Play --frames 10 --window 480x270 --script " +
                          (dir / "screen.script").string() + " --screenshot " + (dir / "shot.png").string(),
                      output),
              0)
        << output;
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load((dir / "shot.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << output;
    stbi_image_free(pixels);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    fs::remove_all(dir);
}

TEST(GameWindow, WithoutOpenGl33TheGameSaysWhatTheDriverOffersAndExits1) {
    // Child processes inherit the variable, so the game started below sees a driver limited to
    // 3.0. It is removed before the checks so that later tests get the full driver again.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    std::string output;
    fs::path dir = scratch("lintas-old-gl-test");
    int status = runGame("--data-dir " + dir.string() + " --frames 2", output);
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the driver offers OpenGL 3.0"), std::string::npos) << output;
    fs::remove_all(dir);
}

TEST(GameWindow, WithoutADisplayTheGameSaysSoOnceAndRunsHeadless) {
    std::string output;
    fs::path dir = scratch("lintas-no-display-test");
    // Both variables are dropped for the game alone, so neither an X nor a Wayland display can be
    // found while this process keeps its own.
    int status = runGame("--data-dir " + dir.string() + " --frames 3", output, "env -u DISPLAY -u WAYLAND_DISPLAY ");
    EXPECT_EQ(status, 0) << output;
    std::size_t first = output.find("No display found");
    ASSERT_NE(first, std::string::npos) << output;
    // The search starts again one character after the first hit, so a second message anywhere in
    // the output fails the test.
    EXPECT_EQ(output.find("No display found", first + 1), std::string::npos) << output;
    EXPECT_NE(output.find("(headless)"), std::string::npos) << output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lintas
