// The lifecycle: switching components on and off, the activation walk (marks first, then hooks;
// leaving in reverse), tree changes queued while a walk runs, destroying at the frame's end.
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/log/log.h"

namespace lintas {

// Brings one component to life: onCreated runs once in its lifetime, then the live mark is set,
// then onEnabled runs. A disabled component on an active object still gets onCreated here, but
// stays out of the hook lists and the start queue.
void Engine::switchOn(Component& c) {
    if (c.removePending_ || !c.object_->activeInHierarchy_) return;
    if (c.quiet_) {  // started, with nothing to run or join: only its mark changes
        if (c.enabled_ && !c.live_) {
            c.live_ = true;
            c.liveSince_ = ++switchOns_;
        }
        return;
    }
    beginTreeWalk();
    if (!c.created_) {
        c.created_ = true;
        c.onCreated();
    }
    // All conditions are tested again because onCreated may have disabled or removed the component
    // or deactivated its object. It may also have switched it on through a nested call, and then
    // live_ keeps onEnabled from running twice.
    if (c.enabled_ && !c.live_ && !c.removePending_ && c.object_->activeInHierarchy_) {
        c.live_ = true;
        c.liveSince_ = ++switchOns_;
        if (c.started_) {
            joinHookLists(c);
        } else if (!c.queuedToStart_) {
            // The flag outlasts a switch-off, so a component turned off and on before the queue is
            // drained is still queued once. runStartQueue adds it to the hook lists after
            // onStarted.
            c.queuedToStart_ = true;
            startQueue_.push_back(c.handle());
        }
        c.onEnabled();
    }
    endTreeWalk();
}

void Engine::switchOff(Component& c) {
    // Disabling just the component leaves its routines running; they stop when its object is
    // inactive or the component is being removed.
    bool objectGone = !c.object_->activeInHierarchy_ || c.removePending_;
    if (c.quiet_) {
        c.live_ = false;
        return;
    }
    beginTreeWalk();
    if (c.live_) {
        c.live_ = false;
        removeFromHookLists(c);
        c.onDisabled();
    }
    if (objectGone && c.ranRoutines_) scheduler_.stopOwnedBy(c.handle());
    endTreeWalk();
}

void Engine::joinHookLists(Component& c) {
    std::uint32_t hooks = c.type().hooks;
    auto join = [&](HookList which) {
        int& slot = c.hookSlot_[static_cast<int>(which)];
        // A component that turns itself off and on inside onStarted has already joined through
        // switchOn when runStartQueue joins it again. Without this test it would be listed twice
        // and its hook would run twice a frame.
        if (slot >= 0) return;
        slot = static_cast<int>(hookList(which).size());
        hookList(which).push_back(&c);
    };
    if (hooks & kHookFrame) join(HookList::Frame);
    if (hooks & kHookLate) join(HookList::Late);
    if (hooks & kHookPhysics) join(HookList::Physics);
}

void Engine::applyActivation(SceneObject* const* tops, std::size_t count) {
    // Scratch lists are kept per depth, so a walk started from a hook does not clear the list its
    // caller is still going through.
    if (static_cast<std::size_t>(activationDepth_) == changedScratch_.size()) changedScratch_.emplace_back();
    std::vector<SceneObject*>& changed = changedScratch_[static_cast<std::size_t>(activationDepth_)];
    changed.clear();
    for (std::size_t i = 0; i < count; ++i) tops[i]->markActivation(changed, markStack_, switchOns_);
    if (changed.empty()) return;
    // Hooks below may activate other objects: a deeper walk takes the next scratch list.
    ++activationDepth_;
    beginTreeWalk();
    // The first changed object decides the direction for the whole batch. Each loop below rechecks
    // activeInHierarchy_ before every component, because a hook may flip the object back halfway.
    if (changed.front()->activeInHierarchy_) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            SceneObject& o = *changed[i];
            for (std::size_t k = 0; k < o.components_.size() && o.activeInHierarchy_; ++k)
                if (!o.components_[k]->removePending_) switchOn(*o.components_[k]);
        }
    } else {
        for (std::size_t i = changed.size(); i-- > 0;) {
            SceneObject& o = *changed[i];
            for (std::size_t k = o.components_.size(); k-- > 0 && !o.activeInHierarchy_;)
                if (!o.components_[k]->removePending_) switchOff(*o.components_[k]);
        }
    }
    changed.clear();
    endTreeWalk();
    --activationDepth_;
}

