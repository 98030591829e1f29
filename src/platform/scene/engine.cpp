#include "platform/scene/engine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "platform/store/store.h"

namespace lintas {
namespace {
Engine* currentEngine = nullptr;
constexpr double kMaxPhysicsCatchUp = 0.2;  // seconds of physics one frame may run
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    if (currentEngine) log::warning("A second engine was made; it is now the current one");
    currentEngine = this;
    if (config_.contentRoots.empty()) config_.contentRoots.push_back(LINTAS_CONTENT_DIR);
    templates_.reset(new Scene("templates", false));
    engineRoutineOwner_.reset(new SceneObject("Engine"));
    createSystems();
}

Engine::~Engine() {
    endAllObjects();
    for (auto& r : templates_->roots_) r->destroyPending_ = true;
    templates_.reset();
    engineRoutineOwner_.reset();
    while (!systems_.empty()) systems_.pop_back();  // in the reverse order of making
    if (currentEngine == this) currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) {
        std::fputs("lintas: the engine was used before one was made; make an Engine first\n", stderr);
        std::abort();
    }
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

void Engine::missingSystem(const char* type) {
    std::fprintf(stderr, "lintas: %s is not one of the engine's systems; add it to the list in engine_systems.cpp\n", type);
    std::abort();
}

// ---------------------------------------------------------------- the frame

void Engine::frame(double dt) {
    // 1. Input, then started hooks.
    inFrame_ = true;
    ++frameCount_;
    unscaledDelta_ = static_cast<float>(dt);
    unscaledTime_ += dt;
    delta_ = static_cast<float>(dt * timeScale_);
    time_ += delta_;
    for (auto& [type, s] : systems_) s->beginFrame();
    runStartQueue();

    // 2. Physics steps.
    accumulator_ = std::min(accumulator_ + delta_, kMaxPhysicsCatchUp);
    while (accumulator_ + 1e-9 >= fixedDelta_) {
        accumulator_ -= fixedDelta_;
        inPhysics_ = true;
        ++physicsSteps_;
        fixedTime_ = static_cast<double>(physicsSteps_) * fixedDelta_;
        runStartQueue();
        runHookList(HookList::Physics, &Component::onPhysicsStep);
        for (auto& [type, s] : systems_) s->physicsStep(fixedDelta_);
        scheduler_.resumePhysicsStep(physicsSteps_, frameCount_, fixedTime_);
        inPhysics_ = false;
    }

    // 3. Per-frame hooks.
    runHookList(HookList::Frame, &Component::onFrame);

    // 4. Routines and timed calls.
    scheduler_.resumeFrameWaits(frameCount_, time_);
    fireTimedCalls();

    // 5. Late hooks.
    runHookList(HookList::Late, &Component::onLateFrame);

    // 6. End of frame.
    scheduler_.resumeEndOfFrame(frameCount_, time_);
    advanceLoads();
    flushDestroys();
    compactHookLists();
    commitStore();
    for (auto& [type, s] : systems_) s->endFrame();

    // 7. Draw.
    if (!config_.headless)
        for (auto& [type, s] : systems_) s->draw();
    inFrame_ = false;
}

void Engine::runStartQueue() {
    while (!startQueue_.empty()) {
        std::vector<Handle> queue;
        queue.swap(startQueue_);
        for (Handle h : queue) {
            // Only components are queued, and a handle reads empty once its item is gone.
            auto* c = static_cast<Component*>(HandleTable::get(h));
            if (!c) continue;
            c->queuedToStart_ = false;
            if (c->started_ || !c->live_) continue;  // a component disabled before it started waits
            c->started_ = true;
            c->quiet_ = c->type().hooks == 0 && !c->ranRoutines_;
            c->onStarted();
            if (c->live_) joinHookLists(*c);
        }
    }
}

void Engine::runHookList(HookList which, void (Component::*hook)()) {
    std::vector<Component*>& list = hookList(which);
    for (std::size_t i = 0; i < list.size(); ++i)  // a hook may add to the list: index, not iterator
        if (Component* c = list[i]) (c->*hook)();
}

void Engine::compactHookLists() {
    for (int slot = 0; slot < kHookListCount; ++slot) {
        std::vector<Component*>& list = hookLists_[static_cast<std::size_t>(slot)];
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->hookSlot_[slot] = static_cast<int>(out);
            list[out++] = c;
        }
        list.resize(out);
    }
}

