// A candidate is valid when, stripped of separators and extension, its
// national significant number has one of a plan's possible lengths and
// matches one of its number types. International: the calling code is the
// first one to three digits (the codes are prefix-free) and every region
// sharing it (+1, +7, +44, ...) is tried. National: each configured region,
// with and without its national prefix where the digits start with it.
#include "recognizers/phone_numbers.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "recognizers/phone_candidate.hpp"
#include "recognizers/phone_plan_regexes.hpp"
#include "recognizers/phone_plans.hpp"

namespace textveil::recognizers {

namespace {

using phone_plans::plans;

constexpr std::size_t kMaxCallingCodeDigits = 3;

bool is_plan_number(std::size_t plan, std::string_view national) {
  const std::size_t n = national.size();
  return n < 32 && ((plans[plan].possible_lengths >> n) & 1u) != 0 && plan_matches_whole(plan, national);
}

// The plans of each calling code, in plan order: a candidate looks up its
// one to three leading digits rather than comparing every plan's code.
class PlansByCallingCode {
 public:
  PlansByCallingCode() {
    for (std::size_t plan = 0; plan < plans.size(); ++plan) {
      const std::string_view code = plans[plan].calling_code;
      const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (code.empty() || code.size() > kMaxCallingCodeDigits || !digits) continue;  // no candidate has it
      slots_[slot_of(code)].push_back(static_cast<std::uint16_t>(plan));
    }
  }
  const std::vector<std::uint16_t>& of(std::string_view code) const { return slots_[slot_of(code)]; }

 private:
  // Codes of one length by value, the lengths one after another.
  static std::size_t slot_of(std::string_view code) {
    std::size_t value = 0, base = 0, size = 1;
    for (char c : code) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
      base += size;
      size *= 10;
    }
    return base - 1 + value;
  }
  std::array<std::vector<std::uint16_t>, 1110> slots_;
};

const PlansByCallingCode& plans_by_calling_code() {
  static const PlansByCallingCode index;
  return index;
}

// `digits` follow the international prefix; a parenthesized trunk prefix
// right after the calling code (+44 (0)20 ...) is not dialled from abroad.
bool international_valid(std::string_view digits, std::optional<std::size_t> paren_offset, std::size_t paren_length) {
  for (std::size_t code_length = 1; code_length <= kMaxCallingCodeDigits && code_length < digits.size();
       ++code_length) {
    const std::string_view code = digits.substr(0, code_length);
    const std::string_view rest = digits.substr(code_length);
    for (const std::size_t plan : plans_by_calling_code().of(code)) {
      if (is_plan_number(plan, rest)) return true;
      const std::string_view trunk = plans[plan].national_prefix;
      const bool trunk_in_parens = !trunk.empty() && paren_offset == code_length && paren_length == trunk.size();
      if (trunk_in_parens && rest.starts_with(trunk) && is_plan_number(plan, rest.substr(trunk.size()))) return true;
    }
  }
  return false;
}

bool national_valid(std::size_t plan, std::string_view digits) {
  if (is_plan_number(plan, digits)) return true;
  for (std::string_view prefix : {plans[plan].national_prefix, plans[plan].national_prefix_for_parsing}) {
    if (!prefix.empty() && digits.starts_with(prefix) && is_plan_number(plan, digits.substr(prefix.size()))) {
      return true;
    }
  }
  return false;
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<std::size_t> plan_of_region(std::string_view region) {
  if (region.size() != 2) return std::nullopt;
  const char code[2] = {ascii_upper(region[0]), ascii_upper(region[1])};
  for (std::size_t plan = 0; plan < plans.size(); ++plan) {
    if (plans[plan].region == std::string_view(code, 2)) return plan;
  }
  return std::nullopt;
}

}  // namespace

PhoneValidator::PhoneValidator(std::vector<std::size_t> national_plans) : national_plans_(std::move(national_plans)) {}

Result<PhoneValidator, std::size_t> PhoneValidator::create(std::span<const std::string> regions) {
  std::vector<std::size_t> national_plans;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    const std::optional<std::size_t> plan = plan_of_region(regions[i]);
    if (!plan) return failure(i);
    if (std::find(national_plans.begin(), national_plans.end(), *plan) == national_plans.end()) {
      national_plans.push_back(*plan);
    }
  }
  return PhoneValidator(std::move(national_plans));
}

bool PhoneValidator::valid(std::string_view candidate) const {
  const std::optional<PhoneCandidate> parsed = parse_phone_candidate(candidate);
  return parsed && valid(*parsed);
}

bool PhoneValidator::valid(const PhoneCandidate& c) const {
  const std::string_view digits = c.digits();
  if (c.plus) return international_valid(digits, c.paren_offset, c.paren_length);
  if (looks_like_other_number(c)) return false;
  const bool national = std::any_of(national_plans_.begin(), national_plans_.end(),
                                    [&](std::size_t plan) { return national_valid(plan, digits); });
  if (national) return true;
  // 00 is the international prefix of most of the world, and national
  // numbers hardly ever start with it; bare runs led by 00 are left alone.
  if (!digits.starts_with("00") || !c.has_separator()) return false;
  std::optional<std::size_t> paren_offset;
  if (c.paren_offset && *c.paren_offset >= 2) paren_offset = *c.paren_offset - 2;
  return international_valid(digits.substr(2), paren_offset, c.paren_length);
}

}  // namespace textveil::recognizers