void Engine::activateScene(Scene& scene) {
    // Hooks may add or remove roots during the walk, so it runs over a copy of the pointers and
    // not over roots_ itself.
    std::vector<SceneObject*> roots;
    roots.reserve(scene.roots_.size());
    for (const auto& r : scene.roots_) roots.push_back(r.get());
    applyActivation(roots.data(), roots.size());
}

// Only the end of the outermost walk applies the queued changes. Applying one can open and close
// walks of its own; applyingTreeChanges_ makes those return at once, and the outer loop picks up
// whatever they queued.
void Engine::endTreeWalk() {
    if (--treeWalks_ > 0 || applyingTreeChanges_) return;
    applyingTreeChanges_ = true;
    while (!treeChanges_.empty()) {
        std::vector<TreeChange> changes;
        changes.swap(treeChanges_);
        for (const TreeChange& t : changes) {
            auto* o = static_cast<SceneObject*>(HandleTable::get(t.object));
            if (!o || o->destroyPending_) continue;
            if (t.scene) {
                // The scene was queued as a plain pointer, so it is compared by address with the
                // loaded scenes before anything reads through it.
                bool loaded = std::any_of(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == t.scene; });
                if (loaded) moveToScene(o, *t.scene);
                continue;
            }
            auto* parent = static_cast<SceneObject*>(HandleTable::get(t.parent));
            if (t.parent && (!parent || parent->destroyPending_)) continue;  // its new parent went first
            o->setParent(parent, t.keepWorldPose);
        }
    }
    applyingTreeChanges_ = false;
}

// Objects are kept as handles because they may be gone by the time the change is applied. A
// non-null scene makes the entry a scene move; otherwise it is a new parent, with an empty handle
// meaning none.
void Engine::queueTreeChange(SceneObject& object, SceneObject* parent, Scene* scene, bool keepWorldPose) {
    treeChanges_.push_back({object.handle(), parent ? parent->handle() : Handle{}, scene, keepWorldPose});
}

void Engine::removeFromHookLists(Component& c) {
    for (int i = 0; i < kHookListCount; ++i) {
        if (c.hookSlot_[i] < 0) continue;
        // The entry is emptied, not erased, so runHookList can go on by index and other slots stay
        // right. When B leaves A, B, C the list becomes A, null, C; C keeps slot 2 until
        // compactHookLists moves it to 1.
        hookLists_[static_cast<std::size_t>(i)][static_cast<std::size_t>(c.hookSlot_[i])] = nullptr;
        c.hookSlot_[i] = -1;
    }
}

void Engine::destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    if (object->scene_ == templates_.get()) {
        log::error("'" + object->name() + "' is a template; copy it with instantiate instead of destroying it");
        return;
    }
    object->destroyPending_ = true;
    destroyQueue_.push_back(object->handle());
}

void Engine::destroy(Component* component) {
    if (!component || component->removePending_) return;
    removeQueue_.push_back(component->handle());
    // This must be set before switchOff, which reads it to decide that the component's routines
    // stop too.
    component->removePending_ = true;
    switchOff(*component);
}

void Engine::destroyImmediately(SceneObject* object) {
    if (!object) return;
    // Deleting here could free an object whose own hook is still running, or one that a walk is
    // about to visit.
    if (walkingTree() || inFrame_) {
        log::warning("destroyImmediately('" + object->path() +
                     "') from a hook: it is destroyed at the end of the frame; call destroy() there instead");
        destroy(object);
        return;
    }
    destroyNow(*object);
}

void Engine::flushDestroys() {
    // Destroy hooks may queue more, so this repeats until both queues stay empty. An entry already
    // deleted along with its parent or object no longer resolves and is skipped.
    while (!destroyQueue_.empty() || !removeQueue_.empty()) {
        std::vector<Handle> objects, comps;
        objects.swap(destroyQueue_);
        comps.swap(removeQueue_);
        for (Handle h : comps)
            if (auto* c = dynamic_cast<Component*>(HandleTable::get(h))) destroyComponentNow(*c);
        for (Handle h : objects)
            if (auto* o = dynamic_cast<SceneObject*>(HandleTable::get(h))) destroyNow(*o);
    }
}

