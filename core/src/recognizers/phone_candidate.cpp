#include "recognizers/phone_candidate.hpp"

#include <algorithm>
#include <span>

namespace textveil::recognizers {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_extension(char c) { return c == 'x' || c == 'X' || c == 'e' || c == 'E' || c == '#'; }

// Bare numbers are written so, without separators, from nine digits (a
// Spanish number) to twelve (a German mobile with its 0); shorter and
// longer runs are mostly counts, dates and IDs.
constexpr std::size_t kMinBareDigits = 9;
constexpr std::size_t kMaxBareDigits = 12;
constexpr std::size_t kMinNationalDigits = 7;

int group_value(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

bool day_and_month(int day, int month) { return day >= 1 && day <= 31 && month >= 1 && month <= 12; }

struct Groups {
  const PhoneCandidate& c;
  std::string_view at(std::size_t i) const {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < i; ++k) offset += c.group_lengths[k];
    return c.digits().substr(offset, c.group_lengths[i]);
  }
  bool separators_all(char s) const {
    return std::all_of(c.separators.begin(), c.separators.begin() + (c.group_count - 1),
                       [s](char x) { return x == s; });
  }
};

// 2024-01-15, 15.01.2024, 01/15/2024: three groups, one separator; also
// when more follow another way (the hour of 2023-02-09 06:12), but not
// 06.12.34.56.78, a French number.
bool looks_like_date(const PhoneCandidate& c, const Groups& g) {
  if (c.group_count < 3 || c.separators[0] != c.separators[1]) return false;
  if (c.group_count > 3 && c.separators[2] == c.separators[0]) return false;
  const char s = c.separators[0];
  if (s != '-' && s != '.' && s != '/') return false;
  const std::size_t a = c.group_lengths[0], b = c.group_lengths[1], y = c.group_lengths[2];
  const int first = group_value(g.at(0)), second = group_value(g.at(1)), third = group_value(g.at(2));
  if (a == 4 && b <= 2 && y <= 2) return day_and_month(third, second) || day_and_month(second, third);
  if (a <= 2 && b <= 2 && (y == 2 || y == 4)) return day_and_month(first, second) || day_and_month(second, first);
  return false;
}

// 1.2.3.4, 7.76.999.528, 192.168.0.1, a decimal 6.154937, a version
// 26.27.11; but not 01.23.45.67.89, as French numbers are written, nor
// 415.555.0178.
bool looks_like_dotted_quad(const PhoneCandidate& c, const Groups& g) {
  if (c.group_count < 2 || !g.separators_all('.')) return false;
  if (c.group_count == 2) return true;
  const auto lengths = std::span(c.group_lengths).first(c.group_count);
  const bool short_groups = std::all_of(lengths.begin(), lengths.end(), [](std::uint8_t n) { return n <= 3; });
  const bool pairs = std::all_of(lengths.begin(), lengths.end(), [](std::uint8_t n) { return n == 2; });
  return short_groups && (!pairs || c.group_count < 4);
}

// 211-227, 2010-2015: two groups of one length, rising. A group led by 0
// is a trunk prefix or area code, not a page or a year.
bool looks_like_range(const PhoneCandidate& c, const Groups& g) {
  if (c.group_count != 2 || c.group_lengths[0] != c.group_lengths[1]) return false;
  const std::string_view first = g.at(0), second = g.at(1);
  return first.size() <= 4 && first[0] != '0' && second > first;
}

bool is_year(int value) { return value >= 1950 && value <= 2049; }

// 2021-49289, 2019-918379: a year and a hyphen lead an identifier (a CVE,
// a bug, an invoice); 20230421 03 and 06/2024 05 are a date and an hour.
bool starts_with_year(const PhoneCandidate& c, const Groups& g) {
  if (c.group_count < 2) return false;
  const std::string_view first = g.at(0);
  if (first.size() == 4 && c.separators[0] == '-') return is_year(group_value(first));
  if (first.size() == 8) {
    return is_year(group_value(first.substr(0, 4))) &&
           day_and_month(group_value(first.substr(6, 2)), group_value(first.substr(4, 2)));
  }
  return first.size() <= 2 && c.separators[0] == '/' && g.at(1).size() == 4 && is_year(group_value(g.at(1)));
}

// 4256315368 512: numbers split into groups keep them short; a run of nine
// digits or more beside another group is an ID or a count next to one.
bool has_long_group(const PhoneCandidate& c) {
  const auto lengths = std::span(c.group_lengths).first(c.group_count);
  return c.group_count > 1 && std::any_of(lengths.begin(), lengths.end(), [](std::uint8_t n) { return n > 8; });
}

}  // namespace

void PhoneCandidateReader::read(char ch) {
  if (in_extension_ || overflowed_) return;
  PhoneCandidate& c = candidate_;
  if (is_digit(ch)) {
    if (c.digit_count == kMaxCandidateDigits || (!in_group_ && c.group_count == kMaxCandidateGroups)) {
      overflowed_ = true;
      return;
    }
    if (!in_group_) {
      ++c.group_count;
      in_group_ = true;
    }
    c.digit_bytes[c.digit_count++] = ch;
    ++c.group_lengths[c.group_count - 1];
    return;
  }
  if (starts_extension(ch)) {
    in_extension_ = true;
    return;
  }
  if (in_group_) {
    // Every non-ASCII separator is a kind of space.
    c.separators[c.group_count - 1] = static_cast<unsigned char>(ch) >= 0x80 ? ' ' : ch;
    in_group_ = false;
  }
  if (ch == '+') {
    c.plus = true;
  } else if (ch == '(') {
    c.paren_offset = c.digit_count;
  } else if (ch == ')' && c.paren_offset) {
    c.paren_length = c.digit_count - *c.paren_offset;
  }
}

std::optional<PhoneCandidate> parse_phone_candidate(std::string_view candidate) {
  PhoneCandidateReader reader;
  for (char ch : candidate) reader.read(ch);
  if (const PhoneCandidate* parsed = reader.parsed()) return *parsed;
  return std::nullopt;
}

bool looks_like_other_number(const PhoneCandidate& c) {
  if (c.plus || c.group_count == 0) return false;
  if (!c.has_separator()) return c.digit_count < kMinBareDigits || c.digit_count > kMaxBareDigits;
  // Six digits with a separator are a time, a year and a day, a count
  // beside another: national numbers written out are longer.
  if (c.digit_count < kMinNationalDigits) return true;
  if (c.paren_offset) return false;
  const Groups g{c};
  return looks_like_date(c, g) || looks_like_dotted_quad(c, g) || looks_like_range(c, g) || has_long_group(c) ||
         starts_with_year(c, g);
}

}  // namespace textveil::recognizers
