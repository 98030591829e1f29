#include "platform/script/script_target.h"

#include "platform/scene/engine.h"

namespace lintas {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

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

SceneObject& resolveObject(Engine& engine, const ScriptWord& word) {
    const std::string& s = word.text;
    SceneObject* found = nullptr;
    if (startsWith(s, "tag:")) {
        found = engine.findWithTag(s.substr(4));
    } else if (startsWith(s, "name:")) {
        found = engine.find(s.substr(5));
    } else if (auto colon = s.find(":/"); colon != std::string::npos) {
        std::string sceneName = s.substr(0, colon);
        Scene* scene = engine.scene(sceneName);
        if (!scene) throw ScriptError{"no loaded scene '" + sceneName + "'"};
        found = scene->findPath(s.substr(colon + 2));
    } else {
        throw ScriptError{"OBJECT must be tag:TAG, name:NAME, SCENE:/path or static, not '" + s + "'"};
    }
    if (!found) throw ScriptError{"no object " + s};
    return *found;
}

const TypeInfo& typeNamed(std::string_view name) {
    const TypeInfo* type = TypeRegistry::find(name);
    if (!type) throw ScriptError{"no type '" + std::string(name) + "'"};
    return *type;
}

ScriptTarget resolveTarget(Engine& engine, const ScriptWord& object, const ScriptWord& component) {
    ScriptTarget t;
    if (object.is("static")) {
        t.type = &typeNamed(component.text);
        t.isStatic = true;
        return t;
    }
    SceneObject& o = resolveObject(engine, object);
    if (component.text == "Transform") {
        t.self = &o.transform();
        t.type = &transformType();
        return t;
    }
    Component* c = o.getComponent(component.text);
    if (!c) throw ScriptError{"object '" + o.path() + "' has no component " + component.text};
    t.self = c;
    t.type = &c->type();
    return t;
}

const FieldInfo& ScriptTarget::field(std::string_view name) const {
    const FieldInfo* f = isStatic ? type->staticField(name) : type->field(name);
    if (!f) throw ScriptError{type->name + " has no " + (isStatic ? "class-wide " : "") + "field '" + std::string(name) + "'"};
    return *f;
}

const OperationInfo& ScriptTarget::operation(std::string_view name) const {
    const OperationInfo* op = isStatic ? type->staticOperation(name) : type->operation(name);
    if (!op)
        throw ScriptError{type->name + " has no " + (isStatic ? "class-wide " : "") + "operation '" + std::string(name) + "'"};
    return *op;
}

}  // namespace lintas
