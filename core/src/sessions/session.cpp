// A masking session: the values seen so far, each with its first
// placeholder, searched in every later text by an index that grows with
// them (literal/growing_literal_index.hpp); and the placeholders, found by
// their shape when restoring (literal/placeholder_keys.hpp), so that
// neither masking nor restoring rebuilds anything per call.
#include "textveil/session.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "heap_bytes.hpp"
#include "kept/kept_buffers.hpp"
#include "literal/growing_literal_index.hpp"
#include "literal/literal_searcher.hpp"
#include "literal/placeholder_keys.hpp"
#include "masking/keyed_placeholders.hpp"
#include "masking/known_values.hpp"
#include "masking/mask_walk.hpp"
#include "masking/placeholder_labels.hpp"
#include "masking/placeholder_numbers.hpp"
#include "replacement_growth.hpp"
#include "random/uuid.hpp"
#include "restoring/compiled_keys.hpp"
#include "restoring/restore_keys.hpp"
#include "restoring/value_writer.hpp"
#include "sessions/session_tokens.hpp"
#include "sessions/string_arena.hpp"

namespace textveil {

namespace {
constexpr std::size_t kMostReservedAhead = std::size_t{1} << 16;
// How far ahead of its look-up a value's slot is fetched.
constexpr std::size_t kValuesAhead = 8;
}  // namespace

// A key and its value, kept in the session's arena.
struct SessionEntry {
  std::string_view placeholder;
  std::string_view value;
};

struct AnonymizerSession::State final : restoring::RestoreKeys {
  explicit State(std::shared_ptr<const Anonymizer> a)
      : anonymizer(std::move(a)), tokens(anonymizer->placeholder_style() == PlaceholderStyle::Numbered) {}

  std::shared_ptr<const Anonymizer> anonymizer;
  sessions::SessionTokens tokens;     // for the token rule
  StringArena strings;                // every key and value, unmoved while the session lives
  std::vector<SessionEntry> entries;  // by id
  // By id: the value came only from terms' whole-word matches, and counts
  // only as a whole word where it was not detected; fixed when it is added.
  std::vector<bool> whole_words_only;
  literal::GrowingLiteralIndex values;                        // each value with the id of its first placeholder
  literal::PlaceholderKeys shaped;                            // every key of the shape with a tail of its own
  std::unordered_set<std::string_view> other_keys;            // the rest
  bool all_shaped = true;                                     // every key has the placeholder shape and its own tail
  mutable std::unique_ptr<restoring::CompiledKeys> compiled;  // otherwise, built when the keys changed
  mutable std::size_t compiled_entries = 0;
  ReplacementGrowth masking_growth;             // of placeholders over their values
  restoring::RestoredGrowth restoring_growth;   // of values over their keys
  std::vector<std::uint64_t> used_in_call;      // by id: the last call that used it
  std::vector<std::uint32_t> position_in_call;  // by id: where the last call that used it put it in its mapping
  std::uint64_t call = 0;
  PlaceholderLabels labels;
  masking::PlaceholderNumbers numbers;  // numbered only: never a number given, seeded or seen in a text
  std::size_t shortest_key = static_cast<std::size_t>(-1);
  std::size_t most_value_line_breaks = 0;  // what a stream must look back over

  Mapping as_mapping(std::size_t first = 0) const {
    Mapping out;
    if (first >= entries.size()) return out;
    out.reserve(entries.size() - first);
    for (std::size_t id = first; id < entries.size(); ++id) {
      out.push_back(MappingEntry{std::string(entries[id].placeholder), std::string(entries[id].value)});
    }
    return out;
  }

  std::uint32_t add_key(std::string_view placeholder, std::string_view value, bool value_whole_words_only = false) {
    const auto id = static_cast<std::uint32_t>(entries.size());
    const SessionEntry& e = entries.emplace_back(SessionEntry{strings.add(placeholder), strings.add(value)});
    whole_words_only.push_back(value_whole_words_only);
    if (anonymizer->placeholder_style() == PlaceholderStyle::Numbered) numbers.take_key(e.placeholder);
    if (!literal::PlaceholderKeys::has_digit_label_shape(e.placeholder) || !shaped.add(e.placeholder, id)) {
      all_shaped = false;
      other_keys.insert(e.placeholder);
    }
    index_value(e, id);
    return id;
  }

