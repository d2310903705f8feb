// Search for a set of literals that may keep growing: the values a masking
// session has seen (leftmost-longest), or a deny list (the first-listed
// term at each start). Adding a value costs O(1) amortised and a search
// O(text + matches), whatever the number of values, since nothing is
// rebuilt per search. A filter of hashed four-byte prefixes (doubled as
// values come, so it stays sparse) rejects almost every position, four
// positions from one 8-byte load; at a position that passes, unless the
// byte after the prefix is one that no value with that prefix has, each
// length the values with that prefix come in is tried against a second
// filter, of each value's last four bytes and length, and only
// then is the value hashed and looked up. Each filter's first bitmap stays
// cache-sized however many values there are (capped_filter.hpp). Values
// under four bytes (custom terms) are checked by their first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "literal/flat_id_table.hpp"
#include "literal/capped_filter.hpp"

namespace textveil::literal {

class GrowingLiteralIndex {
 public:
  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

  // `value` must be non-empty and outlive the index. A value added again
  // keeps its first id; returns whether it was new.
  bool add(std::string_view value, std::uint32_t id) { return find_or_add(value, id).second; }
  // The id `value` has, after adding it with `id` if it had none; and
  // whether it was added. One look-up where add-then-find takes two.
  std::pair<std::uint32_t, bool> find_or_add(std::string_view value, std::uint32_t id);

  // Room for `count` more values without rebuilding a table or a filter.
  void reserve(std::size_t count);

  bool empty() const noexcept { return ids_.empty(); }
  std::size_t size() const noexcept { return ids_.size(); }

  // The tables and filters; the values themselves are the caller's.
  std::size_t memory_bytes() const noexcept;

  // The id `value` was added with, or kNoId.
  std::uint32_t find(std::string_view value) const { return ids_.find(value); }

  // Starts fetching what find or find_or_add of `value` reads first: its
  // table slot and its end-key bit. With many values each is a cache miss;
  // a loop over values that asks a few ahead waits for them together.
  void prefetch(std::string_view value) const noexcept {
    ids_.prefetch(value);
    if (value.size() >= kPrefix) ends_.prefetch(end_key(value.data(), value.size()));
  }

  // f(id, start, end) for the leftmost-longest occurrences.
  template <class F>
  void for_each_leftmost_longest(std::string_view text, F&& f) const {
    for_each_leftmost_longest(text, f, [](std::uint32_t, std::size_t, std::size_t) { return true; });
  }
  // The same among the occurrences `counts(id, start, end)` accepts: at a
  // start, the longest value it accepts there. Each value it turns away
  // costs what a length tried costs.
  template <class F, class Counts>
  void for_each_leftmost_longest(std::string_view text, F&& f, Counts&& counts) const {
    if (ids_.empty()) return;
    const std::size_t n = text.size();
    for (std::size_t p = next_candidate(text, 0, n); p < n; p = next_candidate(text, p, n)) {
      std::size_t length = 0;
      std::uint32_t id = kNoId;
      for_each_at(text, p, [&](std::size_t len, std::uint32_t found) {
        if (!counts(found, p, p + len)) return true;
        id = found;
        length = len;
        return false;
      });
      if (id == kNoId) {
        ++p;
        continue;
      }
      f(id, p, p + length);
      p += length;
    }
  }

