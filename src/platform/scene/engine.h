#pragma once
// The engine: scenes, the frame, the clock, random numbers and the application settings. One engine
// is current at a time (the game's, or a test's); the game's static helpers (Time, Random,
// Application, findObject ...) speak to it. Its code: engine.cpp (objects, lookups, settings),
// engine_frame.cpp (the frame below), engine_lifecycle.cpp (switching on and off, walks, destroys),
// engine_scenes.cpp (loading and templates), engine_systems.cpp (the systems' list).
//
// One frame, in this order:
//   1. Input is read (or the script's input is applied). Started hooks run for components that
//      have not started yet: a component always starts before its first physics-step or per-frame
//      hook.
//   2. Physics steps of 0.02 s while the accumulator allows: each runs the physics-step hooks,
//      steps the world, then delivers trigger enter/stay/leave for every pair that began, stayed or
//      ended; routines waiting for the next physics step resume.
//   3. The per-frame hooks.
//   4. Routines waiting for the next frame or for a time that has passed resume; timed calls fire.
//   5. Late hooks.
//   6. Routines waiting for the end of the frame resume; scene loads advance; destroys and
//      removals happen; the store commits the frame's writes; the systems end their frame (the
//      headless render pass, sound).
//   7. Draw (window mode only).
// The engine's systems (input, physics, interface, sound, render, adverts, animation clips) are one
// fixed list in this order, created at start; each step that involves systems visits them in it.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/routine/scheduler.h"
#include "platform/routine/timed_calls.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_object.h"

namespace lintas {

// A part of the engine with a say in the frame: physics, sound, drawing, interface.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}                 // step 1, before started hooks
    virtual void physicsStep(float) {}        // step 2: step the world, deliver triggers
    virtual void endFrame() {}                   // step 6, after destroys
    virtual void draw() {}                       // step 7
    virtual void sceneObjectsDestroyed() {}      // after a scene change destroyed everything
};

struct EngineConfig {
    bool headless = true;
    std::uint32_t seed = 1;
    std::vector<std::string> contentRoots;  // searched in order for scenes/ and templates/, each followed by its generated/
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    static Engine& current();    // the engine in use; misuse without one stops with a message
    static bool exists();

    // --- The frame ---
    void frame(double dt);       // one whole frame of dt seconds (unscaled)
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t physicsStepCount() const { return physicsSteps_; }
    // Counts every object becoming active and every component becoming live: comparing two
    // readings tells what was switched on between them.
    std::uint64_t switchOnCount() const { return switchOns_; }