  // A placeholder drawn for a new value. Keys stay distinct: one that names
  // a key or a tail the session already has (a 2^-122 chance; seeds may
  // hold anything) is drawn again.
  std::uint32_t add_fresh_key(std::string_view label, std::string_view hex, std::string_view value,
                              bool value_whole_words_only) {
    return add_new_key(strings.add({label, "_", hex}), value, value_whole_words_only, [&] {
      std::string again(label);
      again += '_';
      random::append_random_uuid_v4_hex(again, 1);
      return again;
    });
  }

  // The same for a placeholder made otherwise: `again()` makes the next
  // one to try (the next number, the next counter's derivation).
  template <class Again>
  std::uint32_t add_new_key(std::string_view placeholder, std::string_view value, bool value_whole_words_only,
                            Again&& again) {
    const auto id = static_cast<std::uint32_t>(entries.size());
    SessionEntry& e = entries.emplace_back(SessionEntry{placeholder, strings.add(value)});
    whole_words_only.push_back(value_whole_words_only);
    const bool has_shape = literal::PlaceholderKeys::has_digit_label_shape(e.placeholder);  // the label's doing
    for (;;) {
      if (other_keys.empty() || other_keys.count(e.placeholder) == 0) {
        if (!has_shape) {
          all_shaped = false;
          other_keys.insert(e.placeholder);
          break;
        }
        if (shaped.add(e.placeholder, id)) break;
      }
      e.placeholder = strings.add(again());
    }
    index_value(e, id);
    return id;
  }

  void index_value(const SessionEntry& e, std::uint32_t id) {
    if (values.add(e.value, id)) masking_growth.add(e.value.size(), e.placeholder.size());
    restoring_growth.add(e.placeholder.size(), e.value.size());
    tokens.add(e.placeholder, e.value);
    shortest_key = std::min(shortest_key, e.placeholder.size());
    most_value_line_breaks = std::max<std::size_t>(
        most_value_line_breaks, static_cast<std::size_t>(std::count(e.value.begin(), e.value.end(), '\n')));
  }

  // The session as it was with its first `count` entries: what a call that
  // failed after drawing placeholders leaves. Rebuilt rather than undone,
  // since the indexes only grow; failing calls are rare.
  void keep_first(std::size_t count) {
    rebuild_keeping([count](std::size_t id) { return id < count; });
  }

  // The session with only the entries `keep(id)` takes, in their order.
  // What is not an entry carries over: what was drawn is never drawn again.
  template <class Keep>
  void rebuild_keeping(Keep keep) {
    State kept(anonymizer);
    kept.tokens.set_live(tokens.live());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (keep(i)) kept.add_key(entries[i].placeholder, entries[i].value, whole_words_only[i]);
    }
    kept.labels = std::move(labels);
    kept.numbers = std::move(numbers);
    kept.call = call;
    *this = std::move(kept);
  }

  static std::vector<std::string_view> contexts_of(std::span<const TextToMask> texts) {
    std::vector<std::string_view> contexts;
    contexts.reserve(texts.size());
    for (const auto& t : texts) contexts.push_back(t.context);
    return contexts;
  }

  // The numbers the texts hold under any label this call can give, taken:
  // one pass over each text. Every call looks, so a stream's lines are
  // seen before it lets them go.
  void take_numbers_in(std::span<const TextToMask> texts, const DetectedSpans& all) {
    std::vector<std::string_view> call_labels;
    for (const EntityType& type : all.types) {
      const std::string_view label = labels.of(type);
      if (std::find(call_labels.begin(), call_labels.end(), label) == call_labels.end()) call_labels.push_back(label);
    }
    for (const TextToMask& t : texts) numbers.take_occurrences(t.context, call_labels);
  }

  // No placeholder this session gives a value of `type` is shorter.
  std::size_t shortest_placeholder(const EntityType& type) {
    return std::min(labels.shortest_made_size(type, anonymizer->placeholder_style()), shortest_key);
  }

  const restoring::CompiledKeys& compiled_keys() const {
    if (!compiled || compiled_entries != entries.size()) {
      compiled = std::make_unique<restoring::CompiledKeys>(as_mapping(), restoring::CompiledKeys::Use::Stream);
      compiled_entries = entries.size();
    }
    return *compiled;
  }

