// Small patterns from the supported grammar, driven by the fuzz input, and
// short texts mixing scripts, digits, spaces, word and non-word characters,
// compiled with or without spaceless_scripts_break_words: our matches must
// equal the backtracking reference's, for find_all, for find from a few
// starting points and for matches_whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/backtrack_cost.hpp"
#include "support/backtracker.hpp"
#include "support/check.hpp"

namespace {

using textveil::fuzz::require;

const char* const kAtoms[] = {
    "a",
    "b",
    "1",
    "\xC3\xA9",
    "-",
    " ",
    "_",
    "\xD9\xA3",
    "\xF0\x9F\x98\x80",
    "\\d",
    "\\s",
    "\\b",
    "\\.",
    "\\-",
    "\\t",
    "\\n",
    "\\f",
    "\\v",
    "\\r",
    "[ab]",
    "[^a]",
    "[\\d-]",
    "[a-c]",
    "[^\\s]",
    "[\\s\\d]",
    "[^\\d\\s]",
    "[^-]",
    "[\xC3\xA0-\xC3\xBF]",
    "[\xD9\xA0-\xD9\xA9x]",
    "[^ -~]",
    "[-a]",
    "[a\\-z]",
    "[\\.\\]]",
    "\\w",
    "\\W",
    "\\D",
    "\\S",
    "[\\w-]",
    "[^\\W\\d]",
    "[\\W\\d]",
    "\xE3\x81\x82",
};

const char* const kQuantifiers[] = {"?",     "*",     "+",    "{0}",   "{1}",  "{2}",
                                    "{0,1}", "{1,3}", "{2,}", "{0,2}", "{0,}", "{3}"};

// Digits of several scripts (one outside the BMP), white space beyond
// ASCII, a combining mark, joiners, letters of other scripts (those written
// without spaces among them, and a Thai digit), and two malformed
// sequences.
const char* const kTextUnits[] = {
    "a",
    "b",
    "c",
    "x",
    "1",
    "9",
    "\xD9\xA3",
    "\xE0\xA5\xA7",
    "\xEF\xBC\x91",
    "\xF0\x9D\x9F\x8E",
    " ",
    "\t",
    "\n",
    "\xC2\xA0",
    "\xE2\x80\x83",
    "\xE3\x80\x80",
    "\xC2\x85",
    "-",
    "_",
    ".",
    "\xC3\xA9",
    "\xCC\x81",
    "\xE2\x80\x8C",
    "\xE4\xB8\xAD",
    "\xE3\x81\x82",
    "\xE3\x82\xA2",
    "\xE3\x83\xBC",
    "\xED\x95\x9C",
    "\xE0\xB8\x81",
    "\xE0\xB9\x91",
    "\xF0\x9F\x98\x80",
    "\xC3\x9F",
    "\xFF",
    "\xE2\x82",
};

constexpr int kMaxTextUnits = 24;
// The reference is exponential: a text is cut short until an exhaustive
// search would take at most this many steps (well under a second).
constexpr double kMaxReferenceSteps = 2e5;

bool is_lone_boundary(std::string pattern) {
  for (std::size_t at; (at = pattern.find("(?:")) != std::string::npos;) pattern.erase(at + 1, 2);
  std::erase_if(pattern, [](char c) { return c == '(' || c == ')'; });
  return pattern == "\\b";
}

class PatternBuilder {
 public:
  explicit PatternBuilder(FuzzedDataProvider& in) : in_(in) {}

  std::string build() { return node(0); }

 private:
  std::string atom() {
    --atoms_left_;
    return kAtoms[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kAtoms) - 1)];
  }

  // Groups never capture, so both spellings must match alike.
  std::string open_group() { return in_.ConsumeBool() ? "(?:" : "("; }

  std::string node(int depth) {
    if (atoms_left_ <= 0 || depth >= 4) return atom();
    switch (in_.ConsumeIntegralInRange(0, 6)) {
      case 0:
      case 1: return atom();
      case 2: {
        std::string s = node(depth + 1);
        s += node(depth + 1);
        return s;
      }
      case 3: {
        std::string s = open_group() + node(depth + 1);
        const int more = in_.ConsumeIntegralInRange(1, 2);
        for (int i = 0; i < more; ++i) {
          s += "|";
          if (!in_.ConsumeBool()) s += node(depth + 1);  // empty alternatives too
        }
        return s + ")";
      }
      case 4:
      case 5: {
        if (quantifiers_left_ <= 0) return atom();
        --quantifiers_left_;
        std::string body = node(depth + 1);
        if (is_lone_boundary(body)) body = "a";  // \b takes no quantifier, even in groups
        return open_group() + body + ")" +
               kQuantifiers[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(kQuantifiers) - 1)];
      }
      default: return open_group() + node(depth + 1) + ")";
    }
  }

  FuzzedDataProvider& in_;
  int atoms_left_ = 10;
  int quantifiers_left_ = 4;
};

std::string describe(const std::string& pattern, const std::string& text) {
  std::string s = "pattern [" + pattern + "] text bytes [";
  static const char kHex[] = "0123456789abcdef";
  for (unsigned char c : text) {
    s += kHex[c >> 4];
    s += kHex[c & 15];
    s += ' ';
  }
  return s + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  PatternBuilder builder(in);
  const std::string pattern = builder.build();

  const textveil::regex::CompileOptions options{.spaceless_scripts_break_words = in.ConsumeBool()};
  auto compiled = textveil::regex::Regex::compile(pattern, options);
  auto tree = textveil::regex::parse_pattern(pattern);
  require(compiled.ok() && tree.ok(), "the grammar only builds supported patterns", pattern);

  std::string text;
  std::vector<std::size_t> boundaries{0};
  const int units = in.ConsumeIntegralInRange(0, kMaxTextUnits);
  for (int i = 0; i < units; ++i) {
    text += kTextUnits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTextUnits) - 1)];
    boundaries.push_back(text.size());
  }
  while (boundaries.size() > 1 && textveil::fuzz::BacktrackCost(text).of_search(tree.value()) > kMaxReferenceSteps) {
    boundaries.pop_back();
    text.resize(boundaries.back());
  }

  const auto& re = compiled.value();
  const std::string detail = describe(pattern, text) + (options.spaceless_scripts_break_words ? " spaceless" : "");
  const auto all = re.find_all(text);
  require(all == textveil::testing::backtrack_find_all(tree.value(), text, options), "find_all equals the reference",
          detail);
  for (const auto& m : all) {
    require(m.start != m.end || re.can_match_empty(), "an empty match means can_match_empty", detail);
  }
  require(re.matches_whole(text) == textveil::testing::backtrack_matches_whole(tree.value(), text, options),
          "matches_whole equals the reference", detail);
  for (int i = 0; i < 3 && in.remaining_bytes() > 0; ++i) {
    const std::size_t from = boundaries[in.ConsumeIntegralInRange<std::size_t>(0, boundaries.size() - 1)];
    require(re.find(text, from) == textveil::testing::backtrack_find(tree.value(), text, from, options),
            "find from an offset equals the reference", detail + " from " + std::to_string(from));
  }
  return 0;
}
