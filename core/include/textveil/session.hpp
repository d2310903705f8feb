// Masking a conversation: one placeholder per value across calls.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/anonymizer.hpp"
#include "textveil/restore_options.hpp"
#include "textveil/restorer.hpp"

namespace textveil {

class SessionMaskStream;

class AnonymizerSession {
 public:
  // `seed`, a mapping from earlier calls, gives its placeholders to their
  // values (a value named by several keeps the first; a key given twice
  // keeps the later value, as in deanonymize).
  AnonymizerSession(std::shared_ptr<const Anonymizer> anonymizer, std::span<const MappingEntry> seed);
  ~AnonymizerSession();
  AnonymizerSession(AnonymizerSession&&) noexcept;
  AnonymizerSession& operator=(AnonymizerSession&&) noexcept;

  // As Anonymizer::anonymize, except that a value the session has seen
  // keeps its placeholder, and every occurrence of such a value is masked,
  // detected in this text or not. The mapping holds the placeholders this
  // text received. Costs what a one-off call costs plus O(occurrences),
  // whatever the session's size.
  Result<AnonymizationResult, EngineError> anonymize(std::string_view text,
                                                     const CustomEntities* custom_entities = nullptr,
                                                     std::size_t max_output_bytes = kNoOutputLimit);

  Result<CompactAnonymizationResult, EngineError> anonymize_compact(std::string_view text,
                                                                    const CustomEntities* custom_entities = nullptr,
                                                                    std::size_t max_output_bytes = kNoOutputLimit);

  // anonymize's masked text alone: the session keeps what it drew, and no
  // entity or mapping entry is copied out.
  Result<std::string, EngineError> anonymize_text(std::string_view text,
                                                  const CustomEntities* custom_entities = nullptr,
                                                  std::size_t max_output_bytes = kNoOutputLimit);

  // Masks the strings of one document (a JSON value's, a conversation's)
  // in one call. Each string is detected on its own, so no entity crosses
  // its end, and every string is then masked with the values found in all
  // of them: a value keeps one placeholder and is masked wherever it
  // occurs, in strings before the one it was found in too. Fails with
  // OutputTooLarge if any masked string would be longer than
  // `max_output_bytes`, leaving the session as it was.
  Result<DocumentMaskingResult, EngineError> anonymize_document(std::span<const std::string_view> strings,
                                                                const CustomEntities* custom_entities = nullptr,
                                                                std::size_t max_output_bytes = kNoOutputLimit);

  // deanonymize with every placeholder the session has drawn or was given;
  // for numbered placeholders, by the token rule (see Restorer::compile).
  Result<std::string, EngineError> deanonymize(std::string_view text,
                                               std::size_t max_output_bytes = kNoOutputLimit) const;

  // Every placeholder the session has drawn or was given, with its value.
  Mapping mapping() const;
  // The same from the `first`-th entry on (none past the end): entries are
  // only ever added at the end, so a caller that persists a mapping as it
  // grows asks for what came after the entries it already has.
  Mapping mapping_from(std::size_t first) const;

  // How many placeholders the session holds.
  std::size_t size() const noexcept;

  // Removes `value` and every placeholder it has (a seed may give it
  // several): it is no longer masked as a value the session has seen, and
  // its placeholders no longer restore, in this session's restorers and
  // streams too. Returns whether the session had it. O(session).
  bool forget(std::string_view value);
  // The placeholders `value` has in the session, in the order added.
  std::vector<std::string> placeholders_of(std::string_view value) const;

  // Adds the entries whose key the session lacks, as seeding does: a value
  // it has under another key keeps its first placeholder for masking, and
  // the new key restores too. A key it has with another value is a
  // conflict, and that entry is left out. Returns the count of conflicts.
  std::size_t merge(std::span<const MappingEntry> entries);
  // The conflicts merge would count, the session left as it is.
  std::size_t conflicts(std::span<const MappingEntry> entries) const;

  // Restores with the session's placeholders as they stand at each call,
  // including ones drawn after the restorer was made; with `escape`, each
  // value is written so (see Restorer::compile).
  Restorer restorer(std::size_t max_output_bytes = kNoOutputLimit) const;
  Restorer restorer(ValueEscape escape, std::size_t max_output_bytes = kNoOutputLimit) const;
  // As `options` says; a session of numbered placeholders always restores
  // by the token rule.
  Restorer restorer(RestoreOptions options, std::size_t max_output_bytes = kNoOutputLimit) const;
  // Whether the anonymizer numbers its placeholders.
  bool numbered() const noexcept;
  // Whether every key is a placeholder the token rule can find (seeds may
  // hold others); restorers by that rule never restore the others.
  bool keys_fit_token_rule() const;

  // Masks text that arrives in pieces through this session (its state is
  // shared, as a restorer's is), searching `custom_entities` in all of it.
  SessionMaskStream mask_stream(CustomEntities custom_entities, std::size_t max_output_bytes = kNoOutputLimit) const;

  // The most line breaks any value of the session holds.
  std::size_t most_value_line_breaks() const noexcept;

  // An estimate of the heap memory the session holds, in O(1). Its
  // restorers hold the same memory: it lives while any of them does.
  std::size_t memory_bytes() const noexcept;

  struct State;

 private:
  friend class SessionMaskStream;
  explicit AnonymizerSession(std::shared_ptr<State> state) : state_(std::move(state)) {}
  const EntityDetector& detector() const noexcept;

  // anonymize, with the call's mapping and mapping_index filled only when asked.
  Result<CompactAnonymizationResult, EngineError> mask(std::string_view text, const CustomEntities* custom_entities,
                                                       std::size_t max_output_bytes, bool with_mapping);
  // Detection from `from` on, given up once its entities alone would pass
  // `max_output_bytes` when masked by this session.
  Result<DetectedSpans, EngineError> detect(std::string_view text, const CustomEntities* custom_entities,
                                            std::size_t from, std::size_t max_output_bytes);
  // The end of the occurrence of a session value, among the leftmost-longest
  // ones in context[from, to), that spans `at`; else `at`. Whether a value
  // stands as a whole word there is judged in all of `context`.
  std::size_t end_of_value_across(std::string_view context, std::size_t from, std::size_t to, std::size_t at) const;
  // Masks context[from, to) with `detected` (entities within it); the rest
  // of `context` is what whole words are judged in. The session is left as
  // it was when this fails.
  Result<CompactAnonymizationResult, EngineError> mask_detected(std::string_view context, DetectedSpans detected,
                                                                std::size_t from, std::size_t to,
                                                                std::size_t max_output_bytes, bool with_mapping);
  // mask_detected for several texts in one call, with one mapping: every
  // value found in any of them is searched in all of them.
  struct TextToMask {
    std::string_view context;
    DetectedSpans detected;
    std::size_t from = 0;
    std::size_t to = 0;
  };
  Result<DocumentMaskingResult, EngineError> mask_texts(std::span<TextToMask> texts, std::size_t max_output_bytes,
                                                        bool with_mapping);

  std::shared_ptr<State> state_;
};

}  // namespace textveil
