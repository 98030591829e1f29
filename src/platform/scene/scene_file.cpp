#include "platform/scene/scene_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/scene/engine.h"

namespace lintas {
namespace fs = std::filesystem;
using nlohmann::json;

// What components of a scene file made of their fields while it was read, by their JSON.
using PreparedComponents = std::unordered_map<const json*, std::shared_ptr<const PreparedData>>;
// What fields made of their values while it was read, by the value's JSON.
using PreparedValues = std::unordered_map<const json*, std::shared_ptr<void>>;

struct Prepared {
    PreparedComponents components;
    PreparedValues values;
    // A resource named by many objects (a sound every car of a kind names) is prepared once a read,
    // and its fields share what was made, as they share the resource.
    std::map<std::pair<const std::type_info*, std::string>, std::shared_ptr<void>> byName;
};

// A template file read and parsed ahead of its first use; `error` is what loading it would say.
struct TemplateText {
    std::string path;
    json j;
    std::string error;
};

struct SceneText {
    std::string path;
    json j;
    Prepared prepared;  // of the scene's components and of the templates read with it
    std::size_t objectCount = 0;  // in the file, template uses counting one
    // The templates it uses that were not loaded when it was read, and those they use, by name.
    std::unordered_map<std::string, TemplateText> templates;
};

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

