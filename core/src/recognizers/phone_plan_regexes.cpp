#include "recognizers/phone_plan_regexes.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "recognizers/phone_plans.hpp"
#include "regex/regex.hpp"

namespace textveil::recognizers {

namespace {

struct PlanSlot {
  std::once_flag once;
  std::optional<regex::Regex> regex;  // nullopt if the pattern failed to compile: the plan matches nothing
};

// A whole-string match through `find`: in a string of digits alone a word
// boundary holds only at its two ends, so \b(P)\b matches at 0 exactly
// when P matches all of it.
const regex::Regex* compiled_plan(std::size_t plan) {
  static const std::unique_ptr<PlanSlot[]> slots(new PlanSlot[phone_plans::plans.size()]);
  PlanSlot& slot = slots[plan];
  std::call_once(slot.once, [&] {
    const std::string whole = "\\b(" + std::string(phone_plans::plans[plan].pattern) + ")\\b";
    auto compiled = regex::Regex::compile(whole);
    if (compiled) slot.regex.emplace(std::move(compiled).value());
  });
  return slot.regex ? &*slot.regex : nullptr;
}

}  // namespace

bool plan_matches_whole(std::size_t plan, std::string_view digits) {
  const regex::Regex* regex = compiled_plan(plan);
  if (regex == nullptr || digits.empty()) return false;
  const std::optional<regex::Match> m = regex->find(digits, 0);
  return m && m->start == 0 && m->end == digits.size();
}

}  // namespace textveil::recognizers
