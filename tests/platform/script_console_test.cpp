// The script console: its words, its commands on the ScriptTest fixture, their errors, and `help`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/reflect/describe.h"
#include "platform/scene/engine.h"
#include "platform/script/script_console.h"
#include "platform/script/script_words.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace lintas {

// Drives the script console against a live engine, checking that lines do what they say and that
// failures name their cause. ScriptProbe sits on objects of the ScriptTest scene and records what
// reaches it: operations called by script, presses, and frames passed. The fixture's run() hands a
// script to a fresh console whose callback steps the engine, then keeps the printed output and the
// failure text for the test to read. World state carries over from one run() to the next within a
// test, so later checks can depend on earlier ones. The tests of word splitting, number parsing
// and file reading need no engine.
class ScriptProbe : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool lamp = false;
    Ref<SceneObject> Tanda;
    // Game time of the last press. The starting value of -1 lies before any game time, so a test
    // can tell that no press ever arrived.
    double pressedAt = -1;
    float heldFor = 0;
    // Static, so it outlives each test's engine; SetUp puts it back to 0.
    static int total;

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Say(const std::string& s) { log::info("probe says " + s); }
    // Looks Lamp up by name and switches the whole object, so the scripts can check a change
    // outside the probe itself.
    void Toggle(bool on) {
        lamp = on;
        if (SceneObject* l = findObject("Lamp")) l->setActive(on);
    }
    // Puts a NaN in place without going through the script's number parsing. It lasts, because
    // onFrame adds 1 and NaN + 1 is still NaN.
    void Spoil() { speed = std::numeric_limits<float>::quiet_NaN(); }
    void Press() { pressedAt = Time::time(); }
    // Meaningful only after Press: held time is the difference of two game times, so it grows in
    // steps of whole frames.
    void Release() { heldFor = static_cast<float>(Time::time() - pressedAt); }
    // Spawn is passed as text, so renaming that method means changing this string too.
    void SpawnLater() { invoke("Spawn", 0.5f); }
    void Spawn() {
        Engine::current().createObject("Spawned");
        log::info("probe spawned one");
    }
    // Makes speed a frame counter: it grows by exactly 1 per frame, which lets a test tell whether
    // a wait ran one frame too many.
    void onFrame() override { speed += 1.0f; }
    static void AddTotal(int n) { total += n; }

    // The strings are the names scripts must use for fields and operations. pressedAt is left out,
    // so only the C++ side of the tests reads it.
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
            .field("heldFor", &ScriptProbe::heldFor)
            .op("Spoil", &ScriptProbe::Spoil)
            .op("Press", &ScriptProbe::Press)
            .op("Release", &ScriptProbe::Release)
            .op("SpawnLater", &ScriptProbe::SpawnLater)
            .op("Spawn", &ScriptProbe::Spawn)
            .staticField("total", &ScriptProbe::total)
            .staticOp("AddTotal", &ScriptProbe::AddTotal);
    }
};
int ScriptProbe::total = 0;
namespace {

class ScriptConsoleTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // Registered before the scene loads, because objects in ScriptTest carry this component
        // and the loader has to know the type.
        registerType<ScriptProbe>();
        EngineTest::SetUp();
        ScriptProbe::total = 0;
        engine->loadScene("ScriptTest");
        frames(2);
        // The scene must hold an object Probe with a ScriptProbe, since the result of find is used
        // unchecked.
        probe = engine->find("Probe")->getComponent<ScriptProbe>();
    }
    // Each call builds a new console, so "since the script began" in a log check means since this
    // call. The output and failure of the previous call are overwritten, so a test must inspect
    // them before it runs the next script.
    bool run(const std::string& script) {
        out.str("");
        // The console never steps time by itself here: each frame it asks for advances the
        // fixture's engine by the fixed step dt, which makes frame counts and game times
        // predictable.
        ScriptConsole console(*engine, [this] { engine->frame(dt); }, out);
        bool ok = console.runText(script, "test");
        failure = console.failure();
        return ok;
    }
    std::ostringstream out;
    std::string failure;
    // Borrowed from the loaded scene, not owned. It must not be used once ScriptTest is gone, as
    // after a script that empties the world.
    ScriptProbe* probe = nullptr;
};

