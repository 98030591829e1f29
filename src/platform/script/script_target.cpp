/*
 * Turns the OBJECT and COMPONENT words of a script line into a live pointer paired with the type
 * description used to read, set or call it. resolveTarget finds the object through resolveObject
 * and then its component by name, with two special cases: `static` needs no object, and
 * `Transform` uses a field table built here. The ScriptTarget it returns owns nothing, so it holds
 * good only while the object or component lives. Errors marked missing concern things that may
 * still turn up, such as a scene or an object; an unknown type, field or operation is not marked
 * so.
 */
#include "platform/script/script_target.h"

#include <climits>

#include "platform/scene/engine.h"

namespace lintas {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A component awaiting removal or switched off does not count. When the type has a cast, the cast
// must succeed; without one, the component's description must be this very TypeInfo, compared by
// address.
bool carries(const SceneObject& o, const TypeInfo& type) {
    for (const auto& c : o.components())
        if (!c->removePending() && c->enabled() && (type.cast ? type.cast(c.get()) != nullptr : &c->type() == &type))
            return true;
    return false;
}

// Parents go before their children, which gives the order that #N counts in. An inactive object
// ends the walk of its whole branch, and an object with two matching components is listed once.
void collect(SceneObject& o, const TypeInfo& type, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (carries(o, type)) out.push_back(&o);
    for (const auto& child : o.children()) collect(*child, type, out);
}

// type:TYPE or type:TYPE#N
SceneObject& objectWithComponent(Engine& engine, const std::string& spec) {
    // Without a `#`, hash is npos and substr keeps the whole spec; "Enemy#2" splits into "Enemy"
    // and 2. A bare "Enemy#" is an error from wholeNumber, not the first object.
    std::size_t hash = spec.rfind('#');
    const TypeInfo& type = typeNamed(spec.substr(0, hash));
    long long n = hash == std::string::npos ? 0 : wholeNumber({spec.substr(hash + 1)}, 0, INT_MAX);
    std::vector<SceneObject*> found = objectsWithComponent(engine, type);
    if (static_cast<std::size_t>(n) < found.size()) return *found[static_cast<std::size_t>(n)];
    if (found.empty()) throw ScriptError{"no active object carries an enabled " + type.name, true};
    throw ScriptError{"only " + std::to_string(found.size()) + " active objects carry an enabled " + type.name +
                          ", so there is no #" + std::to_string(n),
                      true};
}

// An object's pose, read as if it were a component "Transform" with the fields position.x,
// localPosition.y, eulerAngles.z, localEulerAngles.y and so on (degrees for angles).
const TypeInfo& transformType() {
    // Built once and kept, because targets and field references point into it.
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
                // Returning false refuses the write, which keeps the pose read only.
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

std::vector<SceneObject*> objectsWithComponent(Engine& engine, const TypeInfo& type) {
    std::vector<SceneObject*> out;
    for (Scene* scene : engine.loadedScenes())
        for (const auto& root : scene->roots()) collect(*root, type, out);
    return out;
}

SceneObject& resolveObject(Engine& engine, const ScriptWord& word) {
    const std::string& s = word.text;
    SceneObject* found = nullptr;
    // `tag:` and `name:` are tested before the search for ":/", so a tag or name may itself
    // contain ":/". In "Level:/A/B" the colon is at 5, giving scene "Level" and path "A/B".
    if (startsWith(s, "tag:")) {
        found = engine.findWithTag(s.substr(4));
    } else if (startsWith(s, "name:")) {
        found = engine.find(s.substr(5));
    } else if (auto colon = s.find(":/"); colon != std::string::npos) {
        std::string sceneName = s.substr(0, colon);
        Scene* scene = engine.scene(sceneName);
        if (!scene) throw ScriptError{"no loaded scene '" + sceneName + "'", true};
        found = scene->findPath(s.substr(colon + 2));
    } else if (startsWith(s, "type:")) {
        return objectWithComponent(engine, s.substr(5));
    } else {
        // Not marked missing, since waiting cannot mend a malformed word.
        throw ScriptError{"OBJECT must be tag:TAG, name:NAME, SCENE:/path, type:TYPE[#N] or static, not '" + s + "'"};
    }
    if (!found) throw ScriptError{"no object " + s, true};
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
    // The registry is asked after the component lookup fails, to tell a type that does not exist
    // from one this object merely lacks, which a wait may see added.
    if (!c && !TypeRegistry::find(component.text)) throw ScriptError{"no type '" + component.text + "'"};
    if (!c) throw ScriptError{"object '" + o.path() + "' has no component " + component.text, true};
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