// ---------------------------------------------------------------- lifecycle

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
    if (c.enabled_ && !c.live_ && !c.removePending_ && c.object_->activeInHierarchy_) {
        c.live_ = true;
        c.liveSince_ = ++switchOns_;
        if (c.started_) {
            joinHookLists(c);
        } else if (!c.queuedToStart_) {
            c.queuedToStart_ = true;
            startQueue_.push_back(c.handle());
        }
        c.onEnabled();
    }
    endTreeWalk();
}

void Engine::switchOff(Component& c) {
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
        if (slot >= 0) return;
        slot = static_cast<int>(hookList(which).size());
        hookList(which).push_back(&c);
    };
    if (hooks & kHookFrame) join(HookList::Frame);
    if (hooks & kHookLate) join(HookList::Late);
    if (hooks & kHookPhysics) join(HookList::Physics);
}

void Engine::applyActivation(SceneObject* const* tops, std::size_t count) {
    if (static_cast<std::size_t>(activationDepth_) == changedScratch_.size()) changedScratch_.emplace_back();
    std::vector<SceneObject*>& changed = changedScratch_[static_cast<std::size_t>(activationDepth_)];
    changed.clear();
    for (std::size_t i = 0; i < count; ++i) tops[i]->markActivation(changed, markStack_, switchOns_);
    if (changed.empty()) return;
    // Hooks below may activate other objects: a deeper walk takes the next scratch list.
    ++activationDepth_;
    beginTreeWalk();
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
    std::vector<SceneObject*> roots;
    roots.reserve(scene.roots_.size());
    for (const auto& r : scene.roots_) roots.push_back(r.get());
    applyActivation(roots.data(), roots.size());
}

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

void Engine::queueTreeChange(SceneObject& object, SceneObject* parent, Scene* scene, bool keepWorldPose) {
    treeChanges_.push_back({object.handle(), parent ? parent->handle() : Handle{}, scene, keepWorldPose});
}

void Engine::removeFromHookLists(Component& c) {
    for (int i = 0; i < kHookListCount; ++i) {
        if (c.hookSlot_[i] < 0) continue;
        hookLists_[static_cast<std::size_t>(i)][static_cast<std::size_t>(c.hookSlot_[i])] = nullptr;
        c.hookSlot_[i] = -1;
    }
}

// ---------------------------------------------------------------- objects

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    return adoptIntoWorld(makeObject(std::move(name)), parent);
}

SceneObject* Engine::copyTree(const SceneObject& original, RefRemap& remap,
                              std::vector<std::pair<const Component*, Component*>>& comps) {
    auto* copy = new SceneObject(original.name_);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    copy->transform_.changed();
    remap.add(original.handle(), copy->handle());
    for (const auto& c : original.components_) {
        if (c->removePending_) continue;
        if (!c->type().create) {
            log::error("Cannot copy " + c->type().name + " of '" + original.path() + "': its type cannot be made by name");
            continue;
        }
        Component* made = copy->attach(c->type().create(), c->type());
        made->enabled_ = c->enabled_;
        remap.add(c->handle(), made->handle());
        comps.emplace_back(c.get(), made);
    }
    for (const auto& ch : original.children_) {
        if (ch->destroyPending_) continue;
        SceneObject* childCopy = copyTree(*ch, remap, comps);
        childCopy->parent_ = copy;
        copy->children_.emplace_back(childCopy);
    }
    return copy;
}

std::unique_ptr<SceneObject> Engine::makeObject(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

std::unique_ptr<Scene> Engine::makeScene(const std::string& name) { return std::unique_ptr<Scene>(new Scene(name, true)); }

std::unique_ptr<SceneObject> Engine::copyDetached(const SceneObject& original) {
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> comps;
    std::unique_ptr<SceneObject> copy(copyTree(original, remap, comps));
    for (auto& [from, to] : comps)
        from->type().forEachField([&](const FieldInfo& f) { f.copy(from, to, remap); });
    return copy;
}

SceneObject* Engine::adoptIntoWorld(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* raw = object.get();
    if (parent) {
        parent->adoptChild(std::move(object));
    } else {
        if (!activeScene_) activeScene_ = &createScene("Untitled");
        activeScene_->adoptRoot(std::move(object));
    }
    return raw;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
    return adoptIntoWorld(copyDetached(original), parent);
}

SceneObject* Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    // Placed before it joins the world, so its created hooks see where it is.
    std::unique_ptr<SceneObject> copy = copyDetached(original);
    Transform& t = copy->transform();
    t.setLocalPosition(parent ? parent->transform().inverseTransformPoint(position) : position);
    t.setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * rotation : rotation);
    return adoptIntoWorld(std::move(copy), parent);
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
    component->removePending_ = true;
    switchOff(*component);
}