    // --- Objects ---
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);  // in the active scene
    // A deep copy of a template: references inside it point into the copy, those outside stay.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    void destroy(SceneObject* object);        // at the end of the frame
    void destroy(Component* component);       // at the end of the frame
    // Outside hooks only; from a hook (or any engine walk) it waits for the end of the frame as
    // destroy() does, with a warning.
    void destroyImmediately(SceneObject* object);
    SceneObject* find(std::string_view name) const;           // first in any loaded scene, active or not
    SceneObject* findWithTag(std::string_view tag) const;     // first active object so tagged
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;  // active ones
    template <typename T>
    T* findComponent() const;                                 // first on an active object
    void moveToScene(SceneObject* object, Scene& scene);      // becomes a root of that scene
    // Objects and scenes outside the world, for builders (the scene file loader): nothing of them
    // runs until a scene takes them in.
    std::unique_ptr<SceneObject> makeObject(std::string name);
    std::unique_ptr<SceneObject> copyDetached(const SceneObject& original);
    std::unique_ptr<Scene> makeScene(const std::string& name);

    // --- Scenes ---
    // Replaces everything at the end of this frame: every object and routine ends, the store
    // commits, then the scene is built and created. A missing scene logs an error and leaves
    // nothing loaded.
    SceneLoad loadScene(const std::string& name);
    // How a scene added beside the others spends its frames.
    enum class LoadPace {
        // A share of the work a frame: the file is read on a worker thread and taken at the end of
        // the frame the load was asked in, the objects are built apart from the world
        // kBuildObjectsPerFrame a frame, then switched on kSwitchOnsPerFrame components a frame from
        // the next frame on (nothing outside the scene sees it meanwhile, and none of its components
        // starts); then it joins, and its components start in the next frame. A small scene is
        // done in the next frame.
        Spread,
        // Built in its first frame and joined in the next: for a scene the world waits for.
        AtOnce,
    };
    // Adds the scene beside what is loaded, over the next frames. The frames it takes depend only
    // on the file and the pace, never on the clock.
    SceneLoad loadSceneAdditive(const std::string& name, LoadPace pace = LoadPace::Spread);
    // Begins a spread load's work ahead of it: the file is read on a worker thread (taken after
    // kReadFrames frames) and built over the frames after that; the load takes over what is done.
    // A scene change drops what was never loaded.
    void prepareScene(const std::string& name);
    static constexpr int kReadFrames = 6;
    static constexpr int kBuildObjectsPerFrame = 24;
    static constexpr int kSwitchOnsPerFrame = 300;
    static constexpr int kMarksPerFrame = 500;   // objects marked active before the switching on
    // An unloaded scene leaves the world at once (nothing finds it); its roots are ended, whole,
    // until this many objects a frame have been, and their memory is freed this many a frame.
    static constexpr int kEndedObjectsPerFrame = 50;
    static constexpr int kFreedObjectsPerFrame = 50;
    SceneLoad unloadScene(const std::string& name);  // at the end of this frame
    // Lets go of `data` on a worker thread after this frame: for large blocks of plain data (a
    // parsed file, a terrain's grids) whose freeing is no work for a frame.
    void freeOffFrame(std::shared_ptr<const void> data);
    bool isSceneLoaded(std::string_view name) const;
    Scene* scene(std::string_view name) const;
    Scene* activeScene() const { return activeScene_; }
    std::vector<Scene*> loadedScenes() const;
    Scene& createScene(const std::string& name);     // an empty loaded scene made in code
    bool sceneExists(const std::string& name) const;  // a scene file of that name is there
    // The root object of a template file, loaded once and kept for the process ("vehicles/bus").
    // nullptr when it cannot be loaded: the reason goes to `error`, or to the log without one.
    SceneObject* templateObject(const std::string& name, std::string* error = nullptr);
    // The same for the scene file loader, taking the template's text from what was read ahead with
    // a scene when it is there.
    SceneObject* findOrLoadTemplate(const std::string& name, std::string* error, const SceneText* readAhead);
    bool hasTemplate(const std::string& name) const;  // loaded already
    static constexpr std::size_t kMaxTemplateNesting = 16;  // templates used inside templates
    const std::vector<std::string>& contentRoots() const { return config_.contentRoots; }
    void addContentRoot(const std::string& dir);

    // --- Routines and timed calls ---
    RoutineScheduler& routines() { return scheduler_; }
    RoutineHandle startRoutine(Routine routine);  // owned by the engine: ends with a scene change
    TimedCalls& timedCalls() { return timedCalls_; }  // fired at step 4 by game time

    // --- Clock ---
    double time() const { return inPhysics_ ? fixedTime_ : time_; }
    float deltaTime() const { return inPhysics_ ? fixedDelta_ : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return fixedDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double realtimeSinceStartup() const { return unscaledTime_; }
    bool inPhysicsStep() const { return inPhysics_; }

    // --- Random numbers (one seeded generator) ---
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }
    std::mt19937& randomGenerator() { return random_; }

    // --- Application ---
    bool headless() const { return config_.headless; }
    int qualityLevel() const { return quality_; }
    void setQualityLevel(int level);          // clamped to 0..5
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- Systems (the fixed list, engine_systems.cpp) ---
    template <typename T>
    T& system();                              // one of the list; any other type stops with a message
    template <typename T>
    T* findSystem() const;                    // likewise, or nullptr once the engine is ending