TEST(ScriptWords, QuotesKeepSpacesAndMarkTheWordAsText) {
    ScriptWords w = splitScriptLine("set  \"two words\" 12 \"12\" name:\"Terrain 1 Data\" \"a:b\" \"say \\\"hi\\\"\" # note");
    // Stops the test on a wrong count, because the loop below indexes the seven-entry table by the
    // number of words found.
    ASSERT_EQ(w.size(), 7u);
    struct Want {
        const char* text;
        bool quoted;
    } want[] = {{"set", false},   {"two words", true},      {"12", false}, {"12", true},
                {"name:Terrain 1 Data", true}, {"a:b", true}, {"say \"hi\"", true}};
    for (std::size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(w[i].text, want[i].text) << i;
        // One quoted part marks the whole word: name:"Terrain 1 Data" loses its quotes, keeps its
        // spaces and counts as quoted.
        EXPECT_EQ(w[i].quoted, want[i].quoted) << i;
    }
    // Quoting picks the type of a value: a bare 12 becomes an int, while "12" stays a string.
    EXPECT_EQ(literal(w[2]).kind(), ValueKind::Int);
    EXPECT_EQ(literal(w[3]).kind(), ValueKind::String);
    EXPECT_EQ(literal(w[5]).text(), "a:b");
    EXPECT_TRUE(splitScriptLine("   # only a comment").empty());
    // Inside quotes a # is text and starts no comment. The words are log, expect and #1, hence
    // index 2.
    EXPECT_EQ(splitScriptLine("log expect \"#1\"")[2].text, "#1");
    EXPECT_THROW(splitScriptLine("set \"open"), ScriptError);
}

TEST(ScriptWords, WholeNumbersCheckTheirRange) {
    struct Case {
        const char* word;
        long long value;  // -1: an error
    } cases[] = {{"12", 12},   {"0", 0},     {"1e3", 1000}, {"2147483647", 2147483647}, {"2147483648", -1},
                 {"1e30", -1}, {"-1", -1},   {"2.5", -1},   {"nan", -1},                {"inf", -1},
                 {"-inf", -1}, {"ten", -1},  {"", -1},      {"0x10", -1}};
    for (const Case& c : cases) {
        ScriptWord w{c.word, false};
        // A negative value can stand for an error because the accepted range starts at 0. So 1e3
        // must give 1000, 2147483647 is the last number let through, and 2147483648 must throw.
        if (c.value < 0) {
            EXPECT_THROW(wholeNumber(w, 0, 2147483647), ScriptError) << c.word;
        } else {
            EXPECT_EQ(wholeNumber(w, 0, 2147483647), c.value) << c.word;
        }
    }
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so a finite number
    // here also has to fit a float.
    for (const char* bad : {"nan", "inf", "1e39", "x"}) EXPECT_THROW(finiteNumber({bad, false}), ScriptError) << bad;
    EXPECT_DOUBLE_EQ(finiteNumber({"-0.25", false}), -0.25);
}

TEST(ScriptWords, TextThatIsNotPrintableIsFoundByLine) {
    struct Case {
        const char* text;
        const char* found;  // "" when the text is fine
    } cases[] = {
        {"frames 1\r\n\tseconds 2\n", ""},
        {"\xef\xbb\xbf" "frames 1\n", ""},                     // a byte order mark
        {"log expect \"Jalan \xc3\xa9 \xe2\x86\x92\"\n", ""},  // UTF-8 letters and arrows
        {"frames 1\nframes \x1b[31m2\n", "line 2 "},
        {"frames 1\n\nkey a\x7f\n", "line 3 "},
        {"key \xff\n", "line 1 "},
        {"key \xc0\xaf\n", "line 1 "},                         // an overlong slash
        {"key \xc2\x85\n", "line 1 "},                         // a control character in UTF-8
        {"key \xe2\x82\n", "line 1 "},                         // cut short
    };
    for (const Case& c : cases) {
        std::string found = unprintableText(c.text);
        if (*c.found == '\0') {
            EXPECT_EQ(found, "") << c.text;
        } else {
            EXPECT_EQ(found.rfind(c.found, 0), 0u) << c.text << " -> " << found;
        }
    }
    // The length 3 is needed: built from the bare literal, the string would end at the zero byte
    // and hold only "a". The table's char pointers have the same limit, so this case stands apart.
    EXPECT_EQ(unprintableText(std::string("a\0b", 3)).rfind("line 1 ", 0), 0u);
}

