#include "platform/routines/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fw {

namespace {

void writeToStderr(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

// Stale entries stay in the wait queues until they come due; once they
// outnumber the live ones (and there are enough to matter) they are swept,
// so starting and stopping routines that wait long cannot grow the queues
// without end.
constexpr std::size_t kSweepFloor = 1024;

// Resets the frame flag also when an exception (only std::bad_alloc can get
// this far) leaves step().
struct FrameGuard {
  bool& flag;
  explicit FrameGuard(bool& f) : flag(f) { flag = true; }
  ~FrameGuard() { flag = false; }
};

}  // namespace

Scheduler::Scheduler() : errorSink_(writeToStderr) {}

Scheduler::~Scheduler() {
  // Frames are destroyed with the scheduler still whole: their locals'
  // destructors may call in. Routines they start now are dropped unrun.
  closing_ = true;
  recorder_ = nullptr;
  for (uint32_t slot = 0; slot < tasks_.size(); ++slot)
    if (tasks_[slot].state != TaskState::Free) release(slot, Outcome::Stopped);
  std::vector<Call> calls;
  calls.swap(calls_);
  calls.clear();
  decltype(input_.items) input;
  input.swap(input_.items);
  input.clear();
  decltype(update_.items) update;
  update.swap(update_.items);
  update.clear();
}

void Scheduler::setErrorSink(std::function<void(std::string_view)> sink) {
  errorSink_ = sink ? std::move(sink) : std::function<void(std::string_view)>(writeToStderr);
}

void Scheduler::reportCurrent(std::string_view what) {
  std::string message(what);
  message += " failed: ";
  try {
    throw;
  } catch (const std::exception& e) {
    message += e.what();
  } catch (...) {
    message += "unknown exception";
  }
  errorSink_(message);
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Scheduler::start(const void* owner, Routine routine, GroupId group, std::string_view name) {
  if (!routine) throw std::invalid_argument("Scheduler::start: empty routine");
  const Routine::Handle h = std::exchange(routine.h_, {});
  if (closing_) {
    h.destroy();
    return {};
  }
  uint32_t slot;
  if (!freeTasks_.empty()) {
    slot = freeTasks_.back();
    freeTasks_.pop_back();
  } else {
    slot = static_cast<uint32_t>(tasks_.size());
    tasks_.emplace_back();
    taskInfo_.emplace_back();
  }
  Task& t = tasks_[slot];
  t.root = h;
  t.leaf = h;
  t.handOver = false;
  t.waitSeq = 0;
  t.state = TaskState::Running;
  t.stopRequested = false;
  TaskInfo& info = taskInfo_[slot];
  info.owner = owner;
  info.group = group;
  info.name.assign(name);
  const RoutineHandle handle{slot, t.gen};
  h.promise().scheduler = this;
  h.promise().slot = slot;
  taskOwners_.add(ownerKey(owner), slot);
  if (group != 0) taskGroups_.add(group, slot);
  if (recorder_) recorder_->started(name, owner, group);
  resume(slot);
  return handle;
}

void Scheduler::suspend(Routine::Handle h, float seconds) {
  const uint32_t slot = h.promise().slot;
  Task& t = tasks_[slot];
  if (t.stopRequested) return;  // it will be destroyed when its step returns
  t.leaf = h;
  t.waitSeq = ++seq_;
  ++waiting_;
  const double due = time_ + (seconds > 0.0f ? static_cast<double>(seconds) : 0.0);
  // A wait too short to move the clock is a next-frame wait; so the timed
  // queue only holds entries due after the frame they were issued in.
  if (due > time_) timed_.push(due, t.waitSeq, slot);
  else nextFrame_.push(time_, t.waitSeq, slot);
}

void Scheduler::resume(uint32_t slot) {
  // No reference into tasks_ survives the resume: routines started inside it
  // may grow the table.
  tasks_[slot].state = TaskState::Running;
  // Children start, and hand back to their callers, from this loop rather
  // than by resuming each other: a chain of children that end without
  // waiting would otherwise grow the stack by a frame each wherever the
  // compiler makes no tail call of the transfer (-O0, -O1, sanitizers).
  do {
    Task& running = tasks_[slot];
    running.handOver = false;
    running.leaf.resume();
  } while (tasks_[slot].handOver && !tasks_[slot].stopRequested);
  Task& t = tasks_[slot];
  if (t.root.done()) {
    const bool failed = static_cast<bool>(t.root.promise().error);
    if (failed) {
      try {
        std::rethrow_exception(t.root.promise().error);
      } catch (...) {
        const std::string& name = taskInfo_[slot].name;
        reportCurrent(name.empty() ? std::string("Routine") : "Routine \"" + name + "\"");
      }
    }
    release(slot, failed || tasks_[slot].stopRequested ? Outcome::Stopped : Outcome::Finished);
  } else if (t.stopRequested) {
    release(slot, Outcome::Stopped);
  } else {
    t.state = TaskState::Waiting;
  }
}

void Scheduler::wake(const sched::Wake& w) {
  Task& t = tasks_[w.slot];
  if (t.waitSeq != w.seq) return;  // stopped since, the slot maybe reused
  t.waitSeq = 0;
  --waiting_;
  resume(w.slot);
}

void Scheduler::release(uint32_t slot, Outcome outcome) {
  Task& t = tasks_[slot];
  const Routine::Handle root = t.root;
  const void* owner = taskInfo_[slot].owner;
  const GroupId group = taskInfo_[slot].group;
  taskOwners_.remove(ownerKey(owner), slot);
  if (group != 0) taskGroups_.remove(group, slot);
  if (t.waitSeq != 0) {
    t.waitSeq = 0;
    --waiting_;
    ++staleWaits_;
  }
  t.root = {};
  t.leaf = {};
  t.state = TaskState::Free;
  t.stopRequested = false;
  ++t.gen;
  // The slot joins the free list only after the destructors and the recorder
  // have run, so the name stays readable and nothing they start takes it.
  root.destroy();
  if (recorder_) {
    if (outcome == Outcome::Finished) recorder_->finished(taskInfo_[slot].name, owner, group);
    else recorder_->stopped(taskInfo_[slot].name, owner, group);
  }
  freeTasks_.push_back(slot);
  if (staleWaits_ > kSweepFloor && staleWaits_ > waiting_) compactWaits();
}

void Scheduler::compactWaits() {
  auto stale = [this](const sched::Wake& w) { return tasks_[w.slot].waitSeq != w.seq; };
  timed_.removeIf(stale);
  nextFrame_.removeIf(stale);
  staleWaits_ = 0;
}

void Scheduler::stop(RoutineHandle handle) {
  if (handle.slot >= tasks_.size()) return;
  Task& t = tasks_[handle.slot];
  if (t.gen != handle.gen || t.state == TaskState::Free) return;
  if (t.state == TaskState::Running) t.stopRequested = true;  // it is on the call stack; its step ends first
  else release(handle.slot, Outcome::Stopped);
}

void Scheduler::stopSlots(const std::vector<uint32_t>& slots) {
  // Handles first: destructors run by one stop may stop or start others.
  std::vector<RoutineHandle> handles;
  handles.reserve(slots.size());
  for (uint32_t slot : slots) handles.push_back({slot, tasks_[slot].gen});
  for (const RoutineHandle& h : handles) stop(h);
}

void Scheduler::stopAll(const void* owner) {
  std::vector<uint32_t> slots;
  taskOwners_.collect(ownerKey(owner), slots);
  if (!slots.empty()) stopSlots(slots);
}

void Scheduler::stopGroup(GroupId group) {
  if (group == 0) return;
  std::vector<uint32_t> slots;
  taskGroups_.collect(group, slots);
  if (!slots.empty()) stopSlots(slots);
}

GroupId Scheduler::newGroup() { return ++lastGroup_; }

bool Scheduler::isRunning(RoutineHandle handle) const {
  if (handle.slot >= tasks_.size()) return false;
  const Task& t = tasks_[handle.slot];
  return t.gen == handle.gen && t.state != TaskState::Free && !t.stopRequested;
}

void Scheduler::runRoutines() {
  // Next-frame waits first: they were all issued at the previous frame's
  // time, and every due timed wait is due later than that.
  for (std::size_t i = 0; i < dueNow_.size(); ++i) wake(dueNow_[i]);
  dueNow_.clear();
  // Then the due timed waits, taken out of the queue in one tight loop before
  // any of them runs. Waits issued from here on are due after this frame, so
  // the batch is the same as popping one by one would give.
  timed_.takeDue(time_, dueNow_);
  for (std::size_t i = 0; i < dueNow_.size(); ++i) wake(dueNow_[i]);
  dueNow_.clear();
}

// ---------------------------------------------------------------------------
// Delayed and repeating calls

CallHandle Scheduler::invoke(const void* owner, float delay, std::function<void()> fn) {
  return addCall(owner, delay, 0.0f, false, std::move(fn));
}

CallHandle Scheduler::invokeRepeating(const void* owner, float delay, float interval, std::function<void()> fn) {
  return addCall(owner, delay, interval, true, std::move(fn));
}

CallHandle Scheduler::addCall(const void* owner, float delay, float interval, bool repeating,
                              std::function<void()> fn) {
  if (!fn) throw std::invalid_argument("Scheduler::invoke: empty function");
  uint32_t slot;
  if (!freeCalls_.empty()) {
    slot = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    slot = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  Call& c = calls_[slot];
  c.fn = std::move(fn);
  c.owner = owner;
  c.seq = ++seq_;
  c.interval = interval;
  c.repeating = repeating;
  c.live = true;
  c.queued = true;
  ++liveCalls_;
  callOwners_.add(ownerKey(owner), slot);
  const double due = time_ + (delay > 0.0f ? static_cast<double>(delay) : 0.0);
  callQueue_.push(due, c.seq, slot);
  return {slot, c.gen};
}

void Scheduler::releaseCall(uint32_t slot, bool queued) {
  Call& c = calls_[slot];
  callOwners_.remove(ownerKey(c.owner), slot);
  c.live = false;
  ++c.gen;
  --liveCalls_;
  if (queued) ++staleCalls_;
  // Destroying the function may run captured objects' destructors, which may
  // call in; the slot is free only afterwards.
  std::function<void()> fn = std::move(c.fn);
  c.fn = nullptr;
  fn = nullptr;
  freeCalls_.push_back(slot);
  if (staleCalls_ > kSweepFloor && staleCalls_ > liveCalls_) {
    callQueue_.removeIf([this](const sched::Wake& w) {
      const Call& q = calls_[w.slot];
      return !q.live || q.seq != w.seq;
    });
    staleCalls_ = 0;
  }
}

void Scheduler::cancel(CallHandle handle) {
  if (handle.slot >= calls_.size()) return;
  const Call& c = calls_[handle.slot];
  if (c.live && c.gen == handle.gen) releaseCall(handle.slot, c.queued);
}

void Scheduler::cancelInvokes(const void* owner) {
  std::vector<uint32_t> slots;
  callOwners_.collect(ownerKey(owner), slots);
  std::vector<CallHandle> handles;
  handles.reserve(slots.size());
  for (uint32_t slot : slots) handles.push_back({slot, calls_[slot].gen});
  for (const CallHandle& h : handles) cancel(h);
}

bool Scheduler::isInvoking(const void* owner) const { return callOwners_.any(ownerKey(owner)); }

double Scheduler::nextRepeat(double due, float interval) const {
  if (!(interval > 0.0f)) return time_;  // every frame
  const double step = interval;
  double next = due + step;
  if (next <= time_) {
    // Frames are longer than the interval: skip what fell inside this frame.
    next = due + step * (std::floor((time_ - due) / step) + 1.0);
    if (next <= time_) next += step;
  }
  return next;
}

void Scheduler::runCall(const sched::Wake& w) {
  const uint32_t slot = w.slot;
  Call& c = calls_[slot];
  // The function runs from a local: it may cancel itself or add calls that
  // reuse its slot.
  std::function<void()> fn = std::move(c.fn);
  c.fn = nullptr;
  const uint32_t gen = c.gen;
  const bool repeating = c.repeating;
  const float interval = c.interval;
  c.queued = false;
  if (!repeating) releaseCall(slot, false);
  try {
    fn();
  } catch (...) {
    reportCurrent(repeating ? "Repeating call" : "Delayed call");
  }
  if (!repeating) return;
  Call& again = calls_[slot];
  if (!again.live || again.gen != gen) return;  // cancelled while it ran
  again.fn = std::move(fn);
  again.seq = ++seq_;
  again.queued = true;
  callQueue_.push(nextRepeat(w.due, interval), again.seq, slot);
}

void Scheduler::runCalls() {
  // Calls added from here on, even with a due time already reached, wait for
  // the next frame: a call re-adding itself with delay 0 cannot spin.
  const uint64_t last = seq_;
  while (!callQueue_.empty()) {
    const sched::Wake w = callQueue_.top();
    if (w.due > time_ || w.seq > last) break;
    callQueue_.pop();
    const Call& c = calls_[w.slot];
    if (c.live && c.seq == w.seq) runCall(w);
  }
}

// ---------------------------------------------------------------------------
// Per-frame callbacks

template <class Fn>
CallbackId Scheduler::addCallback(CallbackList<Fn>& list, const void* owner, Fn fn) {
  if (!fn) throw std::invalid_argument("Scheduler: empty callback");
  const uint64_t id = ++lastCallbackId_;
  // While the list runs its entries must not move: one of them is executing.
  (list.running ? list.added : list.items).push_back({id, owner, std::move(fn), false});
  return CallbackId{id};
}

CallbackId Scheduler::onInput(const void* owner, std::function<void()> fn) {
  return addCallback(input_, owner, std::move(fn));
}

CallbackId Scheduler::onUpdate(const void* owner, std::function<void(float)> fn) {
  return addCallback(update_, owner, std::move(fn));
}

template <class Fn, class Match>
void Scheduler::removeCallbacksIf(CallbackList<Fn>& list, Match match) {
  std::erase_if(list.added, [&](const auto& e) { return match(e); });
  if (list.running) {
    for (auto& e : list.items)
      if (match(e)) e.removed = true;  // swept when the phase ends
  } else {
    std::erase_if(list.items, [&](const auto& e) { return match(e); });
  }
}

void Scheduler::removeCallback(CallbackId id) {
  auto match = [id](const auto& e) { return e.id == id.value; };
  removeCallbacksIf(input_, match);
  removeCallbacksIf(update_, match);
}

void Scheduler::removeCallbacks(const void* owner) {
  auto match = [owner](const auto& e) { return e.owner == owner; };
  removeCallbacksIf(input_, match);
  removeCallbacksIf(update_, match);
}

template <class Fn, class... A>
void Scheduler::runCallbacks(CallbackList<Fn>& list, std::string_view what, A... args) {
  list.running = true;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].removed) continue;
    try {
      list.items[i].fn(args...);
    } catch (...) {
      reportCurrent(what);
    }
  }
  list.running = false;
  std::erase_if(list.items, [](const auto& e) { return e.removed; });
  for (auto& e : list.added) list.items.push_back(std::move(e));
  list.added.clear();
}

void Scheduler::forgetOwner(const void* owner) {
  stopAll(owner);
  cancelInvokes(owner);
  removeCallbacks(owner);
}

// ---------------------------------------------------------------------------
// Frames

void Scheduler::step(float dt) {
  if (inStep_) throw std::logic_error("Scheduler::step called from inside a frame");
  if (!(dt >= 0.0f) || std::isinf(dt)) throw std::invalid_argument("Scheduler::step: dt must be finite and >= 0");
  FrameGuard guard(inStep_);
  time_ += static_cast<double>(dt);
  dt_ = dt;
  ++frames_;
  // Next-frame waits issued from here on belong to the next frame.
  dueNow_.swap(nextFrame_);
  runCallbacks(input_, "Input callback");
  runCallbacks(update_, "Update callback", dt);
  runRoutines();
  runCalls();
}

void Scheduler::advance(double seconds, float dt) {
  if (!(dt > 0.0f) || std::isinf(dt)) throw std::invalid_argument("Scheduler::advance: dt must be finite and > 0");
  const double end = time_ + seconds - std::abs(seconds) * 1e-6;
  while (time_ < end) step(dt);
}

}  // namespace fw
