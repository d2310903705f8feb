// Masking a document's strings together through a session, against
// masking each string on its own. Input: the strings, separated by 0xFF
// bytes, made well-formed UTF-8 as the binding hands them over; a first
// string that starts with 0xFE seeds the session with a value.
//
// Checked: each string's entities are the ones a one-off call finds in it
// alone (no entity crosses a string's end), on its character boundaries;
// one mapping entry per value, placeholders distinct; every masked string
// restores exactly with the document's mapping, and holds no detected
// value outside its placeholders; the session keeps the document's
// placeholders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/check.hpp"
#include "support/placeholder_pieces.hpp"
#include "support/split_input.hpp"
#include "support/valid_utf8.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"

namespace {

using textveil::fuzz::require;

constexpr std::size_t kMaxStrings = 16;

std::shared_ptr<const textveil::Anonymizer> anonymizer() {
  static const std::shared_ptr<const textveil::Anonymizer> built = [] {
    const std::vector<textveil::EntityType> types(std::begin(textveil::kBuiltinEntityKinds),
                                                  std::end(textveil::kBuiltinEntityKinds));
    auto a = textveil::Anonymizer::create(types);
    require(a.ok(), "the six built-in types construct");
    return std::make_shared<const textveil::Anonymizer>(std::move(a).value());
  }();
  return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> owned;
  for (std::string_view piece : textveil::fuzz::split_on(input, '\xFF', kMaxStrings)) {
    owned.push_back(textveil::fuzz::to_valid_utf8(piece));
  }
  // A text that already holds a placeholder restores to its value: the
  // seed's is known, so such inputs are left out.
  constexpr std::string_view kSeedKey = "EMAIL_00000000000040008000000000000000";
  textveil::Mapping seed;
  if (!owned.empty() && !input.empty() && input[0] == '\xFE') {
    for (const std::string& s : owned) {
      if (s.find(kSeedKey) != std::string::npos) return 0;
    }
    seed.push_back(textveil::MappingEntry{std::string(kSeedKey), owned[0].substr(0, 8)});
  }
  const std::vector<std::string_view> strings(owned.begin(), owned.end());

  textveil::AnonymizerSession session(anonymizer(), seed);
  auto result = session.anonymize_document(strings);
  require(result.ok(), "a document without a limit masks");
  const textveil::DocumentMaskingResult& document = result.value();
  const textveil::CompactAnonymizationResult& masked = document.masked;
  require(document.masked_ends.size() == strings.size(), "one masked string per string");
  require(document.string_of_entity.size() == masked.detected.entities.size(), "each entity names its string");

  std::vector<std::vector<textveil::EntitySpan>> own(strings.size());
  for (std::size_t i = 0; i < masked.detected.entities.size(); ++i) {
    own.at(document.string_of_entity[i]).push_back(masked.detected.entities[i]);
  }
  textveil::Mapping mapping;
  std::set<std::string_view> values;
  std::set<std::string_view> placeholders;
  for (std::size_t i = 0; i < masked.placeholders.size(); ++i) {
    require(values.insert(masked.values[i]).second, "one mapping entry per value");
    require(placeholders.insert(masked.placeholders[i]).second, "placeholders distinct");
    mapping.push_back(textveil::MappingEntry{std::string(masked.placeholders[i]), std::string(masked.values[i])});
  }
  std::size_t begin = 0;
  for (std::size_t k = 0; k < strings.size(); ++k) {
    const std::string_view text = strings[k];
    const auto alone = anonymizer()->detector().detect_spans(text, nullptr);
    require(alone.entities == own[k], "a string's entities are the ones found in it alone");
    for (const textveil::EntitySpan& e : own[k]) {
      require(
          textveil::fuzz::is_character_boundary(text, e.start) && textveil::fuzz::is_character_boundary(text, e.end),
          "entity on character boundaries");
    }
    const std::string_view out =
        std::string_view(masked.anonymized_text).substr(begin, document.masked_ends[k] - begin);
    begin = document.masked_ends[k];
    require(textveil::restore_text(out, mapping) == text, "each masked string restores exactly");
    for (std::string_view piece : textveil::fuzz::pieces_outside_placeholders(out, mapping)) {
      for (const textveil::EntitySpan& e : own[k]) {
        require(piece.find(e.text_in(text)) == std::string_view::npos, "no detected value in the clear");
      }
    }
  }
  // The session keeps what the document drew, for later calls.
  const textveil::Mapping kept = session.mapping();
  const std::set<std::pair<std::string, std::string>> all = [&] {
    std::set<std::pair<std::string, std::string>> out;
    for (const textveil::MappingEntry& e : kept) out.emplace(e.placeholder, e.value);
    return out;
  }();
  for (const textveil::MappingEntry& e : mapping) {
    require(all.count({e.placeholder, e.value}) == 1, "the session keeps the document's placeholders");
  }
  return 0;
}
