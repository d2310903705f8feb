// Many short strings in one buffer: one allocation for all of them instead
// of one (and a 32-byte header) each. Results with a string per value or
// placeholder hold them this way.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace textveil {

class StringList {
 public:
  void reserve(std::size_t count, std::size_t bytes) {
    ends_.reserve(count);
    bytes_.reserve(bytes);
  }
  void push_back(std::string_view s) {
    bytes_ += s;
    ends_.push_back(bytes_.size());
  }
  // One string made of the parts.
  void push_back(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) bytes_ += part;
    ends_.push_back(bytes_.size());
  }
  // Empty, keeping the capacity.
  void clear() noexcept {
    bytes_.clear();
    ends_.clear();
  }
  std::size_t memory_bytes() const noexcept { return bytes_.capacity() + ends_.capacity() * sizeof(std::size_t); }
  std::size_t size() const noexcept { return ends_.size(); }
  bool empty() const noexcept { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const noexcept {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(bytes_).substr(begin, ends_[i] - begin);
  }
  // Every string, one after the other.
  std::string_view joined() const noexcept { return bytes_; }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
};

}  // namespace textveil