void Engine::destroyImmediately(SceneObject* object) {
    if (!object) return;
    if (walkingTree() || inFrame_) {
        log::warning("destroyImmediately('" + object->path() +
                     "') from a hook: it is destroyed at the end of the frame; call destroy() there instead");
        destroy(object);
        return;
    }
    destroyNow(*object);
}

void Engine::flushDestroys() {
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

void Engine::destroyNow(SceneObject& object) {
    beginTreeWalk();
    object.destroyPending_ = true;
    object.applyActivation();
    // Destroyed hooks in the reverse order of arriving: children before parents, last first.
    std::vector<SceneObject*> order;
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
            std::unique_ptr<SceneObject> doomed = std::move(*it);
            list.erase(it);
            break;  // doomed deletes the object and its subtree here
        }
    endTreeWalk();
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
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            return;
        }
}

SceneObject* Engine::find(std::string_view name) const {
    for (const auto& s : scenes_)
        if (SceneObject* o = s->find(name)) return o;
    return nullptr;
}

namespace {
template <typename F>
bool walkActive(const SceneObject& o, F&& f) {
    if (!o.activeInHierarchy() || o.destroyPending()) return false;
    if (f(o)) return true;
    for (const auto& ch : o.children())
        if (walkActive(*ch, f)) return true;
    return false;
}
}  // namespace

SceneObject* Engine::findWithTag(std::string_view tag) const {
    const SceneObject* found = nullptr;
    for (const auto& s : scenes_)
        for (const auto& r : s->roots_)
            if (walkActive(*r, [&](const SceneObject& o) {
                    if (o.tag() != tag) return false;
                    found = &o;
                    return true;
                }))
                return const_cast<SceneObject*>(found);
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& s : scenes_)
        for (const auto& r : s->roots_)
            walkActive(*r, [&](const SceneObject& o) {
                if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
                return false;
            });
    return out;
}

void Engine::moveToScene(SceneObject* object, Scene& target) {
    if (!object || object->scene_ == &target) return;
    if (walkingTree()) {
        queueTreeChange(*object, nullptr, &target, true);
        return;
    }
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

// ---------------------------------------------------------------- scenes

Scene& Engine::createScene(const std::string& name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, true)));
    scenes_.back()->loaded_ = true;
    if (!activeScene_) activeScene_ = scenes_.back().get();
    return *scenes_.back();
}

SceneLoad Engine::loadScene(const std::string& name) { return queueLoad(name, LoadKind::Replace); }

SceneLoad Engine::loadSceneAdditive(const std::string& name) { return queueLoad(name, LoadKind::Additive); }

SceneLoad Engine::unloadScene(const std::string& name) { return queueLoad(name, LoadKind::Unload); }

SceneLoad Engine::queueLoad(const std::string& name, LoadKind kind) {
    SceneLoad load;
    load.state_ = std::make_shared<SceneLoad::State>();
    load.state_->scene = name;
    loads_.push_back({load, kind, LoadStage::Asked, nullptr});
    return load;
}

bool Engine::isSceneLoaded(std::string_view name) const { return scene(name) != nullptr; }

Scene* Engine::scene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

bool Engine::sceneExists(const std::string& name) const { return !SceneFileLoader::sceneFile(*this, name).empty(); }

void Engine::addContentRoot(const std::string& dir) {
    if (std::find(config_.contentRoots.begin(), config_.contentRoots.end(), dir) == config_.contentRoots.end())
        config_.contentRoots.push_back(dir);
}

SceneObject* Engine::templateObject(const std::string& name, std::string* error) {
    if (auto it = templateByName_.find(name); it != templateByName_.end()) {
        if (HandleTable::get(it->second->handle())) return it->second;
    }
    std::string problem;
    std::unique_ptr<SceneObject> root;
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), name) != templatesLoading_.end()) {
        problem = "template cycle: ";
        for (auto it = std::find(templatesLoading_.begin(), templatesLoading_.end(), name); it != templatesLoading_.end(); ++it)
            problem += *it + " → ";
        problem += name;
    } else if (templatesLoading_.size() >= kMaxTemplateNesting) {
        problem = "templates nest more than " + std::to_string(kMaxTemplateNesting) + " deep: " + templatesLoading_.front() +
                  " → ... → " + name;
    } else {
        templatesLoading_.push_back(name);
        root = SceneFileLoader::loadTemplate(*this, name, problem);
        templatesLoading_.pop_back();
    }
    if (!root) {
        if (error) *error = problem;
        else log::error(problem);
        return nullptr;
    }
    SceneObject* raw = root.get();
    templates_->adoptRoot(std::move(root));
    templateByName_[name] = raw;
    return raw;
}

