// Detection walks the text once from p = 0: every pattern offers its
// leftmost-first match from p, every custom term its occurrences from p;
// the candidate with the smallest start is kept (ties: patterns in their
// order, then custom terms in entry and list order), p moves to its end,
// and the walk goes on. So a match that overlapped a kept one never hides
// what starts after it.
//
// Whether a pattern matches at a start, and where that leftmost-first
// match ends, depends on the start alone (a \b sees the character before
// it either way). So a pattern's pending match stays valid while it starts
// at or after p, and the pattern is searched again, from p, only when a
// kept entity ended inside its pending match: each pattern scans the text
// once, plus the tails of the matches that lost.
//
// The digit-led patterns (card, IPv4, SSN, phone) are searched in one pass,
// as one set whose search gives exactly this rule among them (the leftmost
// start, ties to the earlier in rank): four DFAs would each walk every
// digit run. URL and e-mail keep scans of their own, whose literal
// prefilters ("http", "@") skip most of a text.
//
// Custom terms are searched in one pass for all of them, however many.
// Only the first listing of a term's bytes can ever win a tie, so later
// duplicates are dropped before the search. Terms that match by more than
// their bytes (whole words, any case) are searched as a MatchForm writes
// them, in a text written the same way a block at a time; duplicates are
// the terms written the same.
#include "textveil/detector.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>

#include "detection/compiled_patterns.hpp"
#include "detection/detector_parts.hpp"
#include "detection/match_form.hpp"
#include "detection/match_form_cursor.hpp"
#include "detection/scan_cursor.hpp"
#include "literal/first_match_cursor.hpp"
#include "literal/literal_searcher.hpp"
#include "regex/regex.hpp"
#include "unicode/utf8.hpp"

namespace textveil {

Result<std::string_view, EngineError> pattern_for(const EntityType& type) {
  if (const BuiltinTypeRow* row = builtin_row(type.kind())) return row->pattern;
  return failure(EngineError{EngineErrorKind::InvalidEntityType, std::string(kCustomTypeHasNoPattern)});
}

EntityDetector::EntityDetector(std::vector<Pattern> patterns, std::vector<Scan> scans, TermMatching matching)
    : patterns_(std::move(patterns)), scans_(std::move(scans)), matching_(matching) {}
EntityDetector::EntityDetector(EntityDetector&&) noexcept = default;
EntityDetector& EntityDetector::operator=(EntityDetector&&) noexcept = default;
EntityDetector::~EntityDetector() = default;

Result<EntityDetector, EngineError> EntityDetector::create(std::span<const EntityType> types, TermMatching matching) {
  std::vector<Pattern> patterns;
  for (const EntityType& type : types) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto text, pattern_for(type));
    const bool seen = std::any_of(patterns.begin(), patterns.end(), [&](const Pattern& p) { return p.type == type; });
    if (seen) continue;  // the same fixed pattern
    TEXTVEIL_ASSIGN_OR_RETURN(auto compiled, detection::compiled_pattern(type.kind(), text));
    patterns.push_back(Pattern{type, std::move(compiled)});
  }
  // Ties at equal start go to the more specific pattern, whatever the list's
  // order: an IPv4 address also starts a phone match ("203.113" of
  // 203.113.9.4), and letting the phone win would leave ".9.4" in the clear.
  std::stable_sort(patterns.begin(), patterns.end(), [](const Pattern& a, const Pattern& b) {
    return tie_rank(a.type.kind()) < tie_rank(b.type.kind());
  });

  std::vector<Scan> scans;
  std::vector<EntityKind> digit_kinds;
  std::vector<std::uint32_t> digit_ranks;
  for (std::uint32_t rank = 0; rank < patterns.size(); ++rank) {
    const EntityKind kind = patterns[rank].type.kind();
    if (detection::shares_digit_scan(kind)) {
      digit_kinds.push_back(kind);
      digit_ranks.push_back(rank);
    } else {
      scans.push_back(Scan{patterns[rank].regex, {rank}, nullptr});
    }
  }
  if (digit_kinds.size() == 1) {
    scans.push_back(Scan{patterns[digit_ranks.front()].regex, digit_ranks, nullptr});
  } else if (!digit_kinds.empty()) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto set, detection::compiled_digit_set(digit_kinds));
    scans.push_back(Scan{std::move(set), digit_ranks, nullptr});
  }
  return EntityDetector(std::move(patterns), std::move(scans), matching);
}

std::vector<EntityType> EntityDetector::types() const {
  std::vector<EntityType> out;
  for (const auto& p : patterns_) out.push_back(p.type);
  return out;
}

DetectedSpans EntityDetector::detect_spans(std::string_view text, const CustomEntities* custom_entities) const {
  return std::move(detect_spans(text, custom_entities, DetectionLimits{})).value();
}

Result<DetectedSpans, EngineError> EntityDetector::detect_spans(std::string_view text,
                                                                const CustomEntities* custom_entities,
                                                                const DetectionLimits& limits) const {
  DetectedSpans detected;
  TEXTVEIL_RETURN_IF_ERROR(detect_spans_each(
      std::span<const std::string_view>(&text, 1), custom_entities, limits, detected,
      [&](std::size_t, std::vector<EntitySpan>&& entities) { detected.entities = std::move(entities); }));
  return detected;
}

