// platform/routines offers the game's sense of time: timed routines,
// delayed and repeating calls and per-frame callbacks on one virtual clock
// (this file, its queues in SchedQueues.h), and the dispatcher that hands
// work from other threads to the frame. It never knows what a routine does,
// the real time, the screen or the game; it needs nothing of the other
// platform folders.
//
// Timed routines, delayed calls and per-frame callbacks on one virtual clock.
//
// A routine is a C++20 coroutine returning fw::Routine:
//
//   Routine blink(Panel* p) {   // parameters are copied into the coroutine
//     for (;;) {                 // frame; what they point to must outlive it
//       p->alpha = 1 - p->alpha;
//       co_await waitSeconds(0.5f);
//     }
//   }
//   scheduler.start(panel, blink(panel));
//
// An owner is any address that names the object a routine, call or callback
// belongs to (it is never dereferenced), so that forgetOwner() can end them
// all when the object goes.
//
// Rules every caller may rely on:
// - start() runs the routine's first step at once, inside the call, up to its
//   first wait, and returns a handle that goes inert when the routine ends.
// - waitSeconds(t) resumes on the first frame whose clock has reached the
//   wait's start + t. Every wait lasts at least one frame: t <= 0 (and NaN)
//   means the next frame, so does nextFrame(). There is one clock; battle
//   waits are divided by the game speed by their callers.
// - co_await of a child Routine runs the child as part of the caller: its
//   first step at once, the caller going on when it ends. An exception the
//   child does not catch is rethrown in the caller at the co_await.
// - A stopped routine never resumes and its coroutine frame is destroyed
//   (locals' destructors run): at once when it is suspended; when its current
//   step ends if it is running (it stopped itself, or the routine that is
//   resuming it, further up the call stack, was stopped). A running routine
//   that was stopped starts no child routine and no further wait.
// - An exception that escapes a routine is reported to the error sink and the
//   routine is stopped; the frame goes on.
//
// One frame, step(dt), runs in this order:
//   1. the clock advances by dt;
//   2. input callbacks, in registration order;
//   3. update callbacks, in registration order;
//   4. routines due this frame, by (due time, wait sequence number); every
//      wait takes a new number, so equal due times resume in the order the
//      waits began (for first waits: the order of the starts);
//   5. delayed and repeating calls due this frame, in the same order.
// Callbacks added while their own phase runs first run next frame; removed
// ones are not called again, even later in the same phase. Delayed calls
// added before phase 5 with a due time already reached run in this frame's
// phase 5 (so invoke with delay 0 from an update runs within the frame);
// those added during phase 5 wait for the next frame. A repeating call whose
// interval is shorter than a frame runs at most once per frame: it keeps its
// phase (due times stay on the grid start + k * interval) and the repetitions
// that fell inside one frame are skipped, never caught up in a burst. An
// interval <= 0 means every frame.
//
// Several schedulers share nothing and may run on different threads; one
// scheduler belongs to one thread at a time, and is never destroyed from
// inside one of its own routines or callbacks. Coroutine frames come from a
// per-thread pool of freed frames (FramePool.h): a routine call allocates
// only until the pool holds a frame of its size, and waits allocate nothing
// once the queues have grown.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/routines/FramePool.h"
#include "platform/routines/SchedQueues.h"

namespace fw {

class Scheduler;

// Routines of one battle share a group, so that ending the battle stops them
// all. 0 is no group.
using GroupId = uint64_t;

struct WaitSeconds;

// A routine: a move-only coroutine that does nothing until a Scheduler starts
// it or another routine awaits it.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  friend class Scheduler;
  struct ChildAwaiter;
  explicit Routine(Handle h) : h_(h) {}
  void reset() {
    if (h_) std::exchange(h_, {}).destroy();
  }
  Handle h_;
};

// The awaitable of waitSeconds() and nextFrame().
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  inline void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) { return WaitSeconds{seconds}; }
inline WaitSeconds nextFrame() { return WaitSeconds{0.0f}; }

// Owns the child while the caller awaits it, so destroying a stopped caller
// destroys the child too.
struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.h_; }
  inline void await_suspend(Handle caller) noexcept;
  void await_resume() const;
};

struct Routine::promise_type {
  Scheduler* scheduler = nullptr;
  uint32_t slot = 0;  // the started routine this coroutine runs for
  Handle caller;      // set while awaited as a child
  std::exception_ptr error;

