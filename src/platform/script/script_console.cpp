// The script console. Contents:
//   1. Values: reading a word as what a field or operation takes; comparisons
//   2. The commands, one handler each
//   3. The command table: names, usage and summaries, which drive dispatch, errors and `help`
//   4. Running a script
#include "platform/script/script_console.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <span>
#include <sstream>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/script/script_target.h"
#include "platform/script/script_words.h"
#include "platform/services/adverts.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace lintas {
namespace {

using Args = std::span<const ScriptWord>;

// Counted in frames and not in game time, so the wait also ends when the time scale is 0. The
// summary of `scene` in the command table repeats the number.
constexpr int kSceneWaitFrames = 1800;
// 16 * 2^20 = 16777216 bytes; the message in readScriptFile repeats the size as text.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

// ---------------------------------------------------------------------------------------------
// 1. Values

int intArgument(const ScriptWord& w) { return static_cast<int>(wholeNumber(w, INT_MIN, INT_MAX)); }
float floatArgument(const ScriptWord& w) { return static_cast<float>(finiteNumber(w)); }

bool boolArgument(const ScriptWord& w) {
    if (w.is("true")) return true;
    if (w.is("false")) return false;
    throw ScriptError{"'" + w.text + "' is not true or false"};
}

Value objectArgument(Engine& engine, const ScriptWord& w) {
    // Looked at before any lookup, so `none` clears an object field. resolveObject returns a
    // reference, so a null object can come only from here.
    if (w.is("none")) return Value::object(nullptr);
    return Value::object(&resolveObject(engine, w));
}

// A word as the value a field of this kind takes.
Value fieldValue(Engine& engine, const ScriptWord& w, const FieldInfo& f) {
    // String and Other fields get the word's text as it stands; the field's own setter then
    // accepts or refuses it, and set() turns a refusal into an error.
    switch (f.kind) {
        case FieldKind::Bool: return Value(boolArgument(w));
        case FieldKind::Int: return Value(intArgument(w));
        case FieldKind::Float: return Value(floatArgument(w));
        case FieldKind::Object: return objectArgument(engine, w);
        case FieldKind::String:
        case FieldKind::Other: break;
    }
    return Value(w.text);
}

// A word as the argument an operation takes.
Value operationArgument(Engine& engine, const ScriptWord& w, ValueKind kind) {
    // None ends in an empty Value; call() has already turned away a word given to an operation
    // without an argument.
    switch (kind) {
        case ValueKind::Bool: return Value(boolArgument(w));
        case ValueKind::Int: return Value(intArgument(w));
        case ValueKind::Float: return Value(floatArgument(w));
        case ValueKind::Object: return objectArgument(engine, w);
        case ValueKind::String: return Value(w.text);
        case ValueKind::None: break;
    }
    return Value();
}

// The kind is tested first because std::get throws when the variant holds another type.
bool isNan(const Value& v) { return v.kind() == ValueKind::Float && std::isnan(std::get<float>(v.data)); }

// Whether `found CMP want` holds; throws for a comparison that cannot mean anything.
bool holds(const Value& found, std::string_view cmp, const Value& want) {
    // Checked before the values, so a mistyped comparison fails whatever was found. The last
    // return of this function also relies on it: only >= is left by then.
    static constexpr std::string_view kComparisons[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
    if (std::find(std::begin(kComparisons), std::end(kComparisons), cmp) == std::end(kComparisons))
        throw ScriptError{"unknown comparison '" + std::string(cmp) + "'; use == != < <= > >= or ~="};
    if (isNan(want)) throw ScriptError{"nan equals nothing and orders with nothing; compare with a number"};
    // The tolerance is absolute, not relative: 1.00005 matches 1, 1.0002 does not.
    if (cmp == "~=") {
        if (!found.isNumber() || !want.isNumber()) throw ScriptError{"~= compares numbers"};
        return !isNan(found) && std::abs(found.number() - want.number()) <= 1e-4;
    }
    // The sign of found against want: -1 below, 0 equal, 1 above. The six remaining comparisons
    // are all read from it.
    int order = 0;
    if (found.isNumber() && want.isNumber()) {
        // A found nan fails each comparison, != included, so a check cannot pass on a broken
        // number.
        if (isNan(found)) return false;
        // Both sides go to double, so an Int 3 equals a Float 3.0.
        double a = found.number(), b = want.number();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else if (found.kind() == ValueKind::Bool || want.kind() == ValueKind::Bool) {
        if (found.kind() != want.kind()) throw ScriptError{"a bool compares with true or false"};
        if (cmp != "==" && cmp != "!=") throw ScriptError{"bools compare with == or !="};
        // Here 1 means only "different"; the orderings were refused above, so it is not read as
        // "greater".
        order = std::get<bool>(found.data) == std::get<bool>(want.data) ? 0 : 1;
    } else {
        // Everything else compares as text, character by character: "10" < "9" holds, because '1'
        // comes before '9'.
        std::string a = found.toString(), b = want.kind() == ValueKind::String ? want.text() : want.toString();
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    if (cmp == "==") return order == 0;
    if (cmp == "!=") return order != 0;
    if (cmp == "<") return order < 0;
    if (cmp == "<=") return order <= 0;
    if (cmp == ">") return order > 0;
    return order >= 0;
}

void check(const Value& found, const ScriptWord& cmp, const Value& want) {
    // Only the found value goes in the message; runText puts the script line, with the wanted
    // value, in front of it.
    if (!holds(found, cmp.text, want)) throw ScriptError{"found " + found.toString()};
}

// The value to compare a field with: text for fields read as text, else the literal.
Value wantedFor(FieldKind kind, const ScriptWord& w) {
    // For these kinds the word is not read as a literal, so a String field holding 12 is compared
    // with the text "12" and not with a number.
    bool text = kind == FieldKind::Object || kind == FieldKind::String || kind == FieldKind::Other;
    return text ? Value(w.text) : literal(w);
}

// Runs frames until `seconds` of game time have passed.
void runFor(ScriptSession& s, double seconds) {
    // The end is fixed once, so frames of uneven length do not add up to a drift. The run can
    // overshoot it by part of a frame.
    double end = s.engine.time() + seconds;
    // The 1e-9 absorbs rounding: ten frames of 0.1 from time 0 sum to 0.9999999999999999, and
    // without the slack a wait of 1 s would run an eleventh.
    while (s.engine.time() + 1e-9 < end && !s.engine.quitRequested()) {
        // Tested before each frame, since any frame may pause the game, and a stopped clock would
        // keep this loop going forever. With no time left to pass the loop is not entered, so 0
        // seconds succeeds even while paused.
        if (s.engine.timeScale() == 0) throw ScriptError{"game time stands still (the time scale is 0)"};
        s.runFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// 2. The commands

void scene(ScriptSession& s, Args a) {
    const std::string& name = a[0].text;
    for (int i = 0; i < kSceneWaitFrames; ++i) {
        // Read before the frame and acted on after it: a scene that is already loaded still costs
        // one frame, and one that loads during a frame gets one more before the next line of the
        // script.
        bool loaded = s.engine.isSceneLoaded(name);
        s.runFrame();  // once loaded: its started hooks run
        if (loaded) return;
    }
    throw ScriptError{"scene " + name + " was not loaded within " + std::to_string(kSceneWaitFrames) + " frames"};
}

void load(ScriptSession& s, Args a) {
    const std::string& name = a[0].text;
    if (!s.engine.sceneExists(name)) throw ScriptError{"no scene '" + name + "'"};
    // The handle is kept across the frame below, as the outcome is asked for only after that frame
    // has run.
    SceneLoad loading = s.engine.loadScene(name);
    s.runFrame();
    if (loading.failed()) throw ScriptError{"scene " + name + " could not be loaded; the log says why"};
}

void frames(ScriptSession& s, Args a) {
    // 0 is allowed and runs nothing. A quit request ends the count early without an error, and
    // runText then stops the script.
    long long n = wholeNumber(a[0], 0, INT_MAX);
    for (long long i = 0; i < n && !s.engine.quitRequested(); ++i) s.runFrame();
}

void seconds(ScriptSession& s, Args a) {
    double seconds = finiteNumber(a[0]);
    if (seconds < 0) throw ScriptError{"seconds cannot be negative"};
    runFor(s, seconds);
}

void call(ScriptSession& s, Args a) {
    ScriptTarget t = resolveTarget(s.engine, a[0], a[1]);
    const OperationInfo& op = t.operation(a[2].text);
    // The usage lets through three or four words, but whether the fourth is needed depends on the
    // operation, so the two checks here settle it before the word is converted.
    if (op.argument != ValueKind::None && a.size() < 4)
        throw ScriptError{op.name + " needs an argument: " + kindName(op.argument)};
    if (op.argument == ValueKind::None && a.size() == 4) throw ScriptError{op.name + " takes no argument"};
    Value arg = a.size() == 4 ? operationArgument(s.engine, a[3], op.argument) : Value();
    op.call(t.self, arg);
}

void set(ScriptSession& s, Args a) {
    ScriptTarget t = resolveTarget(s.engine, a[0], a[1]);
    const FieldInfo& f = t.field(a[2].text);
    // The field's kind decides how the word is read, so the field has to be found first; a word
    // that does not fit the kind fails before the object is touched.
    Value v = fieldValue(s.engine, a[3], f);
    if (!f.set(t.self, v)) throw ScriptError{"field " + f.name + " cannot be set to '" + a[3].text + "'"};
}

void expect(ScriptSession& s, Args a) {
    ScriptTarget t = resolveTarget(s.engine, a[0], a[1]);
    const FieldInfo& f = t.field(a[2].text);
    check(f.get(t.self), a[3], wantedFor(f.kind, a[4]));
}

void print(ScriptSession& s, Args a) {
    ScriptTarget t = resolveTarget(s.engine, a[0], a[1]);
    const FieldInfo& f = t.field(a[2].text);
    s.out << a[0].text << ' ' << a[1].text << ' ' << a[2].text << " = " << f.get(t.self).toString() << '\n';
}

void active(ScriptSession& s, Args a) {
    SceneObject& o = resolveObject(s.engine, a[0]);
    bool want = boolArgument(a[1]);
    // Tests the state in the hierarchy, not the object's own flag: an object switched on below an
    // inactive parent counts as inactive.
    if (o.activeInHierarchy() != want)
        throw ScriptError{std::string("found ") + (o.activeInHierarchy() ? "active" : "inactive")};
}

void storeSet(ScriptSession&, Args a) {
    Store& store = Store::instance();
    const std::string& key = a[1].text;
    // The type word fixes the kind the value is stored under, and `store expect` later compares by
    // that kind: 3 stored as a string is compared as text, 3 stored as an int as a number.
    if (a[0].is("int")) store.setInt(key, intArgument(a[2]));
    else if (a[0].is("float")) store.setFloat(key, floatArgument(a[2]));
    else if (a[0].is("string")) store.setString(key, a[2].text);
    else throw ScriptError{"a stored value is int, float or string, not '" + a[0].text + "'"};
}

void storeDelete(ScriptSession&, Args a) { Store::instance().deleteKey(a[0].text); }
void storeClear(ScriptSession&, Args) { Store::instance().deleteAll(); }

void storeExpect(ScriptSession&, Args a) {
    Store& store = Store::instance();
    const std::string& key = a[0].text;
    auto kind = store.kind(key);
    if (!kind) throw ScriptError{"the store has no key " + key};
    // The getter is picked by the stored kind, so the value is read as it was written and not
    // converted on the way.
    Value found = *kind == StoreKind::Int     ? Value(store.getInt(key))
                  : *kind == StoreKind::Float ? Value(store.getFloat(key))
                                              : Value(store.getString(key));
    check(found, a[1], *kind == StoreKind::String ? Value(a[2].text) : literal(a[2]));
}

void logExpect(ScriptSession& s, Args a) {
    // Only lines since logStart count, which runText sets, so output of an earlier script in the
    // same process cannot satisfy the check.
    if (!log::containsSince(s.logStart, a[0].text))
        throw ScriptError{"the log has no line with \"" + a[0].text + "\" since the script began"};
}

void key(ScriptSession& s, Args a) { s.engine.system<InputSystem>().tapKey(a[0].text); }

void advertNext(ScriptSession& s, Args a) {
    AdvertSystem& adverts = s.engine.system<AdvertSystem>();
    if (a[0].is("watched")) adverts.scriptNext(AdvertSystem::Outcome::Watched);
    else if (a[0].is("closed")) adverts.scriptNext(AdvertSystem::Outcome::ClosedEarly);
    else if (a[0].is("fails")) adverts.scriptNext(AdvertSystem::Outcome::FailsToLoad);
    else throw ScriptError{"the next advert is watched, closed or fails, not '" + a[0].text + "'"};
}

void help(ScriptSession& s, Args a) { s.out << ScriptConsole::help(a.empty() ? "" : a[0].text); }

// --- The interface, through the pointer path a real finger takes

std::string point(Vec2 p) {
    // A stream prints 50 where std::to_string would give 50.000000.
    std::ostringstream o;
    o << '(' << p.x << ", " << p.y << ')';
    return o.str();
}

// The centre of the object's rectangle on the screen, where a finger can touch it.
Vec2 touchPoint(const SceneObject& o, const std::string& said) {
    // The checks run from the object outwards (rectangle, activity, canvas, screen), so the error
    // names the first reason why a finger could not reach it.
    const RectTransform* rect = o.getComponent<RectTransform>();
    if (!rect) throw ScriptError{said + " has no RectTransform, so it is not on the screen"};
    if (!o.activeInHierarchy()) throw ScriptError{said + " is not shown: it is inactive"};
    bool onCanvas = false;
    // Goes all the way to the root, starting with the object itself: with nested canvases, one
    // that is switched off anywhere above is enough to hide the object.
    for (const SceneObject* up = &o; up; up = up->parent())
        if (const Canvas* c = up->getComponent<Canvas>()) {
            if (!c->enabled()) throw ScriptError{said + " is not shown: the canvas " + up->path() + " is switched off"};
            onCanvas = true;
        }
    if (!onCanvas) throw ScriptError{said + " is not shown: it is on no canvas"};
    Vec2 centre(0);
    // The mean of the four corners, which also holds for a rotated rectangle: (0, 0), (100, 0),
    // (100, 40), (0, 40) give (50, 20).
    for (Vec2 corner : rect->corners()) centre += corner / 4.0f;
    Vec2 screen = Engine::current().system<InputSystem>().screenSize();
    // The borders count as on the screen: x = 0 and x = screen.x both pass.
    if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y)
        throw ScriptError{said + " is off the screen: its centre is at " + point(centre) + " on a screen of " +
                          point(screen)};
    return centre;
}

// A finger down on the object for `seconds` of game time (at least one frame), then up.
void press(ScriptSession& s, const ScriptWord& object, double seconds) {
    SceneObject& o = resolveObject(s.engine, object);
    // Worked out once, before the finger goes down; if the object moves during a hold, the finger
    // stays where it was.
    Vec2 at = touchPoint(o, object.text);
    Graphic* hit = s.engine.system<UiSystem>().raycast(at);
    if (!hit) throw ScriptError{"nothing under the finger at " + point(at) + " takes touches"};
    // isChildOf is true for the object itself and for anything below it, so a hit on a button's
    // label counts as a hit on the button. A graphic elsewhere in the hierarchy means the object
    // is covered.
    if (!hit->object().isChildOf(o))
        throw ScriptError{"the finger at " + point(at) + " lands on " + hit->object().path() + ", which is over " +
                          object.text};
    InputSystem& input = s.engine.system<InputSystem>();
    // Ids are tried from 10 upwards until one is free, so this press does not take over a touch
    // that is already down.
    int finger = 10;
    auto taken = [&](int id) {
        for (const Touch& t : input.touches())
            if (t.fingerId == id) return true;
        return false;
    };
    while (taken(finger)) ++finger;
    // Taken before the first frame, so that frame counts towards the hold: 0.5 s at 0.1 s a frame
    // is five frames down, not six.
    double up = s.engine.time() + seconds;
    // Set before the frame runs, so the game sees the finger down for at least that one frame.
    input.setTouch(finger, at);
    s.runFrame();
    try {
        // Only what the first frame left over. For a tap this is 0 or less, so runFor returns at
        // once and a tap also works while the time scale is 0.
        runFor(s, up - s.engine.time());
    } catch (const ScriptError&) {
        input.endTouch(finger);  // a failed hold leaves no finger behind
        throw;
    }
    // The release needs a frame of its own for the game to react to it before the next script
    // line; a tap therefore takes two frames.
    input.endTouch(finger);
    s.runFrame();
}

void tap(ScriptSession& s, Args a) { press(s, a[0], 0); }

void hold(ScriptSession& s, Args a) {
    double seconds = finiteNumber(a[1]);
    if (seconds < 0) throw ScriptError{"a finger cannot be held for less than 0 seconds"};
    press(s, a[0], seconds);
}

void screen(ScriptSession& s, Args a) {
    constexpr int kLargest = 16384;
    int w = static_cast<int>(wholeNumber(a[0], 1, kLargest)), h = static_cast<int>(wholeNumber(a[1], 1, kLargest));
    // sizeScreen may be empty, in which case the size goes straight to the input system, the same
    // size touchPoint checks against.
    if (s.sizeScreen) s.sizeScreen(w, h);
    else s.engine.system<InputSystem>().setScreenSize({static_cast<float>(w), static_cast<float>(h)});
}

// --- Waiting for the game

constexpr double kDefaultWait = 60;

// The seconds of `[within S]` at `at`, or the default.
double waitLimit(Args a, std::size_t at) {
    // `at` is the number of plain words in the command's usage: 5 for `wait`, 1 for `wait log`.
    // fitsUsage admits the optional group only whole, so when a[at] exists a[at + 1] does too.
    if (a.size() <= at) return kDefaultWait;
    if (!a[at].is("within")) throw ScriptError{"expected within S, not '" + a[at].text + "'"};
    double seconds = finiteNumber(a[at + 1]);
    if (seconds < 0) throw ScriptError{"a wait cannot be shorter than 0 seconds"};
    return seconds;
}

// Runs frames until `met` says yes; fails after `limit` seconds of game time with what it last saw.
template <typename Met>
void waitFor(ScriptSession& s, double limit, Met met) {
    // `met` returns whether the wait is over and writes what it saw into `seen`, which the errors
    // below quote; it has to fill `seen` whenever it returns false.
    double end = s.engine.time() + limit;
    std::string seen;
    // Tested before any frame runs: a condition that already holds costs no frame, and `within 0`
    // is a single check. The condition also comes before the quit and time limits, so one met in
    // the last frame still succeeds.
    while (!met(seen)) {
        if (s.engine.quitRequested()) throw ScriptError{"the game quit while waiting; last " + seen};
        // The same rounding slack as in runFor, so both count the same frames for the same time.
        if (s.engine.time() + 1e-9 >= end) {
            std::ostringstream o;
            // Through a stream, so the limit reads 60 and not 60.000000.
            o << "waited " << limit << " s; last " << seen;
            throw ScriptError{o.str()};
        }
        if (s.engine.timeScale() == 0) throw ScriptError{"game time stands still (the time scale is 0); last " + seen};
        s.runFrame();
    }
}

void wait(ScriptSession& s, Args a) {
    double limit = waitLimit(a, 5);
    waitFor(s, limit, [&](std::string& seen) {
        try {
            // Resolved again on each round: frames run in between, and a scene change may destroy
            // the object or bring it into being, so no pointer to it is kept from one frame to the
            // next.
            ScriptTarget t = resolveTarget(s.engine, a[0], a[1]);
            const FieldInfo& f = t.field(a[2].text);
            Value found = f.get(t.self);
            seen = "found " + found.toString();
            return holds(found, a[3].text, wantedFor(f.kind, a[4]));
        } catch (const ScriptError& e) {
            // Only an error marked as missing is waited out, since the thing may still appear. Any
            // other, such as an unknown comparison, would fail the same way each frame, so it ends
            // the script at once.
            if (!e.missing) throw;
            seen = e.message;
            return false;
        }
    });
}

void waitLog(ScriptSession& s, Args a) {
    // The search starts at the beginning of the script, not at this command, so a line logged
    // before the wait began meets it without running a frame.
    waitFor(s, waitLimit(a, 1), [&](std::string& seen) {
        seen = "the log had no line with \"" + a[0].text + "\" since the script began";
        return log::containsSince(s.logStart, a[0].text);
    });
}

// --- Counting objects

int countOf(ScriptSession& s, const ScriptWord& type) {
    return static_cast<int>(objectsWithComponent(s.engine, typeNamed(type.text)).size());
}

// Both sides are Ints, so the check is numeric: with ten objects, `count TYPE > 9` holds.
void count(ScriptSession& s, Args a) { check(Value(countOf(s, a[0])), a[1], Value(intArgument(a[2]))); }

void printCount(ScriptSession& s, Args a) { s.out << "count " << a[0].text << " = " << countOf(s, a[0]) << '\n'; }

void printStore(ScriptSession& s, Args a) {
    Store& store = Store::instance();
    const std::string& key = a[0].text;
    auto kind = store.kind(key);
    if (!kind) throw ScriptError{"the store has no key " + key};
    s.out << "store " << key << " = ";
    // A float goes through Value so that it prints in the same form as in `print` and in the
    // "found" messages.
    if (*kind == StoreKind::Int) s.out << store.getInt(key);
    else if (*kind == StoreKind::Float) s.out << Value(store.getFloat(key)).toString();
    else s.out << store.getString(key);
    s.out << '\n';
}

// ---------------------------------------------------------------------------------------------
// 3. The command table

struct Command {
    std::string_view name;     // one word, or two: "store set"
    std::string_view args;     // the words after the name; [optional words]
    std::string_view summary;
    // Gets the words after the name, their number already checked against `args`; the handlers
    // index them without a check of their own, so a change to `args` has to go with a change to
    // the handler.
    void (*run)(ScriptSession&, Args);
};

// Keep in step with the list at the top of script_console.h; a test compares the two.
constexpr Command kCommands[] = {
    {"scene", "NAME", "run frames until scene NAME is loaded and started (fails after 1800 frames)", scene},
    {"load", "NAME", "load scene NAME in place of everything, as a scene change does", load},
    {"frames", "N", "run N frames", frames},
    {"seconds", "S", "run frames until S seconds of game time have passed", seconds},
    {"call", "OBJECT COMPONENT OP [ARG]", "call a named operation; ARG is 12, 1.5, true/false, \"text\" or an OBJECT", call},
    {"set", "OBJECT COMPONENT FIELD VALUE", "set a field; an object field takes an OBJECT or none", set},
    {"expect", "OBJECT COMPONENT FIELD CMP VALUE", "check a field; CMP is == != < <= > >= or ~= (numbers within 1e-4)", expect},
    {"print", "OBJECT COMPONENT FIELD", "print a field's value", print},
    {"active", "OBJECT true|false", "check that the object is active in hierarchy, or not", active},
    {"store set", "int|float|string KEY VALUE", "write a stored value", storeSet},
    {"store delete", "KEY", "delete a stored value", storeDelete},
    {"store clear", "", "delete every stored value", storeClear},
    {"store expect", "KEY CMP VALUE", "check a stored value", storeExpect},
    {"log expect", "TEXT", "check that a log line since the script began holds TEXT", logExpect},
    {"key", "NAME", "the key or button NAME goes down next frame and up the frame after", key},
    {"tap", "OBJECT", "a finger touches the object's centre for one frame; fails when it is hidden or covered", tap},
    {"hold", "OBJECT SECONDS", "as tap, the finger staying down for SECONDS of game time", hold},
    {"wait", "OBJECT COMPONENT FIELD CMP VALUE [within S]", "run frames until the check holds; fails after S s (60) with the last value", wait},
    {"wait log", "TEXT [within S]", "run frames until a log line since the script began holds TEXT; fails after S s (60)", waitLog},
    {"count", "TYPE CMP N", "check how many active objects carry an enabled TYPE", count},
    {"print count", "TYPE", "print how many active objects carry an enabled TYPE", printCount},
    {"print store", "KEY", "print a stored value", printStore},
    {"screen", "W H", "the screen size in pixels: the headless screen's, or the window's", screen},
    {"advert next", "watched|closed|fails", "the next advert shown is watched to the end or closed early at once; or the next advert load fails", advertNext},
    {"help", "[COMMAND]", "print the commands, or those starting with COMMAND", help},
};

std::string usageOf(const Command& c) {
    std::string u(c.name);
    if (!c.args.empty()) {
        u += ' ';
        u.append(c.args);
    }
    return u;
}

// Counts runs of characters other than spaces, so doubled or trailing spaces add nothing: "TEXT "
// is 1 and "" is 0. Alternatives such as true|false are one word.
std::size_t wordCount(std::string_view s) {
    std::size_t n = 0;
    bool inWord = false;
    for (char c : s) {
        if (c == ' ') inWord = false;
        else if (!inWord) inWord = true, ++n;
    }
    return n;
}

// Whether n argument words fit the usage: every plain word, then each [optional group] whole, in order.
bool fitsUsage(std::string_view args, std::size_t n) {
    // With no bracket `open` is npos and the substr takes the whole usage. Plain words are counted
    // only in front of the first bracket, so optional groups have to come last.
    std::size_t open = args.find('[');
    std::size_t count = wordCount(args.substr(0, open));
    while (true) {
        // For "TEXT [within S]" the count starts at 1: one word fits. Three words go round once
        // more, where the group brings the count to 3. Two words then fall below 3 and are
        // refused, as half a group.
        if (n == count) return true;
        if (open == std::string_view::npos || n < count) return false;
        std::size_t close = args.find(']', open);
        count += wordCount(args.substr(open + 1, close - open - 1));
        open = args.find('[', close);
    }
}

std::size_t nameWords(const Command& c) { return wordCount(c.name); }

// The command a line names: a two-word name before a one-word one ("store set", "print").
const Command* findCommand(const ScriptWords& w) {
    const Command* one = nullptr;
    for (const Command& c : kCommands) {
        std::size_t n = nameWords(c);
        // Keeps w[1] below from being read on a line of one word.
        if (w.size() < n) continue;
        std::string said = w[0].text + (n == 2 ? " " + w[1].text : "");
        if (said != c.name) continue;
        // A two-word match wins at once, while a one-word match is only remembered, so the order
        // of the table does not matter: `wait log "x"` finds `wait log` even though `wait` stands
        // before it.
        if (n == 2) return &c;
        one = &c;
    }
    return one;
}

void runLine(ScriptSession& s, const ScriptWords& w) {
    const Command* c = findCommand(w);
    if (!c) {
        // Reached, for example, by `store get x`: no command has that name, but the first word
        // begins several, so the error lists the usage of each `store` form instead of calling the
        // word unknown.
        std::string forms;
        for (const Command& k : kCommands)
            if (k.name.substr(0, k.name.find(' ')) == w[0].text) forms += (forms.empty() ? "" : "; ") + usageOf(k);
        if (!forms.empty()) throw ScriptError{"expected one of: " + forms};
        throw ScriptError{"unknown command '" + w[0].text + "'; help lists the commands"};
    }
    // A view into w, not a copy; it is valid because the caller keeps the words until the handler
    // returns.
    Args args(w.begin() + static_cast<std::ptrdiff_t>(nameWords(*c)), w.end());
    if (!fitsUsage(c->args, args.size())) throw ScriptError{"expected: " + usageOf(*c)};
    c->run(s, args);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 4. Running a script

std::string ScriptConsole::help(const std::string& command) {
    // The widest usage of the whole table, even when only some commands are printed: the column
    // stays in the same place, and width + 2 - u.size() below cannot go under 2.
    std::size_t width = 0;
    for (const Command& c : kCommands) width = std::max(width, usageOf(c).size());
    std::ostringstream out;
    out << "Script commands, one a line (# starts a comment):\n";
    for (const Command& c : kCommands) {
        // Matches on the first word, so `help store` prints all the `store` forms. A word that
        // begins no command leaves the heading alone.
        if (!command.empty() && c.name.substr(0, c.name.find(' ')) != command) continue;
        std::string u = usageOf(c);
        out << "  " << u << std::string(width + 2 - u.size(), ' ') << c.summary << '\n';
    }
    if (command.empty())
        out << "OBJECT is tag:TAG, name:NAME, SCENE:/Parent/Child, type:TYPE[#N], or static with a type as COMPONENT.\n";
    return out.str();
}

ScriptConsole::ScriptConsole(Engine& engine, std::function<void()> runFrame, std::ostream& out)
    : session_{engine, std::move(runFrame), out, 0, {}} {}

bool readScriptFile(const std::string& path, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    // With an error code the status call reports a failure in its result instead of throwing, so a
    // path that cannot be looked up becomes a message.
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) error = "script " + path + " does not exist";
    else if (fs::is_directory(status)) error = "script " + path + " is a folder, not a file";
    if (!error.empty()) return false;
    // Pipes and devices are read too, never more than the limit (a script from /dev/zero ends).
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "script " + path + " cannot be read";
        return false;
    }
    // Gathered here and moved to `text` only at the end, so a failed read leaves the caller's text
    // as it was.
    std::string content;
    char chunk[1 << 16];
    // The last read usually falls short and reports failure, yet its bytes count: 100000 bytes
    // arrive as 65536 and then 34464. gcount keeps that tail, and the next read brings 0 and ends
    // the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        content.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Checked after each chunk, so an endless source is cut off at most one chunk past the
        // limit. A script of exactly the limit is accepted.
        if (content.size() > kMaxScriptBytes) {
            error = "script " + path + " is larger than 16 MB";
            return false;
        }
    }
    // The loop ends in the same way at the end of the file and on a read error; bad() tells the
    // error apart, so half a script is not run as a whole one.
    if (in.bad()) {
        error = "script " + path + " cannot be read";
        return false;
    }
    if (std::string bad = unprintableText(content); !bad.empty()) {
        error = "script " + path + ": " + bad;
        return false;
    }
    text = std::move(content);
    return true;
}

bool ScriptConsole::runFile(const std::string& path) {
    std::string text;
    if (!readScriptFile(path, text, failure_)) {
        session_.out << failure_ << '\n';
        return false;
    }
    return runText(text, path);
}

bool ScriptConsole::runText(const std::string& text, const std::string& name) {
    // readScriptFile makes the same check, but text can also be handed in here without a file.
    // Nothing has run yet when it fails.
    if (std::string bad = unprintableText(text); !bad.empty()) {
        failure_ = "script " + name + ": " + bad;
        session_.out << failure_ << '\n';
        return false;
    }
    // Marked before the first line runs, so `log expect` and `wait log` see what any line of this
    // script caused.
    session_.logStart = log::capturedCount();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the one an
        // editor shows.
        ++number;
        try {
            ScriptWords words = splitScriptLine(line);
            if (!words.empty()) runLine(session_, words);
        } catch (const ScriptError& e) {
            failure_ = "script " + name + ":" + std::to_string(number) + ": " + line + "\n  " + e.message;
            session_.out << failure_ << '\n';
            return false;
        }
        // A quit request is looked at after the line has finished. The lines that follow are
        // skipped, and the script still counts as passed.
        if (session_.engine.quitRequested()) break;
    }
    return true;
}

}  // namespace lintas
