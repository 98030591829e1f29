// Scenes: loading in place, beside the others and unloading through one queue, templates by name,
// and ending every object when the world is replaced.
#include "platform/scene/engine.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "platform/store/store.h"

namespace lintas {

// The new scene counts as loaded at once, so a root adopted into it later is activated straight
// away. It becomes the active scene only when there is none. The reference stays good while
// scenes_ grows, because the list holds pointers.
Scene& Engine::createScene(const std::string& name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, true)));
    scenes_.back()->loaded_ = true;
    if (!activeScene_) activeScene_ = scenes_.back().get();
    return *scenes_.back();
}

SceneLoad Engine::loadScene(const std::string& name) { return queueLoad(name, LoadKind::Replace); }

SceneLoad Engine::loadSceneAdditive(const std::string& name, LoadPace pace) {
    return queueLoad(name, LoadKind::Additive, pace);
}

SceneLoad Engine::unloadScene(const std::string& name) { return queueLoad(name, LoadKind::Unload); }

void Engine::prepareScene(const std::string& name) {
    // A second request for the same name keeps the first preparation. It waits in prepared_ until
    // an additive load of that name takes it over, or a replacing load drops it.
    if (prepared_.contains(name)) return;
    prepared_[name] = startPreparation(name);
}

std::unique_ptr<Engine::Preparation> Engine::startPreparation(const std::string& name) {
    auto p = std::make_unique<Preparation>();
    p->name = name;
    p->askedIn = frameCount_;
    // The templates the scene uses for the first time are read with it, off the frame; which ones
    // are loaded is asked here, on the main thread.
    std::unordered_set<std::string> loadedTemplates;
    // The names are copied into a set of their own, so the worker never looks at templateByName_
    // while the main thread may be adding to it.
    for (const auto& [templateName, root] : templateByName_) loadedTemplates.insert(templateName);
    // Reading and parsing touch no engine state but the content roots, which never change.
    p->reading = std::async(std::launch::async, [this, name, loaded = std::move(loadedTemplates)] {
        SceneRead read;
        read.text = SceneFileLoader::readScene(*this, name, read.error, &loaded);
        return read;
    });
    return p;
}

// Nothing is loaded here: the request waits for advanceLoads. The returned SceneLoad and the
// queued entry share one State, which is how the caller sees progress and the result.
SceneLoad Engine::queueLoad(const std::string& name, LoadKind kind, LoadPace pace) {
    SceneLoad load;
    load.state_ = std::make_shared<SceneLoad::State>();
    load.state_->scene = name;
    PendingLoad p;
    p.load = load;
    p.kind = kind;
    p.pace = pace;
    loads_.push_back(std::move(p));
    return load;
}

bool Engine::isSceneLoaded(std::string_view name) const { return scene(name) != nullptr; }