TEST_F(ScriptConsoleTest, AScriptCallsSetsChecksAndStores) {
    // Lines build on each other: Bump gives 1 and Add 4 makes it 5. The active lines check a state
    // and do not set it, so Lamp must start inactive and Toggle has to switch it on between them.
    // Say 12 shows that an unquoted number is accepted where an operation takes a string.
    bool ok = run(R"(# a passing script
expect name:Probe ScriptProbe label == "ready"
expect tag:GameController ScriptProbe Tanda == "Marker"
call name:Probe ScriptProbe Bump
call name:Probe ScriptProbe Add 4
expect name:Probe ScriptProbe count == 5
set name:Probe ScriptProbe label "two words"
expect ScriptTest:/Probe ScriptProbe label == "two words"
set name:Probe ScriptProbe Tanda none
expect name:Probe ScriptProbe Tanda == none
set name:Probe ScriptProbe Tanda name:Lamp
expect name:Probe ScriptProbe Tanda == Lamp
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
call name:Probe ScriptProbe Say 12
log expect "probe says hello there"
log expect "probe says 12"
seconds 1
expect name:Probe Transform position.x == 0
)");
    EXPECT_TRUE(ok) << failure;
    // Asks the store directly, so the deletion is confirmed without relying on the console's own
    // store commands.
    EXPECT_FALSE(Store::instance().kind("Volume"));
}

TEST_F(ScriptConsoleTest, FailuresNameTheLineAndWhatWasWrong) {
    struct Case {
        const char* script;
        // A fragment the failure must contain. The first row spells out the full form: the script
        // name given to runText, the line number, the line itself, then what was found.
        const char* message;
    } cases[] = {
        {"frames 1\nexpect name:Probe ScriptProbe count == 3\n", "test:2: expect name:Probe ScriptProbe count == 3\n  found 0"},
        {"call name:Nobody ScriptProbe Bump\n", "no object name:Nobody"},
        {"call Elsewhere:/Probe ScriptProbe Bump\n", "no loaded scene 'Elsewhere'"},
        {"call Probe ScriptProbe Bump\n", "OBJECT must be tag:TAG, name:NAME, SCENE:/path, type:TYPE[#N] or static"},
        {"call name:Probe ScriptProbe Fly\n", "ScriptProbe has no operation 'Fly'"},
        {"call static ScriptProbe Bump\n", "ScriptProbe has no class-wide operation 'Bump'"},
        {"call static Nothing Bump\n", "no type 'Nothing'"},
        {"expect name:Probe ScriptProbe wings == 2\n", "ScriptProbe has no field 'wings'"},
        {"call name:Probe Image Bump\n", "object 'Probe' has no component Image"},
        {"call name:Probe GameManagr TombolHome\n", "no type 'GameManagr'"},
        {"call name:Probe ScriptProbe Add\n", "Add needs an argument: int"},
        {"call name:Probe ScriptProbe Bump 3\n", "Bump takes no argument"},
        {"call name:Probe ScriptProbe Toggle 1\n", "'1' is not true or false"},
        {"call name:Probe ScriptProbe Add 1e30\n", "'1e30' is out of range"},
        {"call name:Probe ScriptProbe Add nan\n", "'nan' is not a number"},
        {"call static ScriptProbe AddTotal 2147483648\n", "out of range"},
        {"set name:Probe ScriptProbe count 99999999999\n", "out of range"},
        {"set name:Probe ScriptProbe speed inf\n", "'inf' is out of range"},
        {"set name:Probe ScriptProbe Tanda name:Nobody\n", "no object name:Nobody"},
        {"frames 1e30\n", "'1e30' is out of range: a whole number from 0 to 2147483647"},
        {"frames 2.5\n", "'2.5' is not a whole number"},
        {"frames -1\n", "out of range"},
        {"frames\n", "expected: frames N"},
        {"frames 1 2\n", "expected: frames N"},
        {"seconds -1\n", "seconds cannot be negative"},
        {"seconds nan\n", "'nan' is not a finite number"},
        {"active name:Lamp maybe\n", "'maybe' is not true or false"},
        {"active name:Lamp true\n", "found inactive"},
        {"expect name:Probe ScriptProbe count =< 1\n", "unknown comparison '=<'"},
        {"expect name:Probe ScriptProbe lamp > false\n", "bools compare with == or !="},
        {"expect name:Probe ScriptProbe label ~= 1\n", "~= compares numbers"},
        {"wobble\n", "unknown command 'wobble'; help lists the commands"},
        {"store\n", "expected one of: store set int|float|string KEY VALUE; store delete KEY; store clear;"},
        {"store set int Currency 1e30\n", "'1e30' is out of range"},
        {"store set bool Lampu true\n", "a stored value is int, float or string, not 'bool'"},
        {"store clear now\n", "expected: store clear"},
        {"store expect Missing == 1\n", "the store has no key Missing"},
        {"log expect \"never said\"\n", "the log has no line with \"never said\" since the script began"},
        {"scene Elsewhere\n", "was not loaded within 1800 frames"},
        {"load Nowhere\n", "no scene 'Nowhere'"},
        {"expect name:Probe ScriptProbe label == \"unclosed\n", "a quote is not closed"},
        {"load Broken\n", "scene Broken could not be loaded"},  // last: it empties the world
    };
    // The rows run in order on one world. None of them may change count before it is read, and the
    // row that loads Broken must stay last because the objects the other rows name are gone
    // afterwards.
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.script << "\nfailed with: " << failure;
        // An exact match: the failure is printed once, with nothing before or after it.
        EXPECT_EQ(out.str(), failure + "\n");
    }
}

