/*
 * Turns a C++ type into a TypeInfo: a name plus lists of fields and operations held as closures
 * over void*, so callers can load, copy, read and set members without knowing the type. The first
 * typeOf<T>() call runs makeTypeInfo, which hands T::describe a Describe<T>; its field() picks a
 * FieldCodec by the member's C++ type, and its op() picks an OpArg by the parameter type. The two
 * ways of writing a field fail differently: load stops on a bad file value, while set returns
 * false and leaves the field as it was.
 */
#pragma once
// Describing a type once, for scene files, template copies, messages, bindings and the console:
//
//   void Perempatan::describe(Describe<Perempatan>& d) {
//       d.field("Merah1", &Perempatan::Merah1).field("timer", &Perempatan::timer);
//       d.op("TombolHome", &GameManager::TombolHome);
//   }
//
// Scene files, bindings and the console know a type by name only once it is registered: each
// library lists its types in its register_types.cpp,
//
//   void traffic::registerTypes() { registerType<Perempatan>(); registerType<Pertigaan>(); }
//
// and every program calls registerLinkedTypes() (type_info.h) once at start, which the build makes
// from the libraries it links. A type left out is an "unknown component type" in every scene naming it.
//
// Field types: bool, int, float, double, std::string, enums (as int), Vec2/Vec3/Vec4, Quat (Euler
// degrees in files), Color, Ref<SceneObject>, Ref<AComponent>, Binding, described structs, and
// std::vector of any of these. Operations take nothing or one bool, int, float, string or
// SceneObject*.

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/reflect/binding.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/math.h"
#include "platform/scene/scene_object.h"

namespace lintas {

// Declared ahead because the Described concept names Describe<T>&, and the codecs that use the
// concept come before the class itself.
template <typename T>
class Describe;

namespace detail {

// True only when T::describe accepts a Describe<T>&. A describe inherited from a base takes
// Describe<Base>&, an unrelated type, so the derived class does not count as described until it
// has its own. A private describe fails the test too, without a compile error here.
template <typename T>
concept Described = requires(Describe<T>& d) { T::describe(d); };

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Codecs rely on this never returning: right after the check they read the JSON as the type they
// asked for, with no else branch.
[[noreturn]] void badValue(const std::string& expected, const nlohmann::json& got);
bool fitsInt(double v);  // finite and within int's range
// Logs that an operation was not called: its argument does not fit what it takes.
void refuseArgument(const std::string& type, const std::string& operation, const Value& argument);
float readFloat(const nlohmann::json& j);
// Returns a Vec4 whatever the size asked for; callers use only the first `size` components.
Vec4 readVector(const nlohmann::json& j, int size);
Color readColor(const nlohmann::json& j);
Value readValue(const nlohmann::json& j, ContentContext& ctx);
SceneObject* readObject(const nlohmann::json& j, ContentContext& ctx);  // {"ref"} or {"template"}
// Searches by run-time type, so the result is a plain Component* that the caller has to cast.
Component* findComponentOf(SceneObject* o, const TypeInfo& type);
// Stops with a message when a field would take a name scene files use for the component itself.
void checkFieldName(const TypeInfo& type, const std::string& name);
std::string printVector(const float* v, int size);

}  // namespace detail

// How one C++ type is read from a file, copied with references remapped, read and set by value.
template <typename T, typename Enable = void>
struct FieldCodec;

// Strict on both routes: 1 is not taken for true, neither from a file nor through set. Operation
// arguments are looser, see OpArg<bool>.
template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void load(const nlohmann::json& j, bool& v, ContentContext&) {
        if (!j.is_boolean()) detail::badValue("true or false", j);
        v = j.get<bool>();
    }
    static void copy(const bool& a, bool& b, const RefRemap&) { b = a; }
    static Value get(const bool& v) { return Value(v); }
    static bool set(bool& v, const Value& x) {
        if (x.kind() != ValueKind::Bool) return false;
        v = std::get<bool>(x.data);
        return true;
    }
};