    // Builds the object `j` without its children, which go on the work list in file order; the
    // object is adopted by `parent`, or returned to be a root. `made` counts the objects it brings
    // (a template's copy brings all of its own).
    std::unique_ptr<SceneObject> buildOne(const json& j, SceneObject* parent, const std::string& where, int& made) {
        currentPath_ = where;
        if (!j.is_object()) fail("an object must be a JSON object");
        std::unique_ptr<SceneObject> o;
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string()) fail("'template' must be a template name");
            o = engine_.copyDetached(*useTemplate(t.get<std::string>()));
            made += countObjects(*o);
        } else {
            o = engine_.makeObject("");
            ++made;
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
                if (text_)
                    if (auto it = text_->prepared.components.find(&cj); it != text_->prepared.components.end())
                        c->takePrepared(it->second);
                pendingFields_.push_back({c, &cj, path, &obj});
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) fail("'children' must be a list");
            const json& children = j["children"];
            for (auto it = children.rbegin(); it != children.rend(); ++it) work_.push_back({&*it, &obj, path});
        }
        if (!parent) return o;
        parent->adoptChild(std::move(o));
        return nullptr;
    }

    // Builds objects from the work list until `budget` objects are made; true when none are left.
    // The file's root objects go to `adoptRoot`.
    template <typename AdoptRoot>
    bool buildObjects(int budget, AdoptRoot&& adoptRoot) {
        int made = 0;
        while (!work_.empty() && made < budget) {
            Work w = work_.back();
            work_.pop_back();
            ++objectsBuilt_;
            std::unique_ptr<SceneObject> root = buildOne(*w.j, w.parent, w.parentPath, made);
            if (root) {
                roots_.push_back(root.get());
                adoptRoot(std::move(root));
            }
        }
        return work_.empty();
    }

    void addRootsToBuild(const json& objects) {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) addRootToBuild(*it);
    }
    void addRootToBuild(const json& object) { work_.push_back({&object, nullptr, ""}); }
    std::size_t objectsBuilt() const { return objectsBuilt_; }

    // Sets the fields of up to `budget` components; true when every one is set.
    bool setFields(std::size_t budget = static_cast<std::size_t>(-1)) {
        std::size_t end = std::min(pendingFields_.size(), nextField_ + budget);
        for (; nextField_ < end; ++nextField_) {
            const Pending& p = pendingFields_[nextField_];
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
        return nextField_ == pendingFields_.size();
    }
    std::size_t fieldsToSet() const { return pendingFields_.size(); }
    std::size_t fieldsSet() const { return nextField_; }
    // What was read and prepared with the file this builds from, or with the scene it belongs to.
    void useText(const SceneText* text) { text_ = text; }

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

    std::shared_ptr<void> prepared(const json& value) override {
        if (!text_) return nullptr;
        auto it = text_->prepared.values.find(&value);
        return it == text_->prepared.values.end() ? nullptr : it->second;
    }

    SceneObject* useTemplate(const std::string& name) {
        std::string error;
        SceneObject* t = engine_.findOrLoadTemplate(name, &error, text_);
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

    static int countObjects(const SceneObject& o) {
        int n = 1;
        for (std::size_t i = 0; i < o.childCount(); ++i) n += countObjects(*o.child(i));
        return n;
    }

    struct Pending {
        Component* component;
        const json* fields;
        std::string path;
        SceneObject* holder;
    };
    struct Work {
        const json* j;
        SceneObject* parent;  // nullptr: a root
        std::string parentPath;
    };
    std::vector<Work> work_;  // the last one is built next
    std::size_t nextField_ = 0;
    std::size_t objectsBuilt_ = 0;
    const SceneText* text_ = nullptr;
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

void prepareComponents(const json& objects, const std::vector<std::string>& roots, Prepared& out);

// Runs the preparation of every component type and field that has one in the object and its
// children.
void prepareObject(const json& o, const std::vector<std::string>& roots, Prepared& out) {
    if (!o.is_object()) return;
    if (auto list = o.find("components"); list != o.end() && list->is_array())
        for (const json& cj : *list) {
            auto type = cj.is_object() ? cj.find("type") : cj.end();
            if (type == cj.end() || !type->is_string()) continue;
            const TypeInfo* info = TypeRegistry::find(type->get_ref<const std::string&>());
            if (!info) continue;
            if (info->prepare)
                if (std::shared_ptr<const PreparedData> made = info->prepare(cj, roots)) out.components[&cj] = std::move(made);
            for (auto field = cj.begin(); field != cj.end(); ++field) {
                const FieldInfo* f = info->field(field.key());
                if (!f || !f->prepare) continue;
                const json& value = field.value();
                std::shared_ptr<void> made;
                if (f->preparesByName && value.is_string()) {
                    auto [at, fresh] = out.byName.try_emplace({f->valueType, value.get<std::string>()});
                    if (fresh) at->second = f->prepare(value, roots);
                    made = at->second;
                } else {
                    made = f->prepare(value, roots);
                }
                if (made) out.values[&value] = std::move(made);
            }
        }
    if (auto children = o.find("children"); children != o.end()) prepareComponents(*children, roots, out);
}

void prepareComponents(const json& objects, const std::vector<std::string>& roots, Prepared& out) {
    if (!objects.is_array()) return;
    for (const json& o : objects) prepareObject(o, roots, out);
}

// A template file read and checked as far as can be without building it; false and `t.error` when
// it cannot be used.
bool readTemplate(const Engine& engine, const std::string& name, TemplateText& t) {
    t.path = SceneFileLoader::templateFile(engine, name);
    if (t.path.empty()) {
        t.error = "Template '" + name + "' does not exist (no templates/" + name + ".json in the content folders)";
        return false;
    }
    if (!readJson(t.path, t.j, t.error)) return false;
    if (!t.j.contains("object") || !t.j["object"].is_object()) {
        t.error = t.path + ": a template file needs \"object\": its root object";
        return false;
    }
    return true;
}

// The names of the templates a file uses, as objects ("template": name) or as field values.
void collectTemplateUses(const json& root, std::vector<std::string>& out) {
    std::vector<const json*> stack{&root};
    while (!stack.empty()) {
        const json& j = *stack.back();
        stack.pop_back();
        if (j.is_object())
            if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
        for (const json& child : j)
            if (child.is_structured()) stack.push_back(&child);
    }
}

// Reads every template the scene uses that is not among `loaded`, and the templates those use,
// into the text, with their components prepared. What cannot be read keeps its error for the
// build to report where the template is used, as if it had been read there.
void readTemplatesAhead(const Engine& engine, const std::unordered_set<std::string>& loaded, SceneText& text) {
    std::vector<std::string> names;
    collectTemplateUses(text.j, names);
    while (!names.empty()) {
        std::string name = std::move(names.back());
        names.pop_back();
        if (loaded.contains(name) || text.templates.contains(name)) continue;
        TemplateText& t = text.templates[name];
        if (!readTemplate(engine, name, t)) continue;
        const json& object = t.j["object"];
        collectTemplateUses(object, names);
        prepareObject(object, engine.contentRoots(), text.prepared);
    }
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

std::unique_ptr<Scene> SceneFileLoader::build(Engine& engine, const SceneText& text, std::string& error) {
    SceneBuild build(engine, std::shared_ptr<const SceneText>(&text, [](const SceneText*) {}), "");
    while (!build.step(std::numeric_limits<int>::max())) {
    }
    if (build.failed()) {
        error = build.error();
        return nullptr;
    }
    return build.take();
}

// ---------------------------------------------------------------- a scene built in steps

struct SceneBuild::State {
    Engine& engine;
    std::shared_ptr<const SceneText> text;
    std::string name;  // "": whatever the file names
    Builder builder;
    std::unique_ptr<Scene> scene;
    std::string error;
    bool started = false, objectsDone = false, done = false;
    std::vector<std::string> templatesAhead;  // read with the file, not loaded then; by name
    std::size_t nextTemplate = 0;

    State(Engine& e, std::shared_ptr<const SceneText> t, std::string n)
        : engine(e), text(std::move(t)), name(std::move(n)), builder(e, text->path) {}

    void fail(std::string message) {
        error = std::move(message);
        scene.reset();
        done = true;
    }
};

namespace {
std::size_t countJsonObjects(const json& objects) {
    std::size_t n = 0;
    if (!objects.is_array()) return 0;
    for (const json& o : objects) {
        ++n;
        if (o.is_object() && o.contains("children")) n += countJsonObjects(o["children"]);
    }
    return n;
}
}  // namespace

SceneBuild::SceneBuild(Engine& engine, std::shared_ptr<const SceneText> text, std::string name)
    : s_(std::make_unique<State>(engine, std::move(text), std::move(name))) {}

SceneBuild::~SceneBuild() = default;
SceneBuild::SceneBuild(SceneBuild&&) noexcept = default;
SceneBuild& SceneBuild::operator=(SceneBuild&&) noexcept = default;

bool SceneBuild::step(int budget) {
    State& st = *s_;
    if (st.done) return true;
    const std::string& path = st.text->path;
    const json& j = st.text->j;
    Builder& b = st.builder;
    try {
        if (!st.started) {
            st.started = true;
            if (!j.contains("scene") || !j["scene"].is_string()) {
                st.fail(path + ": a scene file needs \"scene\": its name");
                return true;
            }
            std::string named = j["scene"].get<std::string>();
            if (!st.name.empty() && named != st.name) {
                st.fail(path + ": names the scene '" + named + "', not '" + st.name + "'");
                return true;
            }
            st.scene = st.engine.makeScene(named);
            b.useText(st.text.get());
            for (const auto& [name, t] : st.text->templates) st.templatesAhead.push_back(name);
            std::sort(st.templatesAhead.begin(), st.templatesAhead.end());
            if (j.contains("objects")) {
                if (!j["objects"].is_array()) b.fail("'objects' must be a list");
                b.addRootsToBuild(j["objects"]);
            }
        }
        // In a build spread over frames, each template's first use is a step of its own: it is
        // built whole and its sounds opened. One that cannot be loaded fails the build where it is
        // used, as it would have.
        while (st.nextTemplate < st.templatesAhead.size()) {
            const std::string& name = st.templatesAhead[st.nextTemplate++];
            if (st.engine.hasTemplate(name)) continue;
            std::string unused;
            st.engine.findOrLoadTemplate(name, &unused, st.text.get());
            if (budget < std::numeric_limits<int>::max()) return false;
        }
        if (!st.objectsDone) {
            st.objectsDone = b.buildObjects(budget, [&](std::unique_ptr<SceneObject> root) { st.scene->adoptRoot(std::move(root)); });
            if (!st.objectsDone) return false;
        }
        st.done = b.setFields(static_cast<std::size_t>(budget));
    } catch (const ContentError& e) {
        st.fail(describeError(path, b.currentPath(), e.message));
    } catch (const json::exception& e) {
        st.fail(describeError(path, b.currentPath(), e.what()));
    }
    return st.done;
}

bool SceneBuild::failed() const { return s_->done && !s_->error.empty(); }
const std::string& SceneBuild::error() const { return s_->error; }

float SceneBuild::progress() const {
    const State& st = *s_;
    if (st.done) return 1;
    const Builder& b = st.builder;
    // Objects first, then fields: each half of the bar.
    if (!st.objectsDone) {
        std::size_t steps = st.text->objectCount + st.templatesAhead.size();
        return steps ? 0.5f * static_cast<float>(b.objectsBuilt() + st.nextTemplate) / static_cast<float>(steps) : 0.0f;
    }
    return b.fieldsToSet() ? 0.5f + 0.5f * static_cast<float>(b.fieldsSet()) / static_cast<float>(b.fieldsToSet()) : 0.5f;
}

std::unique_ptr<Scene> SceneBuild::take() { return s_->done ? std::move(s_->scene) : nullptr; }

std::unique_ptr<Scene> SceneFileLoader::loadScene(Engine& engine, const std::string& name, std::string& error) {
    std::shared_ptr<SceneText> text = readScene(engine, name, error);
    return text ? buildScene(engine, *text, name, error) : nullptr;
}

std::shared_ptr<SceneText> SceneFileLoader::readScene(const Engine& engine, const std::string& name, std::string& error,
                                                      const std::unordered_set<std::string>* loadedTemplates) {
    std::string path = sceneFile(engine, name);
    if (path.empty()) {
        error = "Scene '" + name + "' does not exist (no scenes/" + name + ".json in the content folders)";
        return nullptr;
    }
    auto text = std::make_shared<SceneText>();
    text->path = path;
    if (!readJson(path, text->j, error)) return nullptr;
    if (text->j.contains("objects")) {
        prepareComponents(text->j["objects"], engine.contentRoots(), text->prepared);
        text->objectCount = countJsonObjects(text->j["objects"]);
    }
    if (loadedTemplates) readTemplatesAhead(engine, *loadedTemplates, *text);
    return text;
}

std::unique_ptr<Scene> SceneFileLoader::buildScene(Engine& engine, const SceneText& text, const std::string& name,
                                                   std::string& error) {
    SceneBuild build(engine, std::shared_ptr<const SceneText>(&text, [](const SceneText*) {}), name);
    while (!build.step(std::numeric_limits<int>::max())) {
    }
    if (build.failed()) {
        error = build.error();
        return nullptr;
    }
    return build.take();
}

std::unique_ptr<Scene> SceneFileLoader::loadSceneFile(Engine& engine, const std::string& path, std::string& error) {
    SceneText text;
    text.path = path;
    if (!readJson(path, text.j, error)) return nullptr;
    return build(engine, text, error);
}

std::unique_ptr<SceneObject> SceneFileLoader::loadTemplate(Engine& engine, const std::string& name, std::string& error,
                                                         const SceneText* readAhead) {
    const TemplateText* t = nullptr;
    if (readAhead)
        if (auto it = readAhead->templates.find(name); it != readAhead->templates.end()) t = &it->second;
    TemplateText readNow;
    if (!t) {
        readTemplate(engine, name, readNow);
        t = &readNow;
    }
    if (!t->error.empty()) {
        error = t->error;
        return nullptr;
    }
    const std::string& path = t->path;
    Builder b(engine, path);
    b.useText(readAhead);
    std::unique_ptr<SceneObject> root;
    try {
        b.addRootToBuild(t->j["object"]);
        b.buildObjects(std::numeric_limits<int>::max(), [&](std::unique_ptr<SceneObject> r) { root = std::move(r); });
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
