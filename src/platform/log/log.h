#pragma once
// The engine's log: information, warnings and errors, written exactly as the caller gives them to
// standard error and to a log file, and kept in a capture that tests and the script console read.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lintas {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void info(std::string_view text);     // an information line
void warning(std::string_view text);  // a warning line
void error(std::string_view text);    // an error line
void write(LogLevel level, std::string_view text);

// Also append every line to this file (the data folder's lintas.log); an empty path stops it.
// Returns false, and logs why, when the file cannot be opened.
bool openFile(const std::string& path);
// Echo lines to standard error (on by default; tests turn it off to keep their output readable).
void setEcho(bool on);

// Every line written since the process started (or since clearCapture), in order.
std::vector<LogLine> captured();
std::size_t capturedCount();
// Lines written from index `from` on; pair with capturedCount() to read a window of the log.
std::vector<LogLine> capturedSince(std::size_t from);
// True when some line since index `from` contains `text`.
bool containsSince(std::size_t from, std::string_view text);
void clearCapture();

}  // namespace log

// Records the lines written during its lifetime; tests assert the game's own texts through it.
class LogCapture {
public:
    LogCapture();
    std::vector<LogLine> lines() const;       // lines written since construction
    bool contains(std::string_view text) const;  // some line contains text
    std::size_t count(std::string_view text) const;  // lines containing text
    bool containsAt(LogLevel level, std::string_view text) const;

private:
    std::size_t start_;
};

}  // namespace lintas
