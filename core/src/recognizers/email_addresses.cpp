#include "recognizers/email_addresses.hpp"

#include <vector>

#include "recognizers/character_ranges.hpp"
#include "unicode/unicode.hpp"

namespace textveil::recognizers {

std::string email_candidate_pattern() {
  using unicode::CodePointRange;
  const std::vector<CodePointRange> spaced =
      ranges_without(unicode::word_character_ranges(), unicode::spaceless_script_letter_ranges());
  const std::vector<CodePointRange> spaced_without_digits = ranges_without(spaced, unicode::decimal_digit_ranges());
  const CodePointRange underscore[] = {{U'_', U'_'}};
  const std::string w = class_body(spaced);
  const std::string letters = class_body(ranges_without(spaced_without_digits, underscore));
  const std::string s = class_body(unicode::spaceless_script_letter_ranges());

  // The local part may hold every character RFC 5322 allows unquoted, so
  // none is left in the clear (Berkay&Schwandke@…, Arnould=Chevalier@…);
  // punctuation may start it, but not '=' or '|' (a key or a column before
  // the address) nor a quote or backtick (the text around it). So a key
  // glued by '=' (email=jane@…) is masked with the address: which of the
  // two was meant cannot be told, and masking more leaves nothing out.
  const std::string lead = R"(!#$%&*+/?^{}~\-)";
  const std::string atext = lead + R"(=|.'`)";
  const std::string local =
      R"((\b[)" + w + "]|[" + lead + "])[" + w + atext + R"(]*|[)" + s + "][" + s + R"(0-9.%+_\-]*)";
  const std::string local_group = "(" + local + ")";
  const std::string label = "([" + w + "]([" + w + R"(\-]*[)" + w + "])?|[" + s + "]+)";
  // xn-- first: the letters alone would stop at "xn".
  const std::string top_label = R"((xn\-\-[a-z0-9\-]*[a-z0-9]\b|[)" + letters + R"(]{2,}\b|[)" + s + "]{2,})";
  return local_group + "@(" + label + R"(\.)+)" + top_label;
}

}  // namespace textveil::recognizers