std::optional<EngineError> EntityDetector::detect_spans_each(
    std::span<const std::string_view> texts, const CustomEntities* custom_entities, const DetectionLimits& limits,
    DetectedSpans& types, const std::function<void(std::size_t, std::vector<EntitySpan>&&)>& found) const {
  // Ranks: one per pattern, then one per custom term in order. Types: one
  // per pattern, then one per custom list.
  DetectedSpans& detected = types;
  detected.pattern_types = static_cast<std::uint32_t>(patterns_.size());
  detected.terms_whole_words = matching_.whole_words;
  std::vector<std::uint32_t> type_of_rank;
  std::vector<detection::ScanCursor> cursors;
  cursors.reserve(scans_.size());
  for (const Pattern& p : patterns_) {
    type_of_rank.push_back(static_cast<std::uint32_t>(detected.types.size()));
    detected.types.push_back(p.type);
  }
  for (const Scan& scan : scans_) cursors.emplace_back(*scan.regex, scan.ranks, scan.filter.get());

  // Custom occurrences do not depend on p; only the best-ranked one at
  // each start can win, and one that starts before p is passed over. The
  // cursor finds them a block at a time, as p reaches them.
  std::vector<std::uint32_t> rank_of_term;
  const bool exact_terms = matching_ == TermMatching{};
  const detection::MatchForm form(matching_);
  std::vector<std::string> formed_terms;  // the needles, when terms are not matched exactly
  std::optional<literal::LiteralSearcher> searcher;
  if (custom_entities != nullptr) {
    // At one start only the best-ranked term can win, so the search names
    // just it; ids are positions in `terms`, ranks follow.
    std::vector<std::string_view> terms;
    std::unordered_set<std::string_view> seen;
    if (!exact_terms) {
      // Views into formed_terms stay valid only while it never grows.
      std::size_t count = 0;
      for (const CustomTermList& list : *custom_entities) count += list.terms.size();
      formed_terms.reserve(count);
    }
    for (const CustomTermList& list : *custom_entities) {
      const auto type = static_cast<std::uint32_t>(detected.types.size());
      detected.types.push_back(list.entity_type);
      for (const std::string& term : list.terms) {
        const auto rank = static_cast<std::uint32_t>(type_of_rank.size());
        type_of_rank.push_back(type);
        if (term.empty()) continue;
        std::string_view needle = term;
        if (!exact_terms) needle = formed_terms.emplace_back(form.term(term));
        if (!seen.insert(needle).second) {
          if (!exact_terms) formed_terms.pop_back();
          continue;
        }
        terms.push_back(needle);
        rank_of_term.push_back(rank);
      }
    }
    if (!terms.empty()) searcher.emplace(terms, literal::LiteralSearcher::Question::FirstAtEachStart);
  }
  std::vector<std::size_t> floor_of_type;

  // Each text is walked on its own; the scans keep their caches from one
  // text to the next.
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::string_view text = texts[t];
    if (t != 0) {
      for (detection::ScanCursor& cursor : cursors) cursor.restart();
    }
    std::optional<literal::FirstMatchCursor> exact;
    std::optional<detection::MatchFormCursor> formed;
    if (searcher) {
      if (exact_terms) {
        exact.emplace(*searcher, text);
      } else {
        formed.emplace(*searcher, form, text);
      }
    }
    const auto next_term = [&](std::uint64_t p) -> std::optional<literal::LiteralMatch> {
      if (exact) return exact->next_from(static_cast<std::size_t>(p));
      if (formed) return formed->next_from(static_cast<std::size_t>(p));
      return std::nullopt;
    };

    // The floor of the masked size, checked as entities are kept: a text
    // of millions of matches fails before it holds them all. A text far
    // below the limit holds too few to matter; the exact check after
    // detection still decides, and small calls skip the set-up.
    const bool checks_floor = limits.min_placeholder_bytes && limits.max_output_bytes != kNoOutputLimit &&
                              text.size() - limits.from > limits.max_output_bytes / 64;
    if (checks_floor && floor_of_type.empty()) {
      for (const EntityType& type : detected.types) floor_of_type.push_back(limits.min_placeholder_bytes(type));
    }
    std::size_t masked_floor = 0;

    std::vector<EntitySpan> kept;
    std::uint64_t p = limits.from;
    for (;;) {
      std::optional<detection::Candidate> best;
      for (detection::ScanCursor& cursor : cursors) {
        const auto c = cursor.next_from(text, p);
        if (c && (!best || *c < *best)) best = c;
      }
      if (const auto m = next_term(p)) {
        const detection::Candidate c{m->start, m->end, rank_of_term[m->id]};
        if (!best || c < *best) best = c;
      }
      if (!best) break;
      kept.push_back(EntitySpan{best->start, best->end, type_of_rank[best->rank]});
      if (checks_floor) {
        masked_floor += floor_of_type[kept.back().type];
        if (masked_floor > limits.max_output_bytes) return output_too_large(limits.max_output_bytes);
      }
      // No pattern or term matches empty; were one to, the walk still moves on.
      p = best->end > best->start ? best->end : best->end + unicode::utf8_unit_length(text, best->end);
    }
    found(t, std::move(kept));
  }
  return std::nullopt;
}

std::vector<DetectedEntity> EntityDetector::detect(std::string_view text, const CustomEntities* custom_entities) const {
  // Spans first: the entities, a value string each, are then made once
  // into a vector of the exact size, so memory never holds two of their
  // vectors while one doubles.
  const DetectedSpans detected = detect_spans(text, custom_entities);
  std::vector<DetectedEntity> entities;
  entities.reserve(detected.entities.size());
  for (const EntitySpan& e : detected.entities) {
    entities.push_back(DetectedEntity{detected.type_of(e), std::string(e.text_in(text)), e.start, e.end});
  }
  return entities;
}

}  // namespace textveil