TEST_F(ScriptConsoleTest, AComparisonWithNanNeverHolds) {
    for (const char* cmp : {"==", "!=", "<", "<=", ">", ">=", "~="})
        EXPECT_FALSE(run(std::string("expect name:Probe ScriptProbe speed ") + cmp + " nan\n")) << cmp;
    // Only the failure of the last comparison, ~=, is still held here, since each run() replaces
    // the text.
    EXPECT_NE(failure.find("nan equals nothing"), std::string::npos) << failure;
    EXPECT_TRUE(run("store set float Volume 0.5\n"));
    // In C++ 0.5 != NaN is true, so a plain comparison would pass this line; the console has to
    // refuse it.
    EXPECT_FALSE(run("store expect Volume != nan\n"));

    probe->Spoil();
    // Here the NaN is in the field and not in the script. The != row matters most, because C++
    // finds NaN != 0 true, yet the check must still fail and report the value it found.
    for (const char* check : {"speed == 0", "speed != 0", "speed < 1e9", "speed >= -1e9", "speed ~= 0"}) {
        EXPECT_FALSE(run(std::string("expect name:Probe ScriptProbe ") + check + "\n")) << check;
        EXPECT_NE(failure.find("found nan"), std::string::npos) << check << ": " << failure;
    }
}

TEST_F(ScriptConsoleTest, AFailedLineStopsTheScriptAndAFailedLoadKeepsTheWorld) {
    // Both the first and the third line would raise count, so a result of 1 shows that the first
    // ran and that nothing ran after the failed load.
    EXPECT_FALSE(run("call name:Probe ScriptProbe Bump\nload Nowhere\ncall name:Probe ScriptProbe Bump\n"));
    EXPECT_EQ(probe->count, 1);
    EXPECT_TRUE(engine->isSceneLoaded("ScriptTest"));
    // The same address as in SetUp means the scene was kept and not loaded again.
    EXPECT_EQ(engine->find("Probe")->getComponent<ScriptProbe>(), probe);
}

