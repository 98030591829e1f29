/*
 * Backs the reflection layer at run time: values of mixed kind, a registry of described types by
 * name, bindings that call an operation by name, and the JSON readers the field codecs share.
 * Content enters through loadFields, which finds the field for each key and lets its codec read
 * the value; a codec that dislikes it throws ContentError, and loadFields adds the field name on
 * the way out. Bindings look types up in the registry both when loaded and when invoked, so types
 * must be registered before content that names them is read.
 */
#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "platform/log/log.h"
#include "platform/reflect/describe.h"

namespace lintas {

// --- Value ---

Value Value::object(const SceneObject* o) {
    // The kind stays Object even for a null pointer, because an empty Handle is stored. Such a
    // value is not None, so as a binding's own argument it still takes precedence over the
    // event's.
    Value v;
    if (o) v.data = o->handle();
    else v.data = Handle{};
    return v;
}

double Value::number() const {
    switch (kind()) {
        case ValueKind::Bool: return std::get<bool>(data) ? 1 : 0;
        case ValueKind::Int: return std::get<int>(data);
        case ValueKind::Float: return std::get<float>(data);
        default: return 0;
    }
}

const std::string& Value::text() const {
    // The result is a reference, so the fallback has to outlive the call; a static string does.
    static const std::string empty;
    return kind() == ValueKind::String ? std::get<std::string>(data) : empty;
}

SceneObject* Value::objectValue() const {
    if (kind() != ValueKind::Object) return nullptr;
    // The handle is looked up again on each call, and the cast gives null when it leads to
    // something other than a SceneObject.
    return dynamic_cast<SceneObject*>(HandleTable::get(std::get<Handle>(data)));
}

std::string Value::toString() const {
    switch (kind()) {
        case ValueKind::None: return "none";
        case ValueKind::Bool: return std::get<bool>(data) ? "true" : "false";
        case ValueKind::Int: return std::to_string(std::get<int>(data));
        case ValueKind::Float: {
            char buf[32];
            // %g keeps six significant digits: 0.1f prints as 0.1, and 1234567 as 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(data)));
            return buf;
        }
        case ValueKind::String: return std::get<std::string>(data);
        case ValueKind::Object: {
            SceneObject* o = objectValue();
            return o ? o->name() : "none";
        }
    }
    return "";
}

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return "nothing";
        case ValueKind::Bool: return "bool";
        case ValueKind::Int: return "int";
        case ValueKind::Float: return "float";
        case ValueKind::String: return "string";
        case ValueKind::Object: return "object";
    }
    return "?";
}

// --- TypeInfo and the registry ---

namespace {
// Searches the type's own list, then each base depth first, so a derived entry hides a base entry
// of the same name. The return type is spelled out because it could not be deduced from both a
// pointer and nullptr.
template <typename L>
auto findIn(const TypeInfo& t, L list, std::string_view name) -> decltype(&((t.*list)[0])) {
    for (const auto& item : t.*list)
        if (item.name == name) return &item;
    for (const TypeInfo* b : t.bases)
        if (auto* found = findIn(*b, list, name)) return found;
    return nullptr;
}

// Built on first use, so registration does not depend on the order in which static objects start.
// std::less<> lets find take a string_view without building a string.
std::map<std::string, const TypeInfo*, std::less<>>& types() {
    static std::map<std::string, const TypeInfo*, std::less<>> t;
    return t;
}
}  // namespace

const FieldInfo* TypeInfo::field(std::string_view n) const { return findIn(*this, &TypeInfo::fields, n); }
const OperationInfo* TypeInfo::operation(std::string_view n) const { return findIn(*this, &TypeInfo::operations, n); }
const FieldInfo* TypeInfo::staticField(std::string_view n) const { return findIn(*this, &TypeInfo::staticFields, n); }
const OperationInfo* TypeInfo::staticOperation(std::string_view n) const {
    return findIn(*this, &TypeInfo::staticOperations, n);
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& f) const {
    // A field that hides a base field does not suppress it here: both are visited, the derived one
    // last.
    for (const TypeInfo* b : bases) b->forEachField(f);
    for (const FieldInfo& field : fields) f(field);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = types().find(name);
    return it == types().end() ? nullptr : it->second;
}

void TypeRegistry::add(const TypeInfo* info) {
    // emplace keeps the entry already there. Adding the same TypeInfo again is silent; a different
    // one under that name only logs. The map stores the pointer, so the TypeInfo must outlive its
    // use.
    auto [it, fresh] = types().emplace(info->name, info);
    if (!fresh && it->second != info)
        log::warning("Two types are named " + info->name + "; scene files get the first one");
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : types()) out.push_back(info);
    return out;
}

