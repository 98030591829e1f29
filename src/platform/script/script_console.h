#pragma once
// The script console: how tests and QA talk to a running game. One command a line, `#` starts a
// comment:
//   scene NAME                      run frames until scene NAME is loaded and started (fails after 1800 frames)
//   frames N                        run N frames
//   seconds S                       run frames until S seconds of game time have passed
//   call OBJECT COMPONENT OP [ARG]  call a named operation; ARG is 12, 1.5, true/false or "text"
//   set OBJECT COMPONENT FIELD VALUE
//   expect OBJECT COMPONENT FIELD CMP VALUE   CMP: == != < <= > >= ; ~= for floats within 1e-4
//   print OBJECT COMPONENT FIELD
//   active OBJECT true|false        expect the object to be active in hierarchy, or not
//   store set int|float|string KEY VALUE
//   store delete KEY | store clear
//   store expect KEY CMP VALUE
//   log expect "TEXT"               the log holds TEXT since the script began
//   key NAME                        the key or button NAME goes down in the next frame
//   load NAME                       load scene NAME in place of everything (as a scene change does)
// COMPONENT Transform reads the object's pose: position.x, localPosition.y, eulerAngles.z,
// localEulerAngles.y ... (read only).
// OBJECT is tag:TAG, name:NAME (first object so named in any loaded scene), a path
// SCENE:/Parent/Child, or `static` with the type as COMPONENT for class-wide fields and operations.
// Words with spaces are quoted: name:"Terrain 1 Data", "Terrain 1:/Sensor". A field holding an
// object or component reads as its object's name, or `none`.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace lintas {

class Engine;

class ScriptConsole {
public:
    // runFrame advances the game by one frame, exactly as the game loop does.
    ScriptConsole(Engine& engine, std::function<void()> runFrame, std::ostream& out);

    bool runFile(const std::string& path);                          // false: a line failed
    bool runText(const std::string& text, const std::string& name);  // name: for messages
    const std::string& failure() const { return failure_; }          // what failed, for people

private:
    bool runLine(const std::vector<std::string>& words);
    bool fail(const std::string& message);
    Engine& engine_;
    std::function<void()> runFrame_;
    std::ostream& out_;
    std::size_t logStart_ = 0;
    std::string failure_;
    std::string lineError_;
};

// Splits a script line into words; quoted words keep their spaces and lose the quotes.
// A word that was quoted is marked with a leading '\x01' so "12" and 12 stay apart.
std::vector<std::string> splitScriptLine(const std::string& line, std::string& error);

}  // namespace lintas
