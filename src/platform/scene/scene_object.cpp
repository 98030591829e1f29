/*
 * Scene objects form an ownership tree: a scene or parent holds each attached object, and the
 * object holds its children and components. Moves through setParent or adoptChild pass that
 * ownership on, update the scene pointer down the subtree, then recompute which objects are
 * active. Activation goes through the engine when there is one, and markActivation works out the
 * new marks. Tags live apart from the tree, in one index shared by all scenes that setTag keeps in
 * step with each object.
 */
#include "platform/scene/scene_object.h"

#include <unordered_map>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

namespace {
constexpr std::string_view kUntagged = "Untagged";

// Hashes through string_view, and with equal_to<> lets find take a view without building a
// std::string.
struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Objects by tag, so a lookup by tag visits only the objects so tagged, not the whole world.
// Objects are made and ended on the main thread only.
std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>>& tagIndex() {
    static std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> index;
    return index;
}
}  // namespace

// Hands out the live list, so retagging or destroying objects while walking it changes it
// underneath the caller. Its order is not creation order, because setTag fills gaps from the end.
const std::vector<SceneObject*>& SceneObject::taggedWith(std::string_view tag) {
    static const std::vector<SceneObject*> none;
    auto& index = tagIndex();
    auto it = index.find(tag);
    return it == index.end() ? none : it->second;
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    auto& index = tagIndex();
    // An object with any other tag sits in that tag's list at tagSlot_. Removal moves the last
    // entry into the gap and corrects its slot: when A leaves [A, B, C], C takes slot 0 and the
    // list is [C, B].
    if (tag_ != kUntagged) {
        std::vector<SceneObject*>& list = index.find(tag_)->second;
        list[tagSlot_] = list.back();
        list[tagSlot_]->tagSlot_ = tagSlot_;
        list.pop_back();
    }
    tag_ = std::move(tag);
    if (tag_ != kUntagged) {
        std::vector<SceneObject*>& list = index[tag_];
        tagSlot_ = list.size();
        list.push_back(this);
    }
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Leaves the tag index, which would otherwise keep a dangling pointer to this object.
    setTag(std::string(kUntagged));
    // Children and components go first, so their handles are gone before ours.
    children_.clear();
    components_.clear();
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// Follows the path one part at a time; the first matching sibling wins and a missing part gives
// nullptr. An empty path, or one that leads back here such as "A/..", also gives nullptr.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        if (part == "..") next = at->parent_;
        else
            for (const auto& c : at->children_)
                if (c->name_ == part && !c->destroyPending_) {
                    next = c.get();
                    break;
                }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

// Depth first: a match below the first child is found before the second child is looked at.
SceneObject* SceneObject::findInDescendants(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name && !c->destroyPending_) return c.get();
        if (SceneObject* found = c->findInDescendants(name)) return found;
    }
    return nullptr;
}

std::size_t SceneObject::siblingIndex() const {
    // With neither parent nor scene this searches its own children, never finds itself and returns
    // 0.
    const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    for (const auto& c : components_) c->onLayerChanged();
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // isChildOf counts the object itself, so making an object its own parent is refused here too.
    if (newParent && newParent->isChildOf(*this)) {
        log::error("Cannot make '" + name_ + "' a child of its own descendant '" + newParent->name_ + "'");
        return;
    }
    // While the engine walks the tree, child lists must not change, so the move is queued and the
    // parent is still the old one on return.
    if (Engine::exists() && Engine::current().walkingTree()) {
        Engine::current().queueTreeChange(*this, newParent, nullptr, keepWorldPose);
        return;
    }
    // Read before the move, since these values depend on the parent being left.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();

    // Take ourselves out of where we are.
    std::vector<std::unique_ptr<SceneObject>>* from = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
    std::unique_ptr<SceneObject> self;
    if (from) {
        for (auto it = from->begin(); it != from->end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                from->erase(it);
                break;
            }
    }
    if (!self) {
        log::error("setParent: '" + name_ + "' is not owned by a scene or a parent; make it with Engine::createObject");
        return;
    }
    parent_ = newParent;
    Scene* target = newParent ? newParent->scene_ : scene_;
    if (newParent) newParent->children_.push_back(std::move(self));
    else if (target) target->roots_.push_back(std::move(self));
    // Only a change of scene needs the walk over the whole subtree.
    if (target != scene_) placeIn(target, parent_);

    if (keepWorldPose) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1);
        // Component by component: world scale 2 under a parent of scale 4 gives local 0.5. The
        // floor avoids dividing by a zero parent scale.
        transform_.setLocalScale(worldScale / glm::max(parentScale, Vec3(1e-6f)));
    } else {
        transform_.changed();
    }
    applyActivation();
}

void SceneObject::placeIn(Scene* scene, SceneObject* parent) {
    parent_ = parent;
    std::vector<SceneObject*> stack{this};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
}

void SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
    // Kept because the move below empties `child`.
    SceneObject* raw = child.get();
    children_.push_back(std::move(child));
    raw->placeIn(scene_, this);
    raw->applyActivation();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    applyActivation();
}

void SceneObject::applyActivation() {
    if (Engine::exists()) {
        SceneObject* self = this;
        Engine::current().applyActivation(&self, 1);
        return;
    }
    // Without an engine only the marks are updated; the list of changed objects is dropped.
    std::vector<SceneObject*> changed, stack;
    std::uint64_t count = 0;
    markActivation(changed, stack, count);
}

void SceneObject::markActivation(std::vector<SceneObject*>& changed, std::vector<SceneObject*>& stack,
                                 std::uint64_t& switchOns) {
    // Parents before children, so each reads its parent's new mark; below an object whose mark
    // stays, nothing changes.
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // A root counts as under an active parent only while its scene is live.
        bool parentActive = o->parent_ ? o->parent_->activeInHierarchy_ : (o->scene_ && o->scene_->live_);
        bool now = o->activeSelf_ && parentActive && !o->destroyPending_;
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        // Numbers rise in visiting order, so a parent switched on in the same pass gets a lower
        // one than its children.
        if (now) o->activeSince_ = ++switchOns;
        changed.push_back(o);
        // Pushed in reverse so they pop in sibling order: P with children A and B gives P, A,
        // everything below A, then B.
        for (std::size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
    }
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component* raw = c.get();
    // Owner and type are set before switchOn, so the component already knows both when it is
    // switched on.
    raw->object_ = this;
    raw->type_ = &type;
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && Engine::exists()) Engine::current().switchOn(*raw);
    return raw;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        log::error("Cannot add " + type.name + " to '" + name_ + "': it is not a component type scenes can add");
        return nullptr;
    }
    return attach(type.create(), type);
}

Component* SceneObject::getComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeRegistry::find(typeName);
    return type ? detail::findComponentOf(const_cast<SceneObject*>(this), *type) : nullptr;
}

void SceneObject::sendMessage(std::string_view operation) { sendMessage(operation, Value()); }

void SceneObject::sendMessage(std::string_view operation, const Value& argument) {
    // By index, with the size read again each pass, because an operation may add components and
    // reallocate the vector; those added are reached too. Components lacking the operation are
    // skipped silently.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->removePending_) continue;
        if (const OperationInfo* op = c->type().operation(operation)) op->call(c, argument);
    }
}

}  // namespace lintas
