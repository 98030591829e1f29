#pragma once
// A value handed to a named operation or read from a field by name: nothing, bool, int, float,
// text, or a scene object.

#include <string>
#include <variant>

#include "platform/scene/handle.h"

namespace lintas {

class SceneObject;

enum class ValueKind { None, Bool, Int, Float, String, Object };

struct Value {
    std::variant<std::monostate, bool, int, float, std::string, Handle> data;

    Value() = default;
    Value(bool b) : data(b) {}
    Value(int i) : data(i) {}
    Value(float f) : data(f) {}
    Value(const char* s) : data(std::string(s)) {}
    Value(std::string s) : data(std::move(s)) {}
    static Value object(const SceneObject* o);

    ValueKind kind() const { return static_cast<ValueKind>(data.index()); }
    bool isNumber() const { return kind() == ValueKind::Int || kind() == ValueKind::Float; }
    double number() const;        // int or float as double, bool as 0/1, else 0
    const std::string& text() const;  // the text, or an empty one
    SceneObject* objectValue() const;
    // For people: 12, 1.5, true, the text itself, an object's name, or "none".
    std::string toString() const;
};

const char* kindName(ValueKind kind);

}  // namespace lintas
