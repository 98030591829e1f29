#include "platform/script/script_console.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"

namespace lintas {
namespace {

constexpr char kQuoted = '\x01';
constexpr int kSceneWaitFrames = 1800;

bool quoted(const std::string& w) { return !w.empty() && w[0] == kQuoted; }
std::string bare(const std::string& w) { return quoted(w) ? w.substr(1) : w; }

// A literal as a value: 12, 1.5, true/false, "text"; anything else unquoted is text too.
Value literal(const std::string& w) {
    if (quoted(w)) return Value(bare(w));
    if (w == "true") return Value(true);
    if (w == "false") return Value(false);
    int i = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), i);
    if (ec == std::errc() && p == w.data() + w.size()) return Value(i);
    char* end = nullptr;
    float f = std::strtof(w.c_str(), &end);
    if (!w.empty() && end && *end == '\0') return Value(f);
    return Value(w);
}

// A literal read as the kind a field or operation wants.
bool convert(const std::string& w, FieldKind kind, Value& out) {
    Value v = literal(w);
    switch (kind) {
        case FieldKind::Bool:
            if (v.kind() != ValueKind::Bool) return false;
            out = v;
            return true;
        case FieldKind::Int:
            if (v.kind() != ValueKind::Int) return false;
            out = v;
            return true;
        case FieldKind::Float:
            if (!v.isNumber()) return false;
            out = Value(static_cast<float>(v.number()));
            return true;
        case FieldKind::String:
        case FieldKind::Other:
            out = Value(bare(w));
            return true;
        case FieldKind::Object: {
            if (bare(w) == "none") {
                out = Value::object(nullptr);
                return true;
            }
            return false;  // resolved by the caller
        }
    }
    return false;
}

bool compare(const Value& found, const std::string& cmp, const Value& want, std::string& error) {
    if (cmp == "~=") {
        if (!found.isNumber() || !want.isNumber()) {
            error = "~= compares numbers";
            return false;
        }
        return std::abs(found.number() - want.number()) <= 1e-4;
    }
    int order = 0;
    if (found.isNumber() && want.isNumber()) {
        double a = found.number(), b = want.number();
        order = a < b ? -1 : a > b ? 1 : 0;
    } else if (found.kind() == ValueKind::Bool || want.kind() == ValueKind::Bool) {
        if (found.kind() != want.kind()) {
            error = "a bool compares with true or false";
            return false;
        }
        order = std::get<bool>(found.data) == std::get<bool>(want.data) ? 0 : 1;
        if (cmp != "==" && cmp != "!=") {
            error = "bools compare with == or !=";
            return false;
        }
    } else {
        std::string a = found.toString(), b = want.kind() == ValueKind::String ? want.text() : want.toString();
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    if (cmp == "==") return order == 0;
    if (cmp == "!=") return order != 0;
    if (cmp == "<") return order < 0;
    if (cmp == "<=") return order <= 0;
    if (cmp == ">") return order > 0;
    if (cmp == ">=") return order >= 0;
    error = "unknown comparison '" + cmp + "'; use == != < <= > >= or ~=";
    return false;
}

// An object's pose, read as if it were a component "Transform" with the fields position.x,
// localPosition.y, eulerAngles.z, localEulerAngles.y and so on (degrees for angles).
const TypeInfo& transformType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Transform";
        auto add = [&t](const std::string& name, Vec3 (*read)(const Transform&)) {
            const char axes[] = {'x', 'y', 'z'};
            for (int i = 0; i < 3; ++i) {
                FieldInfo f;
                f.name = name + "." + axes[i];
                f.kind = FieldKind::Float;
                f.get = [read, i](const void* self) { return Value(read(*static_cast<const Transform*>(self))[i]); };
                f.set = [](void*, const Value&) { return false; };
                t.fields.push_back(std::move(f));
            }
        };
        add("position", [](const Transform& x) { return x.position(); });
        add("localPosition", [](const Transform& x) { return x.localPosition(); });
        add("eulerAngles", [](const Transform& x) { return x.eulerAngles(); });
        add("localEulerAngles", [](const Transform& x) { return x.localEulerAngles(); });
        return t;
    }();
    return info;
}

}  // namespace

std::vector<std::string> splitScriptLine(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    std::string cur;
    bool inWord = false, inQuote = false, wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuote) {
            if (c == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (c == '"') inQuote = false;
            else cur += c;
            continue;
        }
        if (c == '"') {
            inQuote = true;
            inWord = true;
            wasQuoted = true;
            continue;
        }
        if (c == '#' && !inWord) break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(wasQuoted && cur.find(':') == std::string::npos ? kQuoted + cur : cur);
            cur.clear();
            inWord = wasQuoted = false;
            continue;
        }
        cur += c;
        inWord = true;
    }
    if (inQuote) error = "a quote is not closed";
    if (inWord) words.push_back(wasQuoted && cur.find(':') == std::string::npos ? kQuoted + cur : cur);
    return words;
}

ScriptConsole::ScriptConsole(Engine& engine, std::function<void()> runFrame, std::ostream& out)
    : engine_(engine), runFrame_(std::move(runFrame)), out_(out) {}

