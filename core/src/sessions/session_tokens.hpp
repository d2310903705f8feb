// A session's keys in the token rule's table (restoring/token_keys.hpp),
// added as the session adds them, so restoring by the token rule costs
// O(text) however the session grows. A session of random placeholders
// only needs it for a tolerant restorer: its table is filled when the
// first one is made, and kept from then on.
#pragma once

#include <cstddef>
#include <string_view>

#include "restoring/token_keys.hpp"

namespace textveil::sessions {

class SessionTokens {
 public:
  explicit SessionTokens(bool live) : live_(live) {}

  void add(std::string_view key, std::string_view value) {
    if (live_) keys_.add(key, value);
  }

  // The table, filled from `entries` (each with .placeholder and .value)
  // if it was not kept so far.
  template <class Entries>
  const restoring::TokenKeys& keys(const Entries& entries) {
    if (!live_) {
      for (const auto& e : entries) keys_.add(e.placeholder, e.value);
      live_ = true;
    }
    return keys_;
  }

  bool live() const noexcept { return live_; }
  void set_live(bool live) noexcept { live_ = live; }
  std::size_t memory_bytes() const noexcept { return keys_.memory_bytes(); }

 private:
  restoring::TokenKeys keys_;
  bool live_;
};

}  // namespace textveil::sessions
