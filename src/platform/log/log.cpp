#include "platform/log/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace lintas {
namespace {

constexpr std::size_t kCaptureLimit = 200000;

struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    std::size_t dropped = 0;  // lines removed by clearCapture, so indices stay monotonic
    bool echo = true;
    std::ofstream file;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

namespace log {

void write(LogLevel level, std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.push_back({level, std::string(text)});
    if (s.lines.size() > kCaptureLimit) {  // a long run keeps its newest lines
        std::size_t drop = s.lines.size() / 2;
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<std::ptrdiff_t>(drop));
        s.dropped += drop;
    }
    if (s.echo) std::cerr << prefix(level) << text << '\n';
    if (s.file.is_open()) s.file << prefix(level) << text << '\n' << std::flush;
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

bool openFile(const std::string& path) {
    LogState& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) s.file.close();
        if (path.empty()) return true;
        s.file.open(path, std::ios::app);
        if (s.file.is_open()) return true;
    }
    error("Cannot open the log file " + path);
    return false;
}

void setEcho(bool on) {
    std::lock_guard lock(state().mutex);
    state().echo = on;
}

std::vector<LogLine> captured() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

std::size_t capturedCount() {
    std::lock_guard lock(state().mutex);
    return state().dropped + state().lines.size();
}

std::vector<LogLine> capturedSince(std::size_t from) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::size_t begin = from > s.dropped ? from - s.dropped : 0;
    if (begin >= s.lines.size()) return {};
    return {s.lines.begin() + static_cast<std::ptrdiff_t>(begin), s.lines.end()};
}

bool containsSince(std::size_t from, std::string_view text) {
    for (const LogLine& line : capturedSince(from))
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

void clearCapture() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.dropped += s.lines.size();
    s.lines.clear();
}

}  // namespace log

LogCapture::LogCapture() : start_(log::capturedCount()) {}

std::vector<LogLine> LogCapture::lines() const { return log::capturedSince(start_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
    std::size_t n = 0;
    for (const LogLine& line : lines())
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

bool LogCapture::containsAt(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines())
        if (line.level == level && line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace lintas
