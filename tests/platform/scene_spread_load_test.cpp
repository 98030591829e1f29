// A large scene added beside the others: built and switched on a share a frame, out of sight of
// everything outside it until it joins whole, in frames that depend only on the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/render/mesh.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"
#include "support/tone_file.h"

namespace lintas {

// Remembers what it saw of its scene when created and the frame it started in.
class Member : public Component {
public:
    Member() { ++alive; }
    ~Member() override { --alive; }
    static int alive;
    bool sawLastMember = false;
    std::uint64_t startedIn = 0;
    void onCreated() override { sawLastMember = findObject(lastName) != nullptr; }
    void onStarted() override { startedIn = Time::frameCount(); }
    static std::string lastName;
    static void describe(Describe<Member>&) {}
};
std::string Member::lastName;
int Member::alive = 0;

namespace {

class SceneSpreadLoadTest : public testing::EngineTest {
protected:
    void SetUp() override {
        registerType<Member>();
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("lintas-spread-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "scenes");
        engine->addContentRoot(dir.string());
        engine->loadScene("Street");
        frames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // "Crowd": `count` root objects, each with a Member, more than one frame's share of work.
    void writeCrowd(int count) {
        std::ofstream out(dir / "scenes" / "Crowd.json");
        out << R"({"format": 1, "scene": "Crowd", "objects": [)";
        for (int i = 0; i < count; ++i)
            out << (i ? "," : "") << R"({"name": "Member )" << i << R"(", "components": [{"type": "Member"}]})";
        out << "]}";
        Member::lastName = "Member " + std::to_string(count - 1);
    }
    void writeFile(const std::filesystem::path& relative, const std::string& text) {
        std::filesystem::create_directories((dir / relative).parent_path());
        std::ofstream(dir / relative) << text;
    }
    // "Yard": enough plain objects to fill the first frames' shares of building, then `object`.
    void writeYard(const std::string& object) {
        std::string objects;
        for (int i = 0; i < 2 * Engine::kBuildObjectsPerFrame; ++i) objects += R"({"name": "Crate )" + std::to_string(i) + R"("},)";
        writeFile("scenes/Yard.json", R"({"format": 1, "scene": "Yard", "objects": [)" + objects + object + "]}");
    }
    std::vector<Member*> members() {
        std::vector<Member*> out;
        for (const auto& r : engine->scene("Crowd")->roots()) out.push_back(r->getComponent<Member>());
        return out;
    }
    // Frames until the load is done, checking on the way that nothing of the scene shows outside it.
    int framesUntilDone(SceneLoad load) {
        int n = 0;
        float last = load.progress();
        while (!load.done() && n < 1000) {
            frames(1);
            ++n;
            if (load.done()) break;
            EXPECT_GT(load.progress(), last) << "frame " << n;
            EXPECT_LT(load.progress(), 1.0f);
            last = load.progress();
            EXPECT_FALSE(engine->isSceneLoaded("Crowd"));
            EXPECT_EQ(engine->find("Member 0"), nullptr) << "frame " << n;
        }
        EXPECT_TRUE(load.done());
        EXPECT_FLOAT_EQ(load.progress(), 1.0f);
        return n;
    }

    void loadAtOnce() {
        SceneLoad load = engine->loadSceneAdditive("Crowd", Engine::LoadPace::AtOnce);
        while (!load.done()) frames(1);
        ASSERT_TRUE(engine->isSceneLoaded("Crowd"));
    }

    std::filesystem::path dir;
};

TEST_F(SceneSpreadLoadTest, ALargeSceneGrowsOutOfSightAFrameAtATimeAndStartsWhole) {
    // Enough to take several slices of switching on, not only of building.
    const int count = 2 * Engine::kSwitchOnsPerFrame + 50;
    writeCrowd(count);
    SceneLoad crowd = engine->loadSceneAdditive("Crowd");
    int taken = framesUntilDone(crowd);
    EXPECT_GT(taken, count / Engine::kBuildObjectsPerFrame);
    ASSERT_TRUE(engine->isSceneLoaded("Crowd"));
    for (Member* m : members()) {
        EXPECT_TRUE(m->sawLastMember) << "a component's own hooks see its whole scene";
        EXPECT_EQ(m->startedIn, 0u) << "nothing starts before the scene has joined";
    }
    frames(1);
    std::uint64_t startFrame = engine->frameCount();
    for (Member* m : members()) EXPECT_EQ(m->startedIn, startFrame);

    // The same file takes the same frames again.
    engine->unloadScene("Crowd");
    frames(1);
    EXPECT_EQ(framesUntilDone(engine->loadSceneAdditive("Crowd")), taken);

    // Begun ahead, it has only to switch on: fewer frames, the same scene.
    engine->unloadScene("Crowd");
    frames(1);
    engine->prepareScene("Crowd");
    frames(Engine::kReadFrames + 2 * count / Engine::kBuildObjectsPerFrame + 10);
    int prepared = framesUntilDone(engine->loadSceneAdditive("Crowd"));
    // The first frame takes the built scene over; marking it active takes two frames' shares, the
    // second of which begins switching it on, a slice a frame.
    static_assert(count > Engine::kMarksPerFrame && count < 2 * Engine::kMarksPerFrame);
    EXPECT_EQ(prepared, 1 + 1 + 3);
    EXPECT_EQ(members().size(), static_cast<std::size_t>(count));
}

TEST_F(SceneSpreadLoadTest, AnUnloadedSceneLeavesAtOnceAndIsEndedAndFreedOverTheFramesAfter) {
    const int count = 2 * Engine::kEndedObjectsPerFrame + 50;
    writeCrowd(count);
    loadAtOnce();
    Ref<Member> first = members().front();
    Ref<SceneObject> last = engine->scene("Crowd")->roots().back().get();
    ASSERT_EQ(Member::alive, count);

    engine->unloadScene("Crowd");
    frames(1);
    EXPECT_FALSE(engine->isSceneLoaded("Crowd"));
    EXPECT_EQ(engine->find("Member 0"), nullptr) << "nothing finds it the frame it goes";
    EXPECT_FALSE(last) << "the last root ends first; an ended one's handles read as empty";
    EXPECT_TRUE(first) << "not all ended in one frame";
    int frame = 0;
    for (int before = Member::alive; Member::alive > 0 && frame < 100; ++frame, before = Member::alive) {
        frames(1);
        EXPECT_LT(Member::alive, before) << "freed a share every frame";
    }
    EXPECT_FALSE(first);
    EXPECT_EQ(Member::alive, 0);
    EXPECT_GE(frame, count / Engine::kFreedObjectsPerFrame - 1);

    // A scene change ends and frees what is left at once.
    loadAtOnce();
    engine->unloadScene("Crowd");
    frames(1);
    engine->loadScene("Room");
    frames(1);
    EXPECT_EQ(Member::alive, 0);
}

TEST_F(SceneSpreadLoadTest, AtOnceTakesTwoFramesAndASceneChangeEndsALoadHalfWay) {
    writeCrowd(Engine::kSwitchOnsPerFrame * 2 + 100);
    SceneLoad now = engine->loadSceneAdditive("Crowd", Engine::LoadPace::AtOnce);
    frames(1);
    EXPECT_FALSE(now.done());
    frames(1);
    EXPECT_TRUE(now.done());
    EXPECT_TRUE(engine->isSceneLoaded("Crowd"));
    engine->unloadScene("Crowd");
    frames(1);

    // Half built, then half switched on: the change ends it either way, and what it had made.
    for (float upTo : {0.3f, 0.92f}) {
        SceneLoad spread = engine->loadSceneAdditive("Crowd");
        while (spread.progress() < upTo && !spread.done()) frames(1);
        ASSERT_FALSE(spread.done()) << upTo;
        engine->loadScene("Room");
        frames(1);
        EXPECT_TRUE(spread.failed()) << upTo;
        EXPECT_FALSE(engine->isSceneLoaded("Crowd"));
        EXPECT_EQ(engine->find("Member 0"), nullptr);
        frames(3);
        EXPECT_EQ(engine->find("Member 0"), nullptr);
        engine->loadScene("Street");
        frames(1);
    }

    // A scene begun ahead and never loaded goes with the change too.
    engine->prepareScene("Crowd");
    frames(Engine::kReadFrames + 3);
    engine->loadScene("Room");
    frames(2);
    SceneLoad after = engine->loadSceneAdditive("Crowd", Engine::LoadPace::AtOnce);
    frames(2);
    EXPECT_TRUE(after.done());
    EXPECT_EQ(members().size(), static_cast<std::size_t>(Engine::kSwitchOnsPerFrame * 2 + 100));
}

TEST_F(SceneSpreadLoadTest, TemplatesFirstUsedByASpreadLoadAreReadWithItsFileAndTheirSoundsAndMeshesComeWhole) {
    writeFile("templates/yard/shed.json", R"({"format": 1, "object": {"name": "Shed",
        "components": [{"type": "AudioSource", "clip": "yard-bell", "playOnAwake": false},
                       {"type": "MeshFilter", "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 2]}}],
        "children": [{"name": "Door", "template": "yard/door"}]}})");
    writeFile("templates/yard/door.json", R"({"format": 1, "object": {"name": "Door"}})");
    std::filesystem::create_directories(dir / "sounds");
    testing::writeToneFile(dir / "sounds" / "yard-bell.wav", {.seconds = 0.5, .rate = 22050, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    writeYard(R"({"name": "Shed", "template": "yard/shed"}, {"name": "Ramp", "components": [{"type": "MeshFilter",
        "mesh": {"vertices": [[0, 0, 0], [2, 0, 0], [2, 1, 3], [0, 1, 3]], "indices": [0, 1, 2, 0, 2, 3]}}]})");

    LogCapture log;
    SceneLoad yard = engine->loadSceneAdditive("Yard");
    frames(1);  // the file is read, and one of the templates it uses loaded: a frame's work of its own
    ASSERT_FALSE(yard.done());
    EXPECT_EQ(engine->hasTemplate("yard/shed") + engine->hasTemplate("yard/door"), 1);
    frames(1);
    EXPECT_TRUE(engine->hasTemplate("yard/shed") && engine->hasTemplate("yard/door"));
    std::filesystem::remove_all(dir / "templates");
    for (int n = 0; n < 100 && !yard.done(); ++n) frames(1);
    ASSERT_TRUE(yard.done());
    EXPECT_FALSE(yard.failed()) << (log.lines().empty() ? "" : log.lines().back().text);
    SceneObject* shed = engine->find("Shed");
    ASSERT_NE(shed, nullptr);
    EXPECT_NE(shed->findChild("Door"), nullptr);  // a template the template uses came with it
    // Meshes written out in full were read with the files, each into its own object.
    EXPECT_EQ(shed->getComponent<MeshFilter>()->mesh->vertices().size(), 3u);
    SceneObject* ramp = engine->find("Ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->getComponent<MeshFilter>()->mesh->triangleCount(), 2u);
    EXPECT_EQ(ramp->getComponent<MeshFilter>()->mesh->bounds().max(), Vec3(2, 1, 3));
    auto* bell = shed->getComponent<AudioSource>();
    ASSERT_NE(bell->clip, nullptr);
    EXPECT_EQ(bell->clip->frames(), 11025);
    std::vector<float> samples(2);
    bell->clip->read(11024, 2, samples.data());
    EXPECT_NE(samples[0], 0.0f);
    EXPECT_EQ(samples[1], 0.0f);
}

TEST_F(SceneSpreadLoadTest, WhatCannotBeReadAheadFailsASpreadLoadWithTheErrorOfALoadAtOnce) {
    writeFile("templates/yard/outer.json", R"({"format": 1, "object": {"name": "Outer", "children": [{"template": "yard/gone"}]}})");
    writeFile("templates/yard/broken.json", R"({"format": 1, "object": {"name": )");
    writeFile("templates/yard/empty.json", R"({"format": 1})");
    writeFile("templates/yard/a.json", R"({"format": 1, "object": {"name": "A", "children": [{"template": "yard/b"}]}})");
    writeFile("templates/yard/b.json", R"({"format": 1, "object": {"name": "B", "template": "yard/a"}})");
    writeFile("templates/yard/mute.json",
              R"({"format": 1, "object": {"name": "Mute", "components": [{"type": "AudioSource", "clip": "yard-silence"}]}})");
    struct Case {
        const char* what;
        const char* object;
        const char* says;
    } cases[] = {
        {"missing", R"({"template": "yard/none"})", "Template 'yard/none' does not exist"},
        {"missing inside another", R"({"template": "yard/outer"})", "Template 'yard/gone' does not exist"},
        {"not JSON", R"({"template": "yard/broken"})", "not valid JSON"},
        {"without its object", R"({"template": "yard/empty"})", "a template file needs \"object\""},
        {"in a cycle", R"({"template": "yard/a"})", "template cycle: yard/a → yard/b → yard/a"},
        {"naming a missing sound", R"({"template": "yard/mute"})", "no sound 'yard-silence'"},
        {"a mesh naming vertices it lacks", R"({"name": "Ramp", "components": [{"type": "MeshFilter",
            "mesh": {"vertices": [[0, 0, 0]], "indices": [0, 1, 2]}}]})", "a mesh's indices must name its vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeYard(c.object);
        std::string atOnce;
        EXPECT_EQ(SceneFileLoader::loadScene(*engine, "Yard", atOnce), nullptr);
        EXPECT_NE(atOnce.find(c.says), std::string::npos) << atOnce;

        LogCapture log;
        SceneLoad yard = engine->loadSceneAdditive("Yard");
        for (int n = 0; n < 100 && !yard.done(); ++n) frames(1);
        EXPECT_TRUE(yard.failed());
        EXPECT_TRUE(log.containsAt(LogLevel::Error, atOnce)) << atOnce;
        EXPECT_FALSE(engine->isSceneLoaded("Yard"));
    }
}

}  // namespace
}  // namespace lintas