// Whole numbers and enumerations (written as their numbers).
template <typename T>
struct FieldCodec<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    // Number is the enum's underlying type, or T itself. The trait is chosen first and its ::type
    // taken afterwards, because asking for the underlying type of a plain integer would not
    // compile.
    static constexpr FieldKind kind = FieldKind::Int;
    using Number = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static void load(const nlohmann::json& j, T& v, ContentContext&) {
        if (!j.is_number_integer()) detail::badValue("a whole number", j);
        // The JSON library keeps non-negative numbers as unsigned and negative ones as signed, so
        // each is compared in its own form. Read as int64, 18446744073709551615 would become -1
        // and pass for an int field. For a uint8_t field, 300 fails the first test (300 <= 255)
        // and -1 fails inRange.
        bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<Number>::max())
                                           : inRange(j.get<std::int64_t>());
        if (!fits)
            detail::badValue("a whole number from " + std::to_string(std::numeric_limits<Number>::min()) + " to " +
                                 std::to_string(std::numeric_limits<Number>::max()),
                             j);
        // The range is already checked, so this conversion cannot wrap. An enum is checked against
        // its underlying type only, not against its named values.
        v = static_cast<T>(j.get<Number>());
    }
    static void copy(const T& a, T& b, const RefRemap&) { b = a; }
    static Value get(const T& v) { return Value(static_cast<int>(v)); }
    // Only an Int value is taken, so 2.0 is refused even for a whole-number field. On a uint8_t
    // field 300 returns false and v keeps its value.
    static bool set(T& v, const Value& x) {
        if (x.kind() != ValueKind::Int || !inRange(std::get<int>(x.data))) return false;
        v = static_cast<T>(std::get<int>(x.data));
        return true;
    }
    // std::in_range compares by value across signedness, so -1 is never mistaken for a large
    // unsigned number. It does not accept character types, so a plain char field does not compile.
    static bool inRange(std::int64_t n) { return std::in_range<Number>(n); }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Float;
    // double fields pass through readFloat as well, so a value from a file carries float
    // precision.
    static void load(const nlohmann::json& j, T& v, ContentContext&) { v = static_cast<T>(detail::readFloat(j)); }
    static void copy(const T& a, T& b, const RefRemap&) { b = a; }
    static Value get(const T& v) { return Value(static_cast<float>(v)); }
    static bool set(T& v, const Value& x) {
        if (!x.isNumber()) return false;
        v = static_cast<T>(x.number());
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void load(const nlohmann::json& j, std::string& v, ContentContext&) {
        if (!j.is_string()) detail::badValue("a text", j);
        v = j.get<std::string>();
    }
    static void copy(const std::string& a, std::string& b, const RefRemap&) { b = a; }
    static Value get(const std::string& v) { return Value(v); }
    static bool set(std::string& v, const Value& x) {
        if (x.kind() != ValueKind::String) return false;
        v = x.text();
        return true;
    }
};

// Shared by Vec2, Vec3 and Vec4. V needs operator[] and must keep its N floats side by side, since
// get passes the address of the first one to printVector. Setting by value is refused, so these
// fields can be read as text but are written only by load, copy or assign.
template <int N, typename V>
struct VectorCodec {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, V& v, ContentContext&) {
        Vec4 r = detail::readVector(j, N);
        for (int i = 0; i < N; ++i) v[i] = r[i];
    }
    static void copy(const V& a, V& b, const RefRemap&) { b = a; }
    static Value get(const V& v) { return Value(detail::printVector(&v[0], N)); }
    static bool set(V&, const Value&) { return false; }
};
template <>
struct FieldCodec<Vec2> : VectorCodec<2, Vec2> {};
template <>
struct FieldCodec<Vec3> : VectorCodec<3, Vec3> {};
template <>
struct FieldCodec<Vec4> : VectorCodec<4, Vec4> {};

// Files hold three Euler angles while the field holds a quaternion, so load and get convert in
// opposite directions. Several angle triples describe the same rotation, so the printed angles may
// differ from those in the file.
template <>
struct FieldCodec<Quat> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, Quat& v, ContentContext&) {
        Vec4 e = detail::readVector(j, 3);
        v = math::fromEuler(Vec3(e));
    }
    static void copy(const Quat& a, Quat& b, const RefRemap&) { b = a; }
    static Value get(const Quat& v) {
        Vec3 e = math::toEuler(v);
        return Value(detail::printVector(&e[0], 3));
    }
    static bool set(Quat&, const Value&) { return false; }
};