TEST_F(ScriptConsoleTest, TextWithUnprintableBytesRunsNoLineAndIsNotEchoed) {
    // The first line is valid by itself, yet it must not run: the whole text is checked before any
    // line is executed.
    EXPECT_FALSE(run("call name:Probe ScriptProbe Bump\ncall name:Probe \x1b[2J ScriptProbe Bump\n"));
    EXPECT_EQ(probe->count, 0);
    // "call name:Probe " takes 16 characters, which puts the escape byte at column 17.
    EXPECT_EQ(failure, "script test: line 2 holds bytes that are not printable text (at column 17)");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

TEST(ScriptFile, MissingFoldersEndlessAndBinaryFilesAreRefusedWithTheReasonAndPipesRead) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lintas-script-file-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "good.script") << "frames 1\n";
    // The length 9 keeps the two zero bytes at the end. The literal is split because E is a hex
    // digit and would otherwise be read as part of the \x7f escape.
    std::ofstream(dir / "binary.script", std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0", 9);
    struct Case {
        fs::path path;
        const char* reason;  // "" when it reads
    } cases[] = {
        {dir / "good.script", ""},
        {dir / "missing.script", "does not exist"},
        {dir, "is a folder, not a file"},
        {"/dev/zero", "is larger than 16 MB"},
        {dir / "binary.script", ": line 1 holds bytes that are not printable text"},
    };
    // /dev/zero never ends and has no useful size to ask for beforehand, so its row passes only if
    // the limit is applied while reading.
    for (const Case& c : cases) {
        std::string text, error;
        bool ok = readScriptFile(c.path.string(), text, error);
        EXPECT_EQ(ok, *c.reason == '\0') << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
        if (ok) {
            EXPECT_EQ(text, "frames 1\n");
        }
    }
    std::string text, error;
    EXPECT_TRUE(readScriptFile("/dev/null", text, error)) << error;  // devices and pipes read too
    EXPECT_EQ(text, "");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Opening a fifo blocks until the other end is opened too, so writer and reader need separate
    // threads; on one thread the test would hang. The temporary stream closes at the end of the
    // statement, which gives the reader its end of file.
    std::thread writer([&] { std::ofstream(dir / "fifo") << "frames 2\n"; });
    EXPECT_TRUE(readScriptFile((dir / "fifo").string(), text, error)) << error;
    // Must come before the thread object is destroyed, as destroying a joinable thread ends the
    // program, and before the folder is removed, as the thread uses dir.
    writer.join();
    EXPECT_EQ(text, "frames 2\n");
    fs::remove_all(dir);
}

TEST_F(ScriptConsoleTest, TypeNamesObjectsInLoadOrderAndCountSkipsInactiveAndSwitchedOff) {
    Scene& extra = engine->createScene("Extra");
    // Puts a probe in a second scene created after ScriptTest, so it should be numbered behind
    // those of the first scene, as #3.
    engine->moveToScene(engine->createObject("Later scene"), extra);
    engine->find("Later scene")->addComponent<ScriptProbe>()->label = "extra";
    // Numbering starts at 0, and a type without a number means #0. Toggle switches Lamp on, which
    // brings the probe labelled "inactive" into the count: it becomes 5, and that probe takes #1
    // ahead of those that were active earlier. Order therefore follows the scene, not the moment
    // of activation.
    EXPECT_TRUE(run(R"(
expect type:ScriptProbe ScriptProbe label == ready
expect type:ScriptProbe#0 ScriptProbe label == ready
expect type:ScriptProbe#1 ScriptProbe label == second
expect type:ScriptProbe#2 ScriptProbe label == third
expect type:ScriptProbe#3 ScriptProbe label == extra
count ScriptProbe == 4
expect type:Button Button interactable == true
call name:Probe ScriptProbe Toggle true
expect type:ScriptProbe#1 ScriptProbe label == inactive
count ScriptProbe == 5
print count ScriptProbe
print count Canvas
)")) << failure;
    // Only the print lines write output; checks that pass stay silent.
    EXPECT_EQ(out.str(), "count ScriptProbe = 5\ncount Canvas = 1\n");

    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"expect type:Nothing ScriptProbe label == ready\n", "no type 'Nothing'"},
        {"expect type:ScriptProbe#9 ScriptProbe label == ready\n",
         "only 5 active objects carry an enabled ScriptProbe, so there is no #9"},
        {"expect type:EventTrigger#1 EventTrigger pointerDown == 1\n", "only 1 active objects carry an enabled EventTrigger"},
        {"expect type:Slider Slider value == 0\n", "no active object carries an enabled Slider"},
        {"expect type:ScriptProbe#x ScriptProbe label == ready\n", "'x' is not a whole number"},
        {"expect type:ScriptProbe#1e30 ScriptProbe label == ready\n", "'1e30' is out of range"},
        {"count ScriptProbe >= 6\n", "found 5"},
        {"count ScriptProbe == 2.5\n", "'2.5' is not a whole number"},
        {"count Nothing > 1\n", "no type 'Nothing'"},
        {"count ScriptProbe\n", "expected: count TYPE CMP N"},
        {"print count Nothing\n", "no type 'Nothing'"},
    };
    // These rows rely on the five active probes left by the script above, numbered 0 to 4.
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.script << "\nfailed with: " << failure;
    }
}