  // Frames come from the thread's frame pool (FramePool.h), so routines
  // started again and again allocate nothing once the pool holds their size.
  static void* operator new(std::size_t bytes) { return frames::allocate(bytes); }
  static void operator delete(void* frame, std::size_t bytes) noexcept { frames::release(frame, bytes); }

  Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  // A child that ends hands back to its caller through the scheduler.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  // Only the scheduler's waits and child routines can be awaited: anything
  // else would suspend the routine with nobody left to resume it.
  WaitSeconds await_transform(WaitSeconds w) const noexcept { return w; }
  ChildAwaiter await_transform(Routine&& child) noexcept { return ChildAwaiter{std::move(child)}; }
};

// Small value handles. A default handle, or one whose routine or call has
// ended, is inert: stopping or cancelling it does nothing.
struct RoutineHandle {
  uint32_t slot = sched::kNoSlot;
  uint32_t gen = 0;
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

struct CallHandle {
  uint32_t slot = sched::kNoSlot;
  uint32_t gen = 0;
  friend bool operator==(const CallHandle&, const CallHandle&) = default;
};

struct CallbackId {
  uint64_t value = 0;
  friend bool operator==(const CallbackId&, const CallbackId&) = default;
};

// Sees every routine start and end, so tests can check which routines ran.
class Recorder {
 public:
  virtual ~Recorder() = default;
  virtual void started(std::string_view /*name*/, const void* /*owner*/, GroupId /*group*/) {}
  // Stopped by a call, or by an exception that escaped it.
  virtual void stopped(std::string_view /*name*/, const void* /*owner*/, GroupId /*group*/) {}
  virtual void finished(std::string_view /*name*/, const void* /*owner*/, GroupId /*group*/) {}
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // --- Routines -------------------------------------------------------------
  // Runs the first step before it returns. Throws std::invalid_argument for
  // an empty routine.
  RoutineHandle start(const void* owner, Routine routine, GroupId group = 0, std::string_view name = {});
  void stop(RoutineHandle handle);
  void stopAll(const void* owner);
  void stopGroup(GroupId group);  // group 0 stops nothing
  GroupId newGroup();
  // False once the routine has ended or was stopped (also while a stopped
  // routine is still finishing its current step).
  bool isRunning(RoutineHandle handle) const;

  // --- Delayed and repeating calls --------------------------------------------
  CallHandle invoke(const void* owner, float delay, std::function<void()> fn);
  CallHandle invokeRepeating(const void* owner, float delay, float interval, std::function<void()> fn);
  void cancel(CallHandle handle);
  void cancelInvokes(const void* owner);
  // A call of owner is pending (a repeating call until it is cancelled).
  bool isInvoking(const void* owner) const;

  // --- Per-frame callbacks ----------------------------------------------------
  CallbackId onInput(const void* owner, std::function<void()> fn);
  CallbackId onUpdate(const void* owner, std::function<void(float dt)> fn);
  void removeCallback(CallbackId id);
  void removeCallbacks(const void* owner);

  // stopAll, cancelInvokes and removeCallbacks of an object being destroyed.
  void forgetOwner(const void* owner);

  // --- Clock ------------------------------------------------------------------
  float time() const { return static_cast<float>(time_); }  // as game code reads it
  double timeExact() const { return time_; }
  float deltaTime() const { return dt_; }  // the current (or last) frame's dt
  int64_t frameCount() const { return frames_; }

  // --- Driving frames ---------------------------------------------------------
  // One frame of dt seconds (finite, >= 0; std::invalid_argument otherwise).
  // Not re-entrant: calling it from inside a frame throws std::logic_error.
  void step(float dt);
  // Steps frames of dt (> 0) until the clock has moved on by `seconds`. A
  // relative tolerance of 1e-6 absorbs the rounding of a float dt, so
  // advance(0.7, 0.7f) is one frame although 0.7f is a shade below 0.7.
  void advance(double seconds, float dt);

  // Where failures of routines and callbacks are reported; an empty function
  // restores the default, which writes a line to stderr.
  void setErrorSink(std::function<void(std::string_view)> sink);
  void setRecorder(Recorder* recorder) { recorder_ = recorder; }

 private:
  friend struct WaitSeconds;
  friend class Routine;

  enum class TaskState : uint8_t { Free, Running, Waiting };
  enum class Outcome : uint8_t { Finished, Stopped };
  // What a resume touches, kept small so that many tasks share a cache line.
  struct Task {
    Routine::Handle root;  // owns the coroutine frame while the task lives
    Routine::Handle leaf;  // the innermost coroutine, resumed by the next wake
    uint64_t waitSeq = 0;  // sequence number of the pending wake, 0 for none
    uint32_t gen = 1;
    TaskState state = TaskState::Free;
    bool stopRequested = false;
    bool handOver = false;  // leaf is to run next, within the current resume
  };
  struct TaskInfo {  // same index as tasks_
    const void* owner = nullptr;
    GroupId group = 0;
    std::string name;
  };

