// TimedRoutine: work that runs across frames, written as a C++20 coroutine owned by a component.
//
//   TimedRoutine Blink() {
//       co_await wait_seconds(1.3f);     // scaled game time
//       co_await next_frame();
//       co_await wait_until([&] { return ready; });
//   }
//   start_routine(Blink());
//
// A started routine runs at once up to its first wait. The engine resumes waits over in step 5
// of the frame and end-of-frame waits in step 8. Stopping destroys the coroutine frame at its
// suspension point, so locals are cleaned up as usual.
//
// Coroutine frames come from a free list of blocks in size classes kept by the thread, so a
// routine that a pooled object starts every time it comes back (a spinning pick-up, a shake)
// reuses the block the last one left instead of going to the heap.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace pitlane {

namespace routine_frames {
// A block of at least `bytes`, from the free list when one of its class waits there.
void* take(std::size_t bytes);
// Back onto the free list of its class (`bytes` as asked of take).
void give_back(void* block, std::size_t bytes) noexcept;
// Blocks taken from the heap so far (this thread), for tests of the reuse.
std::size_t heap_blocks();
// Tops every class's free list (this thread) up to `per_class` blocks.
void stock(std::size_t per_class);
}  // namespace routine_frames

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Routine };

class TimedRoutine;

// What a suspended routine waits for. Relative amounts are turned into absolute times by the
// scheduler when the routine suspends.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double amount = 0;                // seconds for the two timed waits
    std::function<bool()> predicate;  // Until
    std::coroutine_handle<> child;    // Routine: a not yet started routine to run and await
    uint64_t awaited_id = 0;          // Routine: an already started routine to await
};

class TimedRoutine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        static void* operator new(std::size_t bytes) { return routine_frames::take(bytes); }
        static void operator delete(void* block, std::size_t bytes) noexcept {
            routine_frames::give_back(block, bytes);
        }

        TimedRoutine get_return_object() {
            return TimedRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TimedRoutine() = default;
    explicit TimedRoutine(Handle h) : handle_(h) {}
    TimedRoutine(TimedRoutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    TimedRoutine& operator=(TimedRoutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    TimedRoutine(const TimedRoutine&) = delete;
    TimedRoutine& operator=(const TimedRoutine&) = delete;
    ~TimedRoutine() {
        if (handle_) handle_.destroy();
    }

    // The scheduler takes the coroutine over.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // co_await SomeRoutine(): runs it under the same owner and waits until it ends.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle awaiting) noexcept {
        awaiting.promise().wait = {WaitKind::Routine, 0, {}, handle_, 0};
        handle_ = {};  // ownership passes to the scheduler with the wait
    }
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Identifies a started routine; 0 is "none". Awaiting it waits until that routine has ended.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;

    bool await_ready() const noexcept { return value == 0; }
    void await_suspend(TimedRoutine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Routine, 0, {}, {}, value};
    }
    void await_resume() const noexcept {}
};

namespace detail {
struct SimpleWait {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(TimedRoutine::Handle h) noexcept {
        h.promise().wait = {kind, amount, std::move(predicate), {}, 0};
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game time: stops while the time scale is 0.
inline detail::SimpleWait wait_seconds(double s) {
    return {WaitKind::ScaledSeconds, s, {}};
}
// Real time: goes on while the game is paused.
inline detail::SimpleWait wait_real_seconds(double s) {
    return {WaitKind::RealSeconds, s, {}};
}
inline detail::SimpleWait next_frame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline detail::SimpleWait end_of_frame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
inline detail::SimpleWait wait_until(std::function<bool()> pred) {
    return {WaitKind::Until, 0, std::move(pred)};
}

}  // namespace pitlane
