/*
 * Implements a timer queue and a set of keyed slot lists. TimerQueue keeps wakes in sorted lanes
 * and a heap of lanes ordered by their first entry, so wakes pushed in rising order need no heap
 * work. SlotLists finds a list's first slot in an open-addressed table and links the rest through
 * an array indexed by slot.
 */
#include "platform/SchedQueues.h"

#include <algorithm>

namespace fw::sched {

// ---------------------------------------------------------------------------
// TimerQueue

void TimerQueue::push(const Wake& w) {
  auto later = [this](uint32_t a, uint32_t b) { return laterLane(a, b); };
  ++size_;
  // Wakes due in the order 5, 7, 6 put 5 and 7 in one lane and 6 in a new one. Appending leaves
  // the lane's first entry alone, so the heap stays valid.
  if (open_ != kNoSlot && !earlier(w, lanes_[open_].items.back())) {
    lanes_[open_].items.push_back(w);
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
  lanes_[lane].items.push_back(w);
  heap_.push_back(lane);
  std::push_heap(heap_.begin(), heap_.end(), later);
  open_ = lane;
}

void TimerQueue::pop() {
  auto later = [this](uint32_t a, uint32_t b) { return laterLane(a, b); };
  // Take the lane out of the heap before its first entry changes: the heap
  // compares lanes by that entry.
  std::pop_heap(heap_.begin(), heap_.end(), later);
  const uint32_t lane = heap_.back();
  heap_.pop_back();
  // The lane may be about to empty, and push reads the last entry of the open lane.
  if (lane == open_) open_ = kNoSlot;
  Lane& l = lanes_[lane];
  ++l.head;
  --size_;
  if (l.head < l.items.size()) {
    heap_.push_back(lane);
    std::push_heap(heap_.begin(), heap_.end(), later);
  } else {
    l.items.clear();
    l.head = 0;
    freeLanes_.push_back(lane);
  }
}

void TimerQueue::rebuildHeap() {
  auto later = [this](uint32_t a, uint32_t b) { return laterLane(a, b); };
  std::size_t out = 0;
  // Compacts in place, as out never passes the lane being read. An emptied lane must already have
  // head 0, because push does not reset it.
  for (uint32_t lane : heap_) {
    if (lanes_[lane].items.empty()) {
      freeLanes_.push_back(lane);
      if (lane == open_) open_ = kNoSlot;
    } else {
      heap_[out++] = lane;
    }
  }
  heap_.resize(out);
  std::make_heap(heap_.begin(), heap_.end(), later);
}

void TimerQueue::clear() {
  for (uint32_t lane : heap_) {
    lanes_[lane].items.clear();
    lanes_[lane].head = 0;
    freeLanes_.push_back(lane);
  }
  heap_.clear();
  open_ = kNoSlot;
  size_ = 0;
}

// ---------------------------------------------------------------------------
// SlotLists

namespace {
std::size_t hashKey(uint64_t key) {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  // Folds high bits into the low ones, which are all that the mask in find keeps.
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

std::size_t SlotLists::find(uint64_t key) const {
  // Needs a power-of-two size and at least one unused entry, or the probe would not end; headFor
  // keeps the table at most half full.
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
  // May move the table, so a reference returned earlier is no longer valid after this call.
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
  // Leaves the table at most a quarter full: 8 live keys need 36, which rounds up to 64.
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
  // The new slot becomes the first, so lists run from newest to oldest.
  links_[slot] = Links{kNoSlot, first};
  if (first != kNoSlot) links_[first].prev = slot;
  first = slot;
}

void SlotLists::remove(uint64_t key, uint32_t slot) {
  Links& l = links_[slot];
  // A slot without a predecessor is its list's first, so key must be the one it was added under.
  // An emptied key keeps its entry, which leaves probe chains unbroken.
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
  // Turns only the part just appended into the order of adding.
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

void SlotLists::clear() {
  links_.clear();
  heads_.clear();
  used_ = 0;
}

}  // namespace fw::sched
