// The frame loop: the steps of one frame in the order engine.h writes down, the start queue, the
// hook lists and the firing of timed calls.
#include "platform/scene/engine.h"

#include <algorithm>

#include "platform/log/log.h"

namespace lintas {
namespace {
constexpr double kMaxPhysicsCatchUp = 0.2;  // seconds of physics one frame may run
}  // namespace

void Engine::frame(double dt) {
    // 1. Input, then started hooks.
    inFrame_ = true;
    ++frameCount_;
    unscaledDelta_ = static_cast<float>(dt);
    unscaledTime_ += dt;
    delta_ = static_cast<float>(dt * timeScale_);
    time_ += delta_;
    for (auto& [type, s] : systems_) s->beginFrame();
    runStartQueue();

    // 2. Physics steps.
    accumulator_ = std::min(accumulator_ + delta_, kMaxPhysicsCatchUp);
    while (accumulator_ + 1e-9 >= fixedDelta_) {
        accumulator_ -= fixedDelta_;
        inPhysics_ = true;
        ++physicsSteps_;
        fixedTime_ = static_cast<double>(physicsSteps_) * fixedDelta_;
        runStartQueue();
        runHookList(HookList::Physics, &Component::onPhysicsStep);
        for (auto& [type, s] : systems_) s->physicsStep(fixedDelta_);
        scheduler_.resumePhysicsStep(physicsSteps_, frameCount_, fixedTime_);
        inPhysics_ = false;
    }

    // 3. Per-frame hooks.
    runHookList(HookList::Frame, &Component::onFrame);

    // 4. Routines and timed calls.
    scheduler_.resumeFrameWaits(frameCount_, time_);
    fireTimedCalls();

    // 5. Late hooks.
    runHookList(HookList::Late, &Component::onLateFrame);

    // 6. End of frame.
    scheduler_.resumeEndOfFrame(frameCount_, time_);
    advanceLoads();
    flushDestroys();
    endLeavingSlice(kEndedObjectsPerFrame);
    freeEndedObjects(kFreedObjectsPerFrame);
    handOffFrees();
    compactHookLists();
    commitStore();
    for (auto& [type, s] : systems_) s->endFrame();

    // 7. Draw.
    if (!config_.headless)
        for (auto& [type, s] : systems_) s->draw();
    inFrame_ = false;
}

void Engine::runStartQueue() {
    while (!startQueue_.empty()) {
        std::vector<Handle> queue;
        queue.swap(startQueue_);
        for (Handle h : queue) {
            // Only components are queued, and a handle reads empty once its item is gone.
            auto* c = static_cast<Component*>(HandleTable::get(h));
            if (!c) continue;
            c->queuedToStart_ = false;
            if (c->started_ || !c->live_) continue;  // a component disabled before it started waits
            c->started_ = true;
            c->quiet_ = c->type().hooks == 0 && !c->ranRoutines_;
            c->onStarted();
            if (c->live_) joinHookLists(*c);
        }
    }
}

void Engine::runHookList(HookList which, void (Component::*hook)()) {
    std::vector<Component*>& list = hookList(which);
    for (std::size_t i = 0; i < list.size(); ++i)  // a hook may add to the list: index, not iterator
        if (Component* c = list[i]) (c->*hook)();
}

void Engine::compactHookLists() {
    for (int slot = 0; slot < kHookListCount; ++slot) {
        std::vector<Component*>& list = hookLists_[static_cast<std::size_t>(slot)];
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->hookSlot_[slot] = static_cast<int>(out);
            list[out++] = c;
        }
        list.resize(out);
    }
}

void Engine::fireTimedCalls() {
    timedCalls_.fire(time_, [](Handle h, const std::string& operation) {
        auto* c = dynamic_cast<Component*>(HandleTable::get(h));
        if (!c || c->removePending()) return false;
        const OperationInfo* op = c->type().operation(operation);
        if (!op) {
            log::warning(c->type().name + " has no operation " + operation + " to call on '" + c->name() + "'");
            return false;
        }
        op->call(c, Value());
        return true;
    });
}

}  // namespace lintas
