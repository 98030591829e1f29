// The engine's core: making and ending it, objects and their copies, lookups, the application's
// settings and random numbers. The frame, the lifecycle and scene loading have files of their own.
#include "platform/scene/engine.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log/log.h"

namespace lintas {
namespace {
Engine* currentEngine = nullptr;

// What the world generator made for a root lives in its "generated" folder, searched right after it.
std::vector<std::string> withGeneratedRoots(const std::vector<std::string>& roots) {
    std::vector<std::string> all;
    for (const std::string& root : roots) {
        all.push_back(root);
        std::error_code ec;
        std::filesystem::path generated = std::filesystem::path(root) / "generated";
        // The error_code form returns false for a missing folder instead of throwing. With roots a
        // and b and a generated folder only in a, the order is a, a/generated, b.
        if (std::filesystem::is_directory(generated, ec)) all.push_back(generated.string());
    }
    return all;
}

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    if (currentEngine) log::warning("A second engine was made; it is now the current one");
    // Set this early so that Engine::current() already answers while the templates, the routine
    // owner and the systems are made below.
    currentEngine = this;
    // Small blocks go back to their bins as they are freed instead of piling up on the fast lists
    // for the next large allocation to sort all at once: a terrain left behind frees tens of
    // thousands of them, and whichever frame next asked for a kilobyte paid for it.
    mallopt(M_MXFAST, 0);
    if (config_.contentRoots.empty()) config_.contentRoots.push_back(LINTAS_CONTENT_DIR);
    config_.contentRoots = withGeneratedRoots(config_.contentRoots);
    templates_.reset(new Scene("templates", false));
    // This object joins no scene; its handle is the owner of routines started on the engine
    // itself, so they can be ended as a group.
    engineRoutineOwner_.reset(new SceneObject("Engine"));
    createSystems();
}

Engine::~Engine() {
    // The world's objects end first, while the templates and systems their hooks may use still
    // exist.
    endAllObjects();
    for (auto& r : templates_->roots_) r->destroyPending_ = true;
    templates_.reset();
    engineRoutineOwner_.reset();
    while (!systems_.empty()) systems_.pop_back();  // in the reverse order of making
    // Ending an older engine leaves a newer one current.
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

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
    return adoptIntoWorld(makeObject(std::move(name)), parent);
}

// Builds only the objects and components, parents first, noting each old and new handle in remap
// and each component pair in comps. Field values wait for copyDetached, because a field may refer
// to an object further down whose copy does not exist yet.
SceneObject* Engine::copyTree(const SceneObject& original, RefRemap& remap,
                              std::vector<std::pair<const Component*, Component*>>& comps) {
    auto* copy = new SceneObject(original.name_);
    copy->setTag(original.tag_);
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->transform_.localPosition_ = original.transform_.localPosition_;
    copy->transform_.localRotation_ = original.transform_.localRotation_;
    copy->transform_.localScale_ = original.transform_.localScale_;
    // The three local values were written straight into the transform's fields, so it is told once
    // for all of them.
    copy->transform_.changed();
    remap.add(original.handle(), copy->handle());
    for (const auto& c : original.components_) {
        if (c->removePending_) continue;
        if (!c->type().create) {
            log::error("Cannot copy " + c->type().name + " of '" + original.path() + "': its type cannot be made by name");
            continue;
        }
        Component* made = copy->attach(c->type().create(), c->type());
        // Written directly rather than through setEnabled, so copying the flag runs no hook.
        made->enabled_ = c->enabled_;
        remap.add(c->handle(), made->handle());
        comps.emplace_back(c.get(), made);
    }
    for (const auto& ch : original.children_) {
        if (ch->destroyPending_) continue;
        SceneObject* childCopy = copyTree(*ch, remap, comps);
        childCopy->parent_ = copy;
        // The bare pointer from copyTree gets its owner here; for the topmost copy, copyDetached
        // takes that part.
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
    // By now remap knows the whole tree, so references among its parts can be turned to the copies
    // whatever order the fields come in.
    for (auto& [from, to] : comps)
        from->type().forEachField([&](const FieldInfo& f) { f.copy(from, to, remap); });
    return copy;
}

SceneObject* Engine::adoptIntoWorld(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* raw = object.get();
    if (parent) {
        parent->adoptChild(std::move(object));
    } else {
        // A root needs a scene to hold it, so an empty one is made when none is active.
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
    // Position and rotation are given in world space and turned into the parent's. Under a parent
    // turned 90 degrees about an axis, a wanted 120 degrees about the same axis becomes a local
    // 30.
    t.setLocalPosition(parent ? parent->transform().inverseTransformPoint(position) : position);
    t.setLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * rotation : rotation);
    return adoptIntoWorld(std::move(copy), parent);
}

SceneObject* Engine::find(std::string_view name) const {
    for (const auto& s : scenes_)
        if (visible(*s))
            if (SceneObject* o = s->find(name)) return o;
    return nullptr;
}

namespace {
// Visits parents before children and stops at the first object for which f returns true. An
// inactive or ending object takes everything below it out of the walk.
template <typename F>
bool walkActive(const SceneObject& o, F&& f) {
    if (!o.activeInHierarchy() || o.destroyPending()) return false;
    if (f(o)) return true;
    for (const auto& ch : o.children())
        if (walkActive(*ch, f)) return true;
    return false;
}
}  // namespace

bool Engine::owns(const Scene& s) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](const auto& mine) { return mine.get() == &s; });
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    // Most tags mark one object in the world: the tag's own list answers without a walk.
    SceneObject* only = nullptr;
    int seen = 0;
    for (SceneObject* o : SceneObject::taggedWith(tag)) {
        // The tag's list can hold objects that a walk of this engine's scenes would not reach,
        // such as copies not yet in a scene, so each one is checked.
        if (!o->activeInHierarchy() || !o->scene_ || !visible(*o->scene_) || !owns(*o->scene_)) continue;
        bool ending = false;
        // An ending ancestor rules the object out as well, just as walkActive stops at one.
        for (const SceneObject* a = o; a && !ending; a = a->parent_) ending = a->destroyPending_;
        if (ending) continue;
        only = o;
        // Two are enough to know that order matters, and the list does not give that order. With
        // none seen, only is still nullptr.
        if (++seen > 1) break;
    }
    if (seen <= 1) return only;
    // Several: the first in the order of the scenes and their trees.
    const SceneObject* found = nullptr;
    for (const auto& s : scenes_) {
        if (!visible(*s)) continue;
        for (const auto& r : s->roots_)
            if (walkActive(*r, [&](const SceneObject& o) {
                    if (o.tag() != tag) return false;
                    found = &o;
                    return true;
                }))
                return const_cast<SceneObject*>(found);
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& s : scenes_) {
        if (!visible(*s)) continue;
        for (const auto& r : s->roots_)
            walkActive(*r, [&](const SceneObject& o) {
                if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
                // Returning false keeps the walk going, so it gathers every match.
                return false;
            });
    }
    return out;
}

