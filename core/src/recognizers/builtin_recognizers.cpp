/*
 * Pairs each candidate pattern with its check, length bound and retry rule in one fixed table.
 * Four patterns are strings assembled at run time, the others come from named constants. The rows
 * only view those strings, so both live in function statics: the first call builds them and later
 * calls return a span over the same rows.
 */
#include "recognizers/builtin_recognizers.hpp"

#include <array>
#include <string>

#include "recognizers/card_numbers.hpp"
#include "recognizers/email_addresses.hpp"
#include "recognizers/iban.hpp"
#include "recognizers/ip_addresses.hpp"
#include "recognizers/mac_addresses.hpp"
#include "recognizers/secrets.hpp"
#include "recognizers/ssn_rules.hpp"
#include "recognizers/urls.hpp"

namespace textveil::recognizers {

namespace {

// The patterns made from tables, built once.
struct BuiltPatterns {
  std::string url = url_candidate_pattern();
  std::string email = email_candidate_pattern();
  std::string secret = secret_candidate_pattern();
  std::string iban = iban_candidate_pattern();
};

// Nine digits alone are as often an ID; an SSN is named before it.
constexpr std::string_view kSsnContextWords[] = {"ssn", "social security", "social sec", "ss#", "ss no", "taxpayer"};

// The array size must match the rows listed: a missing row would compile and leave an empty entry
// at the end.
std::array<RecognizerRow, 9> make_rows(const BuiltPatterns& p) {
  using enum AfterRefusal;
  return {{
      {"url", p.url, nullptr, kUnboundedCandidate, RetryInside, {}},
      {"email", p.email, nullptr, kUnboundedCandidate, RetryInside, {}},
      {"secret", p.secret, is_secret, secret_candidate_max_bytes(), RetryInside, kPemOpener},
      {"iban", p.iban, is_iban, kIbanCandidateMaxBytes, RetryInside, {}},
      {"credit_card", kCardCandidatePattern, is_card_number, kCardCandidateMaxBytes, RetryInside, {}},
      {"mac_address", kMacCandidatePattern, is_mac_address, kMacCandidateMaxBytes, SkipRun, {}},
      {"ipv6", kIpv6CandidatePattern, is_ipv6_address, kIpv6CandidateMaxBytes, SkipRun, {}},
      {"ip_address", kIpv4CandidatePattern, is_ipv4_address, kIpv4CandidateMaxBytes, SkipRun, {}},
      {"ssn", kSsnCandidatePattern, is_issuable_ssn, kSsnCandidateMaxBytes, RetryInside, {}, kSsnContextWords},
  }};
}

}  // namespace

std::span<const RecognizerRow> builtin_recognizer_rows() noexcept {
  // Declared before `rows`, which points into its strings, and so destroyed after it. Running out
  // of memory here ends the process, since the function is noexcept.
  static const BuiltPatterns patterns;
  static const std::array<RecognizerRow, 9> rows = make_rows(patterns);
  return rows;
}

}  // namespace textveil::recognizers
