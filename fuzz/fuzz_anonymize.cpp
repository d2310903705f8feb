// Masking arbitrary text with all six built-in types and custom term lists.
// Input: text, then term lists, each after a 0xFF byte; a list is a type
// name and its terms separated by 0xFE bytes. Text, names and terms are
// made well-formed UTF-8, as the binding hands them over.
//
// Checked: entities lie on character boundaries, sorted, without overlap,
// each equal to its slice; the mapping has one entry per distinct value;
// the round trip is exact; outside placeholders the masked text holds no
// detected value and no custom term; every placeholder in it restores.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "regex/regex.hpp"
#include "restoring/restore.hpp"
#include "support/check.hpp"
#include "support/placeholder_pieces.hpp"
#include "support/split_input.hpp"
#include "support/valid_utf8.hpp"
#include "textveil/anonymizer.hpp"

namespace {

using textveil::AnonymizationResult;
using textveil::CustomEntities;
using textveil::EntityKind;
using textveil::EntityType;
using textveil::fuzz::require;

constexpr std::size_t kMaxLists = 6;
// Enough for one list to hold a prefix in many lengths, the deny-list
// search's costly case.
constexpr std::size_t kMaxTermsPerList = 64;
constexpr std::size_t kPlaceholderTail = 33;  // '_' and 32 hexadecimal digits

struct Engines {
  textveil::Anonymizer anonymizer;
  std::vector<std::pair<EntityType, textveil::regex::Regex>> patterns;
};

const Engines& engines() {
  static const std::unique_ptr<Engines> built = [] {
    const std::vector<EntityType> types(std::begin(textveil::kBuiltinEntityKinds),
                                        std::end(textveil::kBuiltinEntityKinds));
    auto anonymizer = textveil::Anonymizer::create(types);
    require(anonymizer.ok(), "the six built-in types construct");
    auto e = std::unique_ptr<Engines>(new Engines{std::move(anonymizer).value(), {}});
    for (const EntityType& t : types) {
      auto re = textveil::regex::Regex::compile(textveil::pattern_for(t).value());
      require(re.ok(), "built-in pattern compiles");
      e->patterns.emplace_back(t, std::move(re).value());
    }
    return e;
  }();
  return *built;
}

CustomEntities read_lists(std::string_view bytes) {
  CustomEntities lists;
  if (bytes.empty()) return lists;
  for (std::string_view list : textveil::fuzz::split_on(bytes, '\xFF', kMaxLists)) {
    const auto parts = textveil::fuzz::split_on(list, '\xFE', kMaxTermsPerList + 1);
    textveil::CustomTermList entry{textveil::parse_entity_type(textveil::fuzz::to_valid_utf8(parts[0])), {}};
    for (std::size_t i = 1; i < parts.size(); ++i) {
      entry.terms.push_back(textveil::fuzz::to_valid_utf8(parts[i]));
    }
    lists.push_back(std::move(entry));
  }
  return lists;
}

bool is_placeholder_tail(std::string_view s, std::size_t pos) {
  if (pos + kPlaceholderTail > s.size() || s[pos] != '_') return false;
  return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(pos) + 1,
                     s.begin() + static_cast<std::ptrdiff_t>(pos + kPlaceholderTail),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void check_entities(std::string_view text, const CustomEntities& lists, const AnonymizationResult& r) {
  // Detection walks from the end of each kept entity: from there no
  // pattern may match before the next entity starts, and a pattern entity
  // is what its pattern finds from there.
  std::uint64_t previous_end = 0;
  const auto nothing_before = [&](std::uint64_t start) {
    for (const auto& [type, re] : engines().patterns) {
      const auto m = re.find(text, previous_end);
      require(!m || m->start >= start, "no pattern match starts before the next entity");
    }
  };
  for (const auto& e : r.entities) {
    require(e.start < e.end && e.end <= text.size(), "entity inside the text");
    require(e.start >= previous_end, "entities sorted and disjoint");
    require(textveil::fuzz::is_character_boundary(text, e.start) && textveil::fuzz::is_character_boundary(text, e.end),
            "entity on character boundaries");
    require(e.value == text.substr(e.start, e.end - e.start), "entity value is its slice", e.value);
    nothing_before(e.start);

    // Its type is that of a list holding the value, or of the pattern that matched it.
    bool explained = std::any_of(lists.begin(), lists.end(), [&](const auto& list) {
      return list.entity_type == e.entity_type &&
             std::find(list.terms.begin(), list.terms.end(), e.value) != list.terms.end();
    });
    for (const auto& [type, re] : engines().patterns) {
      if (explained || !(type == e.entity_type)) continue;
      explained = re.find(text, previous_end) == textveil::regex::Match{e.start, e.end};
    }
    require(explained, "entity type matches how it was found", e.value);
    previous_end = e.end;
  }
  nothing_before(text.size() + 1);

  std::set<std::string> values, placeholders;
  for (const auto& m : r.mapping) {
    require(values.insert(m.value).second, "one mapping entry per value", m.value);
    require(placeholders.insert(m.placeholder).second, "placeholders distinct", m.placeholder);
    require(m.placeholder.size() >= kPlaceholderTail &&
                is_placeholder_tail(m.placeholder, m.placeholder.size() - kPlaceholderTail),
            "placeholder shape", m.placeholder);
  }
  std::set<std::string> detected;
  for (const auto& e : r.entities) detected.insert(e.value);
  require(detected == values, "mapping values are the detected values");
}

void check_privacy(const CustomEntities& lists, const AnonymizationResult& r) {
  const std::string_view masked = r.anonymized_text;
  for (std::string_view piece : textveil::fuzz::pieces_outside_placeholders(masked, r.mapping)) {
    for (const auto& m : r.mapping) {
      require(piece.find(m.value) == std::string_view::npos, "no detected value in the clear", m.value);
    }
    for (const auto& list : lists) {
      for (const auto& term : list.terms) {
        require(term.empty() || piece.find(term) == std::string_view::npos, "no custom term in the clear", term);
      }
    }
  }
  // Every value was replaced somewhere, so each placeholder shows.
  for (const auto& m : r.mapping) {
    require(masked.find(m.placeholder) != std::string_view::npos, "each placeholder is used", m.placeholder);
  }
}

void check_round_trip(std::string_view text, const AnonymizationResult& r) {
  // A text that already holds one of the fresh placeholders cannot come back.
  for (const auto& m : r.mapping) {
    if (text.find(m.placeholder) != std::string_view::npos) return;
  }
  const auto& a = engines().anonymizer;
  // Equality with the input also says that no placeholder survived restoring.
  require(a.deanonymize(r.anonymized_text, r.mapping) == text, "deanonymize(anonymize(t)) == t");
  require(textveil::restore_sequentially(r.anonymized_text, r.mapping) == text,
          "the sequential rule restores the text");
  if (auto fast = textveil::restore_in_one_pass(r.anonymized_text, r.mapping)) {
    require(*fast == text, "the one-pass restore restores the text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t text_end = std::min(bytes.find('\xFF'), bytes.size());
  const std::string text = textveil::fuzz::to_valid_utf8(bytes.substr(0, text_end));
  const CustomEntities lists = read_lists(text_end < bytes.size() ? bytes.substr(text_end + 1) : "");

  auto result = engines().anonymizer.anonymize(text, lists.empty() ? nullptr : &lists);
  require(result.ok(), "anonymize succeeds");
  const AnonymizationResult& r = result.value();
  if (r.entities.empty()) require(r.anonymized_text == text, "nothing found, nothing changed");

  check_entities(text, lists, r);
  check_privacy(lists, r);
  check_round_trip(text, r);
  return 0;
}
