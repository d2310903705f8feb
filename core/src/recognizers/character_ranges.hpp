// Bracket classes for candidate patterns, made from Unicode property
// ranges: the dialect has \w but no way to take a script out of it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "unicode/unicode.hpp"

namespace textveil::recognizers {

// The code points of `from` that are in none of `removed` (each sorted
// and disjoint), sorted and disjoint.
std::vector<unicode::CodePointRange> ranges_without(std::span<const unicode::CodePointRange> from,
                                                    std::span<const unicode::CodePointRange> removed);

// The inside of a bracket class matching exactly `ranges`: "a-z…" with
// the class's own punctuation escaped.
std::string class_body(std::span<const unicode::CodePointRange> ranges);

}  // namespace textveil::recognizers
