#include "platform/routine/scheduler.h"

#include <algorithm>

namespace lintas {

RoutineScheduler::~RoutineScheduler() { stopAll(); }

Routine::Handle RoutineScheduler::innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

RoutineHandle RoutineScheduler::start(Routine routine, Handle owner, std::uint64_t frame, double gameTime) {
    RoutineHandle handle;
    handle.status_ = std::make_shared<RoutineState>(RoutineState::Running);
    Routine::Handle h = routine.release();
    if (!h) {
        *handle.status_ = RoutineState::Finished;
        return handle;
    }
    entries_.push_back({h, owner, handle.status_});
    resume(entries_.size() - 1, frame, gameTime);
    return handle;
}

void RoutineScheduler::resume(std::size_t index, std::uint64_t frame, double gameTime) {
    Routine::Handle inner = innermost(entries_[index].top);
    inner.promise().wait = RoutineWait::None;
    entries_[index].resuming = true;
    ++depth_;
    inner.resume();
    --depth_;
    // The vector may have grown while the routine ran; look the entry up again.
    Entry& e = entries_[index];
    e.resuming = false;
    if (e.abortRequested) finish(e, RoutineState::Aborted);
    else if (e.top.done()) finish(e, RoutineState::Finished);
    else settle(e, frame, gameTime);
    if (depth_ == 0) compact();
}

void RoutineScheduler::settle(Entry& e, std::uint64_t frame, double gameTime) {
    Routine::promise_type& p = innermost(e.top).promise();
    e.suspendedFrame = frame;
    e.suspendedStep = currentStep_;
    if (p.wait == RoutineWait::Seconds) e.wakeTime = gameTime + p.seconds;
}

void RoutineScheduler::finish(Entry& e, RoutineState state) {
    if (!e.top) return;
    e.top.destroy();
    e.top = nullptr;
    *e.status = state;
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.top; }),
                   entries_.end());
}

void RoutineScheduler::stop(const RoutineHandle& routine) {
    for (Entry& e : entries_) {
        if (e.status != routine.status_ || !e.top) continue;
        if (e.resuming) e.abortRequested = true;
        else finish(e, RoutineState::Aborted);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopOwnedBy(Handle owner) {
    for (Entry& e : entries_) {
        if (e.owner != owner || !e.top) continue;
        if (e.resuming) e.abortRequested = true;
        else finish(e, RoutineState::Aborted);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll() {
    for (Entry& e : entries_) {
        if (!e.top) continue;
        if (e.resuming) e.abortRequested = true;
        else finish(e, RoutineState::Aborted);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::resumeFrameWaits(std::uint64_t frame, double gameTime) {
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.top || e.resuming || e.suspendedFrame >= frame) continue;
        Routine::promise_type& p = innermost(e.top).promise();
        bool wake = false;
        switch (p.wait) {
            case RoutineWait::NextFrame:
            case RoutineWait::None: wake = true; break;
            case RoutineWait::Seconds: wake = gameTime >= e.wakeTime; break;
            case RoutineWait::Until: wake = !p.until || p.until(); break;
            default: break;
        }
        if (wake) resume(i, frame, gameTime);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::resumeEndOfFrame(std::uint64_t frame, double gameTime) {
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.top || e.resuming) continue;
        if (innermost(e.top).promise().wait == RoutineWait::EndOfFrame) resume(i, frame, gameTime);
    }
    if (depth_ == 0) compact();
}

void RoutineScheduler::resumePhysicsStep(std::uint64_t step, std::uint64_t frame, double gameTime) {
    currentStep_ = step;
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.top || e.resuming || e.suspendedStep >= step) continue;
        if (innermost(e.top).promise().wait == RoutineWait::PhysicsStep) resume(i, frame, gameTime);
    }
    if (depth_ == 0) compact();
}

std::size_t RoutineScheduler::count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.top != nullptr; });
}

}  // namespace lintas