TEST_F(ScriptConsoleTest, ATapIsATouchThatTheTopmostControlUnderItTakes) {
    std::uint64_t before = engine->frameCount();
    EXPECT_TRUE(run("tap name:Lampu\nexpect name:Probe ScriptProbe count == 1\n")) << failure;
    EXPECT_EQ(engine->frameCount() - before, 2u);  // down for one frame, up in the next
    EXPECT_TRUE(run("tap type:Button\n")) << failure;
    EXPECT_EQ(probe->count, 2);

    // A button with a picture over it: the picture gets the finger, and the line says so.
    EXPECT_FALSE(run("tap name:Covered\n"));
    EXPECT_NE(failure.find("the finger at (640, 560) lands on Canvas/Cover, which is over name:Covered"), std::string::npos)
        << failure;
    // Extra frames give a late click time to arrive; the count must stay at 2, so the covered
    // button was never pressed.
    frames(3);
    EXPECT_EQ(probe->count, 2);

    // Faded out, a control still takes a finger, as it does a player's.
    EXPECT_TRUE(run("tap name:Faded\n")) << failure;
    EXPECT_EQ(probe->count, 3);
}

TEST_F(ScriptConsoleTest, AHoldKeepsTheFingerDownForItsGameTime) {
    EXPECT_TRUE(run("hold name:Pedal 0.5\n")) << failure;
    // The finger lifts on a frame boundary, so the held time may be off by up to one step dt. The
    // extra 1e-6 absorbs rounding, as heldFor is a float.
    EXPECT_NEAR(probe->heldFor, 0.5, dt + 1e-6);
    EXPECT_TRUE(run("tap name:Pedal\n")) << failure;
    // A tap presses in one frame and releases in the next, so the held time is one step.
    EXPECT_NEAR(probe->heldFor, dt, 1e-6);
    frames(1);  // the lifted finger is seen for one frame, then gone
    EXPECT_TRUE(engine->system<InputSystem>().touches().empty());
}

TEST_F(ScriptConsoleTest, AStoppedClockFailsTimedLinesInsteadOfHanging) {
    // With a time scale of 0 frames still run but game time does not advance, so a line that
    // counts game seconds would never reach its end.
    engine->setTimeScale(0);
    for (const char* script : {"seconds 1\n", "wait name:Probe ScriptProbe count == 1 within 1\n", "hold name:Pedal 1\n"}) {
        EXPECT_FALSE(run(script)) << script;
        EXPECT_NE(failure.find("game time stands still (the time scale is 0)"), std::string::npos) << failure;
    }
    frames(2);  // the failed hold lifted its finger
    EXPECT_TRUE(engine->system<InputSystem>().touches().empty());
    EXPECT_TRUE(run("tap name:Pedal\nframes 1\n")) << failure;  // a tap needs no game time
}

TEST_F(ScriptConsoleTest, TapFailsForWhatAFingerCannotTouch) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"tap name:Hidden\n", "name:Hidden is not shown: it is inactive"},
        {"tap name:\"Behind glass\"\n", "nothing under the finger at (640, 260) takes touches"},
        {"tap name:Offscreen\n", "name:Offscreen is off the screen: its centre is at (2640, 360) on a screen of (1280, 720)"},
        {"tap name:Loose\n", "name:Loose is not shown: it is on no canvas"},
        {"tap name:Probe\n", "name:Probe has no RectTransform, so it is not on the screen"},
        {"tap name:Label\n", "nothing under the finger at (640, 160) takes touches"},
        {"tap name:Nobody\n", "no object name:Nobody"},
        {"hold name:Pedal -1\n", "a finger cannot be held for less than 0 seconds"},
        {"hold name:Pedal nan\n", "'nan' is not a finite number"},
        {"hold name:Pedal\n", "expected: hold OBJECT SECONDS"},
        {"tap\n", "expected: tap OBJECT"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.script << "\nfailed with: " << failure;
    }
    // Done after the table, since with the canvas switched off the rows would fail for a different
    // reason.
    engine->find("Canvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(run("tap name:Lampu\n"));
    EXPECT_NE(failure.find("name:Lampu is not shown: the canvas Canvas is switched off"), std::string::npos) << failure;
    EXPECT_EQ(probe->count, 0);
    // Still the starting value, so the hold rows with bad arguments were refused before a finger
    // went down on Pedal.
    EXPECT_EQ(probe->pressedAt, -1);
}

