/*
 * Holds delayed calls in the order they were added and hands each due one to the caller given to
 * fire. Cancelling only marks a call; fire erases the marked ones at its end.
 */
#include "platform/routine/timed_calls.h"

#include <algorithm>

namespace lintas {

void TimedCalls::add(Handle component, std::string_view operation, double due, float period) {
    calls_.push_back({component, std::string(operation), due, period > 0 ? period : 0.0f});
}

void TimedCalls::cancel(Handle component, std::string_view operation) {
    for (Call& c : calls_)
        if (c.component == component && c.operation == operation) c.cancelled = true;
}

void TimedCalls::cancelAll(Handle component) {
    for (Call& c : calls_)
        if (c.component == component) c.cancelled = true;
}

bool TimedCalls::pending(Handle component, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.component == component && c.operation == operation && !c.cancelled;
    });
}

void TimedCalls::clear() { calls_.clear(); }

void TimedCalls::fire(double now, const Caller& call) {
    for (std::size_t i = 0; i < calls_.size(); ++i) {  // a call may add calls: index, not reference
        // The tolerance keeps a due time that rounding put just above now from slipping to the
        // next pass.
        if (calls_[i].cancelled || now + 1e-9 < calls_[i].due) continue;
        // Counted from the due time, so lateness does not add up: due at 1.0 with period 0.1 and
        // fired at 1.25, it is next due at 1.1 and catches up one call a pass.
        if (calls_[i].period > 0) calls_[i].due += calls_[i].period;
        else calls_[i].cancelled = true;
        Handle component = calls_[i].component;
        std::string operation = calls_[i].operation;
        if (!call(component, operation)) calls_[i].cancelled = true;
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace lintas
