// Scenes: loading in place, beside the others and unloading through one queue, templates by name,
// and ending every object when the world is replaced.
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "platform/store/store.h"

namespace lintas {

Scene& Engine::createScene(const std::string& name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, true)));
    scenes_.back()->loaded_ = true;
    if (!activeScene_) activeScene_ = scenes_.back().get();
    return *scenes_.back();
}

SceneLoad Engine::loadScene(const std::string& name) { return queueLoad(name, LoadKind::Replace); }

SceneLoad Engine::loadSceneAdditive(const std::string& name) { return queueLoad(name, LoadKind::Additive); }

SceneLoad Engine::unloadScene(const std::string& name) { return queueLoad(name, LoadKind::Unload); }

void Engine::prepareScene(const std::string& name) {
    if (prepared_.contains(name)) return;
    // Reading and parsing touch no engine state but the content roots, which never change.
    prepared_[name] = std::async(std::launch::async, [this, name] {
        PreparedScene p;
        p.text = SceneFileLoader::readScene(*this, name, p.error);
        return p;
    });
}

SceneLoad Engine::queueLoad(const std::string& name, LoadKind kind) {
    SceneLoad load;
    load.state_ = std::make_shared<SceneLoad::State>();
    load.state_->scene = name;
    loads_.push_back({load, kind, LoadStage::Asked, nullptr, nullptr});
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
        std::string error;
        if (p.stage == LoadStage::Asked) {  // read this frame, built and joined at the next frame's end
            if (auto ready = prepared_.find(st.scene); ready != prepared_.end()) {
                PreparedScene prepared = ready->second.get();
                prepared_.erase(ready);
                p.read = std::move(prepared.text);
                error = std::move(prepared.error);
                // The reading was done elsewhere: this frame builds, the next one joins.
                if (p.read) {
                    p.built = SceneFileLoader::buildScene(*this, *p.read, st.scene, error);
                    if (!p.built) p.read = nullptr;
                }
            } else {
                p.read = SceneFileLoader::readScene(*this, st.scene, error);
            }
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
        std::unique_ptr<Scene> scene =
            p.built ? std::move(p.built) : SceneFileLoader::buildScene(*this, *p.read, st.scene, error);
        if (!scene) {
            log::error(error);
            finish(p, true);
            continue;
        }
        adoptScene(std::move(scene), false);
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
    prepared_.clear();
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

}  // namespace lintas