template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, Color& v, ContentContext&) { v = detail::readColor(j); }
    static void copy(const Color& a, Color& b, const RefRemap&) { b = a; }
    // Reads four floats starting at r, so Color's four components must stay adjacent, with r
    // first.
    static Value get(const Color& v) { return Value(detail::printVector(&v.r, 4)); }
    static bool set(Color&, const Value&) { return false; }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static void load(const nlohmann::json& j, Ref<SceneObject>& v, ContentContext& ctx) {
        v = detail::readObject(j, ctx);
    }
    // The handle goes through the remap instead of being assigned; a plain b = a would leave the
    // copy pointing at whatever the original refers to.
    static void copy(const Ref<SceneObject>& a, Ref<SceneObject>& b, const RefRemap& m) {
        b = Ref<SceneObject>::fromHandle(m.map(a.handle()));
    }
    static Value get(const Ref<SceneObject>& v) { return Value::object(v.get()); }
    static bool set(Ref<SceneObject>& v, const Value& x) {
        if (x.kind() != ValueKind::Object && x.kind() != ValueKind::None) return false;
        v = x.objectValue();
        return true;
    }
};

// A reference to a component is written in a file as a reference to its object. The component is
// then looked up there by C's own type, or by the type the "component" key names.
template <typename C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static void load(const nlohmann::json& j, Ref<C>& v, ContentContext& ctx) {
        SceneObject* o = detail::readObject(j, ctx);
        // No object means an empty reference, not an error.
        if (!o) {
            v = nullptr;
            return;
        }
        const TypeInfo* named = &typeOf<C>();
        std::string typeName = named->name;
        // The key lets a field of a base type pick one particular derived component. The name is
        // looked up in the registry, so that type must be registered; without the key, C's own
        // info is used and no registration is needed. A value that is not a string is passed over.
        if (j.is_object() && j.contains("component") && j["component"].is_string()) {
            typeName = j["component"].get<std::string>();
            named = TypeRegistry::find(typeName);
        }
        if (!named) throw ContentError{"unknown component type '" + typeName + "'"};
        // The named type need not derive from C, so the cast decides. A missing component and one
        // that is not a C end in the same error.
        C* c = dynamic_cast<C*>(detail::findComponentOf(o, *named));
        if (!c) throw ContentError{"object '" + o->path() + "' has no " + typeName + " component"};
        v = c;
    }
    static void copy(const Ref<C>& a, Ref<C>& b, const RefRemap& m) { b = Ref<C>::fromHandle(m.map(a.handle())); }
    // Yields the object that holds the component, matching set, which takes an object and finds
    // the component on it.
    static Value get(const Ref<C>& v) { return Value::object(v ? &v->object() : nullptr); }
    static bool set(Ref<C>& v, const Value& x) {
        if (x.kind() == ValueKind::None) {
            v = nullptr;
            return true;
        }
        // An object without a C returns false and the old reference stays; only a None value
        // clears it.
        SceneObject* o = x.objectValue();
        C* c = o ? o->getComponent<C>() : nullptr;
        if (!c) return false;
        v = c;
        return true;
    }
};

template <>
struct FieldCodec<Binding> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, Binding& v, ContentContext& ctx);
    // The whole binding is copied first and its object replaced afterwards; in the other order b =
    // a would overwrite the remapped handle.
    static void copy(const Binding& a, Binding& b, const RefRemap& m) {
        b = a;
        b.object = Ref<SceneObject>::fromHandle(m.map(a.object.handle()));
    }
    static Value get(const Binding& v) { return Value(v.call); }
    static bool set(Binding&, const Value&) { return false; }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, std::vector<T>& v, ContentContext& ctx) {
        if (!j.is_array()) detail::badValue("a list", j);
        // Elements are read into a separate list and moved over at the end, so an error halfway
        // leaves v untouched.
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::load(j[i], out[i], ctx);
            } catch (ContentError& e) {
                // Each level of nesting puts its index in front while the error travels outwards:
                // a bad entry 0 inside entry 2 reads "[2]: [0]: ...". The error is caught by
                // reference, so the bare throw passes on the changed message.
                e.message = "[" + std::to_string(i) + "]: " + e.message;
                throw;
            }
        }
        v = std::move(out);
    }
    static void copy(const std::vector<T>& a, std::vector<T>& b, const RefRemap& m) {
        // Elements are copied one by one through their codec, not with b = a, so that references
        // inside them are remapped too.
        b.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) FieldCodec<T>::copy(a[i], b[i], m);
    }
    // A list shows as its element count.
    static Value get(const std::vector<T>& v) { return Value(static_cast<int>(v.size())); }
    static bool set(std::vector<T>&, const Value&) { return false; }
};

