// A large scene added beside the others: built and switched on a share a frame, out of sight of
// everything outside it until it joins whole, in frames that depend only on the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/log/log.h"
#include "support/engine_fixture.h"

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
    EXPECT_EQ(prepared, 1 + 3);  // the first frame takes the built scene over, then a slice a frame
    EXPECT_EQ(members().size(), static_cast<std::size_t>(count));
}

TEST_F(SceneSpreadLoadTest, AnUnloadedSceneIsGoneAtOnceAndFreedOverTheFramesAfter) {
    const int count = 3 * Engine::kFreedObjectsPerFrame;
    writeCrowd(count);
    loadAtOnce();
    Ref<Member> first = members().front();
    Ref<SceneObject> last = engine->scene("Crowd")->roots().back().get();
    ASSERT_EQ(Member::alive, count);

    engine->unloadScene("Crowd");
    frames(1);
    EXPECT_FALSE(engine->isSceneLoaded("Crowd"));
    EXPECT_FALSE(first) << "its handles read as empty the frame it goes";
    EXPECT_FALSE(last);
    EXPECT_EQ(engine->find("Member 0"), nullptr);
    EXPECT_GT(Member::alive, 0) << "not all freed in one frame";
    int frame = 0;
    for (int before = Member::alive; Member::alive > 0 && frame < 10; ++frame, before = Member::alive) {
        frames(1);
        EXPECT_LT(Member::alive, before);
    }
    EXPECT_EQ(Member::alive, 0);
    EXPECT_GE(frame, 2);

    // A scene change frees what is left at once.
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

}  // namespace
}  // namespace lintas
