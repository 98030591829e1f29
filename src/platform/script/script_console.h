#pragma once
// The script console: how tests and QA talk to a running game. One command a line, `#` starts a
// comment; `help` prints the same list:
//   scene NAME                                      run frames until scene NAME is loaded and started (fails after 1800 frames)
//   load NAME                                       load scene NAME in place of everything, as a scene change does
//   frames N                                        run N frames
//   seconds S                                       run frames until S seconds of game time have passed
//   call OBJECT COMPONENT OP [ARG]                  call a named operation; ARG is 12, 1.5, true/false, "text" or an OBJECT
//   set OBJECT COMPONENT FIELD VALUE                set a field; an object field takes an OBJECT or none
//   expect OBJECT COMPONENT FIELD CMP VALUE         check a field; CMP is == != < <= > >= or ~= (numbers within 1e-4)
//   print OBJECT COMPONENT FIELD                    print a field's value
//   active OBJECT true|false                        check that the object is active in hierarchy, or not
//   store set int|float|string KEY VALUE            write a stored value
//   store delete KEY                                delete a stored value
//   store clear                                     delete every stored value
//   store expect KEY CMP VALUE                      check a stored value
//   log expect TEXT                                 check that a log line since the script began holds TEXT
//   key NAME                                        the key or button NAME goes down next frame and up the frame after
//   tap OBJECT                                      a finger touches the object's centre for one frame; fails when it is hidden or covered
//   hold OBJECT SECONDS                             as tap, the finger staying down for SECONDS of game time
//   wait OBJECT COMPONENT FIELD CMP VALUE [within S]  run frames until the check holds; fails after S s (60) with the last value
//   wait log TEXT [within S]                        run frames until a log line since the script began holds TEXT; fails after S s (60)
//   count TYPE CMP N                                check how many active objects carry an enabled TYPE
//   print count TYPE                                print how many active objects carry an enabled TYPE
//   print store KEY                                 print a stored value
//   screen W H                                      the screen size in pixels: the headless screen's, or the window's
//   advert next watched|closed|fails                the next advert shown is watched to the end or closed early at once; or the next advert load fails
//   help [COMMAND]                                  print the commands, or those starting with COMMAND
// OBJECT is tag:TAG, name:NAME, a path SCENE:/Parent/Child, type:TYPE (the first active object with
// an enabled TYPE, in scene load order and then file order), type:TYPE#N (the N-th, from 0), or
// `static` with a type as COMPONENT for class-wide fields and operations (script_target.h). Words
// with spaces are quoted: name:"Terrain 1 Data", "Terrain 1:/Sensor". A field holding an object or
// component reads as its object's name, or `none`. A comparison with nan never holds. Counts are
// whole numbers: 2.5, 1e30 and nan are errors of their line.
//
// tap and hold go through the interface as a touch does: the finger lands at the centre of the
// object's RectTransform on the current screen, and the topmost control there takes it. The line
// fails, naming what took it, when that is not the object or something inside it, and when the
// object is inactive, on no enabled canvas or off the screen. As for a finger, a control faded out
// by its opacity group still takes the touch; one under a group that stops touches does not.
// A wait checks before its first frame; one whose object or component is not there yet keeps
// waiting for it.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace lintas {

class Engine;

// What the commands work on.
struct ScriptSession {
    Engine& engine;
    std::function<void()> runFrame;  // one whole frame, exactly as the game loop runs it
    std::ostream& out;
    std::size_t logStart = 0;        // the log's length when the script began
    std::function<void(int width, int height)> sizeScreen;  // a window's; empty: the headless screen's
};

class ScriptConsole {
public:
    ScriptConsole(Engine& engine, std::function<void()> runFrame, std::ostream& out);

    bool runFile(const std::string& path);                          // false: a line failed
    bool runText(const std::string& text, const std::string& name);  // name: for messages
    const std::string& failure() const { return failure_; }          // what failed, for people
    // How `screen W H` sizes a window; without one it sets the headless screen size.
    void setScreenSizer(std::function<void(int width, int height)> size) { session_.sizeScreen = std::move(size); }
    static std::string help(const std::string& command = "");        // what `help` prints

private:
    ScriptSession session_;
    std::string failure_;
};

// Reads a script file whole (a pipe too). False, with the reason, when it is missing, a folder,
// larger than 16 MB, unreadable, or holds a line that is not printable text.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace lintas
