/*
 * Gives out numbers per label for numbered placeholders, passing over those already in use.
 * take_occurrences collects numbers from a text and take_key from a single key; both must run
 * before next is asked, if their numbers are to be passed over. Each counter holds the next number
 * to try and a set of taken ones, and a journal records changes so that roll_back can undo them.
 */
#include "masking/placeholder_numbers.hpp"

#include <algorithm>
#include <cstring>

#include "heap_bytes.hpp"

namespace textveil::masking {

namespace {

// Numbers never reach this many digits; a longer run takes its prefixes up to it.
constexpr std::size_t kMostDigits = 19;

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

char ascii_upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_ascii_case(std::string_view text, std::string_view upper) noexcept {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_upper(text[i]) != ascii_upper(upper[i])) return false;
  }
  return true;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

}  // namespace

PlaceholderNumbers::Counter& PlaceholderNumbers::counter(std::string_view upper_label) {
  auto it = counters_.find(upper_label);
  if (it == counters_.end()) {
    it = counters_.emplace(std::string(upper_label), Counter{}).first;
    // The journal keeps the counter's address, so the map must not move its elements while entries
    // stand.
    journal_.push_back({Change::Kind::Created, &it->second, 0});
  }
  return it->second;
}

void PlaceholderNumbers::take_occurrences(std::string_view text, std::span<const std::string_view> labels) {
  if (labels.empty()) return;
  std::size_t shortest = labels[0].size();
  for (const std::string_view label : labels) shortest = std::min(shortest, label.size());
  // Starts where the shortest label could first end, and stops early enough that text[u + 1]
  // exists.
  for (std::size_t u = shortest; u + 1 < text.size();) {
    const void* hit = std::memchr(text.data() + u, '_', text.size() - 1 - u);
    if (hit == nullptr) break;
    u = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    // "LABEL_0..." holds no placeholder's number: none has a leading zero.
    if (!is_digit(text[u + 1]) || text[u + 1] == '0') {
      ++u;
      continue;
    }
    // No stop at the first match: in A_B_7 the labels B and A_B both end at the last underscore,
    // and each takes 7.
    for (const std::string_view label : labels) {
      if (label.size() > u || !equal_ignoring_ascii_case(text.substr(u - label.size(), label.size()), label)) {
        continue;
      }
      Counter& c = counter(label);
      std::uint64_t n = 0;
      for (std::size_t i = u + 1; i < text.size() && i <= u + kMostDigits && is_digit(text[i]); ++i) {
        n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Prefixes count too: NAME_123 takes 1, 12 and 123, as NAME_1 and NAME_12 also stand in
        // that text.
        take(c, n);
      }
    }
    ++u;
  }
}

void PlaceholderNumbers::take_key(std::string_view key) {
  const std::size_t underscore = key.rfind('_');
  if (underscore == std::string_view::npos || underscore == 0) return;
  const std::string_view digits = key.substr(underscore + 1);
  // Nineteen digits fit in 64 bits, so n cannot overflow; a longer run is refused here, not cut.
  if (digits.empty() || digits.size() > kMostDigits || digits[0] == '0') return;
  std::uint64_t n = 0;
  for (const char d : digits) {
    if (!is_digit(d)) return;
    n = n * 10 + static_cast<std::uint64_t>(d - '0');
  }
  take(counter(ascii_upper(key.substr(0, underscore))), n);
}

std::uint64_t PlaceholderNumbers::next(std::string_view label) {
  Counter& c = counter(label);
  // The old number is recorded before the loop moves it. With next at 3 and 3 and 4 taken, both
  // leave the set, 5 is returned and next becomes 6.
  journal_.push_back({Change::Kind::Advanced, &c, c.next});
  while (c.taken.erase(c.next) != 0) journal_.push_back({Change::Kind::Freed, &c, c.next++});
  return c.next++;
}

void PlaceholderNumbers::roll_back() {
  // Newest first, so changes to a counter are undone before the counter itself is removed.
  for (auto change = journal_.rbegin(); change != journal_.rend(); ++change) {
    Counter& c = *change->counter;
    switch (change->kind) {
      case Change::Kind::Taken: c.taken.erase(change->number); break;
      case Change::Kind::Freed: c.taken.insert(change->number); break;
      case Change::Kind::Advanced: c.next = change->number; break;
      case Change::Kind::Created:
        // Made in this stretch, so nothing older points at it.
        for (auto it = counters_.begin(); it != counters_.end(); ++it) {
          if (&it->second == &c) {
            counters_.erase(it);
            break;
          }
        }
        break;
    }
  }
  journal_.clear();
}

std::string PlaceholderNumbers::next_placeholder(std::string_view label) {
  const std::uint64_t n = next(label);
  std::string out;
  // Room for the underscore and 20 digits, the longest a 64-bit number can be.
  out.reserve(label.size() + 1 + kMostDigits + 1);
  out.append(label);
  out += '_';
  out += std::to_string(n);
  return out;
}

std::size_t PlaceholderNumbers::memory_bytes() const noexcept {
  std::size_t bytes = node_table_bytes(counters_) + heap_bytes(journal_);
  for (const auto& [label, c] : counters_) bytes += label.capacity() + node_table_bytes(c.taken);
  return bytes;
}

}  // namespace textveil::masking
