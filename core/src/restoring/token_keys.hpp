// Placeholder keys looked up as tokens: a key is LABEL '_' TAIL, the label
// non-empty, the tail a decimal number or 32 lower-case hex digits. A tail
// holds no '_', so in a text the only '_' that can begin a tail is the last
// one of its run of ASCII letters, digits and '_'; the label is then the
// bytes before it, taken at each length some label has, and looked up with
// the tail in one hash table (another, for tolerant restorers, ignores the
// label's ASCII case).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textveil::restoring {

// A byte that glues a token to its neighbour: an ASCII letter, digit or '_'.
constexpr bool glues(unsigned char c) noexcept {
  return c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// Digits alone, or 32 lower-case hex digits.
bool is_token_tail(std::string_view tail) noexcept;

class TokenKeys {
 public:
  static constexpr std::size_t kHexTail = 32;

  // LABEL '_' TAIL as above.
  static bool has_token_shape(std::string_view key) noexcept;

  TokenKeys() = default;
  TokenKeys(const TokenKeys&) = delete;
  TokenKeys& operator=(const TokenKeys&) = delete;
  // Moving keeps the nodes, so the folded table's pointers stay good.
  TokenKeys(TokenKeys&&) = default;
  TokenKeys& operator=(TokenKeys&&) = default;

  // The views must outlive the table. A key of another shape is not added
  // (and counted); a key added again takes the later value.
  void add(std::string_view key, std::string_view value);

  // The value of `key`, or null.
  const std::string_view* find(std::string_view key) const;
  // The same with the label (the bytes before the last '_') in any ASCII
  // case; where several keys differ only so, the first added wins.
  const std::string_view* find_folded(std::string_view key) const;

  // The distinct label lengths, longest first.
  const std::vector<std::size_t>& label_lengths() const noexcept { return label_lengths_; }
  std::size_t longest_key() const noexcept { return longest_key_; }
  std::size_t size() const noexcept { return exact_.size(); }
  // Keys given that are not placeholders.
  std::size_t refused() const noexcept { return refused_; }
  std::size_t memory_bytes() const noexcept;

 private:
  struct FoldedHash {
    std::size_t operator()(std::string_view key) const noexcept;
  };
  struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };
  std::unordered_map<std::string_view, std::string_view> exact_;
  // To the exact table's value, so a key added again updates both.
  std::unordered_map<std::string_view, const std::string_view*, FoldedHash, FoldedEqual> folded_;
  std::vector<std::size_t> label_lengths_;
  std::size_t longest_key_ = 0;
  std::size_t refused_ = 0;
};

}  // namespace textveil::restoring
