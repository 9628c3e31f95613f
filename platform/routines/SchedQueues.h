// Containers behind the Scheduler: the queue of timed wake-ups and the
// per-owner and per-group lists of slots. Nothing here knows about
// coroutines; entries name slots of the scheduler's own tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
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

// A growable run of wake-ups with an append that is always inlined: it is
// on the path of every wait. Entries are written field by field; building a
// Wake on the stack and copying it costs a store-forwarding stall.
class WakeList {
 public:
  void push(double due, uint64_t seq, uint32_t slot) {
    if (size_ == buf_.size()) grow();
    Wake& w = buf_[size_++];
    w.due = due;
    w.seq = seq;
    w.slot = slot;
  }
  void push(const Wake& w) { push(w.due, w.seq, w.slot); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Wake& operator[](std::size_t i) const { return buf_[i]; }
  const Wake& back() const { return buf_[size_ - 1]; }
  void clear() { size_ = 0; }  // keeps the capacity
  template <class Stale>
  void removeIf(Stale stale, std::size_t from = 0) {
    std::size_t out = 0;
    for (std::size_t i = from; i < size_; ++i)
      if (!stale(buf_[i])) buf_[out++] = buf_[i];
    size_ = out;
  }
  void swap(WakeList& other) {
    buf_.swap(other.buf_);
    std::swap(size_, other.size_);
  }

 private:
  void grow();
  std::vector<Wake> buf_;  // its size is the capacity; entries past size_ are spare
  std::size_t size_ = 0;
};

// Wake-ups ordered by (due, seq).
//
// A plain binary heap costs a sift over all entries per pop, which is too
// slow when a hundred thousand routines come due in one frame. But waits come
// in few distinct lengths: the routines resumed in one frame mostly wait one
// of a handful of times, so they fall into a handful of distinct due times.
// Entries are appended to sorted lanes (an entry joins a lane whose last due
// time is not later than its own; sequence numbers only grow), and the heap
// orders lanes by their first entry, so a pop is usually O(1). Up to kOpen
// lanes take appends at a time, so interleaved wait lengths do not break the
// runs. A lane takes appends only until its first pop, and drained lanes are
// reused with their capacity: a steady frame allocates nothing.
class TimerQueue {
 public:
  bool empty() const { return heap_.empty(); }
  std::size_t size() const { return size_; }
  const Wake& top() const { return front(heap_.front()); }
  void push(double due, uint64_t seq, uint32_t slot) {
    ++size_;
    // Most pushes repeat the due time of the one before.
    if (last_ != kNoSlot && lanes_[last_].items.back().due == due)
      lanes_[last_].items.push(due, seq, slot);
    else
      pushSlow(Wake{due, seq, slot});
  }
  void push(const Wake& w) { push(w.due, w.seq, w.slot); }
  void pop() {
    const uint32_t lane = heap_.front();
    Lane& l = lanes_[lane];
    --size_;
    if (l.open) close(lane);
    if (++l.head < l.items.size())
      siftDown(0);
    else
      dropTopLane();
  }
  // Drops every entry for which stale(entry) holds; keeps the order.
  template <class Stale>
  void removeIf(Stale stale);
  void clear();

 private:
  struct Lane {
    WakeList items;
    std::size_t head = 0;
    bool open = false;  // listed in open_
  };
  static constexpr std::size_t kOpen = 8;

  const Wake& front(uint32_t lane) const { return lanes_[lane].items[lanes_[lane].head]; }
  void pushSlow(const Wake& w);
  void close(uint32_t lane);
  void dropTopLane();
  void siftDown(std::size_t i);
  void siftUp(std::size_t i);
  void rebuildHeap();

  std::vector<Lane> lanes_;
  std::vector<uint32_t> freeLanes_;
  std::vector<uint32_t> heap_;  // lanes with entries, a binary min-heap by first entry
  uint32_t open_[kOpen] = {};   // the lanes that take appends
  std::size_t openCount_ = 0;
  std::size_t nextEvict_ = 0;
  uint32_t last_ = kNoSlot;  // the open lane appended to last
  std::size_t size_ = 0;
};

template <class Stale>
void TimerQueue::removeIf(Stale stale) {
  size_ = 0;
  for (uint32_t lane : heap_) {
    Lane& l = lanes_[lane];
    l.items.removeIf(stale, l.head);
    l.head = 0;
    size_ += l.items.size();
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
