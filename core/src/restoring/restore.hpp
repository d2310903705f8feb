// The two ways of restoring a masked text, exposed so tests can hold the
// one-pass way to the sequential rule it must agree with.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textveil/anonymizer.hpp"

namespace textveil {

// Keys by byte length, longest first (equal lengths in mapping order); all
// occurrences of each key replaced on the output of the previous keys; an
// empty key's value inserted before every character and at the end.
// `mapping` must hold distinct keys.
std::string restore_sequentially(std::string_view text, std::span<const MappingEntry> mapping);

// One pass over the text, or nothing when it cannot be proved to give the
// same text as the sequential rule. `mapping` must hold distinct keys.
std::optional<std::string> restore_in_one_pass(std::string_view text,
                                               std::span<const MappingEntry> mapping);

// The sequential rule taken one key length at a time, each length's keys in
// one pass where that is proved equal. `mapping` must hold distinct keys.
std::string restore_by_length(std::string_view text, std::span<const MappingEntry> mapping);

// The same, or nothing as soon as a step's text would be longer than
// `limit` bytes: each step's size is counted before the step is built.
std::optional<std::string> restore_by_length_within(std::string_view text, std::span<const MappingEntry> mapping,
                                                    std::size_t limit);

}  // namespace textveil