std::size_t Engine::destroyNow(SceneObject& object, bool freeLater) {
    beginTreeWalk();
    object.destroyPending_ = true;
    object.applyActivation();
    // Destroyed hooks in the reverse order of arriving: children before parents, last first.
    std::vector<SceneObject*> order;
    // Children are pushed last to first, so they are popped in order. For R with children A and B,
    // and A1 under A, order is R, A, A1, B, and the hooks run B, A1, A, R.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (std::size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (std::size_t i = (*it)->components_.size(); i-- > 0;) {
            Component& c = *(*it)->components_[i];
            removeFromHookLists(c);
            if (c.ranRoutines_) scheduler_.stopOwnedBy(c.handle());
            if (c.created_) {
                c.created_ = false;
                c.onDestroyed();
            }
        }
    auto& list = object.parent_ ? object.parent_->children_ : object.scene_ ? object.scene_->roots_ : templates_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &object) {
            // Ownership is taken out first, so erase drops an empty pointer and the destructors
            // run after the list is whole again.
            std::unique_ptr<SceneObject> doomed = std::move(*it);
            list.erase(it);
            if (freeLater) {
                // Gone from the world now: no handle, tag or scene of it can be followed.
                for (SceneObject* o : order) {
                    for (const auto& c : o->components_) HandleTable::remove(c->handle());
                    HandleTable::remove(o->handle());
                    if (o->tag_ != "Untagged") o->setTag("Untagged");
                    o->scene_ = nullptr;
                }
                // freeEndedObjects takes an object without a parent for a top entry of ended_;
                // those below keep their parent_ so they can be popped from it.
                doomed->parent_ = nullptr;
                ended_.push_back(std::move(doomed));
            }
            break;  // otherwise doomed deletes the object and its subtree here
        }
    endTreeWalk();
    return order.size();
}

void Engine::endLeavingSlice(int budget) {
    while (budget > 0 && !leaving_.empty()) {
        Scene& s = *leaving_.front();
        if (s.roots_.empty()) {
            leaving_.erase(leaving_.begin());
            continue;
        }
        // A container of many (a street's houses, a wood's trees) goes a child at a time, each whole.
        SceneObject* at = s.roots_.back().get();
        while (at->children_.size() >= 16) at = at->children_.back().get();
        // The budget counts objects and is charged afterwards, so the last subtree may overrun it.
        // A root with 20 small children loses five one by one, then goes together with the
        // remaining 15.
        budget -= static_cast<int>(destroyNow(*at, true));
    }
}

void Engine::freeEndedObjects(int budget) {
    // Leaves first, so every object freed has nothing below it left to free.
    while (budget > 0 && !ended_.empty()) {
        SceneObject* at = ended_.back().get();
        while (!at->children_.empty()) at = at->children_.back().get();
        // The cost is read before the pop below frees the object: one with three components costs
        // 4.
        budget -= 1 + static_cast<int>(at->components_.size());
        if (at->parent_) at->parent_->children_.pop_back();
        else ended_.pop_back();
    }
}

void Engine::destroyComponentNow(Component& c) {
    beginTreeWalk();
    removeFromHookLists(c);
    if (c.ranRoutines_) scheduler_.stopOwnedBy(c.handle());
    if (c.created_) {
        c.created_ = false;
        c.onDestroyed();
    }
    endTreeWalk();
    auto& list = c.object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // The component is deleted on return, after its entry has left the list.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            return;
        }
}

void Engine::moveToScene(SceneObject* object, Scene& target) {
    if (!object || object->scene_ == &target) return;
    if (walkingTree()) {
        // endTreeWalk calls this method again once the outermost walk is over.
        queueTreeChange(*object, nullptr, &target, true);
        return;
    }
    // Only the roots of the old scene are searched below, so a child has to be detached first.
    if (object->parent_) object->setParent(nullptr, true);
    Scene* from = object->scene_;
    if (!from) return;
    for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
        if (it->get() == object) {
            target.roots_.push_back(std::move(*it));
            from->roots_.erase(it);
            break;
        }
    object->placeIn(&target, nullptr);
    object->applyActivation();
}

}  // namespace lintas