  struct Call {
    std::function<void()> fn;
    const void* owner = nullptr;
    uint64_t seq = 0;  // of its queued entry
    uint32_t gen = 1;
    float interval = 0;
    bool repeating = false;
    bool live = false;
    bool queued = false;  // its entry is in callQueue_ (not while it runs)
  };

  template <class Fn>
  struct CallbackList {
    struct Entry {
      uint64_t id;
      const void* owner;
      Fn fn;
      bool removed;
    };
    std::vector<Entry> items;
    std::vector<Entry> added;  // registered while the list runs
    bool running = false;
  };

  void suspend(Routine::Handle h, float seconds);
  bool stopping(uint32_t slot) const { return tasks_[slot].stopRequested; }
  // The step goes on in next (a child starting, or a caller whose child
  // ended) once the current coroutine has suspended.
  void handOver(uint32_t slot, Routine::Handle next) {
    tasks_[slot].leaf = next;
    tasks_[slot].handOver = true;
  }
  void resume(uint32_t slot);
  void wake(const sched::Wake& w);
  void release(uint32_t slot, Outcome outcome);
  void compactWaits();
  void stopSlots(const std::vector<uint32_t>& slots);

  CallHandle addCall(const void* owner, float delay, float interval, bool repeating, std::function<void()> fn);
  void releaseCall(uint32_t slot, bool queued);
  void runCall(const sched::Wake& w);
  double nextRepeat(double due, float interval) const;
  void runRoutines();
  void runCalls();

  template <class Fn, class... A>
  void runCallbacks(CallbackList<Fn>& list, std::string_view what, A... args);
  template <class Fn>
  CallbackId addCallback(CallbackList<Fn>& list, const void* owner, Fn fn);
  template <class Fn, class Match>
  void removeCallbacksIf(CallbackList<Fn>& list, Match match);

  void reportCurrent(std::string_view what);

  static uint64_t ownerKey(const void* owner) { return reinterpret_cast<uintptr_t>(owner); }

  // Routines.
  std::vector<Task> tasks_;
  std::vector<TaskInfo> taskInfo_;
  std::vector<uint32_t> freeTasks_;
  sched::SlotLists taskOwners_;
  sched::SlotLists taskGroups_;
  sched::WakeList nextFrame_;   // waits for the next frame, in wait order
  sched::WakeList dueNow_;      // the wakes being run this frame
  sched::TimerQueue timed_;     // waits of a positive time
  std::size_t waiting_ = 0;     // tasks with a pending wake
  std::size_t staleWaits_ = 0;  // wakes of stopped tasks left in the queues
  GroupId lastGroup_ = 0;

  // Delayed and repeating calls.
  std::vector<Call> calls_;
  std::vector<uint32_t> freeCalls_;
  sched::SlotLists callOwners_;
  sched::TimerQueue callQueue_;
  std::size_t liveCalls_ = 0;
  std::size_t staleCalls_ = 0;

  // Per-frame callbacks.
  CallbackList<std::function<void()>> input_;
  CallbackList<std::function<void(float)>> update_;
  uint64_t lastCallbackId_ = 0;

  uint64_t seq_ = 0;  // one counter orders every wait and call
  double time_ = 0;
  float dt_ = 0;
  int64_t frames_ = 0;
  bool inStep_ = false;
  bool closing_ = false;
  std::function<void(std::string_view)> errorSink_;
  Recorder* recorder_ = nullptr;
};

// ---------------------------------------------------------------------------
// Awaiters, inline so that a wait costs no more than its bookkeeping.

inline void WaitSeconds::await_suspend(Routine::Handle h) const { h.promise().scheduler->suspend(h, seconds); }

inline void Routine::ChildAwaiter::await_suspend(Handle caller) noexcept {
  promise_type& mine = child.h_.promise();
  const promise_type& theirs = caller.promise();
  mine.scheduler = theirs.scheduler;
  mine.slot = theirs.slot;
  mine.caller = caller;
  if (!theirs.scheduler->stopping(theirs.slot)) theirs.scheduler->handOver(theirs.slot, child.h_);
}

inline void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) const noexcept {
  const promise_type& p = h.promise();
  if (p.caller) p.scheduler->handOver(p.slot, p.caller);
}

inline void Routine::ChildAwaiter::await_resume() const {
  if (!child.h_) throw std::invalid_argument("co_await of an empty routine");
  if (child.h_.promise().error) std::rethrow_exception(child.h_.promise().error);
}

}  // namespace fw
