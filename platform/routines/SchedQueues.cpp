/*
 * Keeps wake-ups in order of time, and lists of slots by key. The timer queue appends a wake-up to
 * a lane, a run already in order, where one fits, and otherwise puts it in the loose heap. A
 * second heap holds one entry for each lane in use, a copy of its first wake-up's time and
 * sequence with the lane's number as slot, so the next wake-up is at the top of one heap or the
 * other. The slot lists are linked through one array indexed by slot, their heads found in a hash
 * table.
 */
#include "platform/routines/SchedQueues.h"

#include <algorithm>

namespace fw::sched {

void WakeList::grow() { buf_.resize(buf_.empty() ? 16 : 2 * buf_.size()); }

// ---------------------------------------------------------------------------
// Heaps of wake-ups

void heapPush(std::vector<Wake>& heap, const Wake& w) {
  // Later parents move down into the gap and w is written once at the end. w must not refer into
  // `heap`, since push_back may move the storage.
  std::size_t i = heap.size();
  heap.push_back(w);
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    if (!earlier(w, heap[parent])) break;
    heap[i] = heap[parent];
    i = parent;
  }
  heap[i] = w;
}

void heapSiftDown(std::vector<Wake>& heap, std::size_t i) {
  const std::size_t n = heap.size();
  const Wake w = heap[i];
  for (;;) {
    std::size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && earlier(heap[child + 1], heap[child])) ++child;
    if (!earlier(heap[child], w)) break;
    heap[i] = heap[child];
    i = child;
  }
  heap[i] = w;
}

// The heap must not be empty.
void heapPop(std::vector<Wake>& heap) {
  heap.front() = heap.back();
  heap.pop_back();
  if (!heap.empty()) heapSiftDown(heap, 0);
}

// Starts at the last entry with a child and works back to the root, so both subtrees are heaps
// before each sift: 7 entries sift 2, 1, 0.
void heapify(std::vector<Wake>& heap) {
  for (std::size_t i = heap.size() / 2; i-- > 0;) heapSiftDown(heap, i);
}

// ---------------------------------------------------------------------------
// TimerQueue

void TimerQueue::pushSlow(const Wake& w) {
  // Join the open lane whose last due time is the latest one not after w's.
  uint32_t best = kNoSlot;
  uint32_t coldest = kNoSlot;
  for (std::size_t i = 0; i < openCount_; ++i) {
    const Lane& l = lanes_[open_[i]];
    const Wake& back = l.items.back();
    // With lanes ending at 5, 8 and 12, a wake-up due at 10 joins the one ending at 8, which
    // leaves the lane ending at 5 open to earlier ones.
    if (!earlier(w, back) && (best == kNoSlot || lanes_[best].items.back().due < back.due)) best = open_[i];
    if (coldest == kNoSlot || l.lastUse < lanes_[coldest].lastUse) coldest = open_[i];
  }
  if (best != kNoSlot) {
    lanes_[best].items.push(w);
    lanes_[best].lastUse = pushes_;
    last_ = best;
    return;
  }
  if (openCount_ < kOpen) {
    openLane(w);
    return;
  }
  // Every open lane ends later than w. A lane that no longer takes appends
  // makes way, but not for every entry: waits of distinct lengths would
  // each get a lane of one entry.
  if (pushes_ - lanes_[coldest].lastUse > kCold && pushes_ - lastEviction_ > kCold) {
    lastEviction_ = pushes_;
    // Closing only ends the appends: the lane's entries still come out through the lane heap. It
    // must come first, to free a place in open_.
    close(coldest);
    openLane(w);
    return;
  }
  heapPush(loose_, w);
}

// The caller makes sure that fewer than kOpen lanes are open; open_ is not checked here.
void TimerQueue::openLane(const Wake& w) {
  uint32_t lane;
  if (!freeLanes_.empty()) {
    lane = freeLanes_.back();
    freeLanes_.pop_back();
  } else {
    lane = static_cast<uint32_t>(lanes_.size());
    lanes_.emplace_back();
  }
  Lane& l = lanes_[lane];
  l.items.push(w);
  l.lastUse = pushes_;
  l.open = true;
  open_[openCount_++] = lane;
  heapPush(laneHeap_, Wake{w.due, w.seq, lane});
  last_ = lane;
}

void TimerQueue::close(uint32_t lane) {
  lanes_[lane].open = false;
  for (std::size_t i = 0; i < openCount_; ++i) {
    if (open_[i] == lane) {
      open_[i] = open_[--openCount_];
      break;
    }
  }
  if (last_ == lane) last_ = kNoSlot;
}

// A lane closes when its first entry is taken. Its storage is cleared only once it runs empty,
// which a lane still being fed might never do.
void TimerQueue::popLane() {
  const uint32_t lane = laneHeap_.front().slot;
  if (lanes_[lane].open) close(lane);
  moveLaneHead(lane, lanes_[lane].head + 1);
}

// The lane must be the one at the top of the lane heap. Its next entry is no earlier than the
// last, so sifting down is enough.
void TimerQueue::moveLaneHead(uint32_t lane, std::size_t head) {
  Lane& l = lanes_[lane];
  if (head < l.items.size()) {
    l.head = head;
    laneHeap_.front().due = l.items[head].due;
    laneHeap_.front().seq = l.items[head].seq;
    heapSiftDown(laneHeap_, 0);
  } else {
    l.items.clear();
    l.head = 0;
    freeLanes_.push_back(lane);
    heapPop(laneHeap_);
  }
}

void TimerQueue::pop() {
  --size_;
  if (laneFirst()) popLane();
  else heapPop(loose_);
}

