#pragma once
// Timed calls: a named operation of a component called after a delay, once or at a period. They go
// on while the component is disabled or its object inactive, and end with a cancel or the
// component's destruction.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"

namespace lintas {

class TimedCalls {
public:
    // What firing does with a due call: calls `operation` on the component; false when the
    // component is gone or has no such operation, which ends the call.
    using Caller = std::function<bool(Handle component, const std::string& operation)>;

    void add(Handle component, std::string_view operation, double due, float period = 0);  // period 0: once
    void cancel(Handle component, std::string_view operation);
    void cancelAll(Handle component);
    bool pending(Handle component, std::string_view operation) const;
    void clear();

    // Calls every call due by `now`, in the order they were added; a call may add or cancel others.
    void fire(double now, const Caller& call);

private:
    struct Call {
        Handle component;
        std::string operation;
        double due = 0;
        float period = 0;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
};

}  // namespace lintas