// A described value type (a struct with a static describe) is read as a JSON object of its fields.
template <typename S>
struct FieldCodec<S, std::enable_if_t<detail::Described<S> && !std::is_base_of_v<Component, S>>> {
    static constexpr FieldKind kind = FieldKind::Other;
    static void load(const nlohmann::json& j, S& v, ContentContext& ctx);
    // Copies through the described fields, so nested references are remapped. A member that
    // describe does not list is not copied and keeps its value in b.
    static void copy(const S& a, S& b, const RefRemap& m) {
        typeOf<S>().forEachField([&](const FieldInfo& f) { f.copy(&a, &b, m); });
    }
    static Value get(const S&) { return Value(typeOf<S>().name); }
    static bool set(S&, const Value&) { return false; }
};

namespace detail {
// Reads a JSON object's keys as fields; the ignored keys are the holder's own ("type", "enabled").
void loadFields(const TypeInfo& type, void* self, const nlohmann::json& j, ContentContext& ctx,
                std::initializer_list<std::string_view> ignoredKeys = {});
}

// Defined outside the class because loadFields, which it calls by qualified name, is declared only
// after the codec.
template <typename S>
void FieldCodec<S, std::enable_if_t<detail::Described<S> && !std::is_base_of_v<Component, S>>>::load(
    const nlohmann::json& j, S& v, ContentContext& ctx) {
    if (!j.is_object()) detail::badValue("an object of " + typeOf<S>().name + " fields", j);
    detail::loadFields(typeOf<S>(), &v, j, ctx);
}

namespace detail {

// Left undefined for other types, so an operation with an unsupported parameter fails to compile.
// Callers ask accepts() first and call from() only when it says yes.
template <typename A>
struct OpArg;
template <>
struct OpArg<void> {
    static constexpr ValueKind kind = ValueKind::None;
};
template <>
struct OpArg<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static bool accepts(const Value&) { return true; }
    // A value that is not a Bool counts as true when its number is not zero: 2 gives true, 0 gives
    // false.
    static bool from(const Value& v) { return v.kind() == ValueKind::Bool ? std::get<bool>(v.data) : v.number() != 0; }
};
template <>
struct OpArg<int> {
    static constexpr ValueKind kind = ValueKind::Int;
    // A number no int holds (beyond its range, or not finite) is refused, not wrapped.
    static bool accepts(const Value& v) { return fitsInt(v.number()); }
    // The fraction is cut off: 2.9 becomes 2 and -2.9 becomes -2. Casting a double outside int's
    // range is undefined, which is why accepts() has to come first.
    static int from(const Value& v) { return static_cast<int>(v.number()); }
};
template <>
struct OpArg<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static bool accepts(const Value&) { return true; }
    static float from(const Value& v) { return static_cast<float>(v.number()); }
};
template <>
struct OpArg<std::string> {
    static constexpr ValueKind kind = ValueKind::String;
    static bool accepts(const Value&) { return true; }
    // A value of another kind is passed as its printed form, where a string field would refuse it.
    static std::string from(const Value& v) { return v.kind() == ValueKind::String ? v.text() : v.toString(); }
};
// from() still returns a string by value. That temporary lives until the call ends, so the
// operation must copy the text if it wants to keep it.
template <>
struct OpArg<const std::string&> : OpArg<std::string> {};
template <>
struct OpArg<SceneObject*> {
    static constexpr ValueKind kind = ValueKind::Object;
    static bool accepts(const Value&) { return true; }
    static SceneObject* from(const Value& v) { return v.objectValue(); }
};

