/*
 * Finds a scene's objects by name or path and takes in new roots. Lookups pass over roots waiting
 * to be destroyed.
 */
#include "platform/scene/scene.h"

namespace lintas {

SceneObject* Scene::root(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name && !r->destroyPending()) return r.get();
    return nullptr;
}

SceneObject* Scene::find(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->destroyPending()) continue;
        if (r->name() == name) return r.get();
        if (SceneObject* f = r->findInDescendants(name)) return f;
    }
    return nullptr;
}

SceneObject* Scene::findPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    SceneObject* r = root(path.substr(0, slash));
    // Only the first root with that name is followed, even if a later one has the rest of the
    // path.
    if (!r || slash == std::string_view::npos) return r;
    return r->findChild(path.substr(slash + 1));
}

void Scene::adoptRoot(std::unique_ptr<SceneObject> object) {
    SceneObject* raw = object.get();
    roots_.push_back(std::move(object));
    raw->placeIn(this, nullptr);
    // The object is placed before it is activated. In a scene not yet loaded, activation is left
    // to the engine, which does it when the scene joins.
    if (loaded_) raw->applyActivation();
}

const std::string& SceneLoad::sceneName() const {
    static const std::string none;
    return state_ ? state_->scene : none;
}

}  // namespace lintas
