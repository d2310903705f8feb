// Credentials: API tokens by their published prefixes and lengths, JSON
// Web Tokens, and PEM private-key blocks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace textveil::recognizers {

// The characters a token's body is drawn from.
enum class TokenAlphabet : unsigned char { UpperDigits, Alnum, AlnumUnderscore, AlnumHyphen, Base64Url, Hex };

// A token is `prefix` and then `min_body` to `max_body` characters of `body`.
struct TokenShape {
  std::string_view issuer;
  std::string_view prefix;
  TokenAlphabet body;
  unsigned short min_body;
  unsigned short max_body;
};

std::span<const TokenShape> token_shapes() noexcept;

// Every prefix followed by the whole run of token characters (so a token
// inside a longer one is seen whole and refused), a SendGrid key, a JWT,
// or a PEM private-key block.
std::string secret_candidate_pattern();
// What a PEM block starts with: a secret that may span lines.
inline constexpr std::string_view kPemOpener = "-----BEGIN ";
// The longest candidate: a PEM block of the most lines at their longest.
std::size_t secret_candidate_max_bytes() noexcept;

// A token whose longest matching prefix's row takes its body; JWTs and
// PEM blocks are their pattern.
bool is_secret(std::string_view candidate) noexcept;

}  // namespace textveil::recognizers