void Engine::advanceLoads() {
    std::vector<PendingLoad> pending;
    pending.swap(loads_);
    auto finish = [](PendingLoad& p, bool failed) {
        p.load.state_->progress = 1;
        p.load.state_->done = true;
        p.load.state_->failed = failed;
    };
    // Unloads first: a scene unloaded and loaded again in one frame comes back fresh.
    for (PendingLoad& p : pending)
        if (p.kind == LoadKind::Unload) {
            removeScene(p.load.state_->scene);
            finish(p, false);
        }
    for (PendingLoad& p : pending) {
        SceneLoad::State& st = *p.load.state_;
        if (p.kind == LoadKind::Unload) continue;
        if (p.kind == LoadKind::Replace) {
            replaceEverything(p);
            continue;
        }
        if (p.stage == LoadStage::Asked) {  // read this frame, joins at the next frame's end
            std::string error;
            p.read = SceneFileLoader::loadScene(*this, st.scene, error);
            if (!p.read) {
                log::error(error);
                finish(p, true);
                continue;
            }
            st.progress = 0.9f;
            p.stage = LoadStage::Read;
            loads_.push_back(std::move(p));
            continue;
        }
        adoptScene(std::move(p.read), false);
        finish(p, false);
        log::info("Scene '" + st.scene + "' loaded beside the others");
    }
}

void Engine::removeScene(const std::string& name) {
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if ((*it)->name_ != name || !(*it)->loaded_) continue;
        Scene& s = **it;
        while (!s.roots_.empty()) destroyNow(*s.roots_.back());
        bool wasActive = activeScene_ == &s;
        scenes_.erase(it);
        if (wasActive) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
        return;
    }
}

void Engine::adoptScene(std::unique_ptr<Scene> scene, bool makeActive) {
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    raw->loaded_ = true;
    if (makeActive || !activeScene_) activeScene_ = raw;
    activateScene(*raw);
}

void Engine::endAllObjects() {
    scheduler_.stopAll();
    for (auto& s : scenes_)
        while (!s->roots_.empty()) destroyNow(*s->roots_.back());
    scenes_.clear();
    activeScene_ = nullptr;
    timedCalls_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    removeQueue_.clear();
    compactHookLists();
    for (auto& [type, s] : systems_) s->sceneObjectsDestroyed();
}

void Engine::replaceEverything(PendingLoad& p) {
    SceneLoad::State& st = *p.load.state_;
    commitStore();
    endAllObjects();
    // Additive loads asked for before the change belong to the old world.
    for (PendingLoad& old : loads_) {
        old.load.state_->failed = true;
        old.load.state_->done = true;
    }
    loads_.clear();
    std::string error;
    std::unique_ptr<Scene> s = SceneFileLoader::loadScene(*this, st.scene, error);
    st.progress = 1;
    st.done = true;
    if (!s) {
        log::error(error);
        st.failed = true;
        return;
    }
    adoptScene(std::move(s), true);
    log::info("Scene '" + st.scene + "' loaded");
}

void Engine::commitStore() { Store::instance().commit(); }

// ---------------------------------------------------------------- routines and timed calls

RoutineHandle Engine::startRoutine(Routine routine) {
    return scheduler_.start(std::move(routine), engineRoutineOwner_->handle(), frameCount_, time());
}

void Engine::fireTimedCalls() {
    timedCalls_.fire(time_, [](Handle h, const std::string& operation) {
        auto* c = dynamic_cast<Component*>(HandleTable::get(h));
        if (!c || c->removePending()) return false;
        const OperationInfo* op = c->type().operation(operation);
        if (!op) {
            log::warning(c->type().name + " has no operation " + operation + " to call on '" + c->name() + "'");
            return false;
        }
        op->call(c, Value());
        return true;
    });
}

// ---------------------------------------------------------------- application and random

void Engine::setQualityLevel(int level) { quality_ = std::clamp(level, 0, 5); }

int Application::systemMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    while (in >> key >> kb) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    return 0;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::mt19937& g = Engine::current().randomGenerator();
    // Rejection keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    do r = g(); while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    std::uint32_t r = Engine::current().randomGenerator()() >> 8;  // 24 bits
    return static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float maxInclusive) { return min + (maxInclusive - min) * value(); }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace lintas
