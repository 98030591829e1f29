#pragma once
// A scene: a named set of root objects, loaded from a scene file or made in code. Scenes belong to
// the engine; objects belong to their scene and end with it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"

namespace lintas {

class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* root(std::string_view name) const;        // first root so named
    SceneObject* find(std::string_view name) const;        // depth first over the whole scene
    SceneObject* findPath(std::string_view path) const;    // "Parent/Child/Grandchild" from a root
    // Takes in an object made outside the world (Engine::makeObject); it becomes active when the
    // scene is loaded, or at once if it already is.
    void adoptRoot(std::unique_ptr<SceneObject> object);

private:
    friend class Engine;
    friend class SceneObject;
    explicit Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}
    std::string name_;
    bool loaded_ = false;
    bool live_ = true;  // false for the template library: its objects never become active
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

// The progress of a scene load; a routine can `co_await` it.
class SceneLoad {
public:
    float progress() const { return state_ ? state_->progress : 1.0f; }  // 0..1
    bool done() const { return !state_ || state_->done; }
    bool failed() const { return state_ && state_->failed; }  // the scene did not exist or was bad
    const std::string& sceneName() const;
    auto operator co_await() const { return waitUntil([s = state_] { return !s || s->done; }); }

private:
    friend class Engine;
    struct State {
        std::string scene;
        float progress = 0;
        bool done = false;
        bool failed = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace lintas
