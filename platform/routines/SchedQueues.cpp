#include "platform/routines/SchedQueues.h"

#include <algorithm>

namespace fw::sched {

void WakeList::grow() { buf_.resize(buf_.empty() ? 16 : 2 * buf_.size()); }

// ---------------------------------------------------------------------------
// TimerQueue

void TimerQueue::pushSlow(const Wake& w) {
  // Join the open lane whose last due time is the latest one not after w's.
  uint32_t best = kNoSlot;
  for (std::size_t i = 0; i < openCount_; ++i) {
    const Wake& back = lanes_[open_[i]].items.back();
    if (!earlier(w, back) && (best == kNoSlot || lanes_[best].items.back().due < back.due)) best = open_[i];
  }
  if (best != kNoSlot) {
    lanes_[best].items.push(w);
    last_ = best;
    return;
  }
  uint32_t lane;
  if (!freeLanes_.empty()) {
    lane = freeLanes_.back();
    freeLanes_.pop_back();
  } else {
    lane = static_cast<uint32_t>(lanes_.size());
    lanes_.emplace_back();
  }
  lanes_[lane].items.push(w);
  heap_.push_back(lane);
  siftUp(heap_.size() - 1);
  if (openCount_ == kOpen) {
    // Every open lane ends later than w: retire one in turn.
    lanes_[open_[nextEvict_]].open = false;
    open_[nextEvict_] = lane;
    nextEvict_ = (nextEvict_ + 1) % kOpen;
  } else {
    open_[openCount_++] = lane;
  }
  lanes_[lane].open = true;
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
  if (nextEvict_ >= openCount_) nextEvict_ = 0;
  if (last_ == lane) last_ = kNoSlot;
}

void TimerQueue::dropTopLane() {
  const uint32_t lane = heap_.front();
  lanes_[lane].items.clear();
  lanes_[lane].head = 0;
  freeLanes_.push_back(lane);
  heap_.front() = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) siftDown(0);
}

void TimerQueue::siftDown(std::size_t i) {
  const std::size_t n = heap_.size();
  const uint32_t lane = heap_[i];
  const Wake& key = front(lane);
  for (;;) {
    std::size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && earlier(front(heap_[child + 1]), front(heap_[child]))) ++child;
    if (!earlier(front(heap_[child]), key)) break;
    heap_[i] = heap_[child];
    i = child;
  }
  heap_[i] = lane;
}

void TimerQueue::siftUp(std::size_t i) {
  const uint32_t lane = heap_[i];
  const Wake& key = front(lane);
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    if (!earlier(key, front(heap_[parent]))) break;
    heap_[i] = heap_[parent];
    i = parent;
  }
  heap_[i] = lane;
}

void TimerQueue::rebuildHeap() {
  std::size_t out = 0;
  for (uint32_t lane : heap_) {
    if (lanes_[lane].items.empty()) {
      if (lanes_[lane].open) close(lane);
      freeLanes_.push_back(lane);
    } else {
      heap_[out++] = lane;
    }
  }
  heap_.resize(out);
  for (std::size_t i = out / 2; i-- > 0;) siftDown(i);
}

void TimerQueue::clear() {
  for (uint32_t lane : heap_) {
    lanes_[lane].items.clear();
    lanes_[lane].head = 0;
    lanes_[lane].open = false;
    freeLanes_.push_back(lane);
  }
  heap_.clear();
  openCount_ = 0;
  nextEvict_ = 0;
  last_ = kNoSlot;
  size_ = 0;
}

// ---------------------------------------------------------------------------
// SlotLists

namespace {
std::size_t hashKey(uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

std::size_t SlotLists::find(uint64_t key) const {
  const std::size_t mask = heads_.size() - 1;
  std::size_t i = hashKey(key) & mask;
  while (heads_[i].key != kNoKey && heads_[i].key != key) i = (i + 1) & mask;
  return i;
}

uint32_t SlotLists::head(uint64_t key) const {
  if (heads_.empty()) return kNoSlot;
  const Head& h = heads_[find(key)];
  return h.key == key ? h.slot : kNoSlot;
}

uint32_t& SlotLists::headFor(uint64_t key) {
  if ((used_ + 1) * 2 > heads_.size()) rehash();
  Head& h = heads_[find(key)];
  if (h.key != key) {
    h = {key, kNoSlot};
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
    if (h.key != kNoKey && h.slot != kNoSlot) ++live;
  std::size_t capacity = 16;
  while (capacity < 4 * (live + 1)) capacity *= 2;
  heads_.assign(capacity, Head{kNoKey, kNoSlot});
  used_ = 0;
  for (const Head& h : old) {
    if (h.key == kNoKey || h.slot == kNoSlot) continue;
    heads_[find(h.key)] = h;
    ++used_;
  }
}

void SlotLists::add(uint64_t key, uint32_t slot) {
  if (links_.size() <= slot) links_.resize(static_cast<std::size_t>(slot) + 1);
  uint32_t& first = headFor(key);
  links_[slot] = Links{kNoSlot, first};
  if (first != kNoSlot) links_[first].prev = slot;
  first = slot;
}

void SlotLists::remove(uint64_t key, uint32_t slot) {
  Links& l = links_[slot];
  if (l.prev != kNoSlot)
    links_[l.prev].next = l.next;
  else
    heads_[find(key)].slot = l.next;
  if (l.next != kNoSlot) links_[l.next].prev = l.prev;
  l = Links{};
}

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
