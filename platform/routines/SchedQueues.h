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

inline bool earlier(const Wake& a, const Wake& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); }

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

// A binary min-heap of wake-ups by (due, seq), on a vector the caller owns.
void heapPush(std::vector<Wake>& heap, const Wake& w);
void heapPop(std::vector<Wake>& heap);
void heapSiftDown(std::vector<Wake>& heap, std::size_t i);
void heapify(std::vector<Wake>& heap);

// Wake-ups ordered by (due, seq).
//
// Waits mostly come in runs: the routines resumed in one frame often wait
// one of a handful of lengths, so a hundred thousand of them fall into a
// handful of due times. Such runs go to sorted lanes (an entry joins the
// open lane whose last due time is the latest one not after its own;
// sequence numbers only grow), and a small heap orders the lanes by their
// first entry, so taking the next entry is usually O(1). Up to kOpen lanes
// take appends at a time, so interleaved wait lengths do not break the runs.
//
// Waits of many distinct lengths make no runs. An entry that fits no open
// lane goes to a plain binary heap instead of a lane of its own; a new lane
// is opened only when one is free or an open lane has gone cold (no appends
// for kCold pushes), and by eviction at most once per kCold pushes, so
// lanes that take a single entry stay rare. Lanes take appends only until
// their first pop; drained lanes are reused with their capacity, and the
// heap keeps its capacity: a steady frame allocates nothing.
class TimerQueue {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const Wake& top() const {
    if (laneHeap_.empty()) return loose_.front();
    const Wake& lane = front(laneHeap_.front().slot);
    return loose_.empty() || earlier(lane, loose_.front()) ? lane : loose_.front();
  }
  void push(double due, uint64_t seq, uint32_t slot) {
    ++size_;
    ++pushes_;
    // Most pushes repeat the due time of the one before.
    if (last_ != kNoSlot && lanes_[last_].items.back().due == due) {
      lanes_[last_].items.push(due, seq, slot);
      lanes_[last_].lastUse = pushes_;
    } else {
      pushSlow(Wake{due, seq, slot});
    }
  }
  void push(const Wake& w) { push(w.due, w.seq, w.slot); }
  void pop();
  // Moves every entry due at `time` or before to out, in order.
  void takeDue(double time, WakeList& out);
  // Drops every entry for which stale(entry) holds; keeps the order.
  template <class Stale>
  void removeIf(Stale stale);
  void clear();

 private:
  struct Lane {
    WakeList items;
    std::size_t head = 0;
    uint64_t lastUse = 0;  // the push that last appended to it
    bool open = false;     // listed in open_
  };
  static constexpr std::size_t kOpen = 8;
  static constexpr uint64_t kCold = 64;

  const Wake& front(uint32_t lane) const { return lanes_[lane].items[lanes_[lane].head]; }
  bool laneFirst() const {
    return !laneHeap_.empty() && (loose_.empty() || earlier(laneHeap_.front(), loose_.front()));
  }
  void popLane();
  // The top lane's first entry is now its entry `head` (past the end: drained).
  void moveLaneHead(uint32_t lane, std::size_t head);
  void pushSlow(const Wake& w);
  void openLane(const Wake& w);
  void close(uint32_t lane);
  void rebuildLaneHeap();

  std::vector<Lane> lanes_;
  std::vector<uint32_t> freeLanes_;
  // Lanes with entries, by first entry: each heap entry is a copy of its
  // lane's first entry with the lane's index as its slot.
  std::vector<Wake> laneHeap_;
  std::vector<Wake> loose_;    // entries that joined no lane
  uint32_t open_[kOpen] = {};  // the lanes that take appends
  std::size_t openCount_ = 0;
  uint32_t last_ = kNoSlot;  // the open lane appended to last
  uint64_t pushes_ = 0;
  uint64_t lastEviction_ = 0;
  std::size_t size_ = 0;
};

template <class Stale>
void TimerQueue::removeIf(Stale stale) {
  size_ = 0;
  for (const Wake& entry : laneHeap_) {
    Lane& l = lanes_[entry.slot];
    l.items.removeIf(stale, l.head);
    l.head = 0;
    size_ += l.items.size();
  }
  rebuildLaneHeap();
  std::erase_if(loose_, stale);
  heapify(loose_);
  size_ += loose_.size();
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
  // Every key value is a valid key (a group id may be any number, an
  // owner any address), so unused entries are marked by a flag of their own.
  struct Head {
    uint64_t key = 0;
    uint32_t slot = kNoSlot;  // kNoSlot: the key's list is empty
    bool used = false;        // the entry holds a key
  };

  uint32_t head(uint64_t key) const;
  std::size_t find(uint64_t key) const;  // index of key's entry or of the free entry it would take
  uint32_t& headFor(uint64_t key);       // inserts an empty list when key is new
  void rehash();

  std::vector<Links> links_;
  std::vector<Head> heads_;  // power-of-two size, linear probing
  std::size_t used_ = 0;     // entries holding a key
};

}  // namespace fw::sched
