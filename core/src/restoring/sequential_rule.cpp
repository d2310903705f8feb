/*
 * Applies the keys one after another to a working copy, so a value put in by an earlier key is
 * text that later keys search too. longest_key_first gives the order and
 * restore_sequentially_within runs the steps. Each step scans twice: once to count, so size_after
 * can refuse a result over the limit, then to build it in a buffer reserved once.
 */
#include "restoring/sequential_rule.hpp"

#include <algorithm>

#include "textveil/engine_error.hpp"
#include "unicode/utf8.hpp"

namespace textveil {

namespace {

// The size of `text` after `count` pieces of `removed` bytes each are
// replaced by `added` bytes each, if it is at most `limit`.
std::optional<std::size_t> size_after(std::size_t text, std::size_t count, std::size_t removed, std::size_t added,
                                      std::size_t limit) {
  const std::size_t kept = text - count * removed;
  // Dividing first keeps count * added from overflowing: with limit 10, kept 4 and added 3, at
  // most (10 - 4) / 3 = 2 pieces fit. The min stops the subtraction wrapping when kept alone
  // passes the limit.
  if (added != 0 && count > (limit - std::min(kept, limit)) / added) return std::nullopt;
  const std::size_t size = kept + count * added;
  // Still needed when nothing is added or count is 0, since kept can pass the limit by itself.
  if (size > limit) return std::nullopt;
  return size;
}

std::optional<std::string> replace_all(std::string_view text, std::string_view key, std::string_view value,
                                       std::size_t limit) {
  std::size_t count = 0;
  // Steps over the whole hit, as the building loop does, so "aa" counts once in "aaa". An empty
  // key would never advance; the caller sends it to insert_everywhere.
  for (std::size_t hit = text.find(key); hit != std::string_view::npos; hit = text.find(key, hit + key.size())) ++count;
  const auto size = size_after(text.size(), count, key.size(), value.size(), limit);
  if (!size) return std::nullopt;
  std::string out;
  out.reserve(*size);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = text.find(key, pos);
    if (hit == std::string_view::npos) break;
    out.append(text, pos, hit - pos);
    out += value;
    pos = hit + key.size();
  }
  out.append(text, pos);
  return out;
}

std::optional<std::string> insert_everywhere(std::string_view text, std::string_view value, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += unicode::utf8_unit_length(text, pos)) ++characters;
  // One more than the characters, for the end: "ab" with value "x" gives "xaxbx", and an empty
  // text gives the value once.
  const auto size = size_after(text.size(), characters + 1, 0, value.size(), limit);
  if (!size) return std::nullopt;
  std::string out;
  out.reserve(*size);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::uint32_t len = unicode::utf8_unit_length(text, pos);
    out += value;
    out.append(text, pos, len);
    pos += len;
  }
  out += value;
  return out;
}

}  // namespace

namespace restoring {

// The pointers refer into `mapping`, which must outlive the result. The stable sort keeps equal
// lengths in mapping order.
std::vector<const MappingEntry*> longest_key_first(std::span<const MappingEntry> mapping) {
  std::vector<const MappingEntry*> order;
  order.reserve(mapping.size());
  for (const MappingEntry& e : mapping) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const MappingEntry* a, const MappingEntry* b) {
    return a->placeholder.size() > b->placeholder.size();
  });
  return order;
}

std::optional<std::string> restore_sequentially_within(std::string_view text,
                                                       std::span<const MappingEntry* const> order, std::size_t limit) {
  // A text or intermediate step over the limit fails even if later keys would shorten it.
  if (text.size() > limit) return std::nullopt;
  std::string working(text);
  for (const MappingEntry* e : order) {
    auto next = e->placeholder.empty() ? insert_everywhere(working, e->value, limit)
                                       : replace_all(working, e->placeholder, e->value, limit);
    if (!next) return std::nullopt;
    working = std::move(*next);
  }
  return working;
}

}  // namespace restoring

std::string restore_sequentially(std::string_view text, std::span<const MappingEntry> mapping) {
  return *restoring::restore_sequentially_within(text, restoring::longest_key_first(mapping), kNoOutputLimit);
}

}  // namespace textveil
