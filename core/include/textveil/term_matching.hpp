// How the caller's terms match a text. The default is an exact byte match
// anywhere.
#pragma once

namespace textveil {

struct TermMatching {
  bool whole_words = false;  // a term matches only between word boundaries
  bool ignore_case = false;  // Unicode simple case folding

  friend bool operator==(const TermMatching&, const TermMatching&) = default;
};

}  // namespace textveil
