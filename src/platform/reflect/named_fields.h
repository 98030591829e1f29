#pragma once
// Fields that files write as names: shared resources found by name in their content folder, and
// enumerations written as words.
//
//   inline constexpr ResourceNaming kTextureNaming{"the path of a picture in textures/", "picture", "textures/"};
//   template <> struct FieldCodec<TexturePtr> : ResourceCodec<Texture, kTextureNaming> {};
//
//   inline constexpr EnumWords<BodyType, 3> kBodyTypeWords{{{BodyType::Dynamic, "dynamic"}, ...}};
//   template <> struct FieldCodec<BodyType> : EnumWordCodec<BodyType, kBodyTypeWords> {};

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/describe.h"

namespace lintas {

// How files name one kind of resource, and what a bad name says.
struct ResourceNaming {
    const char* expected;              // "expected " + this, for a value of the wrong kind
    const char* what;                  // a name that finds nothing: "no " + what + " 'name' in " + where
    const char* where;
    const char* inlineName = nullptr;  // the name an object written in place gets; none: names only
};

// A resource R can make ready without the engine, on the thread that reads the file naming it
// (R::prepareResource), and take what it made when the field is loaded.
template <typename R>
concept PreparedResource = requires(const std::string& name, const std::vector<std::string>& roots, std::shared_ptr<void> made) {
    { R::prepareResource(name, roots) } -> std::same_as<std::shared_ptr<void>>;
    R::resource(name, made);
};

// A shared R named by a text (R::resource finds it) or, where the naming allows, written in place
// as an object (R::fromJson); null is none. The console sets it by name.
template <typename R, const ResourceNaming& naming>
struct ResourceCodec {
    using Ptr = std::shared_ptr<R>;
    static constexpr FieldKind kind = FieldKind::Other;
    static constexpr bool kSharedByName = true;  // R::resource gives one R a name
    static std::shared_ptr<void> prepare(const nlohmann::json& j, const std::vector<std::string>& roots)
        requires PreparedResource<R>
    {
        return j.is_string() ? R::prepareResource(j.get_ref<const std::string&>(), roots) : nullptr;
    }
    static void load(const nlohmann::json& j, Ptr& v, ContentContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if constexpr (naming.inlineName != nullptr) {
            if (j.is_object()) {
                v = R::fromJson(naming.inlineName, j);
                return;
            }
        }
        if (!j.is_string()) detail::badValue(naming.expected, j);
        const std::string name = j.get<std::string>();
        if constexpr (PreparedResource<R>) v = R::resource(name, ctx.prepared(j));
        else v = R::resource(name);
        if (!v) throw ContentError{std::string("no ") + naming.what + " '" + name + "' in " + naming.where};
    }
    static void copy(const Ptr& a, Ptr& b, const RefRemap&) { b = a; }
    static Value get(const Ptr& v) { return Value(v ? v->name() : std::string("none")); }
    static bool set(Ptr& v, const Value& x) {
        if (x.kind() == ValueKind::None) {
            v = nullptr;
            return true;
        }
        if (x.kind() != ValueKind::String) return false;
        Ptr found = R::resource(x.text());
        if (!found) return false;
        v = found;
        return true;
    }
};

template <typename E>
struct EnumWord {
    E value;
    const char* word;
};
template <typename E, std::size_t N>
using EnumWords = std::array<EnumWord<E>, N>;

// An enumeration written as one of its words; a value outside the list reads as the first word.
template <typename E, const auto& words>
struct EnumWordCodec {
    static constexpr FieldKind kind = FieldKind::String;
    static void load(const nlohmann::json& j, E& v, ContentContext&) {
        if (!j.is_string() || !find(j.get<std::string>(), v)) detail::badValue(expected(), j);
    }
    static void copy(const E& a, E& b, const RefRemap&) { b = a; }
    static Value get(const E& v) {
        for (const EnumWord<E>& w : words)
            if (w.value == v) return Value(std::string(w.word));
        return Value(std::string(words[0].word));
    }
    static bool set(E& v, const Value& x) { return x.kind() == ValueKind::String && find(x.text(), v); }

private:
    static bool find(const std::string& word, E& out) {
        for (const EnumWord<E>& w : words)
            if (word == w.word) {
                out = w.value;
                return true;
            }
        return false;
    }
    static std::string expected() {  // "\"rear\", \"front\" or \"all\""
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
            text += std::string("\"") + words[i].word + "\"";
        }
        return text;
    }
};

}  // namespace lintas
