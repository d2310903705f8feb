// Masking text in pieces through a session, against masking it whole.
// Input: piece lengths (one byte each), 0xFC, the text, then term lists
// each after a 0xFF byte (a type name and its terms separated by 0xFE).
// A list named "seed" seeds the session with its terms as values instead.
//
// Checked: the stream restores exactly; it masks every entity that the
// whole text's masking masks, at the same place, and finds no value that
// one does not (between entities it may differ: an occurrence of a value
// first detected later has gone out by then).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/check.hpp"
#include "support/split_input.hpp"
#include "support/valid_utf8.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/session.hpp"
#include "textveil/session_mask_stream.hpp"

namespace {

using textveil::CustomEntities;
using textveil::EntityType;
using textveil::Mapping;
using textveil::fuzz::require;

using Spans = std::set<std::pair<std::size_t, std::size_t>>;

std::shared_ptr<const textveil::Anonymizer> anonymizer() {
  static const auto built = [] {
    const std::vector<EntityType> types(std::begin(textveil::kBuiltinEntityKinds),
                                        std::end(textveil::kBuiltinEntityKinds));
    auto a = textveil::Anonymizer::create(types);
    require(a.ok(), "the six built-in types construct");
    return std::make_shared<const textveil::Anonymizer>(std::move(a).value());
  }();
  return built;
}

// Where in the input each placeholder of `masked` stands, by the
// session's keys (longest first at each place).
Spans masked_spans(std::string_view masked, const Mapping& mapping) {
  Spans spans;
  std::size_t in = 0;
  for (std::size_t at = 0; at < masked.size();) {
    const textveil::MappingEntry* best = nullptr;
    for (const auto& m : mapping) {
      if (masked.substr(at, m.placeholder.size()) == m.placeholder &&
          (best == nullptr || m.placeholder.size() > best->placeholder.size())) {
        best = &m;
      }
    }
    if (best == nullptr) {
      ++at;
      ++in;
      continue;
    }
    spans.emplace(in, in + best->value.size());
    at += best->placeholder.size();
    in += best->value.size();
  }
  return spans;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lengths_end = bytes.find('\xFC');
  if (lengths_end == std::string_view::npos) return 0;
  const std::string_view lengths = bytes.substr(0, lengths_end);
  const std::string_view rest = bytes.substr(lengths_end + 1);
  const std::size_t text_end = std::min(rest.find('\xFF'), rest.size());
  const std::string text = textveil::fuzz::to_valid_utf8(rest.substr(0, text_end));

  CustomEntities lists;
  Mapping seed;
  if (text_end < rest.size()) {
    for (std::string_view list : textveil::fuzz::split_on(rest.substr(text_end + 1), '\xFF', 6)) {
      const auto parts = textveil::fuzz::split_on(list, '\xFE', 9);
      const std::string name = textveil::fuzz::to_valid_utf8(parts[0]);
      textveil::CustomTermList entry{textveil::parse_entity_type(name), {}};
      for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string term = textveil::fuzz::to_valid_utf8(parts[i]);
        if (name == "seed") {
          if (!term.empty()) seed.push_back({"SEED_" + std::string(32, static_cast<char>('a' + i)), term});
        } else {
          entry.terms.push_back(std::move(term));
        }
      }
      if (name != "seed") lists.push_back(std::move(entry));
    }
  }
  for (const auto& m : seed) {
    if (text.find(m.placeholder) != std::string::npos) return 0;
  }

  textveil::AnonymizerSession whole_session(anonymizer(), seed);
  auto whole = whole_session.anonymize(text, lists.empty() ? nullptr : &lists);
  require(whole.ok(), "whole text masks");

  textveil::AnonymizerSession session(anonymizer(), seed);
  textveil::SessionMaskStream stream = session.mask_stream(lists);
  std::string out;
  std::size_t at = 0;
  for (const char c : lengths) {
    const std::size_t n = std::min<std::size_t>(std::max(1, static_cast<unsigned char>(c) % 64), text.size() - at);
    auto piece = stream.write(std::string_view(text).substr(at, n));
    require(piece.ok(), "a piece masks");
    out += piece.value();
    at += n;
  }
  auto piece = stream.write(std::string_view(text).substr(at));
  require(piece.ok(), "the rest masks");
  out += piece.value();
  auto last = stream.end();
  require(last.ok(), "the end masks");
  out += last.value();

  auto restored = session.deanonymize(out);
  require(restored.ok() && restored.value() == text, "the stream restores exactly", out);

  const Spans streamed = masked_spans(out, session.mapping());
  for (const auto& e : whole.value().entities) {
    require(streamed.count({e.start, e.end}) == 1, "every entity of the whole text is masked in the stream", e.value);
  }
  // A piece masked as a whole would find no entity the whole text has not:
  // the session has drawn for the same values.
  std::set<std::string> streamed_values, whole_values;
  for (const auto& m : session.mapping()) streamed_values.insert(m.value);
  for (const auto& m : whole_session.mapping()) whole_values.insert(m.value);
  require(streamed_values == whole_values, "the stream finds the values the whole text has");
  return 0;
}
