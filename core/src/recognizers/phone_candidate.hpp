// A phone candidate taken apart: its digits, how they are grouped, and
// whether its shape is one that other numbers are written in (dates,
// versions, addresses, ranges, bare IDs) rather than a phone number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace textveil::recognizers {

// Longer than any match of the candidate pattern, so nothing is cut.
inline constexpr std::size_t kMaxCandidateDigits = 160;
inline constexpr std::size_t kMaxCandidateGroups = 12;

struct PhoneCandidate {
  bool plus = false;  // written with a leading '+'
  // The digits before the extension, separators and parentheses dropped.
  std::array<char, kMaxCandidateDigits> digit_bytes{};
  std::size_t digit_count = 0;
  // The parenthesized digits, as an offset and length into the digits.
  std::optional<std::size_t> paren_offset;
  std::size_t paren_length = 0;
  // Maximal digit runs and the separator byte after each but the last
  // (' ' for every kind of space).
  std::array<std::uint8_t, kMaxCandidateGroups> group_lengths{};
  std::array<char, kMaxCandidateGroups> separators{};
  std::size_t group_count = 0;

  std::string_view digits() const { return {digit_bytes.data(), digit_count}; }
  bool has_separator() const { return group_count > 1 || paren_offset.has_value(); }
};

// Reads a candidate a byte at a time. Parsing never looks ahead, so after
// the first n bytes it holds the parse of those n bytes: every prefix of a
// candidate is parsed in one pass.
class PhoneCandidateReader {
 public:
  void read(char ch);
  // nullptr when the bytes read hold more digits or groups than a match of
  // the candidate pattern can.
  const PhoneCandidate* parsed() const { return overflowed_ ? nullptr : &candidate_; }

 private:
  PhoneCandidate candidate_;
  bool in_group_ = false;
  bool in_extension_ = false;  // what follows is not read
  bool overflowed_ = false;
};

// nullopt when the candidate holds more digits or groups than a match of
// the candidate pattern can.
std::optional<PhoneCandidate> parse_phone_candidate(std::string_view candidate);

// A national-format candidate (no '+') shaped like a date, a version
// string or IPv4 address, a page or year range, or a bare digit run too
// short or too long to be a number written without separators.
bool looks_like_other_number(const PhoneCandidate& candidate);

}  // namespace textveil::recognizers
