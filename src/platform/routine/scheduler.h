#pragma once
// Runs the routines of one engine: resumes each at the point of the frame its wait names.

#include <cstdint>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/handle.h"

namespace lintas {

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine to its first wait now; owner is the component it belongs to.
    RoutineHandle start(Routine routine, Handle owner, std::uint64_t frame, double gameTime);
    void stop(const RoutineHandle& routine);  // aborted
    void stopOwnedBy(Handle owner);           // every routine of that component, aborted
    void stopAll();

    // The points of a frame where waits end.
    void resumeFrameWaits(std::uint64_t frame, double gameTime);  // next frame, seconds, conditions
    void resumeEndOfFrame(std::uint64_t frame, double gameTime);
    void resumePhysicsStep(std::uint64_t step, std::uint64_t frame, double gameTime);

    std::size_t count() const;  // routines running

private:
    struct Entry {
        Routine::Handle top;
        Handle owner;
        std::shared_ptr<RoutineState> status;
        std::uint64_t suspendedFrame = 0;
        std::uint64_t suspendedStep = 0;
        double wakeTime = 0;
        bool resuming = false;
        bool abortRequested = false;
    };
    void resume(std::size_t index, std::uint64_t frame, double gameTime);
    void settle(Entry& e, std::uint64_t frame, double gameTime);
    void finish(Entry& e, RoutineState state);
    void compact();
    template <typename F>
    void walk(F&& visit);  // visits the entries there when it begins; compaction waits until it ends
    bool checkCondition(std::size_t index);
    template <typename Match>
    void abortWhere(Match&& match);
    static Routine::Handle innermost(Routine::Handle h);

    std::vector<Entry> entries_;
    std::uint64_t currentStep_ = 0;
    int depth_ = 0;  // resumes and walks in progress; entries are compacted only at depth 0
};

}  // namespace lintas
