#include "platform/routines/Dispatcher.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace fw {

void Dispatcher::post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

size_t Dispatcher::drain() {
  if (!onMainThread()) throw std::logic_error("Dispatcher::drain called off the main thread");
  // An empty vector holds no memory, so a frame with nothing posted
  // allocates nothing here.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  size_t ran = 0;
  for (std::function<void()>& work : batch) {
    try {
      std::function<void()> running = std::move(work);
      running();
    } catch (...) {
      // Keep the rest of this batch ahead of anything posted since.
      std::lock_guard lock(mutex_);
      queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran) + 1),
                    std::make_move_iterator(batch.end()));
      throw;
    }
    ++ran;
  }
  return ran;
}

}  // namespace fw
