/*
 * Moves, ends and chains coroutine routines: awaiting one links parent and child promises and runs
 * the child at once, and the frame is destroyed when the parent resumes or the Routine goes.
 */
#include "platform/routine/routine.h"

#include <exception>
#include <string>

#include "platform/log/log.h"

namespace lintas {

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("A routine stopped on an exception: ") + e.what());
    } catch (...) {
        log::error("A routine stopped on an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
    if (awaited_) awaited_.destroy();  // the awaiting routine was stopped while this one ran
}

// Ownership passes from h_ to awaited_, so the frame is destroyed once; returning the handle
// starts the child without a trip through the scheduler.
std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    awaited_ = h_;
    awaiting_ = awaiting;
    h_ = nullptr;
    awaited_.promise().parent = awaiting;
    awaiting.promise().wait = RoutineWait::SubRoutine;
    awaiting.promise().child = awaited_;
    return awaited_;
}

void Routine::await_resume() noexcept {
    // Null when await_ready() found nothing to run and no suspension took place.
    if (!awaited_) return;
    awaiting_.promise().child = nullptr;
    awaiting_.promise().wait = RoutineWait::None;
    awaited_.destroy();
    awaited_ = nullptr;
}

}  // namespace lintas
