#pragma once
// Scene and template files. A content root holds scenes/<scene name>.json and
// templates/<template name>.json; the engine searches its roots in order.
//
// A scene file:
//   { "format": 1, "scene": "Terrain 1",
//     "objects": [
//       { "name": "Perempatan Kota 1", "tag": "Untagged", "layer": 0, "active": true,
//         "transform": {"position": [6120, 12, 1004], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//         "components": [
//           { "type": "Perempatan", "enabled": true, "timer": 0,
//             "Merah1": {"ref": "Merah1"},                       // a child, by path from here
//             "Lampu": {"ref": "Lights/Left", "component": "Light"},
//             "onClick": [{"object": "GameManager", "component": "GameManager", "call": "TombolHome"}],
//             "car": {"template": "vehicles/bus"} } ],         // the template's root object
//         "children": [ { "name": "Merah1", "active": false } ] },
//       { "name": "Bus stop 2", "template": "stops/passenger-stop-left",
//         "transform": {"position": [7400, 11, 996]},
//         "components": [ { "type": "Halte", "capacity": 4 } ] } ] }
//
// A reference path is looked up below the object that holds the field first ("Child/Grandchild",
// ".." for the parent), then from the file's root objects ("Root/Child"). A template use copies the
// template's root; what the use gives overrides it: name, tag, layer, active, transform, fields of
// components of the same type (a component type the template lacks is added), and children, which
// are added. A template file is { "format": 1, "object": { ... one object ... } }.
// Every key is optional except a component's "type"; fields left out keep the defaults the code
// gives them. A bad file is an error naming the file, the object path and the field, and nothing
// of it is loaded.
//
// Limits: lists and objects nest at most 64 levels in one file (about 30 levels of children);
// templates used inside templates go at most 16 deep; a template that uses itself, directly or
// through others, is an error naming the chain ("template cycle: a → b → a"). Numbers must fit
// the field: a whole number its type holds, a float that is finite.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace lintas {

class Engine;
class Scene;
class SceneObject;

inline constexpr int kSceneFormat = 1;

struct SceneText;  // a scene file read and parsed, not yet built

class SceneFileLoader {
public:
    // The path of the scene file for `name` in the first content root that has it, or "".
    static std::string sceneFile(const Engine& engine, const std::string& name);
    static std::string templateFile(const Engine& engine, const std::string& name);
    // A scene built from its file, its objects not yet active; nullptr and `error` on failure.
    static std::unique_ptr<Scene> loadScene(Engine& engine, const std::string& name, std::string& error);
    // The same in two steps, which a load beside the others spreads over two frames. Given the
    // templates that are loaded, the read also reads every other template the scene uses (and
    // those they use), so that building it reads no file.
    static std::shared_ptr<SceneText> readScene(const Engine& engine, const std::string& name, std::string& error,
                                                const std::unordered_set<std::string>* loadedTemplates = nullptr);
    static std::unique_ptr<Scene> buildScene(Engine& engine, const SceneText& text, const std::string& name,
                                             std::string& error);
    static std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& path, std::string& error);
    // A template built from its file, or from its text read ahead with `readAhead`'s scene.
    static std::unique_ptr<SceneObject> loadTemplate(Engine& engine, const std::string& name, std::string& error,
                                                     const SceneText* readAhead = nullptr);

private:
    static std::unique_ptr<Scene> build(Engine& engine, const SceneText& text, std::string& error);
};

// A scene file built a slice at a time, apart from the world: each step makes objects until it
// has made `budget` of them (a template's copy counts each object it brings), and once every
// object is there sets the fields of up to `budget` components, so references find every object.
// Nothing of it runs until the engine takes the scene in.
class SceneBuild {
public:
    // `name` "": whatever scene the file names; otherwise the file must name that one.
    SceneBuild(Engine& engine, std::shared_ptr<const SceneText> text, std::string name);
    ~SceneBuild();
    SceneBuild(SceneBuild&&) noexcept;
    SceneBuild& operator=(SceneBuild&&) noexcept;

    bool step(int budget);  // true once the scene is whole or the build has failed
    bool failed() const;
    const std::string& error() const;
    float progress() const;           // 0..1
    std::unique_ptr<Scene> take();    // the whole scene, once; nullptr before or after a failure

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace lintas
