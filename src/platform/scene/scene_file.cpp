#include "platform/scene/scene_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/scene/engine.h"

namespace lintas {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string findIn(const Engine& engine, const std::string& folder, const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return {};
    for (const std::string& root : engine.contentRoots()) {
        fs::path p = fs::path(root) / folder / (name + ".json");
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// How deep {} and [] may nest in a file: scenes nest objects a few levels and fields a few more.
// Deeper files are refused before anything reads them recursively.
constexpr int kMaxJsonDepth = 64;

bool nestsTooDeep(const json& root) {
    std::vector<std::pair<const json*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        if (depth > kMaxJsonDepth) return true;
        for (const json& child : *j) stack.emplace_back(&child, depth + 1);
    }
    return false;
}

bool wholeNumberIn(const json& j, std::int64_t lo, std::int64_t hi) {
    if (j.is_number_unsigned())
        return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) && (lo <= 0 || j.get<std::uint64_t>() >= static_cast<std::uint64_t>(lo));
    return j.is_number_integer() && j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
}

// Builds objects from a file's JSON in two passes: first every object and component (so any
// reference can be resolved), then every field.
class Builder : public ContentContext {
public:
    Builder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    std::unique_ptr<SceneObject> build(const json& j, SceneObject* parent, const std::string& where) {
        currentPath_ = where;
        if (!j.is_object()) fail("an object must be a JSON object");
        std::unique_ptr<SceneObject> o;
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string()) fail("'template' must be a template name");
            o = engine_.copyDetached(*useTemplate(t.get<std::string>()));
        } else {
            o = engine_.makeObject("");
        }
        SceneObject& obj = *o;
        if (j.contains("name")) {
            if (!j["name"].is_string()) fail("'name' must be a text");
            obj.setName(j["name"].get<std::string>());
        } else if (!j.contains("template")) {
            fail("an object needs a 'name'");
        }
        std::string path = parent ? where + "/" + obj.name() : obj.name();
        currentPath_ = path;
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) fail("'tag' must be a text");
            obj.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            if (!wholeNumberIn(j["layer"], 0, 31)) fail("'layer' must be a whole number 0..31");
            obj.setLayer(j["layer"].get<int>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) fail("'active' must be true or false");
            obj.setActive(j["active"].get<bool>());
        }
        if (j.contains("transform")) readTransform(obj, j["transform"]);
        if (j.contains("components")) {
            if (!j["components"].is_array()) fail("'components' must be a list");
            for (const json& cj : j["components"]) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    fail("a component needs a \"type\"");
                std::string typeName = cj["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::find(typeName);
                if (!type || !type->create) fail("unknown component type '" + typeName + "'");
                Component* c = j.contains("template") ? obj.getComponent(typeName) : nullptr;
                if (!c) c = obj.addComponent(*type);
                if (cj.contains("enabled")) {
                    if (!cj["enabled"].is_boolean()) fail("'enabled' of " + typeName + " must be true or false");
                    c->setEnabled(cj["enabled"].get<bool>());
                }
                pendingFields_.push_back({c, &cj, path, &obj});
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail("'children' must be a list");
            for (const json& ch : j["children"]) {
                std::unique_ptr<SceneObject> child = build(ch, &obj, path);
                obj.adoptChild(std::move(child));
                currentPath_ = path;
            }
        }
        return o;
    }

    void setFields() {
        for (const Pending& p : pendingFields_) {
            currentPath_ = p.path;
            holder_ = p.holder;
            try {
                // "enabled" was read with the component: it is not a field of it.
                detail::loadFields(p.component->type(), p.component, *p.fields, *this, {"type", "enabled"});
            } catch (ContentError& e) {
                std::string message = p.component->type().name + " " + e.message;
                throw ContentError{message};
            }
        }
    }

    SceneObject* resolveObject(const std::string& path) override {
        if (holder_)
            if (SceneObject* o = holder_->findChild(path)) return o;
        std::size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (SceneObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (SceneObject* o = r->findChild(path.substr(slash + 1))) return o;
        }
        throw ContentError{"no object '" + path + "' in this file"};
    }

    SceneObject* resolveTemplate(const std::string& name) override { return useTemplate(name); }

    SceneObject* useTemplate(const std::string& name) {
        std::string error;
        SceneObject* t = engine_.templateObject(name, &error);
        if (!t) throw ContentError{"template '" + name + "' cannot be loaded: " + error};
        return t;
    }

    [[noreturn]] void fail(const std::string& message) { throw ContentError{message}; }
    const std::string& currentPath() const { return currentPath_; }
    std::vector<SceneObject*> roots_;

private:
    void readTransform(SceneObject& o, const json& t) {
        if (!t.is_object()) fail("'transform' must be an object");
        for (auto it = t.begin(); it != t.end(); ++it) {
            try {
                Vec4 v = detail::readVector(it.value(), 3);
                if (it.key() == "position") o.transform().setLocalPosition(Vec3(v));
                else if (it.key() == "rotation") o.transform().setLocalEulerAngles(Vec3(v));
                else if (it.key() == "scale") o.transform().setLocalScale(Vec3(v));
                else fail("transform has no '" + it.key() + "'; it has position, rotation and scale");
            } catch (ContentError& e) {
                e.message = "transform " + it.key() + ": " + e.message;
                throw;
            }
        }
    }

    struct Pending {
        Component* component;
        const json* fields;
        std::string path;
        SceneObject* holder;
    };
    Engine& engine_;
    std::string file_;
    std::string currentPath_;
    SceneObject* holder_ = nullptr;
    std::vector<Pending> pendingFields_;
};