void copySameFields(const TypeInfo& fromType, const void* from, const TypeInfo& toType, void* to) {
    fromType.forEachField([&](const FieldInfo& f) {
        const FieldInfo* same = toType.field(f.name);
        // Class-wide fields have no address or assign, and testing those first also keeps the null
        // valueType from being dereferenced. Types must match exactly: an int is not copied into a
        // float.
        if (same && f.address && same->assign && *same->valueType == *f.valueType) same->assign(to, f.address(from));
    });
}

std::string shortTypeName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used as it is.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && d ? d.get() : mangled;
    // Drop namespaces, keep template arguments as they are.
    std::size_t angle = full.find('<');
    // The search for "::" starts at the first '<', so qualifiers inside template arguments are
    // passed over: "lintas::Box<a::B>" has its '<' at 11, finds "::" at 6 and gives "Box<a::B>".
    std::size_t colon = full.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// --- Bindings ---

void Binding::invoke() const { invoke(argument); }

void Binding::invoke(const Value& eventArgument) const {
    SceneObject* o = object.get();
    if (!o) {
        log::warning("A binding to " + call + " has no object");
        return;
    }
    // An argument stored in the binding wins; the event's is used only when the binding has none.
    const Value& arg = argument.kind() != ValueKind::None ? argument : eventArgument;
    if (component.empty()) {
        o->sendMessage(call, arg);
        return;
    }
    const TypeInfo* type = TypeRegistry::find(component);
    Component* c = type ? detail::findComponentOf(o, *type) : nullptr;
    // The operation is sought on the component's actual type, which may derive from the named one.
    // A null op also covers an unknown type and an object without such a component.
    const OperationInfo* op = c ? c->type().operation(call) : nullptr;
    if (!op) {
        log::warning("A binding calls " + component + "." + call + " on '" + o->name() + "', which has no such operation");
        return;
    }
    op->call(c, arg);
}

void invokeAll(const std::vector<Binding>& bindings) {
    for (const Binding& b : bindings) b.invoke();
}

void invokeAll(const std::vector<Binding>& bindings, const Value& eventArgument) {
    for (const Binding& b : bindings) b.invoke(eventArgument);
}

void FieldCodec<Binding>::load(const nlohmann::json& j, Binding& v, ContentContext& ctx) {
    // Both keys are checked first because operator[] on a const json requires the key to exist.
    if (!j.is_object() || !j.contains("object") || !j.contains("call"))
        detail::badValue("a binding {\"object\": ..., \"call\": ...}", j);
    const auto& obj = j["object"];
    if (obj.is_string()) v.object = ctx.resolveObject(obj.get<std::string>());
    else v.object = detail::readObject(obj, ctx);
    if (j.contains("component")) {
        if (!j["component"].is_string()) detail::badValue("a component type name", j["component"]);
        v.component = j["component"].get<std::string>();
        if (!TypeRegistry::find(v.component)) throw ContentError{"unknown component type '" + v.component + "'"};
    }
    if (!j["call"].is_string()) detail::badValue("an operation name", j["call"]);
    v.call = j["call"].get<std::string>();
    // A wrong operation name fails while loading, not at the first call. Without a component the
    // call is a message name, which cannot be checked here.
    if (!v.component.empty()) {
        const TypeInfo* t = TypeRegistry::find(v.component);
        if (!t->operation(v.call)) throw ContentError{v.component + " has no operation '" + v.call + "'"};
    }
    v.argument = j.contains("arg") ? detail::readValue(j["arg"], ctx) : Value();
}

// --- Helpers of the codecs ---

namespace detail {

void badValue(const std::string& expected, const nlohmann::json& got) {
    std::string text = got.dump();
    // Cuts long values to 57 bytes plus three dots, 60 in all. The function always ends in a
    // throw, and callers such as readObject rely on that by having no return after it.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    throw ContentError{"expected " + expected + ", found " + text};
}

bool fitsInt(double v) {
    // Both int limits are exact in a double, so the comparison does not round: 2147483647 passes
    // and 2147483648 does not. Only the range is tested; 2.5 passes too.
    return std::isfinite(v) && v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX);
}

void refuseArgument(const std::string& type, const std::string& operation, const Value& argument) {
    log::warning(type + "." + operation + " was not called: " + argument.toString() + " is not a whole number an int holds");
}

