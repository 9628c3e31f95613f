/*
 * Drives a frame scheduler for coroutines by hand, with frame lengths picked by the tests, and
 * compares what the bodies logged with the expected sequence. A routine's first step runs inside
 * start; after that step and advance move the clock, and a frame runs input callbacks, updates,
 * due routines and delayed calls in that order. The fixture's scheduler, log and error list are
 * reached by the bodies through pointers or references. The last tests cover lifetime, schedulers
 * side by side, and the timer queue and slot lists, which are checked against plain standard
 * containers given the same operations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/routines/Scheduler.h"

namespace fw {
namespace {

using Log = std::vector<std::string>;

// Counts its destruction, to see that a stopped routine's frame is gone.
struct Sentinel {
  // Points at a counter in the test, which has to outlive the frame because the destructor writes
  // through it.
  int* destroyed;
  explicit Sentinel(int* d) : destroyed(d) {}
  // A copy would count a second destruction for the same frame.
  Sentinel(const Sentinel&) = delete;
  ~Sentinel() { ++*destroyed; }
};

// Turns recorder events into text, so that a test can compare a whole sequence at once. A routine
// that reaches its end gives "end", one that is stopped or throws gives "stop". Only a start shows
// the group, as in "start Attack0 g1".
struct Recording : Recorder {
  Log events;
  void started(std::string_view name, const void*, GroupId group) override {
    events.push_back("start " + std::string(name) + " g" + std::to_string(group));
  }
  void stopped(std::string_view name, const void*, GroupId) override { events.push_back("stop " + std::string(name)); }
  void finished(std::string_view name, const void*, GroupId) override { events.push_back("end " + std::string(name)); }
};

// Gives each test a fresh scheduler whose error messages land in errors instead of on stderr, so a
// test can compare them as text.
class SchedulerTest : public ::testing::Test {
 protected:
  SchedulerTest() {
    s.setErrorSink([this](std::string_view m) { errors.emplace_back(m); });
  }
  Scheduler s;
  Log log;
  Log errors;
  // Only the addresses are used, as distinct owner keys; the values stay 0.
  int a = 0, b = 0, c = 0;  // owners
};

// Logs "<tag> <n>" after every wait of t, forever.
Routine ticker(Log* log, std::string tag, float t) {
  // Entry 0 is logged inside start and entry n after n waits, so a ticker's first frame after its
  // start shows number 1. tag is taken by value, which puts the string in the coroutine frame,
  // where it survives the waits.
  for (int n = 0;; ++n) {
    log->push_back(tag + " " + std::to_string(n));
    co_await waitSeconds(t);
  }
}

// Logs every step, with sentinel to see its destruction.
Routine guarded(Log* log, std::string tag, int* destroyed, float t) {
  // A local of a coroutine lives in its frame, so this is destroyed with the frame even while the
  // routine hangs at the wait. The loop has no exit, so a raised count means that somebody else
  // ended the routine.
  Sentinel sentinel(destroyed);
  for (;;) {
    log->push_back(tag);
    co_await waitSeconds(t);
  }
}

// Logs one entry on each side of a single wait: a log of size 1 means still waiting, size 2 means
// done.
Routine once(Log* log, std::string tag, float t) {
  log->push_back(tag + " begin");
  co_await waitSeconds(t);
  log->push_back(tag + " end");
}

// ---------------------------------------------------------------------------
// Starting and waiting

TEST_F(SchedulerTest, FirstStepRunsInsideStartUpToTheFirstWait) {
  const RoutineHandle h = s.start(&a, once(&log, "r", 1.0f));
  EXPECT_EQ(log, Log{"r begin"});
  EXPECT_TRUE(s.isRunning(h));
  // 0.25 is exact in binary, so four frames bring the clock to exactly 1.0. Equality is enough to
  // end a wait.
  s.advance(1.0, 0.25f);
  EXPECT_EQ(log, (Log{"r begin", "r end"}));
  EXPECT_FALSE(s.isRunning(h));
}

TEST_F(SchedulerTest, RoutineWithoutWaitEndsInsideStart) {
  Recording rec;
  s.setRecorder(&rec);
  // The coroutine lambdas in these tests capture nothing and take what they need as parameters.
  // Parameters are copied into the coroutine frame, while captures stay in the lambda object,
  // which may be gone when the routine resumes.
  auto quick = [](Log* log) -> Routine {
    log->push_back("ran");
    co_return;
  };
  const RoutineHandle h = s.start(&a, quick(&log), 0, "Quick");
  EXPECT_EQ(log, Log{"ran"});
  EXPECT_FALSE(s.isRunning(h));
  EXPECT_EQ(rec.events, (Log{"start Quick g0", "end Quick"}));
}

TEST_F(SchedulerTest, StartRejectsAnEmptyRoutine) {
  Routine r = once(&log, "r", 1.0f);
  // Calling once only creates the routine; its body has not run yet, as the empty log shows. The
  // move leaves r with nothing to run, and start has to refuse that with an exception.
  Routine moved = std::move(r);
  EXPECT_THROW(s.start(&a, std::move(r)), std::invalid_argument);
  EXPECT_TRUE(log.empty());
}

struct WaitCase {
  float wait;
  float dt;
  int frames;  // frames until the wait ends
};

class WaitFrames : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitFrames, EndOnTheFirstFrameThatReachesTheDueTime) {
  const WaitCase w = GetParam();
  Scheduler s;
  Log log;
  s.start(nullptr, once(&log, "r", w.wait));
  int frames = 0;
  // The first entry was logged inside start, so the loop counts the frames up to the second. The
  // cap of 100 turns a wait that does not end into a failed comparison instead of a hang.
  while (log.size() < 2 && frames < 100) {
    s.step(w.dt);
    ++frames;
  }
  EXPECT_EQ(frames, w.frames);
}

// NaN compares false with every number, so a test such as t <= 0 would let it through. The wait
// cases below want it treated like a zero wait, and step and advance have to refuse it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Scheduler, WaitFrames,
                         ::testing::Values(WaitCase{0.0f, 0.125f, 1},    // zero: the next frame
                                           WaitCase{-3.0f, 0.125f, 1},   // negative: the next frame
                                           WaitCase{kNaN, 0.125f, 1},    // NaN: the next frame
                                           WaitCase{1e-30f, 0.125f, 1},  // too short to move the clock
                                           WaitCase{0.0f, 0.0f, 1},      // even a frame of dt 0 ends it
                                           WaitCase{0.05f, 0.125f, 1},   // shorter than a frame
                                           WaitCase{0.125f, 0.125f, 1},  // exactly one frame
                                           WaitCase{0.25f, 0.125f, 2},   // exactly two
                                           WaitCase{0.3f, 0.125f, 3},    // between frames: the later one
                                           WaitCase{0.3f, 0.1f, 4}));    // 3 x 0.1f is still below 0.3f

TEST_F(SchedulerTest, NextFrameWaitsNeverEndInTheFrameTheyBegin) {
  // Issued from each phase of frame 1, each ends in frame 2.
  auto body = [](Log* log, Scheduler* s, std::string tag) -> Routine {
    co_await nextFrame();
    log->push_back(tag + " frame " + std::to_string(s->frameCount()));
  };
  // The callbacks stay registered after frame 1, so the check of the frame count keeps them from
  // starting another routine in frame 2.
  s.onInput(&a, [&] {
    if (s.frameCount() == 1) s.start(&a, body(&log, &s, "input"));
  });
  s.onUpdate(&a, [&](float) {
    if (s.frameCount() == 1) s.start(&a, body(&log, &s, "update"));
  });
  auto starter = [](Log* log, Scheduler* s, decltype(body) body) -> Routine {
    co_await nextFrame();  // wakes in frame 1, then starts one from the routine phase
    s->start(nullptr, body(log, s, "routine"));
  };
  s.start(&a, starter(&log, &s, body));
  s.invoke(&a, 0.0f, [&] { s.start(&a, body(&log, &s, "invoke")); });
  s.step(0.0f);
  EXPECT_TRUE(log.empty());
  s.step(0.0f);
  // The four waits end together in the routine phase of frame 2, in the order they began, which is
  // the order of the phases of frame 1.
  EXPECT_EQ(log, (Log{"input frame 2", "update frame 2", "routine frame 2", "invoke frame 2"}));
}

TEST_F(SchedulerTest, PositiveWaitNeverEndsWhileTheClockStands) {
  s.start(&a, once(&log, "r", 0.001f));
  // Five frames pass but the clock stays at 0, short of the due time 0.001. A zero wait would have
  // ended in the first of them, so a positive wait must go by time and not by frames.
  for (int i = 0; i < 5; ++i) s.step(0.0f);
  EXPECT_EQ(log.size(), 1u);
  s.step(0.001f);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(SchedulerTest, WaitsMeasureFromTheFrameTheyBeginIn) {
  s.advance(0.5, 0.25f);
  s.start(&a, once(&log, "r", 0.5f));  // due at 1.0
  // The clock now reads 0.75. That is past the wait's length of 0.5 but short of its due time, so
  // a wait measured from time zero would wrongly have ended here.
  s.step(0.25f);
  EXPECT_EQ(log.size(), 1u);
  s.step(0.25f);
  EXPECT_EQ(log.size(), 2u);
}

// ---------------------------------------------------------------------------
// Order inside a frame

TEST_F(SchedulerTest, FrameRunsInputThenUpdatesThenRoutinesThenCalls) {
  s.invoke(&a, 0.1f, [&] { log.push_back("call 0.1"); });
  s.invoke(&a, 0.05f, [&] { log.push_back("call 0.05"); });
  s.start(&a, once(&log, "A", 0.2f));
  s.start(&a, once(&log, "B", 0.1f));
  s.start(&a, once(&log, "C", 0.1f));
  s.start(&a, once(&log, "D", 0.0f));
  s.onUpdate(&a, [&](float dt) {
    log.push_back("update 1 dt " + std::to_string(dt));
    if (s.frameCount() == 1) s.invoke(&a, 0.0f, [&] { log.push_back("call from update"); });
  });
  s.onInput(&a, [&] { log.push_back("input"); });
  s.onUpdate(&a, [&](float) { log.push_back("update 2"); });
  // Drops the four "begin" entries logged inside start, which leaves the log to the frame alone.
  log.clear();
  s.step(0.5f);
  // One frame of 0.5 s passes all due times, so only the order is left to check. Routines go by
  // due time: D at 0, then B and C at 0.1 in start order, then A at 0.2. The call made by the
  // first update is due at the frame's own time, 0.5, so it follows those due at 0.05 and 0.1, yet
  // still runs in this frame because the call phase had not begun.
  EXPECT_EQ(log, (Log{"input", "update 1 dt 0.500000", "update 2", "D end", "B end", "C end", "A end", "call 0.05",
                      "call 0.1", "call from update"}));
}

TEST_F(SchedulerTest, EqualDueTimesResumeInTheOrderTheWaitsBegan) {
  // X starts first but begins its timed wait last.
  auto late = [](Log* log) -> Routine {
    co_await nextFrame();
    co_await waitSeconds(0.25f);
    log->push_back("X");
  };
  s.start(&a, late(&log));
  s.start(&a, once(&log, "Y", 0.5f));
  s.start(&a, once(&log, "Z", 0.5f));
  log.clear();
  s.step(0.25f);  // X begins its wait, due at 0.5 like those of Y and Z
  EXPECT_TRUE(log.empty());
  s.step(0.25f);
  // All three are due at exactly 0.5, since sums of 0.25 are exact. Y and Z began to wait inside
  // start and X a frame later, so X comes last although it was started first.
  EXPECT_EQ(log, (Log{"Y end", "Z end", "X"}));
}

TEST_F(SchedulerTest, ManyRoutinesKeepTheirOrderFrameAfterFrame) {
  // 300 routines with three different periods; the expected order each frame
  // is by due time, then by the order the waits began.
  std::vector<int> order;
  auto body = [](std::vector<int>* order, int id, float period) -> Routine {
    for (;;) {
      co_await waitSeconds(period);
      order->push_back(id);
    }
  };
  // 7 leaves 1 when divided by 3, so (id * 7) % 3 equals id % 3 and the periods go round with the
  // id. They are multiples of 0.125 and exact in binary, so the simulation below meets no
  // rounding.
  const float periods[] = {0.25f, 0.5f, 0.75f};
  for (int id = 0; id < 300; ++id) s.start(&a, body(&order, id, periods[(id * 7) % 3]));
  std::vector<int> expected;
  // Simulate with exact bookkeeping: (due, seq, id).
  struct Pending {
    double due;
    // Rises with every wait begun and decides between equal due times.
    long seq;
    int id;
  };
  std::vector<Pending> pending;
  long seq = 0;
  for (int id = 0; id < 300; ++id) pending.push_back({periods[(id * 7) % 3], seq++, id});
  double now = 0;
  for (int frame = 0; frame < 12; ++frame) {
    now += 0.125;
    std::vector<Pending> due, rest;
    for (const Pending& p : pending) (p.due <= now ? due : rest).push_back(p);
    std::sort(due.begin(), due.end(),
              [](const Pending& x, const Pending& y) { return x.due < y.due || (x.due == y.due && x.seq < y.seq); });
    // A resumed routine begins its next wait at once, so the new waits get their numbers in resume
    // order, and they count from now rather than from the old due time. They go into rest, so no
    // id runs twice in one frame.
    for (const Pending& p : due) {
      expected.push_back(p.id);
      rest.push_back({now + periods[(p.id * 7) % 3], seq++, p.id});
    }
    pending = rest;
    s.step(0.125f);
  }
  // Twelve frames make 1.5 s, in which the three periods come round 6, 3 and 2 times. With 100
  // routines each that is 1,100 entries.
  EXPECT_EQ(order, expected);
}

// ---------------------------------------------------------------------------
// Stopping

TEST_F(SchedulerTest, StopDestroysASuspendedRoutineAtOnce) {
  int destroyed = 0;
  const RoutineHandle h = s.start(&a, guarded(&log, "g", &destroyed, 0.1f));
  s.stop(h);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(s.isRunning(h));
  // Passes 0.1 s, when the stopped routine's wait would have ended. A wake-up left over from it
  // must not reach the destroyed frame or add a second "g".
  s.advance(1.0, 0.1f);
  EXPECT_EQ(log, Log{"g"});
  s.stop(h);  // inert now
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SchedulerTest, StaleHandleDoesNotReachTheRoutineThatReusedItsSlot) {
  const RoutineHandle first = s.start(&a, once(&log, "first", 0.0f));
  s.step(0.1f);
  EXPECT_FALSE(s.isRunning(first));
  const RoutineHandle second = s.start(&a, once(&log, "second", 1.0f));
  EXPECT_EQ(first.slot, second.slot);  // the point of the test: the slot is reused
  // Both handles name the same slot, so the slot alone cannot tell them apart. Something else in
  // the handle has to mark first as out of date, or this would stop second.
  s.stop(first);
  EXPECT_FALSE(s.isRunning(first));
  EXPECT_TRUE(s.isRunning(second));
  EXPECT_FALSE(s.isRunning(RoutineHandle{}));
  s.stop(RoutineHandle{});
}

// Stops itself in its second step, then carries on to the next wait.
Routine stopsItself(Log* log, Scheduler* s, RoutineHandle* self, int* destroyed) {
  Sentinel sentinel(destroyed);
  // The handle is known only once start has returned. This wait lets that happen, so *self is
  // filled in before the next line reads it.
  co_await nextFrame();
  s->stop(*self);
  // isRunning says no at once, but the sentinel is still alive: a frame cannot be destroyed while
  // its own code runs. It goes when the step ends at the next co_await.
  log->push_back(std::string("after stop, running ") + (s->isRunning(*self) ? "yes" : "no") + ", destroyed " +
                 std::to_string(*destroyed));
  co_await nextFrame();
  log->push_back("must not run");
}

TEST_F(SchedulerTest, RoutineStoppingItselfIsDestroyedWhenItsStepEnds) {
  int destroyed = 0;
  RoutineHandle self;
  self = s.start(&a, stopsItself(&log, &s, &self, &destroyed));
  s.step(0.1f);
  EXPECT_EQ(log, Log{"after stop, running no, destroyed 0"});
  EXPECT_EQ(destroyed, 1);
  s.advance(1.0, 0.1f);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, StoppingItsOwnerInItsFirstStepLeavesAnInertHandle) {
  int destroyed = 0;
  auto body = [](Scheduler* s, int* destroyed, const void* owner) -> Routine {
    Sentinel sentinel(destroyed);
    // Runs while start is still on the call stack. The routine hangs itself up at the next line
    // and its frame is gone before start returns, so the caller gets a handle that is already
    // dead.
    s->stopAll(owner);
    co_await nextFrame();
  };
  const RoutineHandle h = s.start(&a, body(&s, &destroyed, &a));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(s.isRunning(h));
}

TEST_F(SchedulerTest, StoppedRunningRoutineStartsNoChild) {
  auto child = [](Log* log) -> Routine {
    log->push_back("child ran");
    co_return;
  };
  auto parent = [](Scheduler* s, Log* log, const void* owner, decltype(child) child) -> Routine {
    // From here on the parent counts as stopped, though its step continues. At the co_await it is
    // suspended for good and the child, whose first step would have logged, is not begun.
    s->stopAll(owner);
    co_await child(log);
    log->push_back("parent went on");
  };
  s.start(&a, parent(&s, &log, &a, child));
  EXPECT_TRUE(log.empty());
}

// A starts B; B's first step stops A, which is further up the call stack.
Routine stoppedByWhatItStarts(Log* log, Scheduler* s, int* destroyed) {
  Sentinel sentinel(destroyed);
  co_await nextFrame();
  auto stopper = [](Log* log, Scheduler* s, const void* victim) -> Routine {
    // The victim is the log's address, the owner A was started with. B has a null owner, so it
    // does not stop itself here.
    s->stopAll(victim);
    log->push_back("B stopped A");
    co_await nextFrame();
    log->push_back("B goes on");
  };
  s->start(nullptr, stopper(log, s, log));
  // A's code was still on the call stack when B stopped it, so it continues after start returns
  // and gets as far as its next co_await. There its frame is destroyed.
  log->push_back("A finishes its step");
  co_await nextFrame();
  log->push_back("A must not resume");
}

TEST_F(SchedulerTest, RoutineStoppedByTheRoutineItStartsEndsItsStepAndIsDestroyed) {
  int destroyed = 0;
  s.start(&log, stoppedByWhatItStarts(&log, &s, &destroyed));
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"B stopped A", "A finishes its step"}));
  EXPECT_EQ(destroyed, 1);
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"B stopped A", "A finishes its step", "B goes on"}));
}

TEST_F(SchedulerTest, StopDuringTheFrameCancelsALaterResumeOfTheSameFrame) {
  int destroyedB = 0, destroyedC = 0;
  RoutineHandle hb, hc;
  auto killer = [](Log* log, Scheduler* s, RoutineHandle* b, RoutineHandle* c) -> Routine {
    co_await waitSeconds(0.1f);
    s->stop(*b);
    s->stop(*c);
    log->push_back("killer");
  };
  // hb and hc are still empty here and are filled in below, so the killer takes their addresses
  // and reads them after its wait. It has to be started before B: both waits end at 0.1, and the
  // one begun first resumes first.
  s.start(&a, killer(&log, &s, &hb, &hc));
  hb = s.start(&b, guarded(&log, "B", &destroyedB, 0.1f));  // due in the same frame, later
  hc = s.start(&c, guarded(&log, "C", &destroyedC, 5.0f));  // due much later
  log.clear();
  s.step(0.1f);
  EXPECT_EQ(log, Log{"killer"});
  EXPECT_EQ(destroyedB, 1);
  EXPECT_EQ(destroyedC, 1);
  // Runs past 5.0, when C would have been due, so wake-ups left behind by either stopped routine
  // would show.
  s.advance(6.0, 0.5f);
  EXPECT_EQ(log, Log{"killer"});
}

TEST_F(SchedulerTest, StopAllAndStopGroupStopExactlyTheirRoutines) {
  const GroupId g1 = s.newGroup();
  const GroupId g2 = s.newGroup();
  EXPECT_NE(g1, 0u);
  EXPECT_NE(g1, g2);
  const RoutineHandle a1 = s.start(&a, ticker(&log, "a1", 0.1f), g1);
  const RoutineHandle a2 = s.start(&a, ticker(&log, "a2", 0.1f), g2);
  const RoutineHandle b1 = s.start(&b, ticker(&log, "b1", 0.1f), g1);
  const RoutineHandle b0 = s.start(&b, ticker(&log, "b0", 0.1f));
  const RoutineHandle c2 = s.start(&c, ticker(&log, "c2", 0.1f), g2);

  s.stopGroup(0);  // no group: stops nothing
  // One past c is an address no routine was started with, so this has to stop nothing.
  s.stopAll(&c + 1);
  for (RoutineHandle h : {a1, a2, b1, b0, c2}) EXPECT_TRUE(s.isRunning(h));

  s.stopGroup(g1);
  EXPECT_FALSE(s.isRunning(a1));
  EXPECT_FALSE(s.isRunning(b1));
  EXPECT_TRUE(s.isRunning(a2));
  EXPECT_TRUE(s.isRunning(b0));

  s.stopAll(&b);
  EXPECT_FALSE(s.isRunning(b0));
  EXPECT_TRUE(s.isRunning(a2));
  EXPECT_TRUE(s.isRunning(c2));

  // A new routine of a stopped group is a new routine: it runs.
  const RoutineHandle again = s.start(&a, ticker(&log, "again", 0.1f), g1);
  log.clear();
  s.step(0.1f);
  // The entries numbered 0 were logged inside start and cleared since. The survivors show their
  // first wait's end in the order the waits began, and the new member of g1 is last.
  EXPECT_EQ(log, (Log{"a2 1", "c2 1", "again 1"}));
  EXPECT_TRUE(s.isRunning(again));
}

// Group ids and owners may be any value, the largest included.
TEST_F(SchedulerTest, EveryGroupIdAndOwnerCanBeStopped) {
  // Nothing lives at this address. An owner is a key here, so the largest pointer value has to
  // work like any other.
  const void* lastOwner = reinterpret_cast<const void*>(UINTPTR_MAX);
  // Takes the smallest id, the two largest, and one with nothing but the top bit set: values that
  // a table might otherwise use as markers for empty or deleted entries.
  for (GroupId group : {GroupId{1}, GroupId{UINT64_MAX}, GroupId{UINT64_MAX - 1}, GroupId{1} << 63}) {
    SCOPED_TRACE(group);
    const RoutineHandle grouped = s.start(&a, ticker(&log, "g", 0.1f), group);
    // Needs a group other than the one under test, so it takes 2 when that one is 1.
    const RoutineHandle other = s.start(&a, ticker(&log, "o", 0.1f), group == 1 ? 2 : 1);
    const RoutineHandle owned = s.start(lastOwner, ticker(&log, "w", 0.1f), group);
    // Enough other groups to make the group table grow meanwhile.
    std::vector<RoutineHandle> others;
    // newGroup counts up from 1, so adding 1000 keeps these ids clear of 1 and 2, which the
    // routines above use.
    for (int i = 0; i < 100; ++i) others.push_back(s.start(&b, ticker(&log, "x", 0.1f), s.newGroup() + 1000));
    s.stopGroup(group);
    EXPECT_FALSE(s.isRunning(grouped));
    EXPECT_FALSE(s.isRunning(owned));
    EXPECT_TRUE(s.isRunning(other));
    // The group stop has just removed this owner's routine. Starting and stopping a new one checks
    // that the owner's list still works after being emptied.
    const RoutineHandle again = s.start(lastOwner, ticker(&log, "w", 0.1f));
    s.stopAll(lastOwner);
    EXPECT_FALSE(s.isRunning(again));
    s.stop(other);
    s.stopAll(&b);
  }
}

// Destructors of stopped frames may call back into the scheduler.
struct StopsOnDestruction {
  Scheduler* s;
  RoutineHandle* other;
  // Reads *other at destruction and not when the guard is made, so the handle may be filled in
  // after the routine holding the guard was started.
  ~StopsOnDestruction() { s->stop(*other); }
};

TEST_F(SchedulerTest, StopFromADestructorOfAnotherStoppedRoutineIsSafe) {
  RoutineHandle second;
  auto first = [](Scheduler* s, RoutineHandle* other) -> Routine {
    StopsOnDestruction guard{s, other};
    co_await waitSeconds(10.0f);
  };
  int destroyed = 0;
  s.start(&a, first(&s, &second));
  second = s.start(&a, guarded(&log, "second", &destroyed, 10.0f));
  // Destroying the first frame runs its guard, which stops the second routine while this same
  // stopAll is also due to stop it. The count of 1 below shows that its frame was destroyed once
  // and not twice.
  s.stopAll(&a);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(SchedulerTest, StoppingManyWaitingRoutinesKeepsTheRestInOrder) {
  // Enough stops to make the scheduler sweep stale wake-ups out of its queues.
  std::vector<int> order;
  auto body = [](std::vector<int>* order, int id, float t) -> Routine {
    for (;;) {
      co_await waitSeconds(t);
      order->push_back(id);
    }
  };
  std::vector<RoutineHandle> handles;
  // Even ids wait for the next frame and odd ids for 1 s, so both kinds of wait hold entries of
  // stopped routines.
  for (int id = 0; id < 6000; ++id) handles.push_back(s.start(&a, body(&order, id, id % 2 ? 1.0f : 0.0f)));
  std::vector<int> expected;
  for (int id = 0; id < 6000; ++id) {
    // Keeps 2,000 of the 6,000 routines, 1,000 even and 1,000 odd.
    if (id % 3 == 0) continue;
    s.stop(handles[id]);
  }
  for (int id = 0; id < 6000; id += 3)
    if (id % 2 == 0) expected.push_back(id);  // next-frame waits first
  for (int id = 0; id < 6000; id += 3)
    if (id % 2 == 1) expected.push_back(id);
  // One frame of 1 s ends both kinds of wait. Even ids begin a new zero wait as they resume, which
  // belongs to the next frame, so every survivor shows up once.
  s.step(1.0f);
  EXPECT_EQ(order, expected);
}

// ---------------------------------------------------------------------------
// Re-entrant starts: the battle chain

struct Battle {
  // State of the whole chain, reached by its routines through one pointer, so it has to outlive
  // them. group and number belong to the current battle and change while routines of an earlier
  // one may still be on the call stack.
  Scheduler* s;
  Log* log;
  GroupId group = 0;
  int number = 0;
  // Counts attacks that woke up after their battle had been replaced; it has to stay 0.
  int resumedAfterEnd = 0;
};

// startBattle, attack and endBattle start one another in a circle, so two of them have to be
// declared ahead.
Routine attack(Battle* battle, int actor, int myBattle);

Routine endBattle(Battle* battle);

Routine startBattle(Battle* battle) {
  // The group has to be set before the first attack starts: the last attack runs endBattle inside
  // its own start, and endBattle stops whatever battle->group holds by then.
  battle->group = battle->s->newGroup();
  const int number = ++battle->number;
  battle->log->push_back("battle " + std::to_string(number));
  for (int actor = 0; actor < 10; ++actor)
    battle->s->start(battle, attack(battle, actor, number), battle->group, "Attack" + std::to_string(actor));
  co_return;
}

Routine endBattle(Battle* battle) {
  // Has to come before the next battle starts, since startBattle overwrites battle->group and a
  // later stop would hit the new attacks. The deciding attack is in this group too and is stopped
  // while its code is on the call stack. endBattle was started with group 0 and goes on.
  battle->s->stopGroup(battle->group);
  battle->log->push_back("end " + std::to_string(battle->number));
  // Battles 1 and 2 lead to another one and battle 3 does not, which ends the nesting.
  if (battle->number < 3) battle->s->start(battle, startBattle(battle), 0, "StartBattle");
  co_await nextFrame();
}

Routine attack(Battle* battle, int actor, int myBattle) {
  for (;;) {
    // The last actor decides the battle on its first turn: it starts the end,
    // whose first step stops this battle's group and starts the next battle,
    // whose first step starts ten more attacks. All inside this one call.
    if (actor == 9) battle->s->start(battle, endBattle(battle), 0, "EndBattle");
    // The waits run from 1.0 s for actor 0 to 1.9 s for actor 9. Actor 9 arrives here already
    // stopped, because the start above has ended its battle, so it is suspended for good.
    co_await waitSeconds(1.0f + 0.1f * static_cast<float>(actor));
    if (battle->number != myBattle) ++battle->resumedAfterEnd;
  }
}

TEST_F(SchedulerTest, StartsNestThreeBattlesDeepInOneCallStack) {
  Recording rec;
  s.setRecorder(&rec);
  Battle battle{&s, &log};
  s.start(&battle, startBattle(&battle), 0, "StartBattle");
  // Nothing but start has been called, so the pairs show that three battles began and ended within
  // one call and before any frame.
  EXPECT_EQ(log, (Log{"battle 1", "end 1", "battle 2", "end 2", "battle 3", "end 3"}));
  // Every battle lost its ten attacks, the deciding one included.
  int started = 0, stopped = 0;
  for (const std::string& e : rec.events) {
    if (e.rfind("start Attack", 0) == 0) ++started;
    if (e.rfind("stop Attack", 0) == 0) ++stopped;
  }
  EXPECT_EQ(started, 30);
  EXPECT_EQ(stopped, 30);
  // 5 s is longer than the longest attack wait of 1.9 s, so an attack that had survived would have
  // woken up and been counted.
  s.advance(5.0, 0.1f);
  EXPECT_EQ(battle.resumedAfterEnd, 0);
  EXPECT_EQ(rec.events.front(), "start StartBattle g0");
  EXPECT_EQ(rec.events[1], "start Attack0 g1");
}

TEST_F(SchedulerTest, NextBattleRoutinesRunAndOldOnesNeverResume) {
  // Like the chain above, but the last battle is fought: its routines must
  // run, the ended battle's must not, even if they were due in the same frame.
  struct Fight {
    Scheduler* s;
    Log* log;
    GroupId group = 0;
  } fight{&s, &log};
  auto actor = [](Fight* f, std::string name) -> Routine {
    for (;;) {
      co_await waitSeconds(0.5f);
      f->log->push_back(name);
    }
  };
  auto next = [](Fight* f, decltype(actor) actor) -> Routine {
    // Stops the decider too, which belongs to this group and is waiting on the call stack for this
    // start to return.
    f->s->stopGroup(f->group);
    f->group = f->s->newGroup();
    for (int i = 0; i < 3; ++i) f->s->start(f, actor(f, "new" + std::to_string(i)), f->group);
    co_return;
  };
  auto decider = [](Fight* f, decltype(next) next, decltype(actor) actor) -> Routine {
    co_await waitSeconds(0.5f);
    // Started without a group, so the stopGroup in its first step does not hit it.
    f->s->start(f, next(f, actor));
  };
  fight.group = s.newGroup();
  s.start(&fight, decider(&fight, next, actor), fight.group);
  for (int i = 0; i < 3; ++i) s.start(&fight, actor(&fight, "old" + std::to_string(i)), fight.group);
  // The decider and the old actors are all due at 0.5, and the decider began to wait first. It
  // replaces the group before the old actors get their turn, so nothing is logged. The new actors
  // begin their waits at 0.5 and are due at 1.0.
  s.step(0.5f);
  EXPECT_TRUE(log.empty());
  s.step(0.5f);
  EXPECT_EQ(log, (Log{"new0", "new1", "new2"}));
}

// ---------------------------------------------------------------------------
// Child routines

Routine child(Log* log, std::string tag, float t, int* destroyed) {
  Sentinel sentinel(destroyed);
  log->push_back(tag + " child begin");
  co_await waitSeconds(t);
  log->push_back(tag + " child end");
}

Routine parent(Log* log, int* destroyed) {
  log->push_back("parent begin");
  co_await child(log, "1", 0.5f, destroyed);
  log->push_back("parent between");
  // This wait begins in the frame that ended the first child, so even at 0 s it lasts until the
  // next frame.
  co_await child(log, "2", 0.0f, destroyed);
  log->push_back("parent end");
}

TEST_F(SchedulerTest, ChildRunsAsPartOfItsParent) {
  int destroyed = 0;
  const RoutineHandle h = s.start(&a, parent(&log, &destroyed));
  EXPECT_EQ(log, (Log{"parent begin", "1 child begin"}));
  s.step(0.25f);
  EXPECT_EQ(log.size(), 2u);
  s.step(0.25f);
  // The clock has reached 0.5. In one step the first child ends, the parent goes on and the second
  // child runs up to its wait.
  EXPECT_EQ(log, (Log{"parent begin", "1 child begin", "1 child end", "parent between", "2 child begin"}));
  EXPECT_EQ(destroyed, 1);  // the first child's frame went with its co_await
  s.step(0.25f);
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_FALSE(s.isRunning(h));
  EXPECT_EQ(destroyed, 2);
}

// Children that end without waiting hand back to their callers within the
// step. 100,000 of them, one after another or each awaiting the next, must
// not grow the stack: the sanitizer build (scripts/sanitize.sh) runs these
// where the compiler makes no tail call of a hand-over.
Routine quickChild(int* runs) {
  ++*runs;
  co_return;
}

Routine childAfterChild(int n, int* runs, Log* log) {
  for (int i = 0; i < n; ++i) co_await quickChild(runs);
  log->push_back("children done");
  co_await nextFrame();
  log->push_back("next frame");
}

Routine childInChild(int depth, int* runs) {
  // Counting happens on the way back out: the innermost child is reached before any of them has
  // counted, so with a depth of 100,000 that many frames exist at once. Each level adds one, and
  // runs ends equal to depth.
  if (depth > 1) co_await childInChild(depth - 1, runs);
  ++*runs;
}

Routine nestedChildren(int depth, int* runs, Log* log) {
  co_await childInChild(depth, runs);
  log->push_back("children done");
  co_await nextFrame();
  log->push_back("next frame");
}

TEST_F(SchedulerTest, HundredThousandChildrenWithoutWaitsEndWithinTheStep) {
  constexpr int kChildren = 100000;
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "nested" : "one after another");
    int runs = 0;
    log.clear();
    const RoutineHandle h =
        s.start(&a, nested ? nestedChildren(kChildren, &runs, &log) : childAfterChild(kChildren, &runs, &log));
    // Read right after start: all children have run in the routine's first step, before its first
    // wait.
    EXPECT_EQ(runs, kChildren);
    EXPECT_EQ(log, Log{"children done"});
    s.step(0.1f);
    EXPECT_EQ(log, (Log{"children done", "next frame"}));
    EXPECT_FALSE(s.isRunning(h));
  }
}

// A child stopping its own routine ends the chain: its caller never goes on.
TEST_F(SchedulerTest, ChildThatStopsItsRoutineEndsTheCallerToo) {
  auto stopper = [](Scheduler* s, RoutineHandle* self, Log* log) -> Routine {
    log->push_back("child");
    // self is the handle of the routine that awaits this child, as an awaited child is not started
    // and has none of its own. Ending here would normally resume the caller, which the stop has to
    // prevent.
    s->stop(*self);
    co_return;
  };
  auto caller = [](Scheduler* s, RoutineHandle* self, Log* log, decltype(stopper) stopper) -> Routine {
    co_await nextFrame();
    co_await stopper(s, self, log);
    log->push_back("caller went on");
    co_await nextFrame();
  };
  RoutineHandle self;
  self = s.start(&a, caller(&s, &self, &log, stopper));
  s.step(0.1f);
  EXPECT_EQ(log, Log{"child"});
  EXPECT_FALSE(s.isRunning(self));
  s.step(0.1f);
  EXPECT_EQ(log, Log{"child"});
}

TEST_F(SchedulerTest, StoppingTheParentDestroysTheWaitingChild) {
  int destroyed = 0;
  const RoutineHandle h = s.start(&a, parent(&log, &destroyed));
  s.stop(h);
  // The child was waiting and the parent hung at its co_await. The awaited Routine is a temporary
  // in the parent's frame, so destroying the parent's frame takes the child's with it.
  EXPECT_EQ(destroyed, 1);
  s.advance(2.0, 0.25f);
  EXPECT_EQ(log, (Log{"parent begin", "1 child begin"}));
}

TEST_F(SchedulerTest, ChildrenNestAndTheInnermostWaitIsResumed) {
  auto level3 = [](Log* log) -> Routine {
    co_await waitSeconds(0.1f);
    log->push_back("3");
  };
  auto level2 = [](Log* log, decltype(level3) l3) -> Routine {
    co_await l3(log);
    co_await nextFrame();
    log->push_back("2");
  };
  auto level1 = [](Log* log, decltype(level2) l2, decltype(level3) l3) -> Routine {
    co_await l2(log, l3);
    log->push_back("1");
  };
  s.start(&a, level1(&log, level2, level3));
  s.step(0.1f);
  EXPECT_EQ(log, Log{"3"});
  // The frame wakes level 2, which was waiting itself by now. It ends in that step and level 1
  // goes on at once, so "2" and "1" share a frame.
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"3", "2", "1"}));
}

TEST_F(SchedulerTest, ChildExceptionReachesTheParentAtItsAwait) {
  auto failing = [](float t) -> Routine {
    co_await waitSeconds(t);
    throw std::runtime_error("child broke");
  };
  auto catching = [](Log* log, decltype(failing) failing) -> Routine {
    try {
      co_await failing(0.1f);
    } catch (const std::exception& e) {
      log->push_back(std::string("caught ") + e.what());
    }
    // Stands after the handler because C++ does not allow co_await inside a catch block.
    co_await nextFrame();
    log->push_back("parent went on");
  };
  auto careless = [](Log* log, decltype(failing) failing) -> Routine {
    co_await failing(0.0f);
    log->push_back("must not run");
  };
  s.start(&a, catching(&log, failing));
  const RoutineHandle h = s.start(&a, careless(&log, failing), 0, "Careless");
  s.step(0.1f);
  EXPECT_EQ(log, Log{"caught child broke"});
  // The exception left the child, passed through careless uncaught and ended the routine. The
  // report carries the name given to start, since the child has none.
  EXPECT_EQ(errors, Log{"Routine \"Careless\" failed: child broke"});
  EXPECT_FALSE(s.isRunning(h));
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"caught child broke", "parent went on"}));
}

TEST_F(SchedulerTest, AwaitingAnEmptyRoutineFailsTheCaller) {
  auto body = [](Log* log) -> Routine {
    Routine none;
    co_await std::move(none);
    log->push_back("must not run");
  };
  // The failure arises inside the first step, so it goes to the error sink like any other and
  // start returns normally. Passing an empty routine to start itself throws instead.
  s.start(&a, body(&log), 0, "Empty");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(errors, Log{"Routine \"Empty\" failed: co_await of an empty routine"});
}

// ---------------------------------------------------------------------------
// Exceptions

TEST_F(SchedulerTest, ThrowingRoutineIsReportedAndStoppedWhileOthersGoOn) {
  Recording rec;
  s.setRecorder(&rec);
  auto thrower = [](float t) -> Routine {
    co_await waitSeconds(t);
    throw std::runtime_error("bad step");
  };
  auto early = []() -> Routine {
    throw 42;  // not a std::exception
    // Never reached, but it makes the lambda a coroutine. Without it the throw would happen in the
    // call early(), before start was entered.
    co_return;
  };
  const RoutineHandle first = s.start(&a, early(), 0, "Early");
  EXPECT_FALSE(s.isRunning(first));
  EXPECT_EQ(errors, Log{"Routine \"Early\" failed: unknown exception"});
  s.setRecorder(nullptr);
  s.start(&a, early());
  EXPECT_EQ(errors.back(), "Routine failed: unknown exception");
  s.setRecorder(&rec);
  s.start(&a, ticker(&log, "before", 0.1f));
  const RoutineHandle h = s.start(&a, thrower(0.1f), 0, "Thrower");
  s.start(&a, ticker(&log, "after", 0.1f));
  s.step(0.1f);
  EXPECT_FALSE(s.isRunning(h));
  EXPECT_EQ(errors.back(), "Routine \"Thrower\" failed: bad step");
  // The thrower is due between the two tickers in the same frame, so "after 1" shows that its
  // failure did not cut the phase short.
  EXPECT_EQ(log, (Log{"before 0", "after 0", "before 1", "after 1"}));
  // A throwing routine is recorded as stopped, not as finished. The tickers have no name, hence
  // the two spaces in "start  g0", and the second early routine is absent because it ran while no
  // recorder was set.
  EXPECT_EQ(rec.events,
            (Log{"start Early g0", "stop Early", "start  g0", "start Thrower g0", "start  g0", "stop Thrower"}));
}

TEST_F(SchedulerTest, ThrowingCallbacksAndCallsAreReportedAndTheFrameGoesOn) {
  int later = 0;
  s.onInput(&a, [] { throw std::runtime_error("input"); });
  s.onUpdate(&a, [](float) { throw std::runtime_error("update"); });
  s.onUpdate(&a, [&](float) { ++later; });
  s.invoke(&a, 0.0f, [] { throw std::runtime_error("once"); });
  s.invokeRepeating(&a, 0.0f, 0.0f, [] { throw std::runtime_error("again"); });
  s.step(0.1f);
  s.step(0.1f);
  EXPECT_EQ(later, 2);
  // Frame 1 reports four failures and frame 2 three. The callbacks and the repeating call stay
  // registered after throwing, while the one-time call is used up by its failed run.
  EXPECT_EQ(errors, (Log{"Input callback failed: input", "Update callback failed: update", "Delayed call failed: once",
                         "Repeating call failed: again", "Input callback failed: input",
                         "Update callback failed: update", "Repeating call failed: again"}));
}

TEST_F(SchedulerTest, StepInsideAFrameIsRefused) {
  // The inner step throws, and the exception is reported as a failure of this callback. The outer
  // frame still finishes, so the count ends at 1 and not 2.
  s.onUpdate(&a, [&](float) { s.step(0.1f); });
  s.step(0.1f);
  EXPECT_EQ(s.frameCount(), 1);
  EXPECT_EQ(errors, Log{"Update callback failed: Scheduler::step called from inside a frame"});
}

TEST_F(SchedulerTest, DefaultErrorSinkIsRestoredByAnEmptySink) {
  s.setErrorSink({});
  auto thrower = []() -> Routine {
    throw std::runtime_error("to stderr");
    co_return;
  };
  ::testing::internal::CaptureStderr();
  // The routine throws in its first step, inside start, so stderr has to be captured before this
  // line.
  s.start(&a, thrower(), 0, "Loud");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Routine \"Loud\" failed: to stderr\n");
}

// ---------------------------------------------------------------------------
// Delayed and repeating calls

TEST_F(SchedulerTest, DelayedCallRunsOnceOnTheFirstFrameThatReachesIt) {
  int runs = 0;
  s.invoke(&a, 0.3f, [&] { ++runs; });
  EXPECT_TRUE(s.isInvoking(&a));
  s.advance(0.25, 0.125f);
  EXPECT_EQ(runs, 0);
  // The clock moves from 0.25 to 0.375, the first frame time at or past 0.3.
  s.step(0.125f);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(s.isInvoking(&a));
  s.advance(1.0, 0.125f);
  EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, CancelStopsCallsByHandleAndByOwner) {
  int runs = 0;
  // The three calls add 1, 10 and 100, so the sum tells which of them ran. Only the 10 may remain.
  const CallHandle h = s.invoke(&a, 0.1f, [&] { runs += 1; });
  s.invoke(&a, 0.1f, [&] { runs += 10; });
  s.invokeRepeating(&b, 0.1f, 0.1f, [&] { runs += 100; });
  s.cancel(h);
  EXPECT_TRUE(s.isInvoking(&a));
  s.cancelInvokes(&b);
  EXPECT_FALSE(s.isInvoking(&b));
  s.advance(1.0, 0.1f);
  EXPECT_EQ(runs, 10);
  s.cancel(h);  // inert
  s.cancel(CallHandle{});
}

TEST_F(SchedulerTest, CameraShakeRepeatsUntilTheDelayedStop) {
  // Each hit: shake now and every 0.01 s, stop all shaking 0.05 s later.
  struct Camera {
    int shakes = 0;
    bool restored = false;
  } cam;
  auto hit = [&] {
    s.invokeRepeating(&cam, 0.0f, 0.01f, [&] { ++cam.shakes; });
    s.invoke(&cam, 0.05f, [&] {
      // Cancels by owner from inside one of that owner's own calls, so this has to cope with the
      // call that is running right now as well as with the repeating one.
      s.cancelInvokes(&cam);
      cam.restored = true;
    });
  };
  s.onUpdate(&a, [&](float) {
    if (s.frameCount() == 1) hit();
  });
  // At 60 frames a second: the first shake within the frame of the hit, then
  // one per frame (never two, though the interval is shorter than a frame);
  // the stop comes due in frame 4 and runs after that frame's shake.
  const float dt = 1.0f / 60.0f;
  for (int frame = 1; frame <= 4; ++frame) {
    // The hit falls at the time of frame 1 and the stop is due 0.05f later. Three more frames add
    // about 0.0500000026, just above 0.05f at about 0.0500000007, so the stop is reached in frame
    // 4.
    s.step(dt);
    EXPECT_EQ(cam.shakes, frame);
    EXPECT_EQ(cam.restored, frame == 4);
  }
  s.advance(1.0, dt);
  EXPECT_EQ(cam.shakes, 4);
  EXPECT_FALSE(s.isInvoking(&cam));
}

struct RepeatCase {
  float interval;
  float dt;
  std::vector<int> frames;  // frames (1-based) of the first runs
};

class RepeatFrames : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatFrames, RunAtMostOncePerFrameAndKeepTheirPhase) {
  const RepeatCase r = GetParam();
  Scheduler s;
  std::vector<int> frames;
  // The due times count from the first one, 0, and not from the frame that ran the call. With an
  // interval of 0.25 and frames of 0.125 they are 0, 0.25, 0.5, 0.75 and 1.0, which fall in frames
  // 1, 2, 4, 6 and 8. An interval shorter than a frame, or none at all, gives one run per frame.
  s.invokeRepeating(nullptr, 0.0f, r.interval, [&] { frames.push_back(static_cast<int>(s.frameCount())); });
  for (int i = 0; i < 8; ++i) s.step(r.dt);
  EXPECT_EQ(frames, r.frames);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, RepeatFrames,
                         ::testing::Values(RepeatCase{0.25f, 0.125f, {1, 2, 4, 6, 8}},
                                           RepeatCase{0.01f, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           // due at 0, .25, .5, .75: the frames that reach them
                                           // (re-anchoring at each run would give 1, 4, 7)
                                           RepeatCase{0.25f, 0.1f, {1, 3, 5, 8}},
                                           RepeatCase{0.0f, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           RepeatCase{-1.0f, 0.125f, {1, 2, 3, 4, 5, 6, 7, 8}}));

TEST_F(SchedulerTest, CallAddedDuringTheCallPhaseWaitsForTheNextFrame) {
  std::vector<int64_t> frames;
  std::function<void()> again = [&] {
    frames.push_back(s.frameCount());
    // If a call added here could run in the same phase, all three runs would fall in frame 1. The
    // limit of 3 makes that a failed comparison and not an endless loop.
    if (frames.size() < 3) s.invoke(&a, 0.0f, again);
  };
  s.invoke(&a, 0.0f, again);
  s.step(0.1f);
  EXPECT_EQ(frames, std::vector<int64_t>{1});
  s.step(0.1f);
  s.step(0.1f);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(SchedulerTest, RepeatingCallCanCancelItself) {
  int runs = 0;
  CallHandle h;
  h = s.invokeRepeating(&a, 0.0f, 0.1f, [&] {
    // Cancels the call while its own function is running, so the function has to stay usable until
    // it returns and must not be queued for a fourth run.
    if (++runs == 3) s.cancel(h);
  });
  s.advance(2.0, 0.1f);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(s.isInvoking(&a));
}

TEST_F(SchedulerTest, ManyCancelledCallsLeaveTheOthersIntact) {
  std::vector<int> ran;
  std::vector<CallHandle> handles;
  // Delays run from 0 to 6 ms with i % 7, so about 430 calls share each due time and their order
  // there depends on when they were added.
  for (int i = 0; i < 3000; ++i)
    handles.push_back(s.invoke(&a, 0.001f * static_cast<float>(i % 7), [&ran, i] { ran.push_back(i); }));
  // Leaves the 600 multiples of 5, spread over all seven due times.
  for (int i = 0; i < 3000; ++i)
    if (i % 5 != 0) s.cancel(handles[i]);
  s.step(1.0f);
  std::vector<int> expected;
  // Lists the survivors by delay and then by age: for k = 0 that is 0, 35, 70 and so on, for k = 1
  // it is 15, 50, 85.
  for (int k = 0; k < 7; ++k)
    for (int i = 0; i < 3000; i += 5)
      if (i % 7 == k) expected.push_back(i);
  EXPECT_EQ(ran, expected);
}

// ---------------------------------------------------------------------------
// Per-frame callbacks

TEST_F(SchedulerTest, CallbacksAddedOrRemovedDuringTheirPhase) {
  // Declared ahead so that the callbacks can refer to them. They are read in the first frame or
  // later, when both have been assigned.
  CallbackId second, self;
  s.onUpdate(&a, [&](float) {
    log.push_back("first");
    if (s.frameCount() == 1) s.onUpdate(&a, [&](float) { log.push_back("added"); });
    if (s.frameCount() == 2) s.removeCallback(second);
  });
  second = s.onUpdate(&b, [&](float) { log.push_back("second"); });
  self = s.onUpdate(&b, [&](float) {
    log.push_back("self");
    s.removeCallback(self);
  });
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"first", "second", "self"}));
  log.clear();
  s.step(0.1f);
  // "self" removed itself in frame 1 after running once. "second" is removed in this frame by
  // "first", which runs before it, so it misses its turn. "added" joined in frame 1 and has its
  // first run now.
  EXPECT_EQ(log, (Log{"first", "added"}));
  log.clear();
  s.removeCallbacks(&a);
  s.step(0.1f);
  EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, InputCallbackMayAddAnUpdateForTheSameFrame) {
  s.onInput(&a, [&] {
    log.push_back("input");
    if (s.frameCount() == 1) {
      // The update phase has not begun yet, so this runs in the same frame. The input callback
      // added next joins the phase already under way and has to wait for frame 2.
      s.onUpdate(&a, [&](float) { log.push_back("update"); });
      s.onInput(&a, [&] { log.push_back("input 2"); });
    }
  });
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"input", "update"}));
  log.clear();
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"input", "input 2", "update"}));
}

TEST_F(SchedulerTest, CallbackRemovedBeforeItsFirstRunNeverRuns) {
  s.onUpdate(&a, [&](float) {
    const CallbackId id = s.onUpdate(&b, [&](float) { log.push_back("never"); });
    // The new callback has not run yet, as one added during its own phase starts in the next
    // frame. Removing it in between has to work too, and the second step would show one that
    // slipped through.
    s.removeCallback(id);
  });
  s.step(0.1f);
  s.step(0.1f);
  EXPECT_TRUE(log.empty());
}

TEST_F(SchedulerTest, ForgetOwnerEndsRoutinesCallsAndCallbacksOfThatOwnerOnly) {
  int destroyed = 0;
  s.start(&a, guarded(&log, "routine a", &destroyed, 0.1f));
  s.start(&b, ticker(&log, "routine b", 0.1f));
  s.invoke(&a, 0.1f, [&] { log.push_back("call a"); });
  s.invoke(&b, 0.1f, [&] { log.push_back("call b"); });
  s.onUpdate(&a, [&](float) { log.push_back("update a"); });
  s.onInput(&a, [&] { log.push_back("input a"); });
  s.onUpdate(&b, [&](float) { log.push_back("update b"); });
  log.clear();
  // This one call has to do the work of stopAll, cancelInvokes and removeCallbacks together, and
  // at once: the frame and the call are checked before the next step.
  s.forgetOwner(&a);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(s.isInvoking(&a));
  s.step(0.1f);
  EXPECT_EQ(log, (Log{"update b", "routine b 1", "call b"}));
}

TEST_F(SchedulerTest, KeepsThreeKindsOfOwnershipApart) {
  s.start(&a, ticker(&log, "routine", 0.1f));
  s.invoke(&a, 0.1f, [&] { log.push_back("call"); });
  s.onUpdate(&a, [&](float) { log.push_back("update"); });
  // Ends the routines of this owner and nothing else; the delayed call goes with cancelInvokes,
  // and the update callback outlasts both.
  s.stopAll(&a);
  EXPECT_TRUE(s.isInvoking(&a));
  s.cancelInvokes(&a);
  log.clear();
  s.step(0.1f);
  EXPECT_EQ(log, Log{"update"});
}

// ---------------------------------------------------------------------------
// Clock and frame driver

TEST_F(SchedulerTest, ClockReadsTheFrames) {
  EXPECT_EQ(s.frameCount(), 0);
  EXPECT_EQ(s.time(), 0.0f);
  float seenDt = -1;
  // Tells three outcomes apart: -1 if the callback did not run, -2 if its argument differs from
  // deltaTime(), and otherwise the frame's length.
  s.onUpdate(&a, [&](float dt) { seenDt = s.deltaTime() == dt ? dt : -2; });
  s.step(0.25f);
  s.step(0.5f);
  EXPECT_EQ(s.frameCount(), 2);
  EXPECT_EQ(s.timeExact(), 0.75);
  EXPECT_EQ(s.time(), 0.75f);
  EXPECT_EQ(s.deltaTime(), 0.5f);
  EXPECT_EQ(seenDt, 0.5f);
  s.step(0.1f);
  EXPECT_EQ(s.timeExact(), 0.75 + static_cast<double>(0.1f));  // exact sum of the float steps
}

struct AdvanceCase {
  double seconds;
  float dt;
  int frames;
};

class AdvanceFrames : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceFrames, StepsUntilTheTimeHasPassed) {
  const AdvanceCase c = GetParam();
  Scheduler s;
  s.advance(c.seconds, c.dt);
  EXPECT_EQ(s.frameCount(), c.frames);
}

// A shortfall that is mere rounding must not cost an extra frame: one step of 0.7f reaches about
// 0.69999999 and counts as 0.7. Three steps of 0.3f reach only 0.9, which is really short of 1.0,
// so a fourth follows. No time or negative time gives no frame.
INSTANTIATE_TEST_SUITE_P(Scheduler, AdvanceFrames,
                         ::testing::Values(AdvanceCase{1.0, 0.25f, 4}, AdvanceCase{1.0, 0.1f, 10},
                                           AdvanceCase{0.7, 0.7f, 1},  // 0.7f is a shade below 0.7
                                           AdvanceCase{1.0, 0.3f, 4}, AdvanceCase{300.0, 1.0f / 60.0f, 18000},
                                           AdvanceCase{0.0, 0.1f, 0}, AdvanceCase{-1.0, 0.1f, 0}));

TEST_F(SchedulerTest, BadFrameTimesAreRefused) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float dt : {-0.1f, kNaN, inf}) EXPECT_THROW(s.step(dt), std::invalid_argument) << dt;
  // Zero is refused here though step accepts it, because frames of length 0 would not bring the
  // clock any nearer to the end.
  for (float dt : {0.0f, -0.1f, kNaN, inf}) EXPECT_THROW(s.advance(1.0, dt), std::invalid_argument) << dt;
  EXPECT_EQ(s.frameCount(), 0);
}

// ---------------------------------------------------------------------------
// Lifetime and isolation

TEST(SchedulerLifetime, DestroyingTheSchedulerDestroysLiveRoutines) {
  int destroyed = 0;
  Log log;
  {
    Scheduler s;
    s.start(nullptr, guarded(&log, "a", &destroyed, 1.0f));
    // This one waits for the next frame and the other for a time, so both kinds of pending wait
    // are open when the scheduler goes. The counter and the log stand outside the block because
    // they have to outlive it.
    s.start(nullptr, guarded(&log, "b", &destroyed, 0.0f));
  }
  EXPECT_EQ(destroyed, 2);
}

struct StartsOnDestruction {
  Scheduler* s;
  Log* log;
  // Runs while the scheduler's own destructor is destroying the frame, so start is called on a
  // scheduler that is about to be gone.
  ~StartsOnDestruction() { s->start(nullptr, once(log, "late", 0.0f)); }
};

TEST(SchedulerLifetime, RoutinesStartedWhileTheSchedulerGoesAreDropped) {
  Log log;
  auto body = [](Scheduler* s, Log* log) -> Routine {
    StartsOnDestruction guard{s, log};
    co_await waitSeconds(1.0f);
  };
  {
    Scheduler s;
    s.start(nullptr, body(&s, &log));
  }
  // once logs "late begin" in its first step, so an empty log shows that the late routine was
  // dropped before it ran at all.
  EXPECT_TRUE(log.empty());
}

// Runs the same small game on a scheduler and returns what it logged.
Log runSmallGame(int routines, int frames) {
  Scheduler s;
  Log log;
  // Periods run from 0 to 0.04 s with i % 5, so next-frame waits and timed waits of several
  // lengths mix, and many routines share each due time.
  for (int i = 0; i < routines; ++i) s.start(&s, ticker(&log, std::to_string(i), 0.01f * static_cast<float>(i % 5)));
  s.invokeRepeating(&s, 0.0f, 0.02f, [&] { log.push_back("call " + std::to_string(s.frameCount())); });
  for (int f = 0; f < frames; ++f) s.step(0.01f);
  return log;
}

TEST(SchedulerIsolation, TwoSchedulersNeverSeeEachOther) {
  Scheduler one, two;
  Log log;
  const RoutineHandle h1 = one.start(&log, ticker(&log, "one", 0.1f));
  const RoutineHandle h2 = two.start(&log, ticker(&log, "two", 0.1f));
  // Both routines have the same owner address, but the owner counts only within one scheduler.
  two.stopAll(&log);
  EXPECT_TRUE(one.isRunning(h1));
  EXPECT_FALSE(two.isRunning(h2));
  one.step(0.1f);
  EXPECT_EQ(two.frameCount(), 0);
  EXPECT_EQ(two.timeExact(), 0.0);
  EXPECT_EQ(log, (Log{"one 0", "two 0", "one 1"}));
  // Group ids are counted per scheduler. A counter shared by both would give the second a
  // different id here.
  EXPECT_EQ(one.newGroup(), two.newGroup());
}

TEST(SchedulerIsolation, SchedulersOnTwoThreadsGiveTheResultsOfOne) {
  const Log alone = runSmallGame(200, 50);
  Log first, second;
  // Each thread builds its own scheduler and writes its own log, which is read after the join.
  // Anything that schedulers shared across threads and that affected the order would make a log
  // differ from the one made alone.
  std::thread t1([&] { first = runSmallGame(200, 50); });
  std::thread t2([&] { second = runSmallGame(200, 50); });
  t1.join();
  t2.join();
  EXPECT_EQ(first, alone);
  EXPECT_EQ(second, alone);
}

// ---------------------------------------------------------------------------
// The containers behind the scheduler, against plain references

TEST(SchedQueues, TimerQueuePopsInDueThenSequenceOrder) {
  // A fixed seed makes a failing run repeatable.
  std::mt19937 rng(7);
  sched::TimerQueue q;
  std::vector<sched::Wake> reference;
  uint64_t seq = 0;
  for (int round = 0; round < 2000; ++round) {
    const int pushes = static_cast<int>(rng() % 20);
    // Runs of equal or rising dues, as waits arrive, mixed with random ones.
    double due = static_cast<double>(rng() % 100);
    for (int i = 0; i < pushes; ++i) {
      // About a third of the pushes jump to a random due time, a third go one up from the last,
      // and a third repeat it.
      if (rng() % 3 == 0) due = static_cast<double>(rng() % 100);
      else if (rng() % 2 == 0) due += 1;
      // Sequence numbers are unique, so two entries are never equal in order and the reference has
      // just one earliest entry.
      const sched::Wake w{due, ++seq, static_cast<uint32_t>(i)};
      q.push(w);
      reference.push_back(w);
    }
    if (round % 97 == 0) {  // drop every entry with an odd sequence number
      auto odd = [](const sched::Wake& w) { return w.seq % 2 == 1; };
      q.removeIf(odd);
      std::erase_if(reference, odd);
    }
    // Up to 21 pops stand against at most 19 pushes in a round, so the queue runs empty now and
    // then and starts to fill again.
    const int pops = static_cast<int>(rng() % 22);
    for (int i = 0; i < pops && !q.empty(); ++i) {
      auto best = std::min_element(reference.begin(), reference.end(), sched::earlier);
      ASSERT_EQ(q.top().seq, best->seq);
      ASSERT_EQ(q.top().due, best->due);
      reference.erase(best);
      q.pop();
    }
    ASSERT_EQ(q.size(), reference.size());
  }
}

// Waits of distinct lengths in any start order, as battles issue them.
TEST(SchedQueues, TimerQueueTakesDueWakesInOrderWhateverThePushOrder) {
  std::mt19937 rng(3);
  for (int order = 0; order < 4; ++order) {
    SCOPED_TRACE(order);
    sched::TimerQueue q;
    std::vector<sched::Wake> reference;
    uint64_t seq = 0;
    auto push = [&](double due) {
      // Braced initializers are evaluated from left to right, so the last field is computed from
      // the sequence number already raised.
      const sched::Wake w{due, ++seq, static_cast<uint32_t>(seq % 1000)};
      q.push(w);
      reference.push_back(w);
    };
    double now = 0;
    for (int round = 0; round < 40; ++round) {
      for (int i = 0; i < 500; ++i) {
        // Order 0 gives rising due times, 1 falling and 2 random ones over about 50 s. Order 3 has
        // only 21 distinct values for 500 pushes, so there the sequence number does much of the
        // sorting.
        const double d = order == 0 ? i : order == 1 ? 500 - i : order == 2 ? rng() % 5000 : (i % 7) * 10 + (i % 3);
        push(now + 1 + d / 100);
      }
      if (round % 9 == 4) {
        auto third = [](const sched::Wake& w) { return w.seq % 3 == 0; };
        q.removeIf(third);
        std::erase_if(reference, third);
      }
      // New waits are due at least 1 s ahead and the clock moves 1.5 s, so with these spreads a
      // round takes part of the entries and leaves the rest to mix with later pushes.
      now += 1.5;
      std::sort(reference.begin(), reference.end(), sched::earlier);
      sched::WakeList due;
      q.takeDue(now, due);
      // A wake due exactly at now belongs to the taken part, in line with waits that end when the
      // clock equals their due time.
      const auto end =
          std::find_if(reference.begin(), reference.end(), [&](const sched::Wake& w) { return w.due > now; });
      ASSERT_EQ(due.size(), static_cast<std::size_t>(end - reference.begin()));
      for (std::size_t i = 0; i < due.size(); ++i) ASSERT_EQ(due[i].seq, reference[i].seq) << i;
      reference.erase(reference.begin(), end);
      ASSERT_EQ(q.size(), reference.size());
      if (!q.empty()) {
        // Checks that taking the due part left the earliest remaining entry at the top.
        ASSERT_EQ(q.top().seq, reference.front().seq);
      }
    }
  }
}

TEST(SchedQueues, SlotListsFollowAddsAndRemovesAcrossRehashes) {
  std::mt19937 rng(11);
  sched::SlotLists lists;
  std::map<uint64_t, std::vector<uint32_t>> reference;  // key -> slots, oldest first
  // Holds the key each slot is filed under, or UINT64_MAX for a slot in no list. The keys used
  // below stay under 64,000, so they cannot be mistaken for that mark.
  std::vector<uint64_t> keyOf(4000, UINT64_MAX);
  for (int op = 0; op < 40000; ++op) {
    const uint32_t slot = rng() % 4000;
    // Each operation flips one random slot: it is added if it is in no list and removed otherwise,
    // so no slot is in two lists at once.
    if (keyOf[slot] == UINT64_MAX) {
      // The factor 16 leaves the low four bits of every key at zero, as in aligned addresses, so a
      // table that used only those bits would put all keys in one place.
      const uint64_t key = (op < 20000 ? rng() % 50 : 1000 + rng() % 3000) * 16;  // later: many short-lived keys
      lists.add(key, slot);
      reference[key].push_back(slot);
      keyOf[slot] = key;
    } else {
      const uint64_t key = keyOf[slot];
      lists.remove(key, slot);
      // Closes the gap without changing the order of the others, which collect has to match from
      // oldest to newest.
      std::erase(reference[key], slot);
      keyOf[slot] = UINT64_MAX;
    }
    if (op % 1000 == 0) {
      // Keys whose slots have all been removed stay in the reference with an empty vector, so this
      // also checks that collect finds nothing for them and that any says false.
      for (const auto& [key, slots] : reference) {
        std::vector<uint32_t> got;
        lists.collect(key, got);
        ASSERT_EQ(got, slots) << key;
        ASSERT_EQ(lists.any(key), !slots.empty());
      }
    }
  }
}

}  // namespace
}  // namespace fw
