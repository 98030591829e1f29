// Links: only page addresses are opened, and the opener gets the link as one argument, never a
// shell's reading of it.
#include "platform/services/links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/log/log.h"

namespace lintas {
namespace {

namespace fs = std::filesystem;

TEST(Links, OnlyWebMailAndStoreAddressesAreOpened) {
    // Covers an empty link, text that reads as a command option, local paths, schemes outside the
    // accepted set, an accepted scheme with nothing after it, and a line break inside an otherwise
    // good address.
    for (const char* url : {"", "-h", "--help https://x.example", "file:///etc/passwd", "/usr/bin/xterm", "xterm",
                            "javascript:alert(1)", "https://x.example/\nrm", "https://", "smb://host/share"}) {
        // A new capture for each address, so the message about one cannot satisfy the check for
        // the next.
        LogCapture log;
        EXPECT_FALSE(Links::open(url)) << url;
        EXPECT_TRUE(log.contains("is not opened")) << url;
    }
    // The capital HTTP shows that the scheme is matched without regard to case.
    for (const char* url : {"https://lintas.example/privacy", "HTTP://lintas.example", "market://details?id=lintas",
                            "mailto:pembuat@lintas.example"}) {
        LogCapture log;  // no engine: logged, not launched
        EXPECT_TRUE(Links::open(url)) << url;
        EXPECT_TRUE(log.contains(std::string("Opening link ") + url)) << url;
    }
}

TEST(Links, TheOpenerGetsTheLinkAsOneArgument) {
    fs::path dir = fs::temp_directory_path() / ("lintas-links-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "opener", out = dir / "args";
    // The script writes its argument count and then each argument on a line of its own. It writes
    // to a .part file and renames it, so args exists only once it is complete.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << ".part' && mv '" << out.string()
                          << ".part' '" << out.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    // Each command in this link would create a file if a shell read the text, so the absence of
    // those files shows that none did.
    std::string url = "https://x.example/?q=1;touch " + (dir / "semicolon").string() + ";$(touch " + (dir / "dollar").string() +
                      ")`touch " + (dir / "backtick").string() + "` && echo 'quoted' | cat > " + (dir / "pipe").string();

    // The opener is shared by the whole process, so it must be put back for later tests.
    std::string saved = Links::opener;
    Links::opener = script.string();
    EXPECT_TRUE(Links::launch(url));
    Links::opener = saved;
    // The test does not count on launch waiting for the script to finish; it polls for up to 500 ×
    // 10 ms = 5 s.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "1\n" + url + "\n");
    for (const char* made : {"semicolon", "dollar", "backtick", "pipe"}) EXPECT_FALSE(fs::exists(dir / made)) << made;

    // A program that does not exist must show up as a false result from launch, not only in the
    // log.
    Links::opener = (dir / "no-such-opener").string();
    LogCapture log;
    EXPECT_FALSE(Links::launch("https://x.example"));
    EXPECT_TRUE(log.contains("could not be opened"));
    Links::opener = saved;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lintas