TEST_F(ScriptConsoleTest, TheScreenSizeMovesTheLayoutTheFingerFinds) {
    EXPECT_TRUE(run("screen 1000 300\ntap name:Lampu\ntap name:Pedal\n")) << failure;
    EXPECT_EQ(engine->system<InputSystem>().screenSize(), Vec2(1000, 300));
    EXPECT_EQ(probe->count, 1);
    EXPECT_GT(probe->pressedAt, 0);
    // At a width of 500 the Pedal's centre, x = 550, lies past the right edge, so the tap that
    // passed at width 1000 now fails.
    EXPECT_FALSE(run("screen 500 300\ntap name:Pedal\n"));
    EXPECT_NE(failure.find("is off the screen: its centre is at (550, 150)"), std::string::npos) << failure;

    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"screen 0 720\n", "'0' is out of range: a whole number from 1 to 16384"},
        {"screen 1280 1e30\n", "'1e30' is out of range"},
        {"screen 1280.5 720\n", "'1280.5' is not a whole number"},
        {"screen 1280\n", "expected: screen W H"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.script << "\nfailed with: " << failure;
    }
    // The size set by the script that failed at its tap still stands, so a stopped script is not
    // rolled back, and the refused screen lines after it changed nothing.
    EXPECT_EQ(engine->system<InputSystem>().screenSize(), Vec2(500, 300));
}

TEST_F(ScriptConsoleTest, AWaitRunsFramesUntilItsCheckHolds) {
    EXPECT_TRUE(run("wait name:Probe ScriptProbe speed >= 30\n")) << failure;
    // Exact equality works because speed grows by 1 per frame and small whole numbers are exact in
    // a float.
    EXPECT_EQ(probe->speed, 30);  // not a frame more

    double start = engine->time();
    // Spawned does not exist when the wait begins. A missing object counts as "not yet" for a
    // wait, whereas expect fails on it at once.
    EXPECT_TRUE(run("call name:Probe ScriptProbe SpawnLater\nwait name:Spawned Transform position.x == 0 within 2\n"))
        << failure;
    // The object appears 0.5 game seconds after the call, and the wait can notice it only on a
    // frame boundary, hence the tolerance of one step.
    EXPECT_NEAR(engine->time() - start, 0.5, dt + 1e-6);
    EXPECT_TRUE(run("call name:Probe ScriptProbe SpawnLater\nwait log \"probe spawned one\" within 1\n")) << failure;

    std::uint64_t before = engine->frameCount();
    EXPECT_TRUE(run("wait name:Probe ScriptProbe label == ready within 0\n")) << failure;
    EXPECT_EQ(engine->frameCount(), before);  // it held already
}