  std::string_view value_of(std::size_t id) const { return entries[id].value; }

  bool one_pass_possible() const override {
    return all_shaped ? !shaped.labels_hold_hex() : compiled_keys().one_pass_possible();
  }

  bool one_pass_possible_in(std::string_view text) const override {
    return all_shaped ? one_pass_possible() || shaped.one_pass_holds_in(text)
                      : compiled_keys().one_pass_possible_in(text);
  }

  struct Values {
    const State& state;
    std::string_view operator()(std::size_t id) const { return state.value_of(id); }
    void prefetch(std::size_t id) const noexcept { __builtin_prefetch(&state.entries[id]); }
  };

  restoring::OnePassResult restore_once(std::string_view text, ValueEscape escape, std::string out) const override {
    if (!all_shaped) return compiled_keys().restore_once(text, escape, std::move(out));
    const Values value{*this};
    return restoring::with_value_writer(escape, [&](const auto& writer) {
      return restoring::restore_once(text, literal::ShapeKeys{shaped}, value, writer, std::move(out));
    });
  }

  std::size_t restored_size_once(std::string_view text, std::size_t limit, ValueEscape escape) const override {
    if (!all_shaped) return compiled_keys().restored_size_once(text, limit, escape);
    const std::size_t bound = restoring_growth.bound(text.size(), escape);
    if (bound <= limit) return bound;
    const auto value = [this](std::size_t id) { return value_of(id); };
    return restoring::with_value_writer(escape, [&](const auto& writer) {
      return restoring::restored_size(text, literal::ShapeKeys{shaped}, value, writer);
    });
  }

  std::optional<std::string> restore_by_rule(std::string_view text, std::size_t limit,
                                             ValueEscape escape) const override {
    if (!all_shaped) return compiled_keys().restore_by_rule(text, limit, escape);
    Mapping mapping = as_mapping();
    restoring::escape_values(mapping, escape);
    return restore_by_length_within(text, mapping, limit);
  }

  std::size_t pending_key_prefix(std::string_view text) const override {
    return all_shaped ? shaped.pending_key_prefix(text) : compiled_keys().pending_key_prefix(text);
  }

  std::size_t memory_bytes() const noexcept override {
    return sizeof(State) + strings.memory_bytes() + heap_bytes(entries) + values.memory_bytes() +
           shaped.memory_bytes() + node_table_bytes(other_keys) + (compiled ? compiled->memory_bytes() : 0) +
           whole_words_only.capacity() / 8 + heap_bytes(used_in_call) + heap_bytes(position_in_call) +
           labels.memory_bytes() + tokens.memory_bytes() + numbers.memory_bytes();
  }
};

AnonymizerSession::AnonymizerSession(std::shared_ptr<const Anonymizer> anonymizer, std::span<const MappingEntry> seed)
    : state_(std::make_shared<State>(std::move(anonymizer))) {
  for (const MappingEntry& e : restoring::distinct_keys(Mapping(seed.begin(), seed.end()))) {
    state_->add_key(e.placeholder, e.value);
  }
}

AnonymizerSession::~AnonymizerSession() = default;
AnonymizerSession::AnonymizerSession(AnonymizerSession&&) noexcept = default;
AnonymizerSession& AnonymizerSession::operator=(AnonymizerSession&&) noexcept = default;

Result<AnonymizationResult, EngineError> AnonymizerSession::anonymize(std::string_view text,
                                                                      const CustomEntities* custom_entities,
                                                                      std::size_t max_output_bytes) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto compact, mask(text, custom_entities, max_output_bytes, true));
  return std::move(compact).expanded();
}

Result<CompactAnonymizationResult, EngineError> AnonymizerSession::anonymize_compact(
    std::string_view text, const CustomEntities* custom_entities, std::size_t max_output_bytes) {
  return mask(text, custom_entities, max_output_bytes, true);
}

Result<std::string, EngineError> AnonymizerSession::anonymize_text(std::string_view text,
                                                                   const CustomEntities* custom_entities,
                                                                   std::size_t max_output_bytes) {
  TEXTVEIL_ASSIGN_OR_RETURN(auto masked, mask(text, custom_entities, max_output_bytes, false));
  return std::move(masked.anonymized_text);
}