RoutineHandle Engine::startRoutine(Routine routine) {
    return scheduler_.start(std::move(routine), engineRoutineOwner_->handle(), frameCount_, time());
}

void Engine::setQualityLevel(int level) { quality_ = std::clamp(level, 0, 5); }

int Application::systemMemoryMB() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    // Each line is a key, a number and perhaps a unit, and the rest of the line is skipped.
    // "MemTotal: 16384000 kB" gives 16000; a file that cannot be read gives 0.
    while (in >> key >> kb) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
        in.ignore(256, '\n');
    }
    return 0;
}

int Random::range(int min, int maxExclusive) { return range(Engine::current().randomGenerator(), min, maxExclusive); }

int Random::range(std::mt19937& g, int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the distance between two ints can exceed an int; it still fits in
    // 32 unsigned bits.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    do r = g(); while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // A float holds 24 bits exactly, and dividing by the largest such number lets both 0 and 1
    // come up.
    std::uint32_t r = Engine::current().randomGenerator()() >> 8;  // 24 bits
    return static_cast<float>(r) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float maxInclusive) { return min + (maxInclusive - min) * value(); }

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // Points of the cube outside the sphere are drawn again, which keeps the spread even.
        // About 52% are kept, so the number of draws taken from the generator varies from call to
        // call.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        Vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        // The same rejection in a square, where about 79% of the points are kept.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace lintas
