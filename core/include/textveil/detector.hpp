// Finds personal data in a text: one compiled pattern per configured built-in
// type, plus literal terms the caller passes with the text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/detector_options.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/result.hpp"
#include "textveil/term_matching.hpp"

namespace textveil {

namespace regex {
class Regex;
}

struct DetectedEntity {
  EntityType entity_type;
  std::string value;
  std::uint64_t start = 0;  // byte offset into the input, on a character boundary
  std::uint64_t end = 0;    // exclusive

  friend bool operator==(const DetectedEntity&, const DetectedEntity&) = default;
};

// A detected entity without its value's copy: offsets, and its type as an
// index into the list that comes with it.
struct EntitySpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint32_t type = 0;

  // Its value: the bytes it spans in the text it was found in.
  std::string_view text_in(std::string_view text) const noexcept { return text.substr(start, end - start); }

  friend bool operator==(const EntitySpan&, const EntitySpan&) = default;
};

struct DetectedSpans {
  std::vector<EntityType> types;  // what EntitySpan::type indexes; a type may be listed more than once
  std::vector<EntitySpan> entities;
  std::uint32_t pattern_types = 0;  // types[0, pattern_types) are the patterns', the rest the term lists'
  bool terms_whole_words = false;   // whether terms matched as whole words only

  const EntityType& type_of(const EntitySpan& e) const { return types[e.type]; }
  // Whether e is a term's whole-word match: its value, met again, counts
  // only as a whole word too.
  bool whole_words_only(const EntitySpan& e) const noexcept { return terms_whole_words && e.type >= pattern_types; }
};

// Literal terms searched under one type. Entries are visited in the order
// given; the same type may appear more than once and every list is searched.
struct CustomTermList {
  EntityType entity_type;
  std::vector<std::string> terms;
};
using CustomEntities = std::vector<CustomTermList>;

// Where a walk begins, and what masking will at least put in place of each
// entity: every placeholder of a type is at least
// `min_placeholder_bytes(type)` long, so the placeholders of the entities
// kept so far are a floor of the masked size (the text between entities
// may shrink, as values in it can be longer than their placeholders).
struct DetectionLimits {
  std::uint64_t from = 0;
  std::size_t max_output_bytes = kNoOutputLimit;
  std::function<std::size_t(const EntityType&)> min_placeholder_bytes;
};

// The pattern text of a built-in type; Custom has none.
Result<std::string_view, EngineError> pattern_for(const EntityType& type);

class EntityDetector {
 public:
  // A type listed twice counts once; any custom type in the list fails
  // construction. Patterns are visited in a fixed order, specific before
  // general (URL, e-mail, card, IPv4, SSN, phone), whatever the list's order.
  // `matching` is how every term given to this detector matches.
  static Result<EntityDetector, EngineError> create(std::span<const EntityType> types, TermMatching matching = {});

  // The opt-in detector: the named recognizers (a candidate pattern and,
  // where one exists, a validator each), then the caller's patterns. Ties
  // at equal start go to the caller's patterns first, in their order,
  // then to the recognizers, the more specific shape first.
  static Result<EntityDetector, EngineError> create(const DetectorOptions& options);

  EntityDetector(EntityDetector&&) noexcept;
  EntityDetector& operator=(EntityDetector&&) noexcept;
  ~EntityDetector();

  // One walk from p = 0: the earliest-starting candidate from p is kept
  // and p moves to its end, where every pattern and term is looked at
  // again. Ties at equal start go to pattern matches first (in visiting
  // order), then to custom terms in entry order and list order. Sorted by
  // start, pairwise non-overlapping. Empty terms are skipped. Terms that
  // match other than exactly give spans of whole characters; a term that
  // ignores case gives each spelling it meets as its own value.
  std::vector<DetectedEntity> detect(std::string_view text, const CustomEntities* custom_entities) const;
  // The same entities, 24 bytes each.
  DetectedSpans detect_spans(std::string_view text, const CustomEntities* custom_entities) const;

  // The same walk begun at `limits.from` (the text before it is context
  // only, as if an entity had just ended there); on a text large beside
  // `limits.max_output_bytes`, given up with OutputTooLarge once the
  // entities kept prove a masked text longer than that.
  Result<DetectedSpans, EngineError> detect_spans(std::string_view text, const CustomEntities* custom_entities,
                                                  const DetectionLimits& limits) const;
  // The same into `detected`, emptied first: its capacity is reused.
  std::optional<EngineError> detect_spans_into(std::string_view text, const CustomEntities* custom_entities,
                                               const DetectionLimits& limits, DetectedSpans& detected) const;

  // detect_spans for each of several texts, each walked on its own (no
  // entity crosses a text's end) with one set-up for all: the scans keep
  // their caches, the terms are indexed once. `types` receives the type
  // list every text's entities index; `found(i, entities)` each text's
  // entities, in order. Fails as detect_spans does.
  std::optional<EngineError> detect_spans_each(
      std::span<const std::string_view> texts, const CustomEntities* custom_entities, const DetectionLimits& limits,
      DetectedSpans& types, const std::function<void(std::size_t, std::vector<EntitySpan>&&)>& found) const;

  // The configured built-in types, in visiting order.
  std::vector<EntityType> types() const;
  // What the pools of the lazily built patterns hold.
  std::size_t pooled_cache_bytes() const noexcept;
  const TermMatching& term_matching() const noexcept { return matching_; }

  // Values that can hold line breaks (a private-key block): each begins
  // with `opener` and is at most `max_bytes` long. A text cut in pieces
  // must hold such a value back until it is complete or cannot be.
  struct MultiLineShape {
    std::string_view opener;
    std::size_t max_bytes;
  };
  const std::vector<MultiLineShape>& multi_line_shapes() const noexcept { return multi_line_shapes_; }

 private:
  struct Pattern;
  struct Scan;
  EntityDetector(std::vector<Pattern> patterns, std::vector<Scan> scans, TermMatching matching);
  std::vector<Pattern> patterns_;  // in visiting order
  std::vector<Scan> scans_;        // what one walk searches: a pattern alone, or several in one pass
  TermMatching matching_;
  std::vector<MultiLineShape> multi_line_shapes_;
};

}  // namespace textveil