Scene* Engine::scene(std::string_view name) const {
    // A scene still joining is already in scenes_ with loaded_ false, so it cannot be found by
    // name until all its objects are switched on. Of several loaded scenes with one name, the
    // earliest in the list is returned.
    for (const auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (visible(*s)) out.push_back(s.get());
    return out;
}

bool Engine::sceneExists(const std::string& name) const { return !SceneFileLoader::sceneFile(*this, name).empty(); }

void Engine::addContentRoot(const std::string& dir) {
    if (std::find(config_.contentRoots.begin(), config_.contentRoots.end(), dir) == config_.contentRoots.end())
        config_.contentRoots.push_back(dir);
}

SceneObject* Engine::templateObject(const std::string& name, std::string* error) {
    return findOrLoadTemplate(name, error, nullptr);
}

SceneObject* Engine::loadedTemplate(const std::string& name) const {
    auto it = templateByName_.find(name);
    return it != templateByName_.end() && HandleTable::get(it->second->handle()) ? it->second : nullptr;
}

bool Engine::hasTemplate(const std::string& name) const { return loadedTemplate(name) != nullptr; }

// Building a template may need other templates and come back here, so templatesLoading_ works as a
// stack of the names under way. If A uses B and B uses A, the second request for A finds it on the
// stack and reports "template cycle: A → B → A".
SceneObject* Engine::findOrLoadTemplate(const std::string& name, std::string* error, const SceneText* readAhead) {
    if (SceneObject* loaded = loadedTemplate(name)) return loaded;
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
        root = SceneFileLoader::loadTemplate(*this, name, problem, readAhead);
        templatesLoading_.pop_back();
    }
    // A failure is not remembered: the next request for the name tries again. The problem goes to
    // the caller when it passed `error`, and to the log otherwise.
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

// True means nothing is left to do, whether the scene was built or the preparation failed, so
// callers must look at `failed` before using the build.
bool Engine::advancePreparation(Preparation& p, bool loadWaits, int budget) {
    if (p.failed) return true;
    if (p.reading.valid()) {
        // Taken at a fixed frame, waiting if need be, so the frames a load takes never depend on
        // how fast the worker was.
        if (!loadWaits && frameCount_ < p.askedIn + kReadFrames) return false;
        // get() leaves the future invalid, so later calls skip this block and go straight on with
        // the build.
        SceneRead read = p.reading.get();
        if (!read.text) {
            p.failed = true;
            p.error = std::move(read.error);
            return true;
        }
        p.build.emplace(*this, std::move(read.text), p.name);
    }
    if (!p.build->step(budget)) return false;
    if (p.build->failed()) {
        p.failed = true;
        p.error = p.build->error();
    }
    return true;
}

// The engine owns the scene from here on and Joining keeps only a plain pointer. loaded_ stays
// false until advanceLoads has switched everything on.
std::unique_ptr<Engine::Joining> Engine::beginJoining(std::unique_ptr<Scene> scene) {
    auto j = std::make_unique<Joining>();
    j->scene = scene.get();
    scenes_.push_back(std::move(scene));
    return j;
}

bool Engine::markSlice(Joining& j, int budget) {
    // Every object is active in hierarchy before any component is switched on, so the scene's own
    // hooks find the whole of it; a root is marked whole.
    std::vector<SceneObject*> changed;
    const auto& roots = j.scene->roots_;
    std::size_t before = j.objects.size();
    // The budget is checked between roots, never inside one. With a budget of 10 and roots of 8
    // and 5 objects, both are marked in one call, 13 in all.
    while (j.root < roots.size() && j.objects.size() - before < static_cast<std::size_t>(budget)) {
        changed.clear();
        roots[j.root++]->markActivation(changed, markStack_, switchOns_);
        // Handles are kept, not pointers, because an object may be destroyed in the frames between
        // marking and switching on.
        for (SceneObject* o : changed) j.objects.push_back(o->handle());
    }
    return j.root == roots.size();
}

bool Engine::switchOnSlice(Joining& j, int budget) {
    std::vector<Handle> outside;
    // The queue is set aside so that whatever is added to it during the switch-ons can be
    // collected in j.starts. Those starts are held back until the whole scene has joined, while
    // the entries queued before go back unchanged.
    outside.swap(startQueue_);
    switchingOn_ = j.scene;
    beginTreeWalk();
    while (j.object < j.objects.size() && budget > 0) {
        // The object is looked up again for each component, so one that was destroyed or turned
        // off in the meantime is passed over with the rest of its components.
        auto* o = static_cast<SceneObject*>(HandleTable::get(j.objects[j.object]));
        if (!o || !o->activeInHierarchy_ || j.component >= o->components_.size()) {
            ++j.object;
            j.component = 0;
            continue;
        }
        Component& c = *o->components_[j.component++];
        if (!c.removePending_) switchOn(c);
        --budget;
    }
    endTreeWalk();
    switchingOn_ = nullptr;
    j.starts.insert(j.starts.end(), startQueue_.begin(), startQueue_.end());
    startQueue_ = std::move(outside);
    // The cursor moves past an object only on the pass after its last component. If the budget
    // runs out exactly there, as with one object of 3 components and a budget of 3, this is false
    // and the next call finishes.
    return j.object == j.objects.size();
}

void Engine::advanceLoads() {
    std::vector<PendingLoad> pending;
    // The queue is emptied first, so a load asked for while this runs lands in the new loads_ and
    // waits for the next call, together with the unfinished ones put back below.
    pending.swap(loads_);
    auto finish = [](PendingLoad& p, bool failed) {
        p.load.state_->progress = 1;
        p.load.state_->done = true;
        p.load.state_->failed = failed;
    };
    // The last tenth of the bar: marking the roots, then switching their objects on.
    auto joiningProgress = [](const Joining& j) {
        std::size_t roots = std::max<std::size_t>(j.scene->roots_.size(), 1), objects = std::max<std::size_t>(j.objects.size(), 1);
        // With every root marked and half the objects switched on, this gives 0.9 + 0.05 + 0.025 =
        // 0.975. The minimum of 1 keeps an empty scene from dividing by zero.
        return 0.9f + 0.05f * static_cast<float>(j.root) / static_cast<float>(roots) +
               0.05f * static_cast<float>(j.object) / static_cast<float>(objects);
    };
    // Unloads first: a scene unloaded and loaded again in one frame comes back fresh.
    for (PendingLoad& p : pending)
        if (p.kind == LoadKind::Unload) {
            removeScene(p.load.state_->scene);
            finish(p, false);
        }
    bool replaced = false;
    for (PendingLoad& p : pending) {
        SceneLoad::State& st = *p.load.state_;
        if (p.kind == LoadKind::Unload) continue;
        // This covers a second replacing load too: of several queued together, the first one wins
        // and the later ones fail.
        if (replaced) {  // asked for in the world that was just replaced
            finish(p, true);
            continue;
        }
        if (p.kind == LoadKind::Replace) {
            replaceEverything(p);
            replaced = true;
            continue;
        }
        // A load that takes over a finished preparation is also in its first frame here, so it
        // still waits one more call before joining.
        bool firstFrame = !p.preparation && !p.joining;
        bool spread = p.pace == LoadPace::Spread;
        constexpr int kAll = std::numeric_limits<int>::max();
        if (firstFrame) {
            if (auto ready = prepared_.find(st.scene); ready != prepared_.end()) {
                p.preparation = std::move(ready->second);
                prepared_.erase(ready);
            } else {
                p.preparation = startPreparation(st.scene);
            }
        }
        if (p.preparation) {
            Preparation& prep = *p.preparation;
            bool built = advancePreparation(prep, true, spread ? kBuildObjectsPerFrame : kAll);
            if (prep.failed) {
                log::error(prep.error);
                finish(p, true);
                continue;
            }
            // The build exists by now: the call above waits for the reading, and a failed one has
            // left the loop. A build half done shows as 0.45.
            st.progress = 0.9f * prep.build->progress();
            // A load never joins in its first frame: it has at least read its file there.
            if (!built || firstFrame) {
                loads_.push_back(std::move(p));
                continue;
            }
            p.joining = beginJoining(prep.build->take());
            // The parsed file is large and touches nothing of the world.
            freeOffFrame(std::shared_ptr<const Preparation>(std::move(p.preparation)));
        }
        Joining& j = *p.joining;
        // Switching on starts only when every root is marked, because || stops at an unfinished
        // markSlice. Once all are marked, markSlice returns true at once on later frames.
        if (!markSlice(j, spread ? kMarksPerFrame : kAll) || !switchOnSlice(j, spread ? kSwitchOnsPerFrame : kAll)) {
            st.progress = joiningProgress(j);
            loads_.push_back(std::move(p));
            continue;
        }
        // The scene becomes findable, its held-back starts are queued and the load reports done in
        // the same call, so a caller that sees done() can look the scene up.
        j.scene->loaded_ = true;
        if (!activeScene_) activeScene_ = j.scene;
        startQueue_.insert(startQueue_.end(), j.starts.begin(), j.starts.end());
        finish(p, false);
        log::info("Scene '" + st.scene + "' loaded beside the others");
    }
    // What was prepared ahead of its load goes on by itself.
    for (auto& [name, prep] : prepared_) advancePreparation(*prep, false, kBuildObjectsPerFrame);
}

void Engine::freeOffFrame(std::shared_ptr<const void> data) {
    if (data) toFree_.push_back(std::move(data));
}

void Engine::handOffFrees() {
    if (toFree_.empty()) return;
    // A future from std::async blocks when it is overwritten while its task still runs. Moving the
    // earlier one into the new task shifts that wait to the worker and lets the batches be freed
    // in order.
    freeing_ = std::async(std::launch::async, [data = std::move(toFree_), before = std::move(freeing_)]() mutable {
        if (before.valid()) before.wait();
        data.clear();
    });
    toFree_.clear();
}

void Engine::removeScene(const std::string& name) {
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if ((*it)->name_ != name || !(*it)->loaded_) continue;
        Scene& s = **it;
        s.loaded_ = false;
        bool wasActive = activeScene_ == &s;
        // The scene moves to leaving_ with its objects still alive. The move leaves a null pointer
        // in scenes_, which must be erased before anything walks the list by name.
        leaving_.push_back(std::move(*it));
        scenes_.erase(it);
        if (wasActive) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
        return;
    }
}

