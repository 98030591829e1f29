/*
 * Passes a component's switching, routines and timed calls on to the current engine. Routines and
 * timed calls are filed under the component's handle, which is how they are later found and
 * stopped together. Switching reaches the engine only while the object is active; otherwise just
 * the flag changes.
 */
#include "platform/scene/component.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace lintas {

Component::~Component() = default;

int detail::newCastSlot() {
    // componentCast keeps one slot per target type, so the numbers run densely from 0 and can
    // index castAnswers.
    static int next = 0;
    return next++;
}

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

std::uint64_t Component::liveSince() const {
    // The later of the two counts wins: a component switched on at 5 whose object became active at
    // 9 is live since 9.
    return object_ ? std::max(liveSince_, object_->activeSince()) : liveSince_;
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && !removePending_; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->activeInHierarchy() || !Engine::exists()) return;
    Engine& e = Engine::current();
    if (enabled) e.switchOn(*this);
    else e.switchOff(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    Engine& e = Engine::current();
    if (!object_ || !object_->activeInHierarchy()) {
        log::warning("A routine of " + type().name + " on '" + (object_ ? object_->name() : "?") +
                     "' was not started: its object is inactive");
        return {};
    }
    ranRoutines_ = true;
    // Quiet means no routines to stop, which ends here. Both flags are set before the start
    // because the routine runs to its first wait inside that call.
    quiet_ = false;
    return e.routines().start(std::move(routine), handle(), e.frameCount(), e.time());
}

void Component::stopRoutine(const RoutineHandle& routine) { Engine::current().routines().stop(routine); }

void Component::stopAllRoutines() { Engine::current().routines().stopOwnedBy(handle()); }

void Component::invoke(std::string_view operation, float delay) {
    Engine& e = Engine::current();
    // Inside a physics step time() is the fixed clock, so the delay counts from there.
    e.timedCalls().add(handle(), operation, e.time() + delay);
}

void Component::invokeRepeating(std::string_view operation, float delay, float period) {
    Engine& e = Engine::current();
    e.timedCalls().add(handle(), operation, e.time() + delay, period);
    if (period <= 0) log::warning("invokeRepeating of " + std::string(operation) + " needs a period above 0; it runs once");
}

void Component::cancelInvoke(std::string_view operation) { Engine::current().timedCalls().cancel(handle(), operation); }

void Component::cancelInvoke() { Engine::current().timedCalls().cancelAll(handle()); }

bool Component::isInvoking(std::string_view operation) const {
    return Engine::current().timedCalls().pending(handle(), operation);
}

}  // namespace lintas