// The closures hold only the member pointer and cast self straight from void* to T*. That cast
// adjusts nothing, so self must be the address of the T itself, not of a base subobject that may
// sit elsewhere in it.
template <typename T, typename F>
FieldInfo makeField(const std::string& name, F T::*member) {
    using Codec = FieldCodec<std::remove_cv_t<F>>;
    FieldInfo f;
    f.name = name;
    f.kind = Codec::kind;
    f.load = [member](void* self, const nlohmann::json& j, ContentContext& ctx) {
        Codec::load(j, static_cast<T*>(self)->*member, ctx);
    };
    // Preparing is optional for a codec: f.prepare is set only when the codec has a matching
    // prepare(). It gets the JSON and the roots but no object, so it cannot touch the field.
    if constexpr (requires(const nlohmann::json& j, const std::vector<std::string>& roots) { Codec::prepare(j, roots); })
        f.prepare = [](const nlohmann::json& j, const std::vector<std::string>& roots) -> std::shared_ptr<void> {
            return Codec::prepare(j, roots);
        };
    if constexpr (requires { Codec::kSharedByName; }) f.preparesByName = Codec::kSharedByName;
    f.copy = [member](const void* a, void* b, const RefRemap& m) {
        Codec::copy(static_cast<const T*>(a)->*member, static_cast<T*>(b)->*member, m);
    };
    f.get = [member](const void* self) { return Codec::get(static_cast<const T*>(self)->*member); };
    f.set = [member](void* self, const Value& v) { return Codec::set(static_cast<T*>(self)->*member, v); };
    // valueType, address and assign give raw access without a codec. assign casts the pointer to F
    // unchecked, so a caller must compare valueType with its own type first.
    f.valueType = &typeid(F);
    f.address = [member](const void* self) -> const void* { return &(static_cast<const T*>(self)->*member); };
    f.assign = [member](void* self, const void* value) { static_cast<T*>(self)->*member = *static_cast<const F*>(value); };
    return f;
}

// A field whose values must also pass `valid`; `expected` says what they must be.
template <typename T, typename F>
FieldInfo makeCheckedField(const std::string& name, F T::*member, bool (*valid)(const F&), const char* expected) {
    using Codec = FieldCodec<std::remove_cv_t<F>>;
    FieldInfo f = makeField<T>(name, member);
    f.load = [member, valid, expected](void* self, const nlohmann::json& j, ContentContext& ctx) {
        // Works on a copy, so a value that fails to load or is turned down never reaches the
        // field. The copy starts from the current value, so a codec that fills in only part of it
        // keeps the rest. Only load and set are replaced; copy and assign remain those of
        // makeField.
        F value = static_cast<T*>(self)->*member;
        Codec::load(j, value, ctx);
        if (!valid(value)) badValue(expected, j);
        static_cast<T*>(self)->*member = std::move(value);
    };
    f.set = [member, valid](void* self, const Value& v) {
        F value = static_cast<T*>(self)->*member;
        // valid runs only after the codec has taken the value.
        if (!Codec::set(value, v) || !valid(value)) return false;
        static_cast<T*>(self)->*member = std::move(value);
        return true;
    };
    return f;
}

// The closures point at the variable itself and ignore self. It must therefore outlive the
// TypeInfo, which is never freed.
template <typename F>
FieldInfo makeStaticField(const std::string& name, F* variable) {
    using Codec = FieldCodec<std::remove_cv_t<F>>;
    FieldInfo f;
    f.name = name;
    f.kind = Codec::kind;
    f.load = [variable](void*, const nlohmann::json& j, ContentContext& ctx) { Codec::load(j, *variable, ctx); };
    // There is one variable for the whole class, so copying an object has nothing to copy here.
    f.copy = [](const void*, void*, const RefRemap&) {};
    f.get = [variable](const void*) { return Codec::get(*variable); };
    f.set = [variable](void*, const Value& v) { return Codec::set(*variable, v); };
    return f;
}

template <typename T>
TypeInfo* makeTypeInfo();

}  // namespace detail