private:
    friend class SceneObject;
    friend class Component;
    friend class SceneFileLoader;

    struct TreeChange {
        Handle object;
        Handle parent;          // empty: a root
        Scene* scene = nullptr;  // set: a move to that scene
        bool keepWorldPose = true;
    };
    enum class LoadKind { Replace, Additive, Unload };
    // A scene's load ahead of the world: its file and the templates it uses for the first time
    // read on a worker thread, then built a slice a frame.
    struct SceneRead {
        std::shared_ptr<SceneText> text;
        std::string error;
    };
    struct Preparation {
        std::string name;
        std::uint64_t askedIn = 0;  // frame
        std::future<SceneRead> reading;  // until taken
        std::optional<SceneBuild> build;
        std::string error;  // set once it failed
        bool failed = false;
    };
    // A built scene being marked active, then switched on, a slice a frame: the objects that became
    // active, by handle (a hook may destroy one), and where the last slices stopped.
    struct Joining {
        Scene* scene = nullptr;
        std::vector<Handle> objects;
        std::size_t root = 0;  // the next root to mark active
        std::size_t object = 0, component = 0;
        std::vector<Handle> starts;  // its components' starts, held back until it joins
    };
    struct PendingLoad {
        SceneLoad load;
        LoadKind kind = LoadKind::Replace;
        LoadPace pace = LoadPace::Spread;
        std::unique_ptr<Preparation> preparation;
        std::unique_ptr<Joining> joining;
    };

    // Lifecycle, called by objects and components.
    // The one way a component is switched on (created, enabled, queued to start or joining the
    // hook lists) and off again.
    void switchOn(Component& c);
    void switchOff(Component& c);
    void joinHookLists(Component& c);
    void removeFromHookLists(Component& c);
    // Updates the marks of these subtrees first, then runs the hooks of every object whose mark
    // changed: arriving parents before children, leaving children before parents.
    void applyActivation(SceneObject* const* tops, std::size_t count);
    void activateScene(Scene& scene);
    // While a walk runs, the tree keeps its shape: reparenting and moving wait until it ends.
    bool walkingTree() const { return treeWalks_ > 0; }
    void beginTreeWalk() { ++treeWalks_; }
    void endTreeWalk();
    void queueTreeChange(SceneObject& object, SceneObject* parent, Scene* scene, bool keepWorldPose);
    void runStartQueue();
    std::vector<Component*>& hookList(HookList list) { return hookLists_[static_cast<std::size_t>(list)]; }
    void runHookList(HookList list, void (Component::*hook)());
    void compactHookLists();
    void fireTimedCalls();
    SceneLoad queueLoad(const std::string& name, LoadKind kind, LoadPace pace = LoadPace::AtOnce);
    void advanceLoads();
    std::unique_ptr<Preparation> startPreparation(const std::string& name);
    bool advancePreparation(Preparation& p, bool loadWaits, int budget);  // true once built or failed
    std::unique_ptr<Joining> beginJoining(std::unique_ptr<Scene> scene);
    // Marks the joining scene's roots active until `budget` objects are; true when all are.
    bool markSlice(Joining& j, int budget);
    // Switches on up to `budget` components of the joining scene; true when all are on.
    bool switchOnSlice(Joining& j, int budget);
    bool visible(const Scene& s) const { return s.loaded_ || &s == switchingOn_; }
    bool owns(const Scene& s) const;  // one of this engine's scenes (objects of every engine share the tag lists)
    void removeScene(const std::string& name);
    SceneObject* loadedTemplate(const std::string& name) const;  // nullptr: not loaded
    void adoptScene(std::unique_ptr<Scene> scene, bool makeActive);
    void flushDestroys();
    // Runs the destroyed hooks of the object and everything below it and takes it out of the world.
    // With `freeLater` its memory goes a slice a frame (freeEndedObjects): nothing can reach it
    // meanwhile, its handles already read as empty.
    std::size_t destroyNow(SceneObject& object, bool freeLater = false);  // objects ended
    void endLeavingSlice(int budget);   // roots of unloaded scenes, until `budget` objects ended
    void freeEndedObjects(int budget);  // objects, counting their components
    void handOffFrees();                // what freeOffFrame was given, to one worker task
    void destroyComponentNow(Component& c);
    void replaceEverything(PendingLoad& p);
    void endAllObjects();
    SceneObject* copyTree(const SceneObject& original, RefRemap& remap, std::vector<std::pair<const Component*, Component*>>& comps);
    void commitStore();
    void createSystems();  // the list, in frame order
    template <typename T>
    void addSystem() {
        systems_.emplace_back(std::type_index(typeid(T)), std::make_unique<T>());
    }
    [[noreturn]] static void missingSystem(const char* type);
    SceneObject* adoptIntoWorld(std::unique_ptr<SceneObject> object, SceneObject* parent);

    EngineConfig config_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    std::unique_ptr<Scene> templates_;
    std::unordered_map<std::string, SceneObject*> templateByName_;
    std::vector<std::string> templatesLoading_;  // the chain being loaded, outermost first

    std::array<std::vector<Component*>, kHookListCount> hookLists_;  // by HookList; a removed one leaves nullptr
    std::vector<Handle> startQueue_;
    std::vector<Handle> destroyQueue_;
    std::vector<Handle> removeQueue_;
    TimedCalls timedCalls_;
    std::vector<TreeChange> treeChanges_;
    int treeWalks_ = 0;
    bool applyingTreeChanges_ = false;
    bool inFrame_ = false;
    int activationDepth_ = 0;
    std::deque<std::vector<SceneObject*>> changedScratch_;  // one per nested activation
    std::vector<SceneObject*> markStack_;
    std::vector<PendingLoad> loads_;
    std::unordered_map<std::string, std::unique_ptr<Preparation>> prepared_;  // by scene name, not yet loaded
    Scene* switchingOn_ = nullptr;  // the joining scene whose slice runs: its own hooks see it
    std::vector<std::shared_ptr<const void>> toFree_;  // given to freeOffFrame this frame
    std::future<void> freeing_;     // the last worker task freeing them
    std::vector<std::unique_ptr<Scene>> leaving_;      // unloaded, their roots not all ended yet
    std::vector<std::unique_ptr<SceneObject>> ended_;  // unloaded trees, their hooks run, not yet freed
    RoutineScheduler scheduler_;
    std::unique_ptr<SceneObject> engineRoutineOwner_;

    std::uint64_t frameCount_ = 0;
    std::uint64_t physicsSteps_ = 0;
    std::uint64_t switchOns_ = 0;
    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0, accumulator_ = 0;
    float delta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f, timeScale_ = 1;
    bool inPhysics_ = false;
    std::mt19937 random_;
    int quality_ = 3;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
};