Result<CompactAnonymizationResult, EngineError> AnonymizerSession::mask(std::string_view text,
                                                                        const CustomEntities* custom_entities,
                                                                        std::size_t max_output_bytes,
                                                                        bool with_mapping) {
  if (text.empty()) return CompactAnonymizationResult{};
  TEXTVEIL_ASSIGN_OR_RETURN(auto detected, detect(text, custom_entities, 0, max_output_bytes));
  return mask_detected(text, std::move(detected), 0, text.size(), max_output_bytes, with_mapping);
}

const EntityDetector& AnonymizerSession::detector() const noexcept { return state_->anonymizer->detector(); }

Result<DetectedSpans, EngineError> AnonymizerSession::detect(std::string_view text,
                                                             const CustomEntities* custom_entities, std::size_t from,
                                                             std::size_t max_output_bytes) {
  State& s = *state_;
  return s.anonymizer->detector().detect_spans(
      text, custom_entities,
      DetectionLimits{from, max_output_bytes, [&s](const EntityType& type) { return s.shortest_placeholder(type); }});
}

Result<CompactAnonymizationResult, EngineError> AnonymizerSession::mask_detected(std::string_view context,
                                                                                 DetectedSpans detected,
                                                                                 std::size_t from, std::size_t to,
                                                                                 std::size_t max_output_bytes,
                                                                                 bool with_mapping) {
  TextToMask one{context, std::move(detected), from, to};
  TEXTVEIL_ASSIGN_OR_RETURN(auto masked, mask_texts(std::span<TextToMask>(&one, 1), max_output_bytes, with_mapping));
  return std::move(masked.masked);
}

Result<DocumentMaskingResult, EngineError> AnonymizerSession::anonymize_document(
    std::span<const std::string_view> strings, const CustomEntities* custom_entities, std::size_t max_output_bytes) {
  std::vector<TextToMask> texts(strings.size());
  State& s = *state_;
  DetectedSpans types;
  TEXTVEIL_RETURN_IF_ERROR(detector().detect_spans_each(
      strings, custom_entities,
      DetectionLimits{0, max_output_bytes, [&s](const EntityType& type) { return s.shortest_placeholder(type); }},
      types, [&](std::size_t i, std::vector<EntitySpan>&& entities) {
        texts[i] = TextToMask{strings[i], DetectedSpans{}, 0, strings[i].size()};
        texts[i].detected.entities = std::move(entities);
      }));
  // mask_texts takes the type list from the first text.
  if (!texts.empty()) {
    std::vector<EntitySpan> entities_of_first = std::move(texts[0].detected.entities);
    texts[0].detected = std::move(types);
    texts[0].detected.entities = std::move(entities_of_first);
  }
  std::vector<std::uint32_t> string_of_entity;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    string_of_entity.insert(string_of_entity.end(), texts[k].detected.entities.size(), static_cast<std::uint32_t>(k));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(auto document, mask_texts(texts, max_output_bytes, true));
  document.string_of_entity = std::move(string_of_entity);
  return document;
}

