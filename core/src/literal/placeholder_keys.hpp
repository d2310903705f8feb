// Keys shaped like masking's placeholders, found by their shape.
//
// A placeholder is LABEL '_' HEX: HEX is 32 lower-case hex digits, drawn at
// random, and the label holds no byte of [0-9a-f]. In such a key the only
// '_' followed by 32 hex digits is the one before HEX, so an occurrence is
// found at a '_' whose next 32 bytes are hex digits, looked up by their
// 128-bit value, and confirmed by comparing the label that must stand
// before it. No hashing at every capital letter, no automaton: a key costs
// one hash insert, a text one memchr pass plus a look-up per such '_'.
//
// With distinct HEX tails, no such key occurs inside another and no proper
// suffix of one is a proper prefix of another (a suffix that starts inside
// the label puts its '_' where the other key still has label bytes), which
// is what restoring in one pass needs of a key set.
//
// Masking also draws labels that hold digits ("2FA_…"): such keys are taken
// too, as long as no '_' in a label is followed by 32 hex digits, so a key's
// separator is still the only such window in it. Then one key's tail can
// run into another's leading digits ("…a12FA_…"), and whether restoring in
// one pass is exact depends on the text: `one_pass_holds_in` decides it
// from the occurrences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <functional>
#include <vector>

#include "literal/flat_id_table.hpp"

namespace textveil::literal {

class PlaceholderKeys {
 public:
  static constexpr std::size_t kHexLength = 32;
  static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;

  // LABEL '_' HEX as above, the label without hex digits.
  static bool has_placeholder_shape(std::string_view key) noexcept;
  // LABEL '_' HEX, the label maybe with hex digits but no '_' followed by 32.
  static bool has_digit_label_shape(std::string_view key) noexcept;

  // `key` must have one of the shapes; ids are the caller's,
  // small integers (the table keeps a slot per id below the largest).
  // Returns false, adding nothing, when another key already has its tail:
  // the set then no longer has the properties above.
  bool add(std::string_view key, std::uint32_t id);
  // Room for `count` more keys without growing the table.
  void reserve(std::size_t count) {
    ids_.reserve(ids_.size() + count);
    label_of_.reserve(label_of_.size() + count);
  }
  // Starts fetching the table slot add(key) writes: a loop adding many
  // keys asks a few ahead, so their cache misses overlap.
  void prefetch(std::string_view key) const noexcept {
    Tail tail;
    if (key.size() >= kHexLength && read_tail(key.data() + key.size() - kHexLength, tail)) ids_.prefetch(tail);
  }

  std::size_t size() const noexcept { return ids_.size(); }
  std::size_t memory_bytes() const noexcept;

  std::size_t longest_key() const noexcept { return longest_; }

  // Whether some label holds a hex digit, so occurrences can overlap.
  bool labels_hold_hex() const noexcept { return labels_hold_hex_; }

  // f(id, start, end) for the occurrences in text order, leaving out one
  // that overlaps an earlier one unless `overlapping` (which only labels
  // with hex digits allow).
  // The separators are found ahead of the look-ups, a batch at a time, and
  // their table slots fetched together: with many keys each look-up is a
  // cache miss, and a batch waits for one instead of one after another. A
  // '_' followed by 32 hex digits is never followed by another '_' within
  // them, so where the next one is does not depend on the look-ups.
  template <class F>
  void for_each_occurrence(std::string_view text, F&& f, bool overlapping = false) const {
    if (ids_.empty() || text.size() < 1 + kHexLength) return;
    constexpr std::size_t kBatch = 16;
    std::array<std::size_t, kBatch> separators;
    std::array<Tail, kBatch> tails;
    const std::size_t last = text.size() - 1 - kHexLength;  // the last place a separator can be
    std::size_t not_before = 0;
    std::size_t u = 0;
    while (u <= last) {
      std::size_t count = 0;
      while (count < kBatch && u <= last) {
        const void* hit = std::memchr(text.data() + u, '_', last + 1 - u);
        if (hit == nullptr) {
          u = last + 1;
          break;
        }
        u = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (read_tail(text.data() + u + 1, tails[count])) {
          ids_.prefetch(tails[count]);
          separators[count++] = u;
          u += 1 + kHexLength;
        } else {
          ++u;
        }
      }
      // The slots, fetched above, give the ids; each id's label entry is
      // fetched before any is read.
      std::array<std::uint32_t, kBatch> ids;
      for (std::size_t k = 0; k < count; ++k) {
        ids[k] = ids_.find(tails[k]);
        if (ids[k] != kNoKey) __builtin_prefetch(&label_of_[ids[k]]);
      }
      for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t id = key_before(text, separators[k], ids[k], not_before);
        if (id == kNoKey) continue;
        const std::size_t end = separators[k] + 1 + kHexLength;
        f(id, separators[k] - labels_[label_of_[id]].size(), end);
        if (!overlapping) not_before = end;
      }
    }
  }

  // Whether restoring `text` in one pass can follow the sequential rule: no
  // two occurrences overlap, and none sits where a key could form across it
  // with the text beside it once other keys are replaced: before a key
  // whose label begins with a digit, no hex digit or '_'; after any key,
  // when some label begins with a digit, none of the bytes that could go on
  // such a label. Adjacent occurrences are refused. Always true when no
  // label holds a hex digit. Conservative: false may still be exact.
  bool one_pass_holds_in(std::string_view text) const;

  // Where the longest suffix of `text` that could begin a key starts, or
  // text.size(). It may start earlier than the exact answer (a label and a
  // hex prefix no key has), never later.
  std::size_t pending_key_prefix(std::string_view text) const noexcept;

 private:
  struct Tail {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Tail&, const Tail&) = default;
  };
  struct TailHash {
    std::uint64_t operator()(const Tail& t) const noexcept {
      // The tails are random: their bits are already a good hash.
      return t.low ^ (t.high * 0x9E3779B97F4A7C15ull);
    }
  };
  static bool read_tail(const char* hex, Tail& tail) noexcept;
  static bool digit_led(std::string_view label) noexcept {
    return !label.empty() && label[0] >= '0' && label[0] <= '9';
  }
  void add_label(std::string_view label);
  // Key `id` (kNoKey: none has the tail), whose separator is
  // text[underscore], if its label stands before it and starts no earlier
  // than `not_before`.
  std::uint32_t key_before(std::string_view text, std::size_t underscore, std::uint32_t id,
                           std::size_t not_before) const noexcept;

  FlatIdTable<Tail, TailHash, std::equal_to<Tail>> ids_;
  std::vector<std::string> labels_;      // distinct, few
  std::size_t label_bytes_ = 0;          // their characters, where not in place
  std::vector<std::uint32_t> label_of_;  // by id: its label's index in labels_
  std::size_t longest_ = 0;
  bool labels_hold_hex_ = false;
  std::size_t last_label_ = 0;  // where the last key's label is in labels_
  bool any_digit_led_ = false;  // some label begins with a digit
  // Bytes that go on a digit-led label after its first, and '_'.
  std::array<bool, 256> continues_digit_label_{};
};

}  // namespace textveil::literal