template <typename T>
T& Engine::system() {
    if (T* s = findSystem<T>()) return *s;
    missingSystem(typeid(T).name());
}

template <typename T>
T* Engine::findSystem() const {
    for (const auto& [type, s] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
    return nullptr;
}

template <typename T>
T* Engine::findComponent() const {
    for (Scene* s : loadedScenes())
        for (const auto& root : s->roots())
            if (T* t = root->getComponentInChildren<T>()) return t;
    return nullptr;
}

// --- The game's static helpers over the current engine ---

struct Time {
    static float delta() { return Engine::current().deltaTime(); }          // scaled; the step inside physics
    static float fixedDelta() { return Engine::current().fixedDeltaTime(); }  // 0.02 s
    static double time() { return Engine::current().time(); }               // game time in seconds
    static float unscaledDelta() { return Engine::current().unscaledDeltaTime(); }
    static std::uint64_t frameCount() { return Engine::current().frameCount(); }
    static float timeScale() { return Engine::current().timeScale(); }
    static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
};

struct Random {
    static void seed(std::uint32_t seed) { Engine::current().seedRandom(seed); }
    static int range(int min, int maxExclusive);    // [min, max); min when max <= min
    // The same draw from a generator of the engine's kind owned by the caller.
    static int range(std::mt19937& generator, int min, int maxExclusive);
    static float range(float min, float maxInclusive);  // [min, max]
    static float value();                            // [0, 1]
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
};

struct Application {
    static constexpr const char* productName = "Lintas";
    static int qualityLevel() { return Engine::current().qualityLevel(); }
    static void setQualityLevel(int level) { Engine::current().setQualityLevel(level); }
    static int targetFrameRate() { return Engine::current().targetFrameRate(); }
    static void setTargetFrameRate(int fps) { Engine::current().setTargetFrameRate(fps); }
    static int systemMemoryMB();                     // the device's memory
    static void quit() { Engine::current().quit(); }
};

inline SceneObject* findObject(std::string_view name) { return Engine::current().find(name); }
inline SceneObject* findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }
inline void destroy(SceneObject* o) { Engine::current().destroy(o); }
inline void destroy(Component* c) { Engine::current().destroy(c); }
inline SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
    return Engine::current().instantiate(original, parent);
}
inline SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr) {
    return Engine::current().instantiate(original, position, rotation, parent);
}

}  // namespace lintas
