#include "literal/placeholder_keys.hpp"

#include <algorithm>
#include <array>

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
  if (key[label] != '_') return false;
  for (std::size_t i = 0; i < label; ++i) {
    if (is_hex(key[i])) return false;
  }
  for (std::size_t i = label + 1; i < key.size(); ++i) {
    if (!is_hex(key[i])) return false;
  }
  return true;
}

bool PlaceholderKeys::read_tail(const char* hex, Tail& tail) noexcept {
  std::uint64_t words[2] = {0, 0};
  for (std::size_t i = 0; i < kHexLength; ++i) {
    const std::int8_t v = kHexValue[static_cast<unsigned char>(hex[i])];
    if (v < 0) return false;
    words[i / 16] = (words[i / 16] << 4) | static_cast<std::uint64_t>(v);
  }
  tail = Tail{words[0], words[1]};
  return true;
}

bool PlaceholderKeys::add(std::string_view key, std::uint32_t id) {
  Tail tail;
  read_tail(key.data() + key.size() - kHexLength, tail);
  if (!ids_.insert(tail, id)) return false;
  if (keys_.size() <= id) keys_.resize(std::size_t{id} + 1);
  keys_[id] = key;
  longest_ = std::max(longest_, key.size());
  const std::string_view label = key.substr(0, key.size() - 1 - kHexLength);
  if (std::find(labels_.begin(), labels_.end(), label) == labels_.end()) labels_.emplace_back(label);
  return true;
}

bool PlaceholderKeys::has_tail_of(std::string_view key) const noexcept {
  Tail tail;
  return read_tail(key.data() + key.size() - kHexLength, tail) && ids_.find(tail) != FlatIdTable<Tail, TailHash, std::equal_to<Tail>>::kNoId;
}

std::uint32_t PlaceholderKeys::key_at_separator(std::string_view text, std::size_t underscore,
                                                std::size_t not_before) const noexcept {
  Tail tail;
  if (!read_tail(text.data() + underscore + 1, tail)) return kNoKey;
  const std::uint32_t id = ids_.find(tail);
  if (id == kNoKey) return kNoKey;
  const std::string_view key = keys_[id];
  const std::size_t label = key.size() - 1 - kHexLength;
  if (label > underscore || underscore - label < not_before) return kNoKey;
  if (text.compare(underscore - label, label, key, 0, label) != 0) return kNoKey;
  return id;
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
