#include "recognizers/secrets.hpp"

#include <algorithm>

namespace textveil::recognizers {

namespace {

// As the issuers document them; where they only promise an upper bound
// (Stripe, Slack) or a family of forms (OpenAI, Anthropic), the range
// covers the forms in use.
constexpr TokenShape kTokenShapes[] = {
    {"AWS access key id", "AKIA", TokenAlphabet::UpperDigits, 16, 16},
    {"AWS temporary access key id", "ASIA", TokenAlphabet::UpperDigits, 16, 16},
    {"GitHub personal access token", "ghp_", TokenAlphabet::Alnum, 36, 36},
    {"GitHub OAuth token", "gho_", TokenAlphabet::Alnum, 36, 36},
    {"GitHub user-to-server token", "ghu_", TokenAlphabet::Alnum, 36, 36},
    {"GitHub server-to-server token", "ghs_", TokenAlphabet::Alnum, 36, 36},
    {"GitHub refresh token", "ghr_", TokenAlphabet::Alnum, 36, 36},
    {"GitHub fine-grained token", "github_pat_", TokenAlphabet::AlnumUnderscore, 82, 82},
    {"GitLab personal access token", "glpat-", TokenAlphabet::Base64Url, 20, 20},
    {"Stripe secret key", "sk_live_", TokenAlphabet::Alnum, 24, 247},
    {"Stripe test secret key", "sk_test_", TokenAlphabet::Alnum, 24, 247},
    {"Stripe restricted key", "rk_live_", TokenAlphabet::Alnum, 24, 247},
    {"Stripe test restricted key", "rk_test_", TokenAlphabet::Alnum, 24, 247},
    {"Slack bot token", "xoxb-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack user token", "xoxp-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack workspace token", "xoxa-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack refresh token", "xoxr-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack session token", "xoxs-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack configuration token", "xoxe-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Slack app token", "xapp-", TokenAlphabet::AlnumHyphen, 10, 250},
    {"Google API key", "AIza", TokenAlphabet::Base64Url, 35, 35},
    {"OpenAI project key", "sk-proj-", TokenAlphabet::Base64Url, 40, 250},
    {"OpenAI service account key", "sk-svcacct-", TokenAlphabet::Base64Url, 40, 250},
    {"OpenAI admin key", "sk-admin-", TokenAlphabet::Base64Url, 40, 250},
    {"Anthropic API key", "sk-ant-", TokenAlphabet::Base64Url, 90, 120},
    {"OpenAI API key", "sk-", TokenAlphabet::Alnum, 48, 48},
    {"npm access token", "npm_", TokenAlphabet::Alnum, 36, 36},
    {"Twilio API key", "SK", TokenAlphabet::Hex, 32, 32},
};

// Every token character, whatever the issuer: a run of these is one token.
constexpr std::string_view kTokenRun = "[A-Za-z0-9_-]";

// SendGrid: "SG." and two base64url parts of 22 and 43.
constexpr std::string_view kSendGridPrefix = "SG.";
constexpr std::size_t kSendGridIdLength = 22;
constexpr std::size_t kSendGridSecretLength = 43;

// A JWT's three base64url parts; a part longer than a repetition's
// limit is written as blocks of 1000.
constexpr std::string_view kJwtPattern =
    R"(\beyJ[A-Za-z0-9_-]{1,1000}\.([A-Za-z0-9_-]{1000}){0,7}[A-Za-z0-9_-]{1,1000}\.)"
    R"(([A-Za-z0-9_-]{1000})?[A-Za-z0-9_-]{0,1000})";
constexpr std::size_t kJwtMaxBytes = 3 + 1000 + 1 + 8000 + 1 + 2000;

// A PEM private-key block: base64 lines, the "Name: value" headers of
// encrypted keys and the blank line after them, one to kPemMaxLines in
// all, indented or not, split by line breaks, by the escaped "\n" of JSON
// strings, or flattened to spaces. No line can be the END line, so two
// blocks in a row are two values.
constexpr std::string_view kPemLabel = "(RSA |EC |DSA |OPENSSH |ENCRYPTED )?PRIVATE KEY-----";
constexpr std::string_view kPemLineBreak = R"((\r?\n|\\r\\n|\\n| )[ \t]{0,8})";
constexpr std::string_view kPemLine = "([A-Za-z0-9+/=]{1,80}|[A-Za-z-]{1,20}: [A-Za-z0-9, -]{1,57})";
constexpr std::size_t kPemMaxLines = 160;
constexpr std::size_t kPemLabelMaxBytes = 10 + 16;  // "ENCRYPTED " and "PRIVATE KEY-----"
constexpr std::size_t kPemLineBreakMaxBytes = 4 + 8;
constexpr std::size_t kPemLineMaxBytes = 80;
constexpr std::size_t kPemMaxBytes = kPemOpener.size() + kPemLabelMaxBytes +
                                     kPemMaxLines * (kPemLineBreakMaxBytes + kPemLineMaxBytes) + kPemLineBreakMaxBytes +
                                     std::string_view("-----END ").size() + kPemLabelMaxBytes;

bool in_alphabet(char c, TokenAlphabet alphabet) noexcept {
  const bool digit = c >= '0' && c <= '9';
  const bool upper = c >= 'A' && c <= 'Z';
  const bool lower = c >= 'a' && c <= 'z';
  switch (alphabet) {
    case TokenAlphabet::UpperDigits: return digit || upper;
    case TokenAlphabet::Alnum: return digit || upper || lower;
    case TokenAlphabet::AlnumUnderscore: return digit || upper || lower || c == '_';
    case TokenAlphabet::AlnumHyphen: return digit || upper || lower || c == '-';
    case TokenAlphabet::Base64Url: return digit || upper || lower || c == '_' || c == '-';
    case TokenAlphabet::Hex: return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  return false;
}

bool fits(const TokenShape& shape, std::string_view candidate) noexcept {
  if (!candidate.starts_with(shape.prefix)) return false;
  const std::string_view body = candidate.substr(shape.prefix.size());
  if (body.size() < shape.min_body || body.size() > shape.max_body) return false;
  return std::all_of(body.begin(), body.end(), [&](char c) { return in_alphabet(c, shape.body); });
}

bool is_base64url_part(std::string_view part, std::size_t length) noexcept {
  return part.size() == length &&
         std::all_of(part.begin(), part.end(), [](char c) { return in_alphabet(c, TokenAlphabet::Base64Url); });
}

bool is_send_grid_key(std::string_view candidate) noexcept {
  if (!candidate.starts_with(kSendGridPrefix)) return false;
  const std::string_view rest = candidate.substr(kSendGridPrefix.size());
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return false;
  return is_base64url_part(rest.substr(0, dot), kSendGridIdLength) &&
         is_base64url_part(rest.substr(dot + 1), kSendGridSecretLength);
}

// Longer than any prefix and body, so a run cut short by the pattern's
// limit is still refused as too long.
std::size_t token_run_limit() noexcept {
  std::size_t longest = 0;
  for (const TokenShape& shape : kTokenShapes)
    longest = std::max<std::size_t>(longest, shape.prefix.size() + shape.max_body);
  return longest + 1;
}

}  // namespace

std::span<const TokenShape> token_shapes() noexcept { return kTokenShapes; }

std::string secret_candidate_pattern() {
  std::string out = R"(\b()";
  for (std::size_t i = 0; i < std::size(kTokenShapes); ++i) {
    if (i > 0) out += "|";
    out += kTokenShapes[i].prefix;
  }
  out += ")";
  out += kTokenRun;
  out += "{1," + std::to_string(token_run_limit()) + "}";

  out += R"(|\bSG\.[A-Za-z0-9_-]{1,)" + std::to_string(kSendGridIdLength + 1) + R"(}\.[A-Za-z0-9_-]{1,)" +
         std::to_string(kSendGridSecretLength + 1) + "}";

  out += "|";
  out += kJwtPattern;

  out += "|-----BEGIN ";
  out += kPemLabel;
  out += "(";
  out += kPemLineBreak;
  out += kPemLine;
  out += "?){1," + std::to_string(kPemMaxLines) + "}";
  out += kPemLineBreak;
  out += "-----END ";
  out += kPemLabel;
  return out;
}

std::size_t secret_candidate_max_bytes() noexcept {
  return std::max({kPemMaxBytes, kJwtMaxBytes, token_run_limit() + 4});
}

bool is_secret(std::string_view candidate) noexcept {
  if (candidate.starts_with(kPemOpener) || candidate.starts_with("eyJ")) return true;
  if (candidate.starts_with(kSendGridPrefix)) return is_send_grid_key(candidate);
  return std::any_of(std::begin(kTokenShapes), std::end(kTokenShapes),
                     [&](const TokenShape& shape) { return fits(shape, candidate); });
}

}  // namespace textveil::recognizers
