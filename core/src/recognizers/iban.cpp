/*
 * Uses one table of country codes and lengths both to build the candidate pattern and to check
 * what it matched, so a new row reaches both. The check drops spaces, folds letters to upper case
 * in a fixed buffer, requires the country's exact length and finishes with the mod 97 test. That
 * test also works alone on raw text, which is why it skips spaces and accepts either case itself.
 */
#include "recognizers/iban.hpp"

#include <algorithm>
#include <array>

namespace textveil::recognizers {

namespace {

// The IBAN registry's countries and lengths.
constexpr IbanCountry kIbanCountries[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28},
    {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28},
    {"LC", 32}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22},
    {"MK", 19}, {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23},
    {"PK", 24}, {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28},
    {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

// Bounds the buffer in is_iban; a table row longer than this could never be accepted.
constexpr std::size_t kMaxIbanLength = 34;

char to_upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char to_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The country code and check digits, then groups of four and what is left.
void append_country_pattern(std::string& out, const IbanCountry& country) {
  // Only "DE" and "de" are offered, not "De". Mixed case further along still matches the pattern
  // and is left to is_iban to refuse.
  const std::string lower{to_lower(country.code[0]), to_lower(country.code[1])};
  out += "(";
  out += country.code;
  out += "|";
  out += lower;
  out += ")[0-9]{2}";
  // DE has 22 characters: 18 remain after the first four, giving four groups of four and a tail of
  // two. LC has 32, so seven groups and no tail. A length below 4 would wrap around.
  const unsigned rest = country.length - 4u;
  out += "( ?[A-Za-z0-9]{4}){" + std::to_string(rest / 4) + "}";
  if (rest % 4 != 0) out += " ?[A-Za-z0-9]{" + std::to_string(rest % 4) + "}";
}

}  // namespace

std::span<const IbanCountry> iban_countries() noexcept { return kIbanCountries; }

std::string iban_candidate_pattern() {
  std::string out = R"(\b()";
  for (const IbanCountry& country : kIbanCountries) {
    // The opening `\b(` is three characters, so anything longer means a country is already
    // written. A bar before the first one would add an empty alternative.
    if (out.size() > 3) out += "|";
    append_country_pattern(out, country);
  }
  out += R"()\b)";
  return out;
}

bool is_iban(std::string_view candidate) noexcept {
  std::array<char, kMaxIbanLength> chars{};
  std::size_t count = 0;
  bool upper = false, lower = false;
  for (char c : candidate) {
    if (c == ' ') continue;
    const bool is_letter = to_upper(c) >= 'A' && to_upper(c) <= 'Z';
    if ((!is_letter && (c < '0' || c > '9')) || count == chars.size()) return false;
    upper = upper || (c >= 'A' && c <= 'Z');
    lower = lower || (c >= 'a' && c <= 'z');
    chars[count++] = to_upper(c);
  }
  // Digits set neither flag, so only letters decide the case. The count test makes the reads of
  // iban[2] and iban[3] below valid.
  if ((upper && lower) || count < 4) return false;
  const std::string_view iban(chars.data(), count);
  // passes_mod97 would take letters here as values from 10 up, so the check digits are tested
  // separately.
  if (iban[2] < '0' || iban[2] > '9' || iban[3] < '0' || iban[3] > '9') return false;
  const auto country = std::find_if(std::begin(kIbanCountries), std::end(kIbanCountries),
                                    [&](const IbanCountry& c) { return iban.substr(0, 2) == c.code; });
  // The order matters: `country` may be dereferenced only once it is known not to be the end.
  return country != std::end(kIbanCountries) && country->length == count && passes_mod97(iban);
}

bool passes_mod97(std::string_view text) noexcept {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
  };
  unsigned remainder = 0;
  // Keeps only the remainder, as the whole number would overflow. A letter stands for two decimal
  // digits and so shifts by 100: W (32) then E (14) gives 3214, which leaves 13. The largest
  // intermediate value is 96 * 100 + 35.
  auto feed = [&](int v) { remainder = (remainder * (v >= 10 ? 100 : 10) + static_cast<unsigned>(v)) % 97; };
  std::array<int, 4> first{};
  std::size_t count = 0;
  for (char c : text) {
    if (c == ' ') continue;
    const int v = value(c);
    if (v < 0) return false;
    // The first four values are held back and fed after the loop, which moves them to the end
    // without copying the text.
    if (count < first.size()) {
      first[count] = v;
    } else {
      feed(v);
    }
    ++count;
  }
  // With fewer than four characters the unfilled slots of `first` would be fed as zeros; with
  // exactly four nothing would follow the check digits.
  if (count < 5) return false;
  for (int v : first) feed(v);
  return remainder == 1;
}

}  // namespace textveil::recognizers
