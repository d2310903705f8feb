/*
 * Lends out and takes back string storage, keeping bytes_ equal to the summed capacities of
 * strings_ by changing both under one lock.
 */
#include "kept/kept_buffers.hpp"

#include <utility>

namespace textveil {

namespace {

// Dividing the room, rather than multiplying `needed`, cannot overflow.
bool fits(std::size_t room, std::size_t needed) noexcept {
  return room >= needed && room / KeptBuffers::kMostWaste <= needed;
}

}  // namespace

std::string KeptBuffers::take_string(std::size_t bytes) {
  if (bytes >= kSmallest) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = strings_.size(); i-- > 0;) {
      if (!fits(strings_[i].capacity(), bytes)) continue;
      std::string taken = std::move(strings_[i]);
      strings_.erase(strings_.begin() + static_cast<std::ptrdiff_t>(i));
      bytes_ -= taken.capacity();
      return taken;
    }
  }
  std::string fresh;
  fresh.reserve(bytes);
  return fresh;
}

void KeptBuffers::give(std::string&& text) {
  if (text.capacity() < kSmallest) return;
  // Clearing drops the contents but leaves the capacity, which is what gets counted and reused.
  text.clear();
  const std::lock_guard<std::mutex> lock(mutex_);
  bytes_ += text.capacity();
  strings_.push_back(std::move(text));
  trim();
}

std::size_t KeptBuffers::bytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

// The caller must hold mutex_. A single text above kMostBytes empties the whole list, itself
// included.
void KeptBuffers::trim() {
  while (strings_.size() > kMostStrings || (bytes_ > kMostBytes && !strings_.empty())) {
    bytes_ -= strings_.front().capacity();
    strings_.erase(strings_.begin());
  }
}

}  // namespace textveil
