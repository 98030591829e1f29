#pragma once
// A scene object: name, tag, layer, active flag, a place in a hierarchy, a transform and components.
// Active in hierarchy = its own flag and every ancestor's. Objects are made by the engine (a scene
// file, a template copy, Engine::createObject), never on their own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace lintas {

class Component;
class Engine;
class Scene;
struct TypeInfo;
struct Value;

class SceneObject : public EngineObject {
public:
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // its components hear of a change (onLayerChanged)

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    std::uint64_t activeSince() const { return activeSince_; }  // the engine's switch-on count then
    // Runs created/enabled or disabled hooks down the hierarchy; deactivation stops the
    // routines of every component that goes inactive.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t index) const;          // nullptr out of range
    SceneObject* findChild(std::string_view nameOrPath) const;  // direct child, or "a/b/c" below
    SceneObject* findInDescendants(std::string_view name) const;  // depth first, first match
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t siblingIndex() const;
    bool isChildOf(const SceneObject& ancestor) const;    // true for itself too
    // Moves under newParent (nullptr: a root of its scene). keepWorldPose keeps where it is in the
    // world; otherwise its local pose is kept and it moves with the new parent.
    void setParent(SceneObject* newParent, bool keepWorldPose = true);
    std::string path() const;  // "Root/Child/Grandchild"
    // Takes in a child made outside the world (Engine::makeObject, Engine::copyDetached).
    void adoptChild(std::unique_ptr<SceneObject> child);

    Scene* scene() const { return scene_; }

    // Components.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args);
    Component* addComponent(const TypeInfo& type);       // by reflected type
    template <typename T>
    T* getComponent() const;
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;  // itself first, then depth first
    template <typename T>
    T* getComponentInParent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has it; nobody: ignored.
    void sendMessage(std::string_view operation);
    void sendMessage(std::string_view operation, const Value& argument);

    bool destroyPending() const { return destroyPending_; }
    // Every object alive with this tag, in no particular order ("Untagged" ones are not kept).
    static const std::vector<SceneObject*>& taggedWith(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    explicit SceneObject(std::string name);

    Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
    // Brings the active-in-hierarchy marks of this subtree up to date and runs the hooks of what
    // changed (Engine::applyActivation).
    void applyActivation();
    // Sets the marks alone, parents first; appends each object whose mark changed.
    void markActivation(std::vector<SceneObject*>& changed, std::vector<SceneObject*>& stack, std::uint64_t& switchOns);
    void placeIn(Scene* scene, SceneObject* parent);  // sets parent and the scene of the whole subtree

    std::string name_;
    std::string tag_ = "Untagged";
    std::size_t tagSlot_ = 0;  // where it stands in taggedWith(tag_)
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // false until placed in a scene or a parent
    bool destroyPending_ = false;
    std::uint64_t activeSince_ = 0;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

}  // namespace lintas

#include "platform/scene/component.h"

namespace lintas {

template <typename T, typename... Args>
T* SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c), typeOf<T>());
    return raw;
}

template <typename T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = componentCast<T>(c.get()); t && !c->removePending()) return t;
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_) {
        if (!includeInactive && !ch->activeInHierarchy_) continue;
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = componentCast<T>(c.get()); t && !c->removePending()) out.push_back(t);
    return out;
}

template <typename T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto walk = [&](const SceneObject& o, auto& self) -> void {
        if (!includeInactive && !o.activeInHierarchy_ && &o != this) return;
        for (T* t : o.getComponents<T>()) out.push_back(t);
        for (const auto& ch : o.children_) self(*ch, self);
    };
    walk(*this, walk);
    return out;
}

}  // namespace lintas

#include "platform/reflect/describe.h"
