#pragma once
// Frame tasks as C++20 coroutines. A routine returns Task and waits with
//   co_await WaitForSeconds{t};          game seconds (stops at time scale 0)
//   co_await WaitForSecondsRealtime{t};  real seconds
//   co_await WaitUntil{[&] { ... }};     tested once per frame
//   co_await WaitForEndOfFrame{};        after this frame's render
//   co_await NextFrame{};                the next frame's task step
// A Task does nothing until a Scheduler starts it; its first step then runs
// inside the starting call, up to its first wait. A wait begun in frame N is
// first tested in the task step of frame N + 1 (end-of-frame waits: the end
// of frame N itself).

#include "platform/tasks/coroutine.h"

#include <exception>
#include <functional>
#include <utility>

namespace tumble {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;  // absolute game or real time
    std::function<bool()> condition;
    long frame = 0;      // frame in which the wait began
    double seconds = 0;  // requested duration, resolved by the scheduler
};

class Task {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Task get_return_object() { return Task(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitables only record what the task waits for; the scheduler reads
// the record from the promise after each step.
template <WaitKind K>
struct TimedWait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept {
        h.promise().wait = WaitState{K, 0.0, {}, 0, seconds};
    }
    void await_resume() const noexcept {}
};
using WaitForSeconds = TimedWait<WaitKind::GameSeconds>;
using WaitForSecondsRealtime = TimedWait<WaitKind::RealSeconds>;

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept {
        h.promise().wait = WaitState{WaitKind::Until, 0.0, std::move(condition), 0, 0};
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitState{WaitKind::EndOfFrame, 0, {}, 0, 0}; }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept { h.promise().wait = WaitState{WaitKind::NextFrame, 0, {}, 0, 0}; }
    void await_resume() const noexcept {}
};

}  // namespace tumble
