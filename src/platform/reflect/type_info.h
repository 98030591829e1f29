#pragma once
// What a type tells the engine about itself once: its name, how to make one, which hooks it
// overrides, the fields a scene file may set and the operations that can be called by name.
// Filled by the type's static describe(Describe<T>&) (see describe.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/reflect/value.h"
#include "platform/scene/handle.h"

namespace lintas {

class Component;
class SceneObject;

// Maps the handles of a template's objects and components to those of its copy.
class RefRemap {
public:
    void add(Handle from, Handle to) { map_[from] = to; }
    Handle map(Handle h) const {
        auto it = map_.find(h);
        return it == map_.end() ? h : it->second;
    }

private:
    std::unordered_map<Handle, Handle, HandleHash> map_;
};

// What a field needs from the scene file loader: references resolved by path, templates by name.
class ContentContext {
public:
    virtual ~ContentContext() = default;
    // The object a path names, from the file's roots or relative to the object being loaded;
    // throws ContentError when there is none.
    virtual SceneObject* resolveObject(const std::string& path) = 0;
    // The root object of the template file `name` (e.g. "vehicles/bus"); throws when missing.
    virtual SceneObject* resolveTemplate(const std::string& name) = 0;
    // What the field's prepare made of this very value while its file was read, or nullptr.
    virtual std::shared_ptr<void> prepared(const nlohmann::json&) { return nullptr; }
};

// A content error: the loader adds the file and the object path.
struct ContentError {
    std::string message;
};

enum class FieldKind { Bool, Int, Float, String, Object, Other };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Other;
    std::function<void(void* self, const nlohmann::json& value, ContentContext& ctx)> load;
    std::function<void(const void* from, void* to, const RefRemap& remap)> copy;
    // Reading a value that needs no engine (a mesh written out in full, a sound file found in the
    // content roots and opened), done on the thread that reads the file; load() then takes the
    // result from its context. nullptr: nothing to do, or something wrong that load() will
    // report. Empty: the codec prepares nothing.
    std::function<std::shared_ptr<void>(const nlohmann::json& value, const std::vector<std::string>& contentRoots)> prepare;
    // Values that are the same name give one shared thing (a resource), so one preparation serves all.
    bool preparesByName = false;
    std::function<Value(const void* self)> get;  // other kinds: their text
    std::function<bool(void* self, const Value& v)> set;  // false when v does not fit
    // Members only (empty for class-wide fields): the C++ type, where self keeps the value, and
    // setting it from a value of that type.
    const std::type_info* valueType = nullptr;
    std::function<const void*(const void* self)> address;
    std::function<void(void* self, const void* value)> assign;
};

struct OperationInfo {
    std::string name;
    ValueKind argument = ValueKind::None;
    std::function<void(void* self, const Value& argument)> call;
};

// What a component type makes of its fields in a scene file while the file is read (see
// TypeInfo::prepare); each type derives its own.
struct PreparedData {
    virtual ~PreparedData() = default;
};

struct TypeInfo {
    std::string name;
    std::uint32_t hooks = 0;                              // HookBits it overrides
    std::function<std::unique_ptr<Component>()> create;   // empty: not a component that scenes can add
    std::function<Component*(Component*)> cast;           // the component if it is of this type
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<FieldInfo> staticFields;                  // class-wide, self is ignored
    std::vector<OperationInfo> staticOperations;
    std::vector<const TypeInfo*> bases;                   // described bases, searched after its own
    // Work on a component's fields in a scene file that needs no engine (reading the data file they
    // name), done on the thread that reads the file; the component built from those fields gets
    // the result before it is created (Component::takePrepared). Empty: none.
    std::function<std::shared_ptr<const PreparedData>(const nlohmann::json& fields, const std::vector<std::string>& contentRoots)>
        prepare;
    mutable std::vector<std::int8_t> castAnswers;         // by cast slot: -1 not asked yet, 0 no, 1 yes

    const FieldInfo* field(std::string_view name) const;
    const OperationInfo* operation(std::string_view name) const;
    const FieldInfo* staticField(std::string_view name) const;
    const OperationInfo* staticOperation(std::string_view name) const;
    void forEachField(const std::function<void(const FieldInfo&)>& f) const;  // bases first
};

// Every registered type, by name (see registerType in describe.h).
class TypeRegistry {
public:
    static const TypeInfo* find(std::string_view name);
    static void add(const TypeInfo* info);
    static std::vector<const TypeInfo*> all();
};

// Registers the types of every library the program links. The build writes it for each program
// (lintas_link_libraries in the top CMakeLists.txt) from each library's registerTypes().
void registerLinkedTypes();

// Copies each field of `from` into the field of `to` with the same name and C++ type; the rest of
// `to` stays as it is. Both point at objects of exactly their types.
void copySameFields(const TypeInfo& fromType, const void* from, const TypeInfo& toType, void* to);

template <typename T>
const TypeInfo& typeOf();  // defined in describe.h

std::string shortTypeName(const char* mangled);  // "lintas::Perempatan" -> "Perempatan"

}  // namespace lintas