bool readJson(const std::string& path, json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = json::parse(text.str(), nullptr, true, true);
    } catch (const json::exception& e) {  // a syntax error, or a number beyond what a double holds
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    if (nestsTooDeep(out)) {
        error = path + ": nests lists and objects more than " + std::to_string(kMaxJsonDepth) + " levels deep";
        return false;
    }
    if (!out.is_object() || !out.contains("format") || !out["format"].is_number_integer()) {
        error = path + ": the file must start with its \"format\" version";
        return false;
    }
    if (!wholeNumberIn(out["format"], kSceneFormat, kSceneFormat)) {
        error = path + ": format " + out["format"].dump() + " is not known; this game reads format " +
                std::to_string(kSceneFormat);
        return false;
    }
    return true;
}

std::string describeError(const std::string& file, const std::string& objectPath, const std::string& message) {
    return file + ": " + (objectPath.empty() ? "" : "object '" + objectPath + "': ") + message;
}

}  // namespace

std::string SceneFileLoader::sceneFile(const Engine& engine, const std::string& name) {
    return findIn(engine, "scenes", name);
}

std::string SceneFileLoader::templateFile(const Engine& engine, const std::string& name) {
    return findIn(engine, "templates", name);
}

struct SceneText {
    std::string path;
    json j;
};

std::unique_ptr<Scene> SceneFileLoader::build(Engine& engine, const SceneText& text, std::string& error) {
    const std::string& path = text.path;
    const json& j = text.j;
    if (!j.contains("scene") || !j["scene"].is_string()) {
        error = path + ": a scene file needs \"scene\": its name";
        return nullptr;
    }
    std::unique_ptr<Scene> scene = engine.makeScene(j["scene"].get<std::string>());
    Builder b(engine, path);
    try {
        if (j.contains("objects")) {
            if (!j["objects"].is_array()) b.fail("'objects' must be a list");
            for (const json& oj : j["objects"]) {
                std::unique_ptr<SceneObject> o = b.build(oj, nullptr, "");
                b.roots_.push_back(o.get());
                scene->adoptRoot(std::move(o));
            }
        }
        b.setFields();
    } catch (const ContentError& e) {
        error = describeError(path, b.currentPath(), e.message);
        return nullptr;
    } catch (const json::exception& e) {
        error = describeError(path, b.currentPath(), e.what());
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> SceneFileLoader::loadScene(Engine& engine, const std::string& name, std::string& error) {
    std::shared_ptr<SceneText> text = readScene(engine, name, error);
    return text ? buildScene(engine, *text, name, error) : nullptr;
}

std::shared_ptr<SceneText> SceneFileLoader::readScene(const Engine& engine, const std::string& name, std::string& error) {
    std::string path = sceneFile(engine, name);
    if (path.empty()) {
        error = "Scene '" + name + "' does not exist (no scenes/" + name + ".json in the content folders)";
        return nullptr;
    }
    auto text = std::make_shared<SceneText>();
    text->path = path;
    if (!readJson(path, text->j, error)) return nullptr;
    return text;
}

std::unique_ptr<Scene> SceneFileLoader::buildScene(Engine& engine, const SceneText& text, const std::string& name,
                                                   std::string& error) {
    auto scene = build(engine, text, error);
    if (scene && scene->name() != name) {
        error = text.path + ": names the scene '" + scene->name() + "', not '" + name + "'";
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> SceneFileLoader::loadSceneFile(Engine& engine, const std::string& path, std::string& error) {
    SceneText text{path, {}};
    if (!readJson(path, text.j, error)) return nullptr;
    return build(engine, text, error);
}

std::unique_ptr<SceneObject> SceneFileLoader::loadTemplate(Engine& engine, const std::string& name, std::string& error) {
    std::string path = templateFile(engine, name);
    if (path.empty()) {
        error = "Template '" + name + "' does not exist (no templates/" + name + ".json in the content folders)";
        return nullptr;
    }
    json j;
    if (!readJson(path, j, error)) return nullptr;
    if (!j.contains("object") || !j["object"].is_object()) {
        error = path + ": a template file needs \"object\": its root object";
        return nullptr;
    }
    Builder b(engine, path);
    std::unique_ptr<SceneObject> root;
    try {
        root = b.build(j["object"], nullptr, "");
        b.roots_.push_back(root.get());
        b.setFields();
    } catch (const ContentError& e) {
        error = describeError(path, b.currentPath(), e.message);
        return nullptr;
    } catch (const json::exception& e) {
        error = describeError(path, b.currentPath(), e.what());
        return nullptr;
    }
    return root;
}

}  // namespace lintas
