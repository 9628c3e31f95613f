// Containers behind the Scheduler: the queue of timed wake-ups and the
// per-owner and per-group lists of slots. Nothing here knows about
// coroutines; entries name slots of the scheduler's own tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fw::sched {

inline constexpr uint32_t kNoSlot = UINT32_MAX;

// A wake-up: the slot it belongs to, when it is due and its sequence number.
// The sequence number orders entries with equal due times and doubles as a
// validity stamp: an entry whose slot no longer waits under that number is
// stale and skipped.
struct Wake {
  double due;
  uint64_t seq;
  uint32_t slot;
};

inline bool earlier(const Wake& a, const Wake& b) {
  return a.due < b.due || (a.due == b.due && a.seq < b.seq);
}

// Wake-ups ordered by (due, seq).
//
// A plain binary heap costs a sift over all entries per pop, which is too
// slow when a hundred thousand routines come due in one frame. But waits
// arrive in runs: a frame's routines mostly wait the same time, so their due
// times do not decrease in push order. Such a run is kept as one sorted lane;
// the heap orders lanes by their first entry, and a pop is usually O(1).
// A lane takes appends only until its first pop, so a lane being drained is
// never also refilled, and drained lanes are reused with their capacity: a
// steady frame allocates nothing.
class TimerQueue {
 public:
  bool empty() const { return heap_.empty(); }
  std::size_t size() const { return size_; }
  const Wake& top() const { return front(heap_.front()); }
  void push(const Wake& w);
  void pop();
  // Drops every entry for which stale(entry) holds; keeps the order.
  template <class Stale>
  void removeIf(Stale stale);
  void clear();

 private:
  struct Lane {
    std::vector<Wake> items;
    std::size_t head = 0;
  };
  const Wake& front(uint32_t lane) const { return lanes_[lane].items[lanes_[lane].head]; }
  bool laterLane(uint32_t a, uint32_t b) const { return earlier(front(b), front(a)); }
  void rebuildHeap();

  std::vector<Lane> lanes_;
  std::vector<uint32_t> freeLanes_;
  std::vector<uint32_t> heap_;  // lanes with entries, a min-heap by first entry
  uint32_t open_ = kNoSlot;     // the lane that takes appends
  std::size_t size_ = 0;
};

template <class Stale>
void TimerQueue::removeIf(Stale stale) {
  size_ = 0;
  for (uint32_t lane : heap_) {
    Lane& l = lanes_[lane];
    std::size_t out = 0;
    for (std::size_t i = l.head; i < l.items.size(); ++i)
      if (!stale(l.items[i])) l.items[out++] = l.items[i];
    l.items.resize(out);
    l.head = 0;
    size_ += out;
  }
  rebuildHeap();
}

// Doubly linked lists of slots, one list per key (an owner's address or a
// group id), so that stopping everything of one owner costs the number of its
// own entries, not a scan of all of them. Links are indexed by slot; the heads
// live in a small open-addressing table. A key whose list runs empty keeps its
// table entry until the next rehash, so adding and removing one owner's
// entries over and over does not churn the table.
class SlotLists {
 public:
  void add(uint64_t key, uint32_t slot);
  void remove(uint64_t key, uint32_t slot);
  bool any(uint64_t key) const { return head(key) != kNoSlot; }
  // Appends the slots of key's list to out, oldest first.
  void collect(uint64_t key, std::vector<uint32_t>& out) const;
  void clear();

 private:
  struct Links {
    uint32_t prev = kNoSlot;
    uint32_t next = kNoSlot;
  };
  struct Head {
    uint64_t key;
    uint32_t slot;  // kNoSlot: the entry is unused or its list is empty
  };
  static constexpr uint64_t kNoKey = UINT64_MAX;

  uint32_t head(uint64_t key) const;
  std::size_t find(uint64_t key) const;  // index of key's entry or of the free entry it would take
  uint32_t& headFor(uint64_t key);       // inserts an empty list when key is new
  void rehash();

  std::vector<Links> links_;
  std::vector<Head> heads_;  // power-of-two size, linear probing
  std::size_t used_ = 0;     // entries holding a key
};

}  // namespace fw::sched
