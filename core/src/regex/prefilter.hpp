// Skipping ahead while the forward DFA is idle (only the skip loop alive):
// a prefilter names the next position at or after i where a match could
// start, so the bytes in between are never fed to the DFA. Three kinds,
// tried in this order when the pattern is compiled:
//   PrefixLiteral  every match starts with a fixed string ("http"): find it.
//   InnerByte      every match is a head whose characters all lie in a set X,
//                  then an ASCII byte c outside X (local part, then "@"):
//                  find c with memchr, then back up over X, byte by byte
//                  where X is ASCII, character by character where not.
//   StopBytes      from the DFA itself: the bytes that begin a character on
//                  which an idle state stops being idle (the digits, for a
//                  pattern that starts with \b\d).
//   NearBytes      every match holds a byte of an ASCII set within its first
//                  K + 1 bytes (a ':' of "fe80::1" after at most 16): find
//                  the byte, then back up K. Taken where the DFA is lazy,
//                  or where its stop bytes are far more common (letters).
// A pattern that may match the empty string gets none.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "regex/alphabet.hpp"
#include "regex/ast.hpp"
#include "regex/dfa.hpp"

namespace textveil::regex {

class Prefilter {
 public:
  enum class Kind { None, PrefixLiteral, InnerByte, StopBytes, NearBytes };

  // From the syntax tree alone; None if neither literal kind applies.
  static Prefilter from_tree(const Node& root);
  // NearBytes from the syntax tree, with the set it finds rarest in
  // ordinary text; None if no set is near enough to every match's start.
  static Prefilter near_bytes(const Node& root);
  // Whether this one (NearBytes) skips far more text than `stops`
  // (StopBytes) would, by how common their bytes are in prose and logs.
  bool skips_far_more_than(const Prefilter& stops) const noexcept;
  // Whether this NearBytes is worth running before a lazy DFA.
  bool worth_running_alone() const noexcept;
  // From the idle states of a complete forward DFA.
  static Prefilter from_dfa(const Dfa& forward, const Alphabet& alphabet);
  // StopBytes for a set of stop bytes (None for an empty set): what
  // from_dfa ends with, and what tests build directly.
  static Prefilter from_stop_bytes(const std::array<bool, 256>& stops);

  Kind kind() const noexcept { return kind_; }
  // How far before the byte it found a candidate may lie: when
  // next_candidate returns `from` itself, asking again before that many
  // more bytes are read finds the same byte.
  std::size_t reach() const noexcept { return near_offset_; }

  // How StopBytes looks for the next stop: the fastest way this CPU has
  // (SSSE3 nibble tables where the set allows, else SSE2 over an ASCII
  // range, else a table per byte), or one of the slower ways, which tests
  // run too since this machine never takes them by itself.
  enum class StopScan { Fastest, Sse2, Scalar };
  static bool stop_scan_runs_here(StopScan scan) noexcept;

  // The next position >= from where a match may start, or text.size().
  std::size_t next_candidate(std::string_view text, std::size_t from, StopScan scan = StopScan::Fastest) const noexcept;

 private:
  // The next byte of set_ at or after from, or text.size().
  std::size_t next_stop(std::string_view text, std::size_t from, StopScan scan) const noexcept;
  unsigned set_weight() const noexcept;

  Kind kind_ = Kind::None;
  std::string literal_;
  unsigned char inner_byte_ = 0;
  std::shared_ptr<const CharSet> inner_head_;  // InnerByte: X, where it holds non-ASCII characters
  std::array<bool, 256> set_{};                // InnerByte: X; StopBytes, NearBytes: the bytes searched for
  std::size_t near_offset_ = 0;                // NearBytes: K
  // StopBytes as two 16-entry nibble tables: byte b stops iff
  // low_nibble_[b & 15] & high_nibble_[b >> 4] is not zero (exact when the
  // set needs at most eight distinct low-nibble patterns).
  bool nibble_tables_ = false;
  alignas(16) std::array<unsigned char, 16> low_nibble_{};
  alignas(16) std::array<unsigned char, 16> high_nibble_{};
  bool ascii_range_ = false;  // StopBytes: ASCII stops form [range_lo_, range_hi_]
  unsigned char range_lo_ = 0;
  unsigned char range_hi_ = 0;
};

}  // namespace textveil::regex