// A builder that lives only while describe runs. Each call appends to or sets something in the
// TypeInfo and returns *this for chaining, so fields are stored in the order describe names them.
template <typename T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    // A field a scene file may set and the console may read and set.
    template <typename F, typename C>
    Describe& field(const std::string& name, F C::*member) {
        // For an inherited member, &T::x has the type F Base::*, so C is deduced as the base. The
        // assert admits that case, and the cast below turns it into a member pointer of T for
        // makeField.
        static_assert(std::is_base_of_v<C, T>, "field() needs a member of the described type");
        detail::checkFieldName(info_, name);
        info_.fields.push_back(detail::makeField<T>(name, static_cast<F T::*>(member)));
        return *this;
    }
    // A field that also refuses values `valid` turns down, from files and from the console.
    template <typename F, typename C>
    Describe& field(const std::string& name, F C::*member, bool (*valid)(const F&), const char* expected) {
        // valid must be a real function pointer; a bare lambda cannot be deduced here. expected is
        // kept as a pointer inside the load closure, so it should be a string literal or something
        // else that lasts as long as the process.
        static_assert(std::is_base_of_v<C, T>, "field() needs a member of the described type");
        detail::checkFieldName(info_, name);
        info_.fields.push_back(detail::makeCheckedField<T>(name, static_cast<F T::*>(member), valid, expected));
        return *this;
    }
    // A named operation with no argument or one; a return value is dropped.
    template <typename R, typename C>
    Describe& op(const std::string& name, R (C::*fn)()) {
        info_.operations.push_back({name, ValueKind::None, [fn](void* self, const Value&) {
                                        (static_cast<T*>(self)->*fn)();
                                    }});
        return *this;
    }
    template <typename R, typename C, typename A>
    Describe& op(const std::string& name, R (C::*fn)(A)) {
        using Arg = detail::OpArg<A>;
        // name and type are copied into the closure for the refusal message, since it runs long
        // after describe has returned. info_.name is usable here because makeTypeInfo fills it
        // before calling describe. An operation taking int and fed 3e10 is logged and not called.
        info_.operations.push_back({name, Arg::kind, [fn, name, type = info_.name](void* self, const Value& v) {
                                        if (!Arg::accepts(v)) return detail::refuseArgument(type, name, v);
                                        (static_cast<T*>(self)->*fn)(Arg::from(v));
                                    }});
        return *this;
    }
    // Class-wide fields and operations, reached from the console as `static TYPE`.
    template <typename F>
    Describe& staticField(const std::string& name, F* variable) {
        info_.staticFields.push_back(detail::makeStaticField(name, variable));
        return *this;
    }
    template <typename R>
    Describe& staticOp(const std::string& name, R (*fn)()) {
        info_.staticOperations.push_back({name, ValueKind::None, [fn](void*, const Value&) { fn(); }});
        return *this;
    }
    template <typename R, typename A>
    Describe& staticOp(const std::string& name, R (*fn)(A)) {
        using Arg = detail::OpArg<A>;
        // Same argument check as op(), but the function is called without an object, so self is
        // ignored.
        info_.staticOperations.push_back({name, Arg::kind, [fn, name, type = info_.name](void*, const Value& v) {
                                              if (!Arg::accepts(v)) return detail::refuseArgument(type, name, v);
                                              fn(Arg::from(v));
                                          }});
        return *this;
    }
    // Work the type does on its fields while a scene file is read (TypeInfo::prepare).
    Describe& prepares(std::shared_ptr<const PreparedData> (*fn)(const nlohmann::json&, const std::vector<std::string>&)) {
        // One function per type: a second call replaces the first.
        info_.prepare = fn;
        return *this;
    }
    // The fields and operations a described base declares.
    template <typename B>
    Describe& inherits() {
        static_assert(std::is_base_of_v<B, T>);
        // Stores a pointer to the base's info instead of copying its fields. typeOf<B>() builds
        // that info on the spot if this is its first use.
        info_.bases.push_back(&typeOf<B>());
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace detail {

template <typename T>
TypeInfo* makeTypeInfo() {
    auto* info = new TypeInfo;  // lives as long as the process
    // Has to come before describe runs, because Describe copies the name into operations that take
    // an argument.
    info->name = shortTypeName(typeid(T).name());
    if constexpr (std::is_base_of_v<Component, T>) {
        info->hooks = overriddenHooks<T>();
        // Works as an "is it a T" test: it gives nullptr for other components and also accepts
        // classes derived from T.
        info->cast = [](Component* c) -> Component* { return dynamic_cast<T*>(c); };
        // For an abstract type, or one without a default constructor, create stays empty; if
        // constexpr is needed because new T() would not compile there.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    // A type without describe still gets its name, and for components its hooks and cast, just
    // with no fields or operations.
    if constexpr (Described<T>) {
        Describe<T> d(*info);
        T::describe(d);
    }
    return info;
}

}  // namespace detail

template <typename T>
const TypeInfo& typeOf() {
    // Built once, on first use, and safe when several threads get here together. describe must not
    // call typeOf for its own type, since entering this initialisation again is undefined. The
    // codecs call typeOf only inside closures that run later, so a struct may hold a vector of
    // itself.
    static const TypeInfo* info = detail::makeTypeInfo<T>();
    return *info;
}

// Makes a type known by name to scene files, bindings and the console; calling it again does nothing.
template <typename T>
void registerType() {
    // typeOf() alone builds the info without adding it to the registry, so using a type in a Ref
    // field or in inherits() does not make its name known.
    TypeRegistry::add(&typeOf<T>());
}

}  // namespace lintas
