/*
 * Keeps the running coroutines in one vector and resumes each when its wait has ended. start and
 * the three frame passes go through resume, which runs the innermost routine of a chain, then
 * finishes the entry or settles it into its next wait. Routines can call back into the scheduler
 * while they run, so ended entries are only emptied and are erased once depth_ is back to 0.
 * Indices therefore stay valid across a resume, while references to entries do not.
 */
#include "platform/routine/scheduler.h"

#include <algorithm>

namespace lintas {

RoutineScheduler::~RoutineScheduler() { stopAll(); }

// A routine waiting on another holds it as its child. Only the deepest one is resumed, and its
// promise carries the wait that counts for the whole chain.
Routine::Handle RoutineScheduler::innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

RoutineHandle RoutineScheduler::start(Routine routine, Handle owner, std::uint64_t frame, double gameTime) {
    RoutineHandle handle;
    handle.status_ = std::make_shared<RoutineState>(RoutineState::Running);
    Routine::Handle h = routine.release();
    // An empty routine gets no entry; its handle reads Finished at once.
    if (!h) {
        *handle.status_ = RoutineState::Finished;
        return handle;
    }
    // The entry is listed before the first run, so a stop called from inside the routine finds it.
    entries_.push_back({h, owner, handle.status_});
    resume(entries_.size() - 1, frame, gameTime);
    return handle;
}

void RoutineScheduler::resume(std::size_t index, std::uint64_t frame, double gameTime) {
    Routine::Handle inner = innermost(entries_[index].top);
    // Cleared so an old wait is not read again; a suspension that names no wait then counts as one
    // for the next frame.
    inner.promise().wait = RoutineWait::None;
    // While this is set, walks skip the entry and stops only flag it, because destroying a running
    // coroutine is undefined.
    entries_[index].resuming = true;
    ++depth_;
    inner.resume();
    --depth_;
    // The vector may have grown while the routine ran; look the entry up again.
    Entry& e = entries_[index];
    e.resuming = false;
    // The abort is checked first: a routine that stopped itself and then ran to its end still
    // counts as Aborted.
    if (e.abortRequested) finish(e, RoutineState::Aborted);
    else if (e.top.done()) finish(e, RoutineState::Finished);
    else settle(e, frame, gameTime);
    if (depth_ == 0) compact();
}

void RoutineScheduler::settle(Entry& e, std::uint64_t frame, double gameTime) {
    Routine::promise_type& p = innermost(e.top).promise();
    e.suspendedFrame = frame;
    e.suspendedStep = currentStep_;
    // A wait of 0.5 s begun at game time 12.0 ends in the first pass at 12.5 or later.
    if (p.wait == RoutineWait::Seconds) e.wakeTime = gameTime + p.seconds;
}

void RoutineScheduler::finish(Entry& e, RoutineState state) {
    if (!e.top) return;
    Routine::Handle top = e.top;
    // Emptied before the destroy, so a stop called from a local's destructor passes this entry by
    // instead of destroying it twice.
    e.top = nullptr;
    *e.status = state;
    // The routine's locals end here and may start or stop routines: e may move, nothing compacts.
    ++depth_;
    top.destroy();
    --depth_;
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.top; }),
                   entries_.end());
}

template <typename Match>
void RoutineScheduler::abortWhere(Match&& match) {
    ++depth_;
    // The size is read again each round, so routines started by the destructors of stopped ones
    // are matched too.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.top || !match(e)) continue;
        if (e.resuming) e.abortRequested = true;
        else finish(e, RoutineState::Aborted);
    }
    --depth_;
    if (depth_ == 0) compact();
}

void RoutineScheduler::stop(const RoutineHandle& routine) {
    abortWhere([&](const Entry& e) { return e.status == routine.status_; });
}

void RoutineScheduler::stopOwnedBy(Handle owner) {
    abortWhere([&](const Entry& e) { return e.owner == owner; });
}

void RoutineScheduler::stopAll() {
    abortWhere([](const Entry&) { return true; });
}

void RoutineScheduler::resumeFrameWaits(std::uint64_t frame, double gameTime) {
    walk([&](std::size_t i) {
        Entry& e = entries_[i];
        // A routine that suspended in frame 10 is left alone until frame 11, even when this pass
        // comes later in frame 10.
        if (e.suspendedFrame >= frame) return;
        Routine::promise_type& p = innermost(e.top).promise();
        bool wake = false;
        switch (p.wait) {
            case RoutineWait::NextFrame:
            case RoutineWait::None: wake = true; break;
            case RoutineWait::Seconds: wake = gameTime >= e.wakeTime; break;
            case RoutineWait::Until: wake = !p.until || checkCondition(i); break;
            default: break;
        }
        // The condition may have started routines and moved the vector, so the entry is read by
        // index, not through e.
        if (wake && entries_[i].top) resume(i, frame, gameTime);
    });
}

void RoutineScheduler::resumeEndOfFrame(std::uint64_t frame, double gameTime) {
    walk([&](std::size_t i) {
        if (innermost(entries_[i].top).promise().wait == RoutineWait::EndOfFrame) resume(i, frame, gameTime);
    });
}

void RoutineScheduler::resumePhysicsStep(std::uint64_t step, std::uint64_t frame, double gameTime) {
    // Set before the walk, so a routine resumed in step 7 that waits for a physics step again is
    // stamped 7 and resumes in step 8.
    currentStep_ = step;
    walk([&](std::size_t i) {
        Entry& e = entries_[i];
        if (e.suspendedStep >= step) return;
        if (innermost(e.top).promise().wait == RoutineWait::PhysicsStep) resume(i, frame, gameTime);
    });
}

template <typename F>
void RoutineScheduler::walk(F&& visit) {
    // Routines started during the walk have run to their first wait already; they wait for the next.
    std::size_t n = entries_.size();
    ++depth_;
    for (std::size_t i = 0; i < n; ++i)
        if (entries_[i].top && !entries_[i].resuming) visit(i);
    --depth_;
    if (depth_ == 0) compact();
}

bool RoutineScheduler::checkCondition(std::size_t index) {
    // The condition lives in the routine's frame: a stop from inside it waits until it returns.
    entries_[index].resuming = true;
    ++depth_;
    bool met = innermost(entries_[index].top).promise().until();
    --depth_;
    Entry& e = entries_[index];
    e.resuming = false;
    if (e.abortRequested) {
        finish(e, RoutineState::Aborted);
        return false;
    }
    return met;
}

std::size_t RoutineScheduler::count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.top != nullptr; });
}

}  // namespace lintas