  // f(id, start, end) at every start in [from, to) where some value occurs
  // (reaching past `to` as far as it is long), naming the value with the
  // smallest id there; occurrences may overlap. With ids given in rank
  // order, that is the best-ranked term at each start. It gives up once
  // its work passes `budget` and returns false. A start the filter lets
  // through costs four, a length tried there one, and so do 16 bytes
  // looked up: a text that shares its prefixes with values of many lengths
  // costs that many look-ups at every start, which a caller with another
  // way to search turns away.
  template <class F>
  bool for_each_first_ranked(std::string_view text, std::size_t from, std::size_t to, std::size_t budget, F&& f) const {
    if (ids_.empty()) return true;
    std::size_t work = 0;
    for (std::size_t p = next_candidate(text, from, to); p < to; p = next_candidate(text, p + 1, to)) {
      std::size_t length = 0;
      const std::uint32_t id = smallest_at(text, p, length, work);
      if (id != kNoId) f(id, p, p + length);
      if (work > budget) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kPrefix = 4;
  // A start that passes the first filter costs about four lengths tried:
  // the scan stops there, and the prefix's group is looked up.
  static constexpr std::size_t kStartWork = 4;

  static std::uint32_t prefix_at(const char* p) noexcept {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  bool bit_set(std::uint32_t prefix) const noexcept { return prefixes_.test(prefix); }
  // A value's last four bytes and its length, for the second filter.
  static std::uint32_t end_key(const char* start, std::size_t length) noexcept {
    return prefix_at(start + length - kPrefix) ^ (static_cast<std::uint32_t>(length) * 0x85EBCA77u);
  }
  void grow_filters(std::size_t more_values = 0);

  // The first position in [from, end) where a value may start (its
  // prefix's bit is set, or a short value begins with its byte), else end
  // or more. The hot loop of masking: four positions from one 8-byte load.
  std::size_t next_candidate(std::string_view text, std::size_t from, std::size_t end) const noexcept {
    const char* d = text.data();
    const std::size_t n = text.size();
    std::size_t p = from;
    if (!any_short_ && !groups_.empty()) {
      for (; p + 8 <= n && p < end; p += 4) {
        std::uint64_t v;
        std::memcpy(&v, d + p, sizeof v);
        const bool b0 = bit_set(static_cast<std::uint32_t>(v));
        const bool b1 = bit_set(static_cast<std::uint32_t>(v >> 8));
        const bool b2 = bit_set(static_cast<std::uint32_t>(v >> 16));
        const bool b3 = bit_set(static_cast<std::uint32_t>(v >> 24));
        if (b0 | b1 | b2 | b3) return p + (b0 ? 0 : b1 ? 1 : b2 ? 2 : 3);
      }
    }
    for (; p < end; ++p) {
      if (p + kPrefix <= n && !groups_.empty() && bit_set(prefix_at(d + p))) return p;
      if (short_lengths_[static_cast<unsigned char>(d[p])] != 0) return p;
    }
    return end;
  }

  // f(length, id) for each value at p, longest first; f returns whether to
  // go on. Returns the work done, in the units for_each_first_ranked counts.
  template <class F>
  std::size_t for_each_at(std::string_view text, std::size_t p, F&& f) const {
    std::size_t work = kStartWork;
    const std::size_t left = text.size() - p;
    if (left >= kPrefix && !groups_.empty()) {
      const std::uint32_t prefix = prefix_at(text.data() + p);
      if (bit_set(prefix)) {
        const std::uint32_t group = groups_.find(prefix);
        // Common words share a prefix with some value ("ward" of "forward"
        // and of "ward.lee@..."); the byte after it turns most of them away
        // before each of the group's lengths is tried.
        if (group != kNoId &&
            (left == kPrefix || (group_list_[group].fifth_bytes & fifth_byte_bit(text[p + kPrefix])) != 0)) {
          for (const std::uint32_t len : lengths_of(group)) {
            ++work;
            if (len > left || !ends_.test(end_key(text.data() + p, len))) continue;
            work += len / 16;
            const std::uint32_t id = ids_.find(text.substr(p, len));
            if (id != kNoId && !f(std::size_t{len}, id)) return work;
          }
        }
      }
    }
    const std::uint8_t short_lengths = short_lengths_[static_cast<unsigned char>(text[p])];
    for (std::size_t len = kPrefix - 1; short_lengths != 0 && len >= 1; --len) {
      if ((short_lengths & (1u << len)) == 0 || len > left) continue;
      ++work;
      const std::uint32_t id = ids_.find(text.substr(p, len));
      if (id != kNoId && !f(len, id)) return work;
    }
    return work;
  }
  std::uint32_t smallest_at(std::string_view text, std::size_t p, std::size_t& length, std::size_t& work) const {
    std::uint32_t found = kNoId;
    work += for_each_at(text, p, [&](std::size_t len, std::uint32_t id) {
      if (id < found) {
        found = id;
        length = len;
      }
      return true;
    });
    return found;
  }

  ViewIdTable ids_;
  // The lengths of the values of four bytes or more that share their first
  // four bytes, longest first: inline while few (nearly always one), so a
  // look-up costs no pointer chase and a new prefix no allocation.
  struct Group {
    static constexpr std::uint32_t kInline = 3;
    std::array<std::uint32_t, kInline> lengths{};
    std::uint32_t count = 0;
    std::uint32_t more = 0;         // index into overflow_, once count > kInline
    std::uint64_t fifth_bytes = 0;  // fifth_byte_bit of each value's fifth byte; all set for a 4-byte value
  };
  static std::uint64_t fifth_byte_bit(char c) noexcept {
    const auto b = static_cast<unsigned char>(c);
    return std::uint64_t{1} << ((b ^ (b >> 6)) & 63);
  }
  std::span<const std::uint32_t> lengths_of(std::uint32_t group) const noexcept {
    const Group& g = group_list_[group];
    if (g.count <= Group::kInline) return {g.lengths.data(), g.count};
    return overflow_[g.more];
  }
  void add_length(Group& g, std::uint32_t len);

  struct PrefixHash {
    std::uint64_t operator()(std::uint32_t prefix) const noexcept {
      std::uint64_t h = prefix * 0x9E3779B97F4A7C15ull;
      return h ^ (h >> 31);
    }
  };
  FlatIdTable<std::uint32_t, PrefixHash, std::equal_to<std::uint32_t>> groups_;  // prefix -> group_list_ index
  std::vector<Group> group_list_;
  std::vector<std::vector<std::uint32_t>> overflow_;
  std::size_t overflow_lengths_ = 0;  // in all of overflow_, so its size needs no walk
  // Set for the first four bytes of every value of four bytes or more, and
  // for its end key: a position passes the first at a load or two, a
  // length the second likewise, before the value is hashed.
  CappedFilter prefixes_;
  CappedFilter ends_;
  std::size_t long_values_ = 0;
  // Bit k set: a value of k bytes (k < 4) starts with this byte.
  std::array<std::uint8_t, 256> short_lengths_{};
  bool any_short_ = false;
};

}  // namespace textveil::literal