bool ScriptConsole::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        failure_ = "script " + path + ": cannot be read";
        out_ << failure_ << '\n';
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runText(text.str(), path);
}

bool ScriptConsole::runText(const std::string& text, const std::string& name) {
    logStart_ = log::capturedCount();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string error;
        std::vector<std::string> words = splitScriptLine(line, error);
        if (error.empty() && words.empty()) continue;
        lineError_.clear();
        bool ok = error.empty() && runLine(words);
        if (!error.empty()) lineError_ = error;
        if (!ok) {
            failure_ = "script " + name + ":" + std::to_string(number) + ": " + line + "\n  " + lineError_;
            out_ << failure_ << '\n';
            return false;
        }
        if (engine_.quitRequested()) break;
    }
    return true;
}

bool ScriptConsole::fail(const std::string& message) {
    lineError_ = message;
    return false;
}

bool ScriptConsole::runLine(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto need = [&](std::size_t n, const char* form) {
        if (w.size() == n) return true;
        lineError_ = std::string("expected: ") + form;
        return false;
    };
    auto number = [&](const std::string& word, double& out) {
        char* end = nullptr;
        std::string b = bare(word);
        out = std::strtod(b.c_str(), &end);
        return !b.empty() && *end == '\0';
    };

    // OBJECT and COMPONENT: the target (nullptr for static) and its type.
    struct Target {
        void* self = nullptr;
        const TypeInfo* type = nullptr;
        bool isStatic = false;
    };
    auto findObject = [&](const std::string& spec, SceneObject*& out) -> bool {
        std::string s = bare(spec);
        if (s.rfind("tag:", 0) == 0) out = engine_.findWithTag(s.substr(4));
        else if (s.rfind("name:", 0) == 0) out = engine_.find(s.substr(5));
        else if (auto colon = s.find(":/"); colon != std::string::npos) {
            Scene* scene = engine_.scene(s.substr(0, colon));
            if (!scene) return fail("no loaded scene '" + s.substr(0, colon) + "'");
            out = scene->findPath(s.substr(colon + 2));
        } else
            return fail("OBJECT must be tag:TAG, name:NAME, SCENE:/path or static, not '" + s + "'");
        if (!out) return fail("no object " + s);
        return true;
    };
    auto findTarget = [&](const std::string& objSpec, const std::string& compName, Target& t) -> bool {
        if (objSpec == "static") {
            t.type = TypeRegistry::find(compName);
            if (!t.type) return fail("no type '" + compName + "'");
            t.isStatic = true;
            return true;
        }
        SceneObject* o = nullptr;
        if (!findObject(objSpec, o)) return false;
        if (compName == "Transform") {
            t.self = &o->transform();
            t.type = &transformType();
            return true;
        }
        Component* c = o->getComponent(compName);
        if (!c) return fail("object '" + o->path() + "' has no component " + compName);
        t.self = c;
        t.type = &c->type();
        return true;
    };
    auto findField = [&](const Target& t, const std::string& name) -> const FieldInfo* {
        const FieldInfo* f = t.isStatic ? t.type->staticField(name) : t.type->field(name);
        if (!f) fail(t.type->name + " has no " + (t.isStatic ? "class-wide " : "") + "field '" + name + "'");
        return f;
    };
    auto fieldValue = [&](const std::string& word, const FieldInfo& f, Value& out) -> bool {
        if (convert(word, f.kind, out)) return true;
        if (f.kind == FieldKind::Object) {
            SceneObject* o = nullptr;
            if (!findObject(word, o)) return false;
            out = Value::object(o);
            return true;
        }
        return fail("'" + bare(word) + "' is not a value for field " + f.name);
    };

    if (cmd == "frames") {
        double n;
        if (!need(2, "frames N") || !number(w[1], n) || n < 0) return fail("expected: frames N");
        for (long i = 0; i < static_cast<long>(n) && !engine_.quitRequested(); ++i) runFrame_();
        return true;
    }
    if (cmd == "seconds") {
        double s;
        if (!need(2, "seconds S") || !number(w[1], s) || s < 0) return fail("expected: seconds S");
        double end = engine_.time() + s;
        while (engine_.time() + 1e-9 < end && !engine_.quitRequested()) runFrame_();
        return true;
    }
    if (cmd == "scene") {
        if (!need(2, "scene NAME")) return false;
        std::string name = bare(w[1]);
        for (int i = 0; i < kSceneWaitFrames; ++i) {
            if (engine_.isSceneLoaded(name)) {
                runFrame_();  // its started hooks run
                return true;
            }
            runFrame_();
        }
        return fail("scene " + name + " was not loaded within " + std::to_string(kSceneWaitFrames) + " frames");
    }
    if (cmd == "load") {
        if (!need(2, "load NAME")) return false;
        engine_.loadScene(bare(w[1]));
        runFrame_();
        return true;
    }
    if (cmd == "key") {
        if (!need(2, "key NAME")) return false;
        engine_.system<InputSystem>().tapKey(bare(w[1]));
        return true;
    }
    if (cmd == "call") {
        if (w.size() != 4 && w.size() != 5) return fail("expected: call OBJECT COMPONENT OP [ARG]");
        Target t;
        if (!findTarget(w[1], w[2], t)) return false;
        const OperationInfo* op = t.isStatic ? t.type->staticOperation(w[3]) : t.type->operation(w[3]);
        if (!op) return fail(t.type->name + " has no operation '" + w[3] + "'");
        Value arg;
        if (w.size() == 5) {
            if (op->argument == ValueKind::Object) {
                SceneObject* o = nullptr;
                if (!findObject(w[4], o)) return false;
                arg = Value::object(o);
            } else {
                arg = literal(w[4]);
            }
        }
        if (op->argument != ValueKind::None && w.size() == 4)
            return fail(op->name + " needs a " + kindName(op->argument) + " argument");
        op->call(t.self, arg);
        return true;
    }
    if (cmd == "set") {
        if (!need(5, "set OBJECT COMPONENT FIELD VALUE")) return false;
        Target t;
        if (!findTarget(w[1], w[2], t)) return false;
        const FieldInfo* f = findField(t, w[3]);
        if (!f) return false;
        Value v;
        if (!fieldValue(w[4], *f, v)) return false;
        if (!f->set(t.self, v)) return fail("field " + f->name + " cannot be set to '" + bare(w[4]) + "'");
        return true;
    }
    if (cmd == "expect" || cmd == "print") {
        if (cmd == "expect" && !need(6, "expect OBJECT COMPONENT FIELD CMP VALUE")) return false;
        if (cmd == "print" && !need(4, "print OBJECT COMPONENT FIELD")) return false;
        Target t;
        if (!findTarget(w[1], w[2], t)) return false;
        const FieldInfo* f = findField(t, w[3]);
        if (!f) return false;
        Value found = f->get(t.self);
        if (cmd == "print") {
            out_ << w[1] << ' ' << w[2] << ' ' << w[3] << " = " << found.toString() << '\n';
            return true;
        }
        Value want = literal(w[5]);
        if (f->kind == FieldKind::Object || f->kind == FieldKind::String || f->kind == FieldKind::Other)
            want = Value(bare(w[5]));
        std::string error;
        if (compare(found, w[4], want, error)) return true;
        return fail(error.empty() ? "found " + found.toString() : error);
    }
    if (cmd == "active") {
        if (!need(3, "active OBJECT true|false")) return false;
        SceneObject* o = nullptr;
        if (!findObject(w[1], o)) return false;
        if (w[2] != "true" && w[2] != "false") return fail("expected: active OBJECT true|false");
        bool want = w[2] == "true";
        if (o->activeInHierarchy() == want) return true;
        return fail(std::string("found ") + (o->activeInHierarchy() ? "active" : "inactive"));
    }
    if (cmd == "store") {
        Store& s = Store::instance();
        if (w.size() >= 2 && w[1] == "clear") {
            if (!need(2, "store clear")) return false;
            s.deleteAll();
            return true;
        }
        if (w.size() >= 2 && w[1] == "delete") {
            if (!need(3, "store delete KEY")) return false;
            s.deleteKey(bare(w[2]));
            return true;
        }
        if (w.size() >= 2 && w[1] == "set") {
            if (!need(5, "store set int|float|string KEY VALUE")) return false;
            std::string key = bare(w[3]);
            Value v = literal(w[4]);
            if (w[2] == "int") {
                if (v.kind() != ValueKind::Int) return fail("'" + bare(w[4]) + "' is not an int");
                s.setInt(key, std::get<int>(v.data));
            } else if (w[2] == "float") {
                if (!v.isNumber()) return fail("'" + bare(w[4]) + "' is not a number");
                s.setFloat(key, static_cast<float>(v.number()));
            } else if (w[2] == "string") {
                s.setString(key, bare(w[4]));
            } else {
                return fail("expected: store set int|float|string KEY VALUE");
            }
            return true;
        }
        if (w.size() >= 2 && w[1] == "expect") {
            if (!need(5, "store expect KEY CMP VALUE")) return false;
            std::string key = bare(w[2]);
            auto kind = s.kind(key);
            if (!kind) return fail("the store has no key " + key);
            Value found = *kind == StoreKind::Int     ? Value(s.getInt(key))
                          : *kind == StoreKind::Float ? Value(s.getFloat(key))
                                                      : Value(s.getString(key));
            Value want = *kind == StoreKind::String ? Value(bare(w[4])) : literal(w[4]);
            std::string error;
            if (compare(found, w[3], want, error)) return true;
            return fail(error.empty() ? "found " + found.toString() : error);
        }
        return fail("expected: store set|delete|clear|expect ...");
    }
    if (cmd == "log") {
        if (w.size() != 3 || w[1] != "expect") return fail("expected: log expect \"TEXT\"");
        if (log::containsSince(logStart_, bare(w[2]))) return true;
        return fail("the log has no line with \"" + bare(w[2]) + "\" since the script began");
    }
    return fail("unknown command '" + cmd + "'");
}

}  // namespace lintas