void TimerQueue::takeDue(double time, WakeList& out) {
  while (size_ > 0) {
    if (!laneFirst()) {
      if (loose_.front().due > time) return;
      out.push(loose_.front());
      heapPop(loose_);
      --size_;
      continue;
    }
    if (laneHeap_.front().due > time) return;
    // The lane's entries up to the first one of any other lane or of the
    // heap, in one run over the lane.
    const Wake* rival = loose_.empty() ? nullptr : &loose_.front();
    // The second earliest lane is one of the top's two children, so no others need a look.
    for (std::size_t c = 1; c <= 2 && c < laneHeap_.size(); ++c)
      if (!rival || earlier(laneHeap_[c], *rival)) rival = &laneHeap_[c];
    const uint32_t lane = laneHeap_.front().slot;
    Lane& l = lanes_[lane];
    if (l.open) close(lane);
    const std::size_t from = l.head;
    const std::size_t n = l.items.size();
    std::size_t h = from;
    // The first entry is already known to be due and earliest. With lane entries at 1, 2 and 5 and
    // a rival at 4, this run takes 1 and 2.
    do {
      out.push(l.items[h]);
      ++h;
    } while (h < n && l.items[h].due <= time && (!rival || earlier(l.items[h], *rival)));
    size_ -= h - from;
    moveLaneHead(lane, h);
  }
}

// Reads each lane from items[0], so the entries left must already be at the front, with head at 0.
// The heap is packed in place, then put in order again, as any lane's first entry may have
// changed.
void TimerQueue::rebuildLaneHeap() {
  std::size_t out = 0;
  for (const Wake& entry : laneHeap_) {
    const uint32_t lane = entry.slot;
    Lane& l = lanes_[lane];
    if (l.items.empty()) {
      if (l.open) close(lane);
      freeLanes_.push_back(lane);
    } else {
      laneHeap_[out++] = Wake{l.items[0].due, l.items[0].seq, lane};
    }
  }
  laneHeap_.resize(out);
  heapify(laneHeap_);
}

// Only lanes in the lane heap are freed: the others are in freeLanes_ already, and a second entry
// would hand one lane out twice.
void TimerQueue::clear() {
  for (const Wake& entry : laneHeap_) {
    Lane& l = lanes_[entry.slot];
    l.items.clear();
    l.head = 0;
    l.open = false;
    freeLanes_.push_back(entry.slot);
  }
  laneHeap_.clear();
  loose_.clear();
  openCount_ = 0;
  last_ = kNoSlot;
  size_ = 0;
}

// ---------------------------------------------------------------------------
// SlotLists

namespace {
std::size_t hashKey(uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  // The mask keeps only low bits, so the high ones are folded into them.
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

// Gives the key's place, or the free one where it would go. The table must not be empty; its size
// is a power of two, and it is kept at most half full, so the probe ends.
std::size_t SlotLists::find(uint64_t key) const {
  const std::size_t mask = heads_.size() - 1;
  std::size_t i = hashKey(key) & mask;
  while (heads_[i].used && heads_[i].key != key) i = (i + 1) & mask;
  return i;
}

uint32_t SlotLists::head(uint64_t key) const {
  if (heads_.empty()) return kNoSlot;
  const Head& h = heads_[find(key)];
  return h.used && h.key == key ? h.slot : kNoSlot;
}

// The reference holds until the next rehash. A table of 16 takes 8 keys; the ninth rebuilds it.
uint32_t& SlotLists::headFor(uint64_t key) {
  if ((used_ + 1) * 2 > heads_.size()) rehash();
  Head& h = heads_[find(key)];
  if (!h.used || h.key != key) {
    h = {key, kNoSlot, true};
    ++used_;
  }
  return h.slot;
}

void SlotLists::rehash() {
  // Keys with empty lists are dropped here, which is what keeps a table fed
  // with ever new group ids from growing without end.
  std::vector<Head> old;
  old.swap(heads_);
  std::size_t live = 0;
  for (const Head& h : old)
    if (h.used && h.slot != kNoSlot) ++live;
  // Leaves the table at most a quarter full: 3 live lists fit in 16 places, 4 need 32.
  std::size_t capacity = 16;
  while (capacity < 4 * (live + 1)) capacity *= 2;
  heads_.assign(capacity, Head{});
  used_ = 0;
  for (const Head& h : old) {
    if (!h.used || h.slot == kNoSlot) continue;
    heads_[find(h.key)] = h;
    ++used_;
  }
}

// A slot has one pair of links, so it can be in only one of these lists at a time.
void SlotLists::add(uint64_t key, uint32_t slot) {
  if (links_.size() <= slot) links_.resize(static_cast<std::size_t>(slot) + 1);
  uint32_t& first = headFor(key);
  links_[slot] = Links{kNoSlot, first};
  if (first != kNoSlot) links_[first].prev = slot;
  first = slot;
}

// The slot must be in this key's list. A list left empty keeps its head marked used, so probes for
// other keys still pass over it.
void SlotLists::remove(uint64_t key, uint32_t slot) {
  Links& l = links_[slot];
  if (l.prev != kNoSlot) links_[l.prev].next = l.next;
  else heads_[find(key)].slot = l.next;
  if (l.next != kNoSlot) links_[l.next].prev = l.prev;
  l = Links{};
}

// Lists run newest first, so the part added here is turned round: slots added as 3, 7, 5 come out
// as 3, 7, 5. What `out` held before stays as it was.
void SlotLists::collect(uint64_t key, std::vector<uint32_t>& out) const {
  const std::size_t from = out.size();
  for (uint32_t s = head(key); s != kNoSlot; s = links_[s].next) out.push_back(s);
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

void SlotLists::clear() {
  links_.clear();
  heads_.clear();
  used_ = 0;
}

}  // namespace fw::sched
