/*
 * Keeps token-shaped keys in two hash tables of views. The exact table holds the values; the
 * folded one, blind to label case, points at those same value slots. add fills both and records
 * the label lengths and longest key, and the two find methods only read.
 */
#include "restoring/token_keys.hpp"

#include <algorithm>
#include <functional>

#include "heap_bytes.hpp"

namespace textveil::restoring {

namespace {

// The range check matters: setting the bit on '[' would turn it into '{'.
constexpr unsigned char lower(unsigned char c) noexcept { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }

// Where the tail's '_' is: the last one.
std::size_t separator_of(std::string_view key) noexcept { return key.rfind('_'); }

}  // namespace

// Digits pass at any length, leading zeros included; a tail with letters needs exactly 32
// characters, and upper-case hex fails.
bool is_token_tail(std::string_view tail) noexcept {
  if (tail.empty()) return false;
  if (std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return true;
  return tail.size() == TokenKeys::kHexTail && std::all_of(tail.begin(), tail.end(), [](unsigned char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// "A_B_7" has label "A_B" and tail "7"; "_7" fails for its empty label and "A_" for its empty
// tail.
bool TokenKeys::has_token_shape(std::string_view key) noexcept {
  const std::size_t u = separator_of(key);
  return u != std::string_view::npos && u > 0 && is_token_tail(key.substr(u + 1));
}

// FNV-1a over the folded label and the tail as it is: not a defence
// against chosen collisions, which cost only time in a table of the
// caller's own keys.
std::size_t TokenKeys::FoldedHash::operator()(std::string_view key) const noexcept {
  const std::size_t u = separator_of(key);
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    // Folds just what FoldedEqual folds, since keys that compare equal must hash alike.
    h = (h ^ (i < u ? lower(c) : c)) * 1099511628211ull;
  }
  return static_cast<std::size_t>(h);
}

bool TokenKeys::FoldedEqual::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  const std::size_t u = separator_of(a);
  if (u != separator_of(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    // "Name_12" matches "NAME_12", but the tail must agree byte for byte.
    if (i < u ? lower(x) != lower(y) : x != y) return false;
  }
  return true;
}

void TokenKeys::add(std::string_view key, std::string_view value) {
  if (!has_token_shape(key)) {
    ++refused_;
    return;
  }
  // A repeated key overwrites its value in place, so the folded pointer sees the new value and
  // nothing else needs updating.
  const auto [it, added] = exact_.insert_or_assign(key, value);
  if (!added) return;
  // try_emplace leaves an earlier key's entry alone, so the first spelling wins. Pointers to
  // unordered_map elements survive rehashing.
  folded_.try_emplace(it->first, &it->second);
  const std::size_t label = separator_of(key);
  // Searches in descending order: with lengths 7 and 4 held, 5 goes between them, and a second 4
  // is not inserted.
  const auto at = std::lower_bound(label_lengths_.begin(), label_lengths_.end(), label, std::greater<>());
  if (at == label_lengths_.end() || *at != label) label_lengths_.insert(at, label);
  longest_key_ = std::max(longest_key_, key.size());
}

const std::string_view* TokenKeys::find(std::string_view key) const {
  const auto it = exact_.find(key);
  return it == exact_.end() ? nullptr : &it->second;
}

const std::string_view* TokenKeys::find_folded(std::string_view key) const {
  const auto it = folded_.find(key);
  return it == folded_.end() ? nullptr : it->second;
}

std::size_t TokenKeys::memory_bytes() const noexcept {
  return node_table_bytes(exact_) + node_table_bytes(folded_) + heap_bytes(label_lengths_);
}

}  // namespace textveil::restoring