Result<DocumentMaskingResult, EngineError> AnonymizerSession::mask_texts(std::span<TextToMask> texts,
                                                                         std::size_t max_output_bytes,
                                                                         bool with_mapping) {
  State& s = *state_;
  DocumentMaskingResult document;
  CompactAnonymizationResult& result = document.masked;
  std::size_t entity_count = 0;
  std::size_t input_bytes = 0;
  for (const TextToMask& t : texts) {
    if (t.to - t.from > max_output_bytes) return failure(output_too_large(max_output_bytes));
    entity_count += t.detected.entities.size();
    input_bytes += t.to - t.from;
  }
  if (texts.empty()) return document;
  // Every text's entities index one type list: the detector's patterns,
  // then the call's term lists.
  result.detected.types = std::move(texts[0].detected.types);
  result.detected.pattern_types = texts[0].detected.pattern_types;
  result.detected.terms_whole_words = texts[0].detected.terms_whole_words;
  const DetectedSpans& all = result.detected;
  const auto text_of = [](const TextToMask& t) { return t.context.substr(0, t.to); };
  document.masked_ends.reserve(texts.size());
  const PlaceholderStyle style = s.anonymizer->placeholder_style();
  if (style == PlaceholderStyle::Numbered) {
    s.numbers.mark();  // a failed call rolls back to here
    s.take_numbers_in(texts, all);
  }
  if (entity_count == 0 && s.values.empty()) {
    result.anonymized_text.reserve(input_bytes);
    for (const TextToMask& t : texts) {
      result.anonymized_text.append(text_of(t).substr(t.from));
      document.masked_ends.push_back(result.anonymized_text.size());
    }
    return document;
  }

  // Values new to the session get placeholders, drawn a batch at a time;
  // a value met again in these texts finds the one it was just given.
  const std::size_t entries_before = s.entries.size();
  std::vector<std::uint32_t> id_of_entity;  // over all texts' entities, in order
  id_of_entity.reserve(entity_count);
  std::size_t unknown = 0;
  for (const TextToMask& t : texts) {
    const std::vector<EntitySpan>& entities = t.detected.entities;
    for (std::size_t i = 0; i < entities.size(); ++i) {
      if (i + kValuesAhead < entities.size()) s.values.prefetch(entities[i + kValuesAhead].text_in(text_of(t)));
      id_of_entity.push_back(s.values.find(entities[i].text_in(text_of(t))));
      if (id_of_entity.back() == literal::GrowingLiteralIndex::kNoId) ++unknown;
    }
  }
  if (unknown != 0) {
    // Room for the new values, counting repeats only up to a bound: a text
    // of one value repeated millions of times would reserve for millions.
    s.values.reserve(std::min(unknown, kMostReservedAhead));
    s.shaped.reserve(std::min(unknown, kMostReservedAhead));
    random::UuidHexDraws uuids;
    SpanLabels span_labels(all, s.labels);
    std::optional<masking::HexTailsInTexts> in_texts;
    if (style == PlaceholderStyle::Derived) in_texts.emplace(State::contexts_of(texts));
    std::size_t n = 0;
    for (const TextToMask& t : texts) {
      const std::vector<EntitySpan>& entities = t.detected.entities;
      for (std::size_t i = 0; i < entities.size(); ++i) {
        const EntitySpan& e = entities[i];
        std::uint32_t& id = id_of_entity[n++];
        if (i + kValuesAhead < entities.size() &&
            id_of_entity[n - 1 + kValuesAhead] == literal::GrowingLiteralIndex::kNoId) {
          s.values.prefetch(entities[i + kValuesAhead].text_in(text_of(t)));
        }
        if (id != literal::GrowingLiteralIndex::kNoId) continue;
        --unknown;
        const std::string_view v = e.text_in(text_of(t));
        id = s.values.find(v);
        if (id != literal::GrowingLiteralIndex::kNoId) continue;
        const std::string_view label = span_labels.of(e);
        if (style == PlaceholderStyle::Drawn) {
          id = s.add_fresh_key(label, uuids.next(unknown + 1), v, all.whole_words_only(e));
        } else if (style == PlaceholderStyle::Numbered) {
          id = s.add_new_key(s.strings.add(s.numbers.next_placeholder(label)), v, all.whole_words_only(e),
                             [&] { return s.numbers.next_placeholder(label); });
        } else {
          const masking::KeyedPlaceholders& keyed = *s.anonymizer->keyed_;
          std::uint32_t counter = 0;
          id = s.add_new_key(s.strings.add(masking::derive_placeholder(keyed, *in_texts, label, v, counter)), v,
                             all.whole_words_only(e), [&] {
                               ++counter;
                               return masking::derive_placeholder(keyed, *in_texts, label, v, counter);
                             });
        }
      }
    }
    // A value new in this call counts glued wherever any of its entities
    // was not a whole-word match; one the session had keeps its rule.
    n = 0;
    for (const TextToMask& t : texts) {
      for (const EntitySpan& e : t.detected.entities) {
        const std::uint32_t id = id_of_entity[n++];
        if (id >= entries_before && !all.whole_words_only(e)) s.whole_words_only[id] = false;
      }
    }
  }

  // Every value of the session may occur; placeholders are few lengths.
  const auto placeholder_of_id = [&](std::size_t id) { return s.entries[id].placeholder; };
  std::size_t first_entity = 0;
  for (const TextToMask& t : texts) {
    const std::size_t base = first_entity;
    const auto placeholder_of_entity = [&](std::size_t i) { return s.entries[id_of_entity[base + i]].placeholder; };
    const masking::KnownValues known{s.values, t.context, [&s](std::uint32_t id) { return s.whole_words_only[id]; }};
    if (s.masking_growth.bound(t.to - t.from) > max_output_bytes &&
        masked_size(text_of(t), t.detected.entities, placeholder_of_entity, known, placeholder_of_id, t.from) >
            max_output_bytes) {
      s.keep_first(entries_before);
      if (style == PlaceholderStyle::Numbered) s.numbers.roll_back();
      return failure(output_too_large(max_output_bytes));
    }
    first_entity += t.detected.entities.size();
  }

  ++s.call;
  s.used_in_call.resize(s.entries.size(), 0);
  s.position_in_call.resize(s.entries.size(), 0);
  std::vector<std::uint32_t> used;  // in order of first use
  const auto use = [&](std::uint32_t id) {
    if (s.used_in_call[id] != s.call) {
      s.used_in_call[id] = s.call;
      s.position_in_call[id] = static_cast<std::uint32_t>(used.size());
      used.push_back(id);
    }
    return s.entries[id].placeholder;
  };
  first_entity = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const TextToMask& t = texts[k];
    const std::size_t base = first_entity;
    const std::vector<EntitySpan>& entities = t.detected.entities;
    const auto placeholder_of_entity = [&](std::size_t i) { return s.entries[id_of_entity[base + i]].placeholder; };
    const masking::KnownValues known{s.values, t.context, [&s](std::uint32_t id) { return s.whole_words_only[id]; }};
    const std::size_t size = size_with_entities_masked(text_of(t), entities, placeholder_of_entity, t.from);
    std::string masked = mask_entities(
        text_of(t), entities, [&](std::size_t i) { return use(id_of_entity[base + i]); },
        [&](std::string& out, std::string_view gap) {
          append_masked_gap(out, gap, known, [&](std::size_t id) { return use(static_cast<std::uint32_t>(id)); });
        },
        size, t.from, texts.size() == 1 ? s.anonymizer->kept_->take_string(masked_room(size)) : std::string());
    if (texts.size() == 1) {
      result.anonymized_text = std::move(masked);
    } else {
      result.anonymized_text += masked;
    }
    document.masked_ends.push_back(result.anonymized_text.size());
    first_entity += entities.size();
  }
  if (texts.size() == 1) {
    result.detected.entities = std::move(texts[0].detected.entities);
  } else {
    result.detected.entities.reserve(entity_count);
    for (const TextToMask& t : texts) {
      result.detected.entities.insert(result.detected.entities.end(), t.detected.entities.begin(),
                                      t.detected.entities.end());
    }
  }

  if (!with_mapping) return document;
  std::size_t placeholder_bytes = 0;
  std::size_t value_bytes = 0;
  for (const std::uint32_t id : used) {
    placeholder_bytes += s.entries[id].placeholder.size();
    value_bytes += s.entries[id].value.size();
  }
  result.placeholders.reserve(used.size(), placeholder_bytes);
  result.values.reserve(used.size(), value_bytes);
  for (const std::uint32_t id : used) {
    result.placeholders.push_back(s.entries[id].placeholder);
    result.values.push_back(s.entries[id].value);
  }
  result.mapping_index.reserve(entity_count);
  for (const std::uint32_t id : id_of_entity) result.mapping_index.push_back(s.position_in_call[id]);
  return document;
}