TEST_F(ScriptConsoleTest, AWaitThatTimesOutSaysWhatItLastSaw) {
    struct Case {
        const char* script;
        const char* message;
        // Divides the rows in two. What may still change, such as a value, an absent object or
        // component, or a log line, is waited for until the limit. What no amount of time can
        // mend, such as an unknown field, type or comparison, a NaN or wrong usage, fails
        // immediately.
        double seconds;  // game time it ran for; -1: it failed at once
    } cases[] = {
        {"wait name:Probe ScriptProbe count > 0 within 0.5\n", "waited 0.5 s; last found 0", 0.5},
        {"wait name:Nobody ScriptProbe count == 1 within 0.25\n", "waited 0.25 s; last no object name:Nobody", 0.25},
        {"wait name:Marker ScriptProbe count == 1 within 0.25\n", "last object 'Marker' has no component ScriptProbe", 0.25},
        {"wait log \"never said\" within 0.25\n",
         "waited 0.25 s; last the log had no line with \"never said\" since the script began", 0.25},
        {"wait name:Probe ScriptProbe speed =< 3\n", "unknown comparison '=<'", -1},
        {"wait name:Probe ScriptProbe wings == 3\n", "ScriptProbe has no field 'wings'", -1},
        {"wait name:Probe ScriptProbe speed == nan\n", "nan equals nothing", -1},
        {"wait name:Probe Nothing speed == 3\n", "no type 'Nothing'", -1},
        {"wait name:Probe ScriptProbe count == 1 inside 3\n", "expected within S, not 'inside'", -1},
        {"wait name:Probe ScriptProbe count == 1 within\n", "expected: wait OBJECT COMPONENT FIELD CMP VALUE [within S]", -1},
        {"wait name:Probe ScriptProbe count == 1 within -1\n", "a wait cannot be shorter than 0 seconds", -1},
        {"wait log \"x\" within inf\n", "'inf' is out of range", -1},
    };
    for (const Case& c : cases) {
        double start = engine->time();
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_NE(failure.find(c.message), std::string::npos) << c.script << "\nfailed with: " << failure;
        if (c.seconds < 0) {
            // Compared exactly, because no frame may run at all; even one would move the time by
            // dt.
            EXPECT_EQ(engine->time(), start) << c.script;
        } else {
            EXPECT_NEAR(engine->time() - start, c.seconds, dt + 1e-6) << c.script;
        }
    }
}

TEST_F(ScriptConsoleTest, PrintStoreWritesTheValueOfEachKind) {
    EXPECT_TRUE(run(R"(
store set int Currency 4000
store set float Volume 0.25
store set string Origin "Satu"
print store Currency
print store Volume
print store Origin
)")) << failure;
    // 0.25 is exact in binary, so the printed text needs no tolerance, and a string is printed
    // without its quotes.
    EXPECT_EQ(out.str(), "store Currency = 4000\nstore Volume = 0.25\nstore Origin = Satu\n");
    EXPECT_FALSE(run("print store Missing\n"));
    EXPECT_NE(failure.find("the store has no key Missing"), std::string::npos) << failure;
}

TEST_F(ScriptConsoleTest, HelpListsEveryCommandAsTheHeaderDocumentsIt) {
    ASSERT_TRUE(run("help\n"));
    std::string help = out.str();
    EXPECT_EQ(help, ScriptConsole::help());

    // Reads the header from the source tree, located relative to the content folder, so the
    // sources must be present when the test runs.
    std::ifstream file(std::filesystem::path(LINTAS_CONTENT_DIR) / ".." / "src/platform/script/script_console.h");
    std::stringstream header;
    header << file.rdbuf();
    // A header that could not be opened gives an empty string; stopping here avoids a misleading
    // failure for each command.
    ASSERT_FALSE(header.str().empty());
    std::istringstream lines(help);
    std::string line;
    int commands = 0;
    while (std::getline(lines, line)) {
        // Command lines are indented by two spaces; other lines of the help text are skipped.
        if (line.rfind("  ", 0) != 0) continue;
        // The usage ends at the first double space after the indent. For "  frames N  ..." that is
        // position 10, so 8 characters are taken: "frames N". Usage text must therefore never
        // contain two spaces in a row.
        std::string usage = line.substr(2, line.find("  ", 2) - 2);
        std::string summary = line.substr(line.find_first_not_of(' ', 2 + usage.size()));
        std::size_t at = header.str().find("//   " + usage + " ");
        EXPECT_NE(at, std::string::npos) << usage << " is not in the header";
        // Searching from the usage onwards ties the summary to its own command. If the usage was
        // not found, at is npos and this search fails as well, without throwing.
        EXPECT_NE(header.str().find(summary, at), std::string::npos) << usage << ": " << summary;
        ++commands;
    }
    // Guards against a loop that checked nothing: if the layout of the help changed and no line
    // matched, the expectations above would never run.
    EXPECT_GE(commands, 24);

    ASSERT_TRUE(run("help store\n"));
    EXPECT_NE(out.str().find("store expect KEY CMP VALUE"), std::string::npos);
    // Help for one word must leave out the other commands, so a usage from outside the store group
    // serves as the counterexample.
    EXPECT_EQ(out.str().find("frames N"), std::string::npos);
}

}  // namespace
}  // namespace lintas
