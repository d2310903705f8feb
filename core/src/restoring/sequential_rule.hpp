// The restore rule as stated: keys by byte length, longest first (equal
// lengths in mapping order), all occurrences of each key replaced on the
// output of the previous keys, an empty key's value inserted before every
// character and at the end. One scan per key: the reference the faster
// ways must agree with, and their fallback.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textveil/mapping.hpp"

namespace textveil {

// `mapping` must hold distinct keys.
std::string restore_sequentially(std::string_view text, std::span<const MappingEntry> mapping);

namespace restoring {

// The keys in the rule's order.
std::vector<const MappingEntry*> longest_key_first(std::span<const MappingEntry> mapping);

// The rule over keys already in its order, or nothing as soon as a step's
// text would be longer than `limit` bytes (counted before it is built).
std::optional<std::string> restore_sequentially_within(std::string_view text,
                                                       std::span<const MappingEntry* const> order, std::size_t limit);

}  // namespace restoring
}  // namespace textveil