std::size_t AnonymizerSession::most_value_line_breaks() const noexcept { return state_->most_value_line_breaks; }

std::size_t AnonymizerSession::end_of_value_across(std::string_view context, std::size_t from, std::size_t to,
                                                   std::size_t at) const {
  const State& s = *state_;
  const masking::KnownValues known{s.values, context, [&s](std::uint32_t id) { return s.whole_words_only[id]; }};
  std::size_t end = at;
  known.for_each_leftmost_longest(context.substr(from, to - from), [&](std::size_t, std::size_t b, std::size_t e) {
    if (from + b < at && at < from + e) end = from + e;
  });
  return end;
}

Result<std::string, EngineError> AnonymizerSession::deanonymize(std::string_view text,
                                                                std::size_t max_output_bytes) const {
  if (numbered()) return restorer(RestoreOptions{}, max_output_bytes).restore(text);
  auto restored = state_->restore(text, max_output_bytes);
  if (!restored) return failure(output_too_large(max_output_bytes));
  return std::move(*restored);
}

Mapping AnonymizerSession::mapping() const { return state_->as_mapping(); }

Mapping AnonymizerSession::mapping_from(std::size_t first) const { return state_->as_mapping(first); }

std::size_t AnonymizerSession::size() const noexcept { return state_->entries.size(); }

