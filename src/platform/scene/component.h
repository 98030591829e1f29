#pragma once
// A component: the unit of game code, attached to a scene object. The engine calls its hooks in the
// order of a frame (see engine.h); every hook is optional, and only components whose type overrides
// the per-frame, late or physics-step hook are visited for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflect/type_info.h"
#include "platform/routine/routine.h"
#include "platform/scene/handle.h"

namespace lintas {

class Collider;
class SceneObject;
class Transform;

// The hooks the engine visits by list: only components that override one join its list.
enum class HookList { Frame, Late, Physics };
inline constexpr int kHookListCount = 3;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;  // its object's name
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    // Runs the enabled or disabled hook when the object is active; routines go on either way.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    // The engine's switch-on count when it last became live, by its own switching on or by its
    // object's becoming active.
    std::uint64_t liveSince() const;
    bool removePending() const { return removePending_; }

    // Routines owned by this component: stopped when its object is deactivated or destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& routine);
    void stopAllRoutines();

    // Timed calls of a named operation of this component; they go on while it is disabled or its
    // object inactive, and end with cancel or destruction.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float period);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Hooks, called by the engine only.
    virtual void onCreated() {}                // once, when its object is first active
    virtual void onEnabled() {}                // each time it becomes active and enabled
    virtual void onStarted() {}                // once, before its first physics-step or frame hook
    virtual void onFrame() {}                  // each frame
    virtual void onLateFrame() {}              // each frame, after every onFrame and routine
    virtual void onPhysicsStep() {}            // each physics step, before the world steps
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerLeave(Collider&) {}
    virtual void onDisabled() {}               // each time it stops being active and enabled
    virtual void onDestroyed() {}              // once, if it was ever created
    virtual void onLayerChanged() {}           // its object moved to another layer
    // What its type's preparation made of its fields while the scene file was read; before onCreated.
    virtual void takePrepared(std::shared_ptr<const PreparedData>) {}

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;          // created hooks ran and onEnabled is in effect
    bool removePending_ = false;
    bool queuedToStart_ = false;
    bool ranRoutines_ = false;   // started a routine at some time: only then are its routines stopped
    bool quiet_ = false;         // started, with no hooks to run, lists to join or routines to stop
    int hookSlot_[kHookListCount] = {-1, -1, -1};  // its index in each of the engine's hook lists, or -1
    std::uint64_t liveSince_ = 0;      // when the engine last made it live by itself
};

// Which hooks a component type overrides, found at compile time.
enum HookBits : std::uint32_t {
    kHookFrame = 1,
    kHookLate = 2,
    kHookPhysics = 4,
    kHookEnable = 8,  // onEnabled or onDisabled
};

template <typename T>
constexpr std::uint32_t overriddenHooks() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>) m |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Component::onLateFrame)>) m |= kHookLate;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>)
        m |= kHookPhysics;
    if constexpr (!std::is_same_v<decltype(&T::onEnabled), decltype(&Component::onEnabled)> ||
                  !std::is_same_v<decltype(&T::onDisabled), decltype(&Component::onDisabled)>)
        m |= kHookEnable;
    return m;
}

namespace detail {
int newCastSlot();  // a place in every TypeInfo's castAnswers
}

// The component as a T (a class it derives from or an interface it implements), or nullptr.
// Whether its class is a T is learnt once per class and kept in the class's TypeInfo: a cast that
// fails walks the whole class tree, and lookups by type, pools and physics ask it of every
// component they pass.
template <typename T>
T* componentCast(Component* c) {
    static const int slot = detail::newCastSlot();
    std::vector<std::int8_t>& answers = c->type().castAnswers;
    if (static_cast<std::size_t>(slot) >= answers.size()) answers.resize(static_cast<std::size_t>(slot) + 1, -1);
    std::int8_t& answer = answers[static_cast<std::size_t>(slot)];
    if (answer < 0) answer = dynamic_cast<T*>(c) != nullptr;
    if (!answer) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace lintas
