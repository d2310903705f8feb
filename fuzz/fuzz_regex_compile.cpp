// Arbitrary pattern bytes: a compile error that names its offset, or a
// pattern whose matches on a few fixed texts are well formed and agree
// between find_all and repeated find, with can_match_empty and
// matches_whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "regex/parser.hpp"
#include "regex/regex.hpp"
#include "support/check.hpp"
#include "support/valid_utf8.hpp"

namespace {

using textveil::fuzz::require;
using textveil::regex::Match;
using textveil::regex::Regex;

// Long enough for every construct and its nesting, short enough that a
// slow compile shows as a timeout rather than as a large pattern.
constexpr std::size_t kMaxPatternBytes = 200;

const std::string_view kTexts[] = {
    "",
    "a",
    "Ab1 \xC3\xA9_\xD9\xA3-x\t\xF0\x9F\x98\x80 z.@/:\xC2\xA0q",
    "\xFF"
    "a\xC3",  // invalid UTF-8: each stray byte is a unit of its own
    "\xE3\x81\x82\xE3\x82\x8C"
    "jane@x.io\xE3\x81\xBE\xE0\xB8\x81"
    "123",  // Latin glued to kana and Thai
};

std::vector<Match> find_repeatedly(const Regex& re, std::string_view text) {
  std::vector<Match> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const auto m = re.find(text, pos);
    if (!m) break;
    out.push_back(*m);
    if (m->end > m->start) {
      pos = m->end;
    } else if (m->end >= text.size()) {
      break;
    } else {
      // One unit further; a byte outside any well-formed sequence is a unit.
      const std::size_t unit = textveil::fuzz::well_formed_length(text, m->end);
      pos = m->end + (unit == 0 ? 1 : unit);
    }
  }
  return out;
}

void check_matches(const Regex& re, std::string_view text) {
  const std::vector<Match> all = re.find_all(text);
  std::size_t previous_end = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Match& m = all[i];
    require(m.start <= m.end && m.end <= text.size(), "match inside the text");
    require(i == 0 || m.start >= previous_end, "matches in order, without overlap");
    previous_end = m.end;
  }
  require(all == find_repeatedly(re, text), "find_all equals repeated find");
  for (const Match& m : all) {
    require(m.start != m.end || re.can_match_empty(), "an empty match means can_match_empty");
    if (m.start == 0 && m.end == text.size()) require(re.matches_whole(text), "a listed whole match is whole");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxPatternBytes) return 0;
  const std::string_view pattern(reinterpret_cast<const char*>(data), size);

  auto compiled = Regex::compile(pattern);
  auto tree = textveil::regex::parse_pattern(pattern);
  if (!tree.ok()) {
    require(!compiled.ok(), "a pattern that does not parse does not compile");
    require(compiled.error().code == tree.error().code && compiled.error().offset == tree.error().offset,
            "compile reports the parse error", compiled.error().message);
  }
  if (!compiled.ok()) {
    const auto& error = compiled.error();
    require(error.offset <= pattern.size(), "error offset inside the pattern", error.message);
    require(error.message.find("offset " + std::to_string(error.offset)) != std::string::npos,
            "error message names its offset", error.message);
    require(!textveil::regex::describe(error.code).empty(), "every code has a description", error.message);
    return 0;
  }
  require(tree.ok(), "a compiled pattern parses");
  for (std::string_view text : kTexts) check_matches(compiled.value(), text);
  // The option moves boundaries only; it never decides what compiles.
  auto spaceless = Regex::compile(pattern, {.spaceless_scripts_break_words = true});
  require(spaceless.ok(), "a pattern compiles with the option too");
  for (std::string_view text : kTexts) check_matches(spaceless.value(), text);
  return 0;
}
