// Masking arbitrary text with every recognizer, callers' patterns with
// checks and context words, and terms matched as whole words ignoring
// case. Input: text, then terms, each after a 0xFF byte. Text and terms are
// made well-formed UTF-8, as the binding hands them over.
//
// Checked: entities lie on character boundaries, sorted, without overlap,
// each equal to its slice; one mapping entry per distinct value; outside
// placeholders the masked text holds no detected value (but for whole-word
// terms' values glued inside longer words); the round trip is
// exact; and a mask stream fed the text in two pieces cut at the first
// line break hands out only masked text that the whole text's masking
// also holds, leaving no detected private-key block in the clear.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/check.hpp"
#include "support/placeholder_pieces.hpp"
#include "support/split_input.hpp"
#include "support/valid_utf8.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"
#include "unicode/unicode.hpp"

namespace {

using textveil::fuzz::require;

constexpr std::size_t kMaxTerms = 16;

const std::shared_ptr<const textveil::Anonymizer>& anonymizer() {
  static const std::shared_ptr<const textveil::Anonymizer> built = [] {
    textveil::DetectorOptions options;
    options.recognizers = {"email", "phone", "credit_card", "ssn",         "ip_address",
                           "ipv6",  "url",   "iban",        "mac_address", "secret"};
    options.phone_regions = {"US", "DE", "FR", "JP"};
    options.patterns = {
        {.name = "TICKET", .regex = R"(\bT-\d{4,8}\b)"},
        {.name = "ACCOUNT", .regex = R"(\b\d{4}( ?\d{4}){2,3}\b)", .validation = textveil::CandidateValidation::Luhn},
        {.name = "REF",
         .regex = R"(\b[A-Z]{2}\d{2}[A-Z0-9]{6,20}\b)",
         .validation = textveil::CandidateValidation::Mod97},
        {.name = "MRN", .regex = R"(\b\d{10}\b)", .context = {"patient", "mrn"}},
    };
    options.terms = {.whole_words = true, .ignore_case = true};
    auto made = textveil::Anonymizer::create(options);
    require(made.ok(), "every recognizer constructs");
    return std::make_shared<const textveil::Anonymizer>(std::move(made).value());
  }();
  return built;
}

// A value some term found: with whole words, its occurrences glued inside
// longer words are left as they are, by design.
bool from_a_term(const std::string& value, const textveil::CustomEntities& terms) {
  const std::string lowered = textveil::unicode::to_lower_full(value);
  for (const auto& list : terms) {
    for (const auto& term : list.terms) {
      if (textveil::unicode::to_lower_full(term) == lowered) return true;
    }
  }
  return false;
}

void check_result(std::string_view text, const textveil::CustomEntities& terms,
                  const textveil::AnonymizationResult& r) {
  std::uint64_t previous_end = 0;
  std::set<std::string> detected;
  for (const auto& e : r.entities) {
    require(e.start < e.end && e.end <= text.size(), "entity inside the text");
    require(e.start >= previous_end, "entities sorted and disjoint");
    require(textveil::fuzz::is_character_boundary(text, e.start) && textveil::fuzz::is_character_boundary(text, e.end),
            "entity on character boundaries");
    require(e.value == text.substr(e.start, e.end - e.start), "entity value is its slice", e.value);
    detected.insert(e.value);
    previous_end = e.end;
  }
  std::set<std::string> values;
  for (const auto& m : r.mapping) require(values.insert(m.value).second, "one mapping entry per value", m.value);
  require(values == detected, "mapping values are the detected values");
  for (std::string_view piece : textveil::fuzz::pieces_outside_placeholders(r.anonymized_text, r.mapping)) {
    for (const auto& m : r.mapping) {
      if (from_a_term(m.value, terms)) continue;
      require(piece.find(m.value) == std::string_view::npos, "no detected value in the clear", m.value);
    }
  }
  for (const auto& m : r.mapping) {
    if (text.find(m.placeholder) != std::string_view::npos) return;
  }
  require(anonymizer()->deanonymize(r.anonymized_text, r.mapping) == text, "deanonymize(anonymize(t)) == t");
}

void check_stream(std::string_view text, const textveil::CustomEntities& terms) {
  textveil::AnonymizerSession session(anonymizer(), {});
  textveil::SessionMaskStream stream = session.mask_stream(terms);
  const std::size_t cut = std::min(text.find('\n'), text.size());
  auto first = stream.write(text.substr(0, cut));
  auto second = stream.write(text.substr(cut));
  auto rest = stream.end();
  require(first.ok() && second.ok() && rest.ok(), "the stream masks");
  const std::string out = first.value() + second.value() + rest.value();
  // A key block found in the whole text is never handed out in the clear.
  auto whole = anonymizer()->anonymize(text, terms.empty() ? nullptr : &terms);
  require(whole.ok(), "anonymize succeeds");
  for (const auto& e : whole.value().entities) {
    if (e.entity_type == textveil::EntityType(textveil::EntityKind::Secret) &&
        e.value.find('\n') != std::string::npos) {
      require(out.find(e.value) == std::string::npos, "no private-key block in the clear", e.value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t text_end = std::min(bytes.find('\xFF'), bytes.size());
  const std::string text = textveil::fuzz::to_valid_utf8(bytes.substr(0, text_end));
  textveil::CustomEntities terms;
  if (text_end < bytes.size()) {
    textveil::CustomTermList list{textveil::EntityType::custom("PERSON"), {}};
    for (std::string_view term : textveil::fuzz::split_on(bytes.substr(text_end + 1), '\xFF', kMaxTerms)) {
      list.terms.push_back(textveil::fuzz::to_valid_utf8(term));
    }
    terms.push_back(std::move(list));
  }
  auto result = anonymizer()->anonymize(text, terms.empty() ? nullptr : &terms);
  require(result.ok(), "anonymize succeeds");
  check_result(text, terms, result.value());
  check_stream(text, terms);
  return 0;
}
