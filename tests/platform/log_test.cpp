/*
 * Checks that captured log lines keep their exact text and level, and that a position taken before
 * clearing still works for searching afterwards.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace lintas {

TEST(Log, CaptureKeepsTextsExactlyWithTheirLevels) {
    LogCapture capture;
    log::error("Missing Graphway child object 'Nodes'.");
    log::warning("Fuel Reset");
    log::info("plain");
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Missing Graphway child object 'Nodes'.");
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_TRUE(capture.containsAt(LogLevel::Warning, "Fuel Reset"));
    EXPECT_FALSE(capture.containsAt(LogLevel::Error, "Fuel Reset"));
}

TEST(Log, CaptureIndicesSurviveClearing) {
    std::size_t mark = log::capturedCount();
    log::info("before clear");
    log::clearCapture();
    log::info("after clear");
    // Positions go on counting across a clear, so the old mark finds the later line and not the
    // removed one.
    EXPECT_FALSE(log::containsSince(mark, "before clear"));
    EXPECT_TRUE(log::containsSince(mark, "after clear"));
}

}  // namespace lintas