Restorer AnonymizerSession::restorer(std::size_t max_output_bytes) const {
  return restorer(ValueEscape::None, max_output_bytes);
}

Restorer AnonymizerSession::restorer(ValueEscape escape, std::size_t max_output_bytes) const {
  return restorer(RestoreOptions{escape, false, false}, max_output_bytes);
}

Restorer AnonymizerSession::restorer(RestoreOptions options, std::size_t max_output_bytes) const {
  options.numbered = options.numbered || numbered();
  if (!options.numbered && !options.tolerant) return Restorer(state_, options.escape, max_output_bytes);
  const restoring::TokenKeys& keys = state_->tokens.keys(state_->entries);
  return Restorer(state_, std::shared_ptr<const restoring::TokenKeys>(state_, &keys), options, max_output_bytes);
}

bool AnonymizerSession::numbered() const noexcept {
  return state_->anonymizer->placeholder_style() == PlaceholderStyle::Numbered;
}

bool AnonymizerSession::keys_fit_token_rule() const { return state_->tokens.keys(state_->entries).refused() == 0; }

std::size_t AnonymizerSession::memory_bytes() const noexcept { return state_ ? state_->memory_bytes() : 0; }

// Forgetting a value (an erasure request) and merging in another copy's
// mapping (a replica that saved first) are rare next to masking: O(session).
namespace {

// Each key of the session with its value.
std::unordered_map<std::string_view, std::string_view> values_by_key(const AnonymizerSession::State& s) {
  std::unordered_map<std::string_view, std::string_view> by_key;
  by_key.reserve(s.entries.size());
  for (const SessionEntry& e : s.entries) by_key.emplace(e.placeholder, e.value);
  return by_key;
}

}  // namespace

bool AnonymizerSession::forget(std::string_view value) {
  State& s = *state_;
  bool found = false;
  for (const SessionEntry& e : s.entries) found = found || e.value == value;
  if (!found) return false;
  // `value` may view the session's own strings: it is read only before the
  // rebuild replaces them.
  s.rebuild_keeping([&s, value](std::size_t id) { return s.entries[id].value != value; });
  return true;
}

std::vector<std::string> AnonymizerSession::placeholders_of(std::string_view value) const {
  std::vector<std::string> out;
  for (const SessionEntry& e : state_->entries) {
    if (e.value == value) out.emplace_back(e.placeholder);
  }
  return out;
}

std::size_t AnonymizerSession::conflicts(std::span<const MappingEntry> entries) const {
  const auto by_key = values_by_key(*state_);
  std::size_t count = 0;
  for (const MappingEntry& e : restoring::distinct_keys(Mapping(entries.begin(), entries.end()))) {
    const auto found = by_key.find(e.placeholder);
    if (found != by_key.end() && found->second != e.value) ++count;
  }
  return count;
}

std::size_t AnonymizerSession::merge(std::span<const MappingEntry> entries) {
  State& s = *state_;
  auto by_key = values_by_key(s);
  std::size_t count = 0;
  for (const MappingEntry& e : restoring::distinct_keys(Mapping(entries.begin(), entries.end()))) {
    const auto found = by_key.find(e.placeholder);
    if (found == by_key.end()) {
      const std::uint32_t id = s.add_key(e.placeholder, e.value);
      by_key.emplace(s.entries[id].placeholder, s.entries[id].value);
    } else if (found->second != e.value) {
      ++count;
    }
  }
  return count;
}

}  // namespace textveil
