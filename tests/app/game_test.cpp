// The game process end to end: the command line, the data folder, the start scene and a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/command_line.h"
#include "app/game.h"
#include "platform/log/log.h"
#include "support/engine_fixture.h"

namespace lintas {
namespace {

// Plays the game inside the test process through runGame and judges it by its exit status and by
// the text in two string streams. Each GameProcess test gets an empty folder of its own, and run()
// clears both streams first, so out and err speak of the latest run alone. runScript() writes a
// script into that folder and runs it headless in the scene Room, with the player's data kept
// beside it from one run to the next within a test. The statuses checked are 0 for success, 1 for
// a failed script check, 2 for a refused command line or script and 3 for unsaved changes. Two
// tests go round runGame: one calls the parser directly, the other starts the run-game shell
// script.
class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() / ("lintas-app-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The variable stays set after the test, since TearDown removes only the folder. A test in
        // the same process that wants the game's own content has to unset it first.
        setenv("LINTAS_CONTENT_PATH", testing::fixturesDir().c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return runGame(args, out, err);
    }
    int runScript(const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game opens it.
        std::ofstream(dir / "test.script") << script;
        // The data folder is named but not created here; that is left to the game.
        return run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Room", "--script",
                    (dir / "test.script").string()});
    }

    std::filesystem::path dir;
    std::ostringstream out, err;
};

TEST_F(GameProcess, AScriptRunsAfterTheStartSceneAndItsFailedCheckExitsOne) {
    EXPECT_EQ(runScript("active name:Door true\nframes 3\n"), 0) << out.str() << err.str();
    EXPECT_EQ(runScript("frames 1\nactive name:Window true\n"), 1);
    // The check stands on the script's second line, hence the 2 after the file name. The report is
    // looked for in out, not in err.
    EXPECT_NE(out.str().find("test.script:2: active name:Window true\n  found inactive"), std::string::npos) << out.str();
}

// A folder where store.db should be: the run goes on in memory, then says what it could not keep.
TEST_F(GameProcess, ChangesThatCouldNotBeSavedExitThree) {
    // A folder cannot be opened as a database file whatever the user's rights, so this fails for
    // root too, where a read-only file might not.
    std::filesystem::create_directories(dir / "data" / "store.db");
    EXPECT_EQ(runScript("store set int Currency 5\nframes 1\n"), 3) << out.str() << err.str();
    EXPECT_NE(err.str().find("changes to the player's data could not be saved in " + (dir / "data" / "store.db").string()),
              std::string::npos)
        << err.str();
    // The same script now ends with 0, which ties the 3 above to the blocked store and not to the
    // script.
    std::filesystem::remove_all(dir / "data" / "store.db");
    EXPECT_EQ(runScript("store set int Currency 5\nframes 1\n"), 0) << err.str();
}

