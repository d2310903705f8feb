#include "literal/placeholder_keys.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "heap_bytes.hpp"

namespace textveil::literal {

namespace {

constexpr std::array<std::int8_t, 256> kHexValue = [] {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::int8_t>(c - 'a' + 10);
  return t;
}();

bool is_hex(char c) noexcept { return kHexValue[static_cast<unsigned char>(c)] >= 0; }

}  // namespace

bool PlaceholderKeys::has_placeholder_shape(std::string_view key) noexcept {
  if (key.size() < 1 + kHexLength) return false;
  const std::size_t label = key.size() - 1 - kHexLength;
  Tail tail;
  if (key[label] != '_' || !read_tail(key.data() + label + 1, tail)) return false;
  for (std::size_t i = 0; i < label; ++i) {
    if (is_hex(key[i])) return false;
  }
  return true;
}

bool PlaceholderKeys::has_digit_label_shape(std::string_view key) noexcept {
  if (key.size() < 1 + kHexLength) return false;
  const std::size_t label = key.size() - 1 - kHexLength;
  Tail tail;
  if (key[label] != '_' || !read_tail(key.data() + label + 1, tail)) return false;
  // A '_' inside the label followed by 32 hex digits would be a second
  // separator; one nearer the end runs into the real one.
  std::size_t hex_run = 0;
  for (std::size_t i = label; i-- > 0;) {
    if (key[i] == '_' && hex_run >= kHexLength) return false;
    hex_run = is_hex(key[i]) ? hex_run + 1 : 0;
  }
  return true;
}

namespace {

// Eight lower-case hex digits, read in one word: their value, first digit
// highest, or false. Each byte is checked to be 0-9 or a-f with carry-free
// byte-wise subtractions (every byte is below 0x80 by then).
bool read_hex8(const char* hex, std::uint32_t& value) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x80 * kOnes;
  std::uint64_t w;
  std::memcpy(&w, hex, sizeof w);
  if ((w & kHigh) != 0) return false;
  const std::uint64_t digit = ((w | kHigh) - 0x30 * kOnes) & ((0xB9 * kOnes) - w) & kHigh;
  const std::uint64_t letter = ((w | kHigh) - 0x61 * kOnes) & ((0xE6 * kOnes) - w) & kHigh;
  if ((digit | letter) != kHigh) return false;
  const std::uint64_t nibbles = (w & 0x0F * kOnes) + 9 * ((w >> 6) & kOnes);
  // Byte pairs to bytes (first digit high), then the four bytes in order.
  const std::uint64_t pairs = ((nibbles & 0x000F000F000F000Full) << 4) | ((nibbles >> 8) & 0x000F000F000F000Full);
  value = static_cast<std::uint32_t>(((pairs & 0xFF) << 24) | (((pairs >> 16) & 0xFF) << 16) |
                                     (((pairs >> 32) & 0xFF) << 8) | ((pairs >> 48) & 0xFF));
  return true;
}

}  // namespace

bool PlaceholderKeys::read_tail(const char* hex, Tail& tail) noexcept {
  std::uint32_t v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!read_hex8(hex + 8 * i, v[i])) return false;
  }
  tail = Tail{(std::uint64_t{v[0]} << 32) | v[1], (std::uint64_t{v[2]} << 32) | v[3]};
  return true;
}

bool PlaceholderKeys::add(std::string_view key, std::uint32_t id) {
  Tail tail;
  read_tail(key.data() + key.size() - kHexLength, tail);
  if (!ids_.insert(tail, id)) return false;
  longest_ = std::max(longest_, key.size());
  const std::string_view label = key.substr(0, key.size() - 1 - kHexLength);
  // Keys come in runs of one label: the last one is tried first.
  std::size_t known = last_label_;
  if (known >= labels_.size() || labels_[known] != label) {
    known = static_cast<std::size_t>(std::find(labels_.begin(), labels_.end(), label) - labels_.begin());
    if (known == labels_.size()) add_label(label);
    last_label_ = known;
  }
  if (label_of_.size() <= id) label_of_.resize(std::size_t{id} + 1);
  label_of_[id] = static_cast<std::uint32_t>(known);
  return true;
}

void PlaceholderKeys::add_label(std::string_view label) {
  label_bytes_ += heap_bytes(labels_.emplace_back(label));
  if (std::any_of(label.begin(), label.end(), is_hex)) labels_hold_hex_ = true;
  if (digit_led(label)) {
    any_digit_led_ = true;
    continues_digit_label_['_'] = true;
    for (std::size_t i = 1; i < label.size(); ++i) continues_digit_label_[static_cast<unsigned char>(label[i])] = true;
  }
}

std::size_t PlaceholderKeys::memory_bytes() const noexcept {
  return ids_.memory_bytes() + heap_bytes(labels_) + label_bytes_ + heap_bytes(label_of_);
}

std::uint32_t PlaceholderKeys::key_before(std::string_view text, std::size_t underscore, std::uint32_t id,
                                          std::size_t not_before) const noexcept {
  if (id == kNoKey) return kNoKey;
  // The few labels stay in cache; the key itself would be a miss of its own.
  const std::string& label = labels_[label_of_[id]];
  if (label.size() > underscore || underscore - label.size() < not_before) return kNoKey;
  if (text.compare(underscore - label.size(), label.size(), label) != 0) return kNoKey;
  return id;
}

bool PlaceholderKeys::one_pass_holds_in(std::string_view text) const {
  if (!labels_hold_hex_) return true;
  bool holds = true;
  std::size_t previous_end = 0;
  bool first = true;
  for_each_occurrence(
      text,
      [&](std::size_t id, std::size_t start, std::size_t end) {
        if (!holds) return;
        if (!first && start <= previous_end) holds = false;  // overlapping or adjacent
        // A key's tail could run into this one's leading digits.
        if (digit_led(labels_[label_of_[id]]) && start > 0 && (is_hex(text[start - 1]) || text[start - 1] == '_')) {
          holds = false;
        }
        // A digit-led key could begin in this one's tail and go on after it.
        if (any_digit_led_ && end < text.size() && continues_digit_label_[static_cast<unsigned char>(text[end])]) {
          holds = false;
        }
        previous_end = end;
        first = false;
      },
      /*overlapping=*/true);
  return holds;
}

std::size_t PlaceholderKeys::pending_key_prefix(std::string_view text) const noexcept {
  if (longest_ == 0) return text.size();
  const std::size_t first = text.size() >= longest_ ? text.size() - longest_ + 1 : 0;
  for (std::size_t s = first; s < text.size(); ++s) {
    const std::string_view suffix = text.substr(s);
    for (const std::string& label : labels_) {
      // LABEL '_' then hex digits, cut anywhere short of a whole key.
      if (suffix.size() >= label.size() + 1 + kHexLength) continue;
      const std::size_t in_label = std::min(suffix.size(), label.size());
      if (suffix.compare(0, in_label, label, 0, in_label) != 0) continue;
      if (suffix.size() > label.size()) {
        if (suffix[label.size()] != '_') continue;
        if (!std::all_of(suffix.begin() + static_cast<std::ptrdiff_t>(label.size()) + 1, suffix.end(), is_hex)) {
          continue;
        }
      }
      return s;
    }
  }
  return text.size();
}

}  // namespace textveil::literal
