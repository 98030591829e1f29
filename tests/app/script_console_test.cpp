// The game process end to end: the command line, the start scene, the script console.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "platform/log/log.h"
#include "platform/reflect/describe.h"
#include "platform/scene/engine.h"
#include "support/engine_fixture.h"

namespace lintas {

// Runs the whole game through runGame with a command line, then checks the exit status and the
// captured text. ScriptProbe is the component that the scripts read, set and call by name. The
// fixture gives each test its own folder, writes the script there and starts the game headless on
// the ScriptTest scene. The tests expect status 0 for a passing run, 1 for a failed script or an
// unknown start scene, and 2 for a command line that cannot be used.
class ScriptProbe : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool lamp = false;
    Ref<SceneObject> Tanda;
    // Static, so the value outlives a run; SetUp puts it back to 0 before each test.
    static int total;

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Say(const std::string& s) { log::info("probe says " + s); }
    // The field is set even when no object named Lamp is found; only the change of active state is
    // skipped.
    void Toggle(bool on) {
        lamp = on;
        if (SceneObject* l = findObject("Lamp")) l->setActive(on);
    }
    // Adds one per call, not elapsed time, so speed counts frames. After "frames 10" it must be at
    // least 10, and the script compares with >= so earlier frames do no harm.
    void onFrame() override { speed += 1.0f; }
    static void AddTotal(int n) { total += n; }

    // The strings here are the names a script must use. Renaming one breaks the scripts below even
    // though the C++ still compiles.
    static void describe(Describe<ScriptProbe>& d) {
        d.field("count", &ScriptProbe::count)
            .field("speed", &ScriptProbe::speed)
            .field("label", &ScriptProbe::label)
            .field("lamp", &ScriptProbe::lamp)
            .field("Tanda", &ScriptProbe::Tanda)
            .op("Bump", &ScriptProbe::Bump)
            .op("Add", &ScriptProbe::Add)
            .op("Say", &ScriptProbe::Say)
            .op("Toggle", &ScriptProbe::Toggle)
            .staticField("total", &ScriptProbe::total)
            .staticOp("AddTotal", &ScriptProbe::AddTotal);
    }
};
int ScriptProbe::total = 0;
LINTAS_REGISTER_TYPE(ScriptProbe)

namespace {

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("lintas-app-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The final 1 replaces a value already in the environment, so the runs use the test
        // fixtures whatever the caller had set.
        setenv("LINTAS_CONTENT_PATH", testing::fixturesDir().c_str(), 1);
        ScriptProbe::total = 0;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(std::vector<std::string> args) {
        // Emptied before each run, so a message matched afterwards cannot be left over from an
        // earlier case.
        out.str("");
        err.str("");
        return runGame(args, out, err);
    }
    int runScript(const std::string& script) {
        // The stream is a temporary, destroyed at the semicolon, so the script is flushed and
        // closed before the game opens it. Opening it also truncates the script of a previous
        // case.
        std::ofstream(dir / "test.script") << script;
        return run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "ScriptTest", "--script",
                    (dir / "test.script").string()});
    }

    std::filesystem::path dir;
    std::ostringstream out, err;
};

TEST_F(GameProcess, ScriptExercisesCallsFieldsStoreAndLog) {
    // The steps build on each other: Bump takes count from 0 to 1 and Add 4 makes it 5, while
    // AddTotal 7 gives 7 only because SetUp zeroed total.
    int status = runScript(R"(# a passing script
expect name:Probe ScriptProbe label == "ready"
expect tag:GameController ScriptProbe Tanda == "Marker"
call name:Probe ScriptProbe Bump
call name:Probe ScriptProbe Add 4
expect name:Probe ScriptProbe count == 5
set name:Probe ScriptProbe label "two words"
expect ScriptTest:/Probe ScriptProbe label == "two words"
set name:Probe ScriptProbe Tanda none
expect name:Probe ScriptProbe Tanda == none
frames 10
expect name:Probe ScriptProbe speed >= 10
active name:Lamp false
call name:Probe ScriptProbe Toggle true
active name:Lamp true
call static ScriptProbe AddTotal 7
expect static ScriptProbe total == 7
store set int Currency 4000
store set float Volume 0.5
store set string Setir "Tombol"
store expect Currency == 4000
store expect Volume ~= 0.5
store expect Setir == Tombol
store delete Volume
call name:Probe ScriptProbe Say "hello there"
log expect "probe says hello there"
seconds 1
)");
    EXPECT_EQ(status, 0) << out.str() << err.str();
}

TEST_F(GameProcess, FailuresNameTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\nexpect name:Probe ScriptProbe count == 3\n", ":2: expect name:Probe ScriptProbe count == 3"},
        {"expect name:Probe ScriptProbe count == 3\n", "found 0"},
        {"call name:Nobody ScriptProbe Bump\n", "no object name:Nobody"},
        {"call name:Probe ScriptProbe Fly\n", "ScriptProbe has no operation 'Fly'"},
        {"expect name:Probe ScriptProbe wings == 2\n", "ScriptProbe has no field 'wings'"},
        {"call name:Probe GameManager TombolHome\n", "has no component GameManager"},
        {"call name:Probe ScriptProbe Add\n", "Add needs a int argument"},
        {"wobble\n", "unknown command 'wobble'"},
        {"store expect Missing == 1\n", "the store has no key Missing"},
        {"log expect \"never said\"\n", "the log has no line"},
        {"scene Elsewhere\n", "was not loaded within 1800 frames"},
        {"expect name:Probe ScriptProbe label == \"unclosed\n", "a quote is not closed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runScript(c.script), 1) << c.script;
        // Script failures are looked for in out, whereas the command-line errors in the next test
        // are looked for in err.
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.script << "\nprinted: " << out.str();
    }
}

TEST_F(GameProcess, BadCommandLinesExitWithStatusTwo) {
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--dt", "0"}, {"--seed", "-1"}, {"--scene", ""}}) {
        EXPECT_EQ(run(args), 2) << args[0];
        EXPECT_NE(err.str().find("usage: lintas"), std::string::npos);
    }
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_NE(out.str().find("Lintas"), std::string::npos);
}

TEST_F(GameProcess, HeadlessRunMakesTheDataFolderAndStopsAfterItsFrames) {
    // Neither nested nor data exists yet, so the run has to create both levels.
    auto data = dir / "nested" / "data";
    EXPECT_EQ(run({"--headless", "--data-dir", data.string(), "--frames", "30"}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(data / "lintas.log"));
    EXPECT_TRUE(std::filesystem::exists(data / "store.db"));
}

TEST_F(GameProcess, AMissingStartSceneIsAnErrorNotACrash) {
    // Set up before the run, so that it is listening when the error is logged.
    LogCapture log;
    EXPECT_EQ(run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Nowhere"}), 1);
    EXPECT_TRUE(log.containsAt(LogLevel::Error, "Scene 'Nowhere' does not exist"));
}

}  // namespace
}  // namespace lintas
