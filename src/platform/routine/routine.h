#pragma once
// Routines: game code spread over frames as C++20 coroutines.
//
//   Routine GameManager::ScreenFadeOut(float speed) {
//       while (c.a > 0) { c.a -= Time::delta() * speed; co_await nextFrame(); }
//   }
//   startRoutine(ScreenFadeOut(0.5f));  // runs to its first wait now, in this frame
//
// A routine waits for the next frame, seconds of game time, the end of the frame, the next physics
// step, a condition, or another routine it awaits (which then runs as its sub-routine). It belongs
// to the component that started it and ends running, finished, or aborted when its owner is
// deactivated or destroyed.

#include <coroutine>
#include <functional>
#include <memory>

namespace lintas {

enum class RoutineState { Running, Finished, Aborted };

enum class RoutineWait { None, NextFrame, Seconds, EndOfFrame, PhysicsStep, Until, SubRoutine };

// What a caller keeps of a started routine: its state, and a way to stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineState state() const { return status_ ? *status_ : RoutineState::Finished; }
    bool running() const { return state() == RoutineState::Running; }
    explicit operator bool() const { return status_ != nullptr; }
    bool operator==(const RoutineHandle& o) const { return status_ == o.status_; }

private:
    friend class RoutineScheduler;
    std::shared_ptr<RoutineState> status_;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        float seconds = 0;                    // for RoutineWait::Seconds
        std::function<bool()> until;          // for RoutineWait::Until
        std::coroutine_handle<promise_type> child;   // the sub-routine being awaited
        std::coroutine_handle<promise_type> parent;  // who awaits this one
        bool failed = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;  // the awaiting routine goes on at once
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it to its first wait at once; the awaiting one goes on when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() noexcept;

    Handle release() { auto h = h_; h_ = nullptr; return h; }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
    Handle awaited_;   // while awaited: the sub-routine, owned here
    Handle awaiting_;  // while awaited: the routine that awaits it
};

namespace detail {
struct WaitAwaiter {
    RoutineWait kind;
    float seconds = 0;
    std::function<bool()> until{};
    bool await_ready() const { return kind == RoutineWait::Until && until(); }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
        h.promise().until = std::move(until);
    }
    void await_resume() noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {RoutineWait::NextFrame}; }
inline detail::WaitAwaiter waitSeconds(float seconds) { return {RoutineWait::Seconds, seconds}; }  // game time
inline detail::WaitAwaiter endOfFrame() { return {RoutineWait::EndOfFrame}; }
inline detail::WaitAwaiter nextPhysicsStep() { return {RoutineWait::PhysicsStep}; }
// Checked once a frame, where a next-frame wait would resume.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {RoutineWait::Until, 0, std::move(condition)};
}

}  // namespace lintas