float readFloat(const nlohmann::json& j) {
    if (!j.is_number()) badValue("a number", j);
    // Read as double first so the range can be checked before narrowing: 1e39 is a finite double
    // but beyond FLT_MAX.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > FLT_MAX) badValue("a number a float holds", j);
    return static_cast<float>(d);
}

Vec4 readVector(const nlohmann::json& j, int size) {
    if (!j.is_array() || static_cast<int>(j.size()) != size)
        badValue("a list of " + std::to_string(size) + " numbers", j);
    // Components past size stay 0, so [1, 2] read with size 2 gives (1, 2, 0, 0). size must not
    // exceed 4.
    Vec4 v(0);
    for (int i = 0; i < size; ++i) v[i] = readFloat(j[static_cast<std::size_t>(i)]);
    return v;
}

Color readColor(const nlohmann::json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        // The length is tested as well because sscanf accepts a single digit for %2x and ignores
        // trailing text. "#ff8000" gives (1, 0.502, 0, 1), with alpha from the preset 255. Numbers
        // in a list are taken as they are, neither divided by 255 nor clamped.
        if ((s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4))
            return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        badValue("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", j);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) badValue("a colour [r, g, b] or [r, g, b, a]", j);
    Color c;
    c.r = readFloat(j[0]);
    c.g = readFloat(j[1]);
    c.b = readFloat(j[2]);
    c.a = j.size() == 4 ? readFloat(j[3]) : 1.0f;
    return c;
}

SceneObject* readObject(const nlohmann::json& j, ContentContext& ctx) {
    if (j.is_null()) return nullptr;
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) return ctx.resolveObject(j["ref"].get<std::string>());
    if (j.is_object() && j.contains("template") && j["template"].is_string())
        return ctx.resolveTemplate(j["template"].get<std::string>());
    badValue("{\"ref\": \"path\"}, {\"template\": \"name\"} or null", j);
}

Value readValue(const nlohmann::json& j, ContentContext& ctx) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) {
        // Unsigned numbers are compared as uint64 because 18446744073709551615 would turn into -1
        // as int64 and seem to fit. The form in the file picks the kind: 3 becomes an Int, 3.0 a
        // Float.
        bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= INT_MAX : std::in_range<int>(j.get<std::int64_t>());
        if (!fits) badValue("a whole number an int holds", j);
        return Value(static_cast<int>(j.get<std::int64_t>()));
    }
    if (j.is_number()) return Value(readFloat(j));
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_null()) return Value();
    return Value::object(readObject(j, ctx));
}

Component* findComponentOf(SceneObject* o, const TypeInfo& type) {
    if (!o) return nullptr;
    // Returns the first match. With a cast function, components of derived types match too;
    // without one, the TypeInfo must be the very same object.
    for (const auto& c : o->components())
        if (!c->removePending() && (type.cast ? type.cast(c.get()) != nullptr : &c->type() == &type)) return c.get();
    return nullptr;
}

void checkFieldName(const TypeInfo& type, const std::string& name) {
    if (name != "type" && name != "enabled") return;
    std::fprintf(stderr, "lintas: %s describes a field named '%s', which scene files use for the component itself; "
                 "give the field another name\n", type.name.c_str(), name.c_str());
    std::abort();
}

std::string printVector(const float* v, int size) {
    std::string out;
    char buf[32];
    for (int i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v[i]));
        if (i) out += ", ";
        out += buf;
    }
    return out;
}

void loadFields(const TypeInfo& type, void* self, const nlohmann::json& j, ContentContext& ctx,
                std::initializer_list<std::string_view> ignoredKeys) {
    // Keys come in the json object's sorted order, not file order, so a field's load must not
    // count on another having run. Fields without a key keep their value, and those loaded before
    // an error stay changed.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), it.key()) != ignoredKeys.end()) continue;
        const FieldInfo* f = type.field(it.key());
        if (!f) throw ContentError{"field '" + it.key() + "': " + type.name + " has no such field"};
        try {
            f->load(self, it.value(), ctx);
        } catch (ContentError& e) {
            // Caught by non-const reference, so the rethrown error carries the longer message.
            // Nested loads build a path such as "field 'a': field 'b': ...".
            e.message = "field '" + it.key() + "': " + e.message;
            throw;
        } catch (const nlohmann::json::exception& e) {
            throw ContentError{"field '" + it.key() + "': " + e.what()};
        }
    }
}

}  // namespace detail
}  // namespace lintas
