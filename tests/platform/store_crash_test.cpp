// A game killed at any moment keeps every frame it committed: a child process plays frames that
// each write and commit, telling the parent each committed frame; the parent kills it at random
// moments and checks the file after every kill.
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace lintas {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum ChildFailure { kOpenFailed = 3, kCommitFailed = 4, kPipeFailed = 5 };

// Sizes up to a few pages, so the log fills and is folded into the file during the rounds.
std::string noteFor(int frame) {
    auto size = static_cast<std::size_t>(frame * 37 % 16000);
    return "frame " + std::to_string(frame) + std::string(size, 'x');
}

// Each frame writes three keys, as a purchase writes the money and the vehicle together.
[[noreturn]] void playFrames(const std::string& path, int reportFd) {
    Store store;
    if (!store.open(path)) _exit(kOpenFailed);
    int frame = store.getInt("Frame");
    for (;;) {
        ++frame;
        store.setInt("Frame", frame);
        store.setInt("Balance", -frame);
        store.setString("Note", noteFor(frame));
        store.commit();
        if (store.pendingWrites() != 0) _exit(kCommitFailed);
        if (write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) {
            _exit(kPipeFailed);
        }
    }
}

// Reads whole reports; returns false at end of file.
bool readReports(int fd, int& lastReported) {
    int frame = 0;
    ssize_t got = read(fd, &frame, sizeof frame);
    if (got <= 0) return false;
    if (got == static_cast<ssize_t>(sizeof frame)) lastReported = frame;
    return true;
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        } else {
            verdict = sqlite3_errmsg(db);
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

class StoreCrash : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lintas-store-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "store.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};

TEST_F(StoreCrash, EveryCommittedFrameSurvivesAKill) {

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> earlyKill(0, 4);    // during opening, mostly
    std::uniform_int_distribution<int> lateKill(5, 150);  // in the middle of frames

    constexpr int kRounds = 50;
    int lastReported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            playFrames(path, pipeFds[1]);
        }
        close(pipeFds[1]);

        int delayMs = round % 4 == 0 ? earlyKill(random) : lateKill(random);
        auto deadline = Clock::now() + std::chrono::milliseconds(delayMs);
        for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
            pollfd reports{pipeFds[0], POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            if (poll(&reports, 1, static_cast<int>(left.count()) + 1) > 0 &&
                !readReports(pipeFds[0], lastReported)) {
                break;  // the child ended by itself: the status below says why
            }
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        while (readReports(pipeFds[0], lastReported)) {
        }
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself with status " << WEXITSTATUS(status);

        if (!fs::exists(path)) {  // killed before it created the file
            ASSERT_EQ(lastReported, 0);
            continue;
        }
        ASSERT_EQ(integrityOf(path), "ok");
        Store store;
        ASSERT_TRUE(store.open(path));
        int frame = store.getInt("Frame");
        ASSERT_GE(frame, lastReported);
        ASSERT_LE(frame, lastReported + 1);  // at most the frame committed but not yet reported
        ASSERT_EQ(store.getInt("Balance"), -frame) << "a frame landed in part";
        ASSERT_TRUE(store.getString("Note") == (frame == 0 ? "" : noteFor(frame)))
            << "the note is not frame " << frame << "'s";
        lastReported = frame;
        store.close();
        for (const auto& entry : fs::directory_iterator(dir)) {
            ASSERT_EQ(entry.path().string().find(".damaged-"), std::string::npos);
        }
    }
    EXPECT_GT(lastReported, kRounds) << "the children committed too few frames to prove anything";
}

}  // namespace
}  // namespace lintas