TEST_F(GameProcess, ABadCommandLineIsOneLineAndStatusTwo) {
    // The reason is a piece of the expected message. Several rows sit just past a limit:
    // 4294967296 is one more than the largest seed, and 0.00005 is below the shortest frame time
    // of 0.0001.
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of frames, not 'ten'"},
        {{"--frames", "1e30"}, "not '1e30'"},
        {{"--frames", "-1"}, "not '-1'"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "not '4294967296'"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--script", ""}, "--script needs a file"},
        {{"--dt", "0"}, "--dt needs seconds from 0.0001 to 1, not '0'"},
        {{"--dt", "0.00005"}, "not '0.00005'"},
        {{"--dt", "1.5"}, "not '1.5'"},
        {{"--dt", "nan"}, "not 'nan'"},
        {{"--dt", "1/60"}, "not '1/60'"},
        {{"--dt", " "}, "not ' '"},
        {{"--bad\nline"}, "unknown option '--bad?line'"},
        {{"--route", "3,3"}, "--route needs two different cities from 1 to 8 as A,B, not '3,3'"},
        {{"--route", "0,9"}, "not '0,9'"},
        {{"--route", "12"}, "not '12'"},
        {{"--traffic", "Heavy"}, "--traffic needs Low, Medium or High, not 'Heavy'"},
        {{"--vehicle", "-1"}, "--vehicle needs a showroom number from 0, not '-1'"},
        {{"--autopilot", "--script", "x.script"}, "--autopilot and --script cannot go together"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args[0];
        const std::string e = err.str();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(e.rfind("lintas: ", 0), 0u) << e;
        EXPECT_NE(e.find(c.reason), std::string::npos) << e;
        EXPECT_TRUE(e.ends_with("; see lintas --help\n")) << e;
        // The option with a line break inside shows why this matters: printed as given it would
        // make two lines, so the message carries a question mark in its place.
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_NE(out.str().find("Lintas"), std::string::npos);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_EQ(out.str(), usage());
}

TEST(CommandLine, TheFrameTimeReadsTheSameWithOrWithoutSpaces) {
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {{"0.02", 0.02}, {" 0.02", 0.02}, {"0.02 ", 0.02}, {"\t0.02  ", 0.02}, {"1e-4", 1e-4}, {"1", 1.0}};
    for (const Case& c : cases) {
        ParseResult r = parseCommandLine({"--dt", c.text});
        EXPECT_EQ(r.error, "") << c.text;
        EXPECT_DOUBLE_EQ(r.line.frameTime, c.seconds) << c.text;
    }
    // Whole numbers are trimmed in the same way as the frame time.
    EXPECT_EQ(parseCommandLine({"--frames", " 30 "}).line.frames, 30);
}

TEST_F(GameProcess, AScriptThatCannotRunStopsTheGameBeforeItStarts) {
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // The literal is split after 7f because a hex escape swallows every hex digit that follows,
    // and E is one.
    std::ofstream(dir / "binary.script", std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    std::ofstream(dir / "escape.script") << "frames 1\nkey \x1b[2Jq\n";
    struct Case {
        std::filesystem::path script;
        const char* reason;
    } cases[] = {
        {dir / "missing.script", "does not exist"},
        {dir, "is a folder, not a file"},
        {dir / "binary.script", "binary.script: line 1 holds bytes that are not printable text"},
        {dir / "escape.script", "escape.script: line 2 holds bytes that are not printable text (at column 5)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(run({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Room", "--script",
                       c.script.string()}),
                  2);
        const std::string e = err.str();
        EXPECT_NE(e.find(c.reason), std::string::npos) << e;
        // The message tells where the byte is and does not print it, so a script cannot send
        // control codes to the terminal through the error.
        EXPECT_EQ(e.find('\x1b'), std::string::npos);
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        // No case may create the data folder, so its absence still proves the point in the later
        // rounds.
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "the game started for " << c.script;
        EXPECT_FALSE(log.contains("Scene 'Room' loaded"));
    }
}

TEST_F(GameProcess, RunGameSaysNothingBeforeTheHelpOrTheVersion) {
    // A stand-in for the game that prints the flags it was given.
    auto game = dir / "game";
    std::ofstream(game) << "#!/bin/sh\necho \"game $*\"\n";
    // The file needs the right to execute, which a newly written one does not have.
    std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    auto runGameScript = [&](const std::string& args) {
        // Both display variables are removed for this command only, so the script finds no display
        // even when the tests run on a desktop.
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " LINTAS_CONTENT_DIR "/../scripts/run-game " +
                              game.string() + " " + args;
        std::string printed;
        // The pipe carries standard output alone, so the notice about the missing display is
        // expected there, ahead of the game's own line.
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, p)) printed += buffer;
            pclose(p);
        }
        return printed;
    };
    EXPECT_EQ(runGameScript("--help"), "game --help\n");
    EXPECT_EQ(runGameScript("--scene Play --version"), "game --scene Play --version\n");
    // Without a display the script puts --headless in front of the options it was given.
    EXPECT_EQ(runGameScript("--scene Play"), "run: no display found; running the game headless\ngame --headless --scene Play\n");
}

}  // namespace
}  // namespace lintas