void Engine::adoptScene(std::unique_ptr<Scene> scene, bool makeActive) {
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    // The scene is marked loaded and made active before its objects are activated, so code that
    // runs during activation already finds it by name.
    raw->loaded_ = true;
    if (makeActive || !activeScene_) activeScene_ = raw;
    activateScene(*raw);
}

void Engine::endAllObjects() {
    // Routines stop first, so none can resume on an object that is already gone.
    scheduler_.stopAll();
    for (auto* list : {&leaving_, &scenes_}) {
        for (auto& s : *list)
            while (!s->roots_.empty()) destroyNow(*s->roots_.back());
        list->clear();
    }
    ended_.clear();
    activeScene_ = nullptr;
    // The queues are emptied only after the objects have ended, which also drops whatever was
    // queued while they were ending. The template library is left alone, so loaded templates serve
    // the next world.
    timedCalls_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    removeQueue_.clear();
    compactHookLists();
    for (auto& [type, s] : systems_) s->sceneObjectsDestroyed();
}

void Engine::replaceEverything(PendingLoad& p) {
    SceneLoad::State& st = *p.load.state_;
    // The store is committed while the old world still stands. The old objects end before the new
    // file is read, so if that fails the engine is left with no scene at all.
    commitStore();
    endAllObjects();
    // Additive loads asked for before the change belong to the old world (their scenes, joined or
    // joining, ended with it).
    prepared_.clear();
    for (PendingLoad& old : loads_) {
        old.load.state_->failed = true;
        old.load.state_->done = true;
    }
    // This comes before the new scene is adopted, so loads asked for during its activation stay
    // queued.
    loads_.clear();
    std::string error;
    std::unique_ptr<Scene> s = SceneFileLoader::loadScene(*this, st.scene, error);
    st.progress = 1;
    // The load reads as done before adoptScene runs, so code in the new scene does not see its own
    // load as pending.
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

}  // namespace lintas
