#include <gtest/gtest.h>

#include <string>

#include "recognizers/secrets.hpp"
#include "support/recognizer_rows.hpp"

namespace textveil {
namespace {

using testing::RecognizerCase;

// `n` letters and digits, mixed case, as tokens are.
std::string alnum(std::size_t n) {
  constexpr std::string_view kChars = "aB3xK9mQ2zR7tW5pL8cV4nJ6";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kChars[(i * 7 + 3) % kChars.size()];
  return out;
}

const std::string kGithub = "ghp_" + alnum(36);
const std::string kJwt =
    "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";
const std::string kRsaPem =
    "-----BEGIN RSA PRIVATE KEY-----\n"
    "MIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\n"
    "KUpRKfFLfRYC9AIKjbJTWit+CqvjWYzvQwECAwEAAQ==\n"
    "-----END RSA PRIVATE KEY-----";

class Secrets : public ::testing::TestWithParam<RecognizerCase> {};

TEST_P(Secrets, FindsExactlyTheseValues) { testing::expect_recognized("secret", GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Tokens, Secrets,
    ::testing::Values(
        RecognizerCase{"AwsAccessKeyId", "AKIAIOSFODNN7EXAMPLE", {"AKIAIOSFODNN7EXAMPLE"}},
        RecognizerCase{"AwsTemporaryKeyId", "ASIAY34FZKBOKMUTVV7A", {"ASIAY34FZKBOKMUTVV7A"}},
        RecognizerCase{"GitHubClassic", kGithub, {kGithub}},
        RecognizerCase{"GitHubServer", "ghs_" + alnum(36), {"ghs_" + alnum(36)}},
        RecognizerCase{"GitHubFineGrained",
                       "github_pat_" + alnum(22) + "_" + alnum(59),
                       {"github_pat_" + alnum(22) + "_" + alnum(59)}},
        RecognizerCase{"GitLab", "glpat-" + alnum(18) + "-_", {"glpat-" + alnum(18) + "-_"}},
        RecognizerCase{"StripeLive", "sk_live_" + alnum(24), {"sk_live_" + alnum(24)}},
        RecognizerCase{"StripeRestrictedLong", "rk_test_" + alnum(99), {"rk_test_" + alnum(99)}},
        RecognizerCase{"SlackBot",
                       "xoxb-123456789012-1234567890123-" + alnum(24),
                       {"xoxb-123456789012-1234567890123-" + alnum(24)}},
        RecognizerCase{"SlackApp",
                       "xapp-1-A0123456789-1234567890123-" + alnum(64),
                       {"xapp-1-A0123456789-1234567890123-" + alnum(64)}},
        RecognizerCase{"GoogleApiKey", "AIza" + alnum(33) + "-_", {"AIza" + alnum(33) + "-_"}},
        RecognizerCase{
            "OpenAiProject", "sk-proj-" + alnum(60) + "_" + alnum(60), {"sk-proj-" + alnum(60) + "_" + alnum(60)}},
        RecognizerCase{"OpenAiLegacy", "sk-" + alnum(48), {"sk-" + alnum(48)}},
        RecognizerCase{"Anthropic", "sk-ant-api03-" + alnum(93) + "AA", {"sk-ant-api03-" + alnum(93) + "AA"}},
        RecognizerCase{"Npm", "npm_" + alnum(36), {"npm_" + alnum(36)}},
        RecognizerCase{"SendGrid", "SG." + alnum(22) + "." + alnum(43), {"SG." + alnum(22) + "." + alnum(43)}},
        RecognizerCase{"Twilio", "SK0123456789abcdef0123456789abcdef", {"SK0123456789abcdef0123456789abcdef"}},
        RecognizerCase{"Jwt", kJwt, {kJwt}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    PemBlocks, Secrets,
    ::testing::Values(
        RecognizerCase{"Rsa", "key:\n" + kRsaPem + "\nend", {kRsaPem}},
        RecognizerCase{
            "PlainPkcs8CrLf",
            "-----BEGIN PRIVATE KEY-----\r\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\r\n-----END PRIVATE KEY-----",
            {"-----BEGIN PRIVATE KEY-----\r\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\r\n-----END PRIVATE KEY-----"}},
        RecognizerCase{
            "EcInJsonString",
            R"({"key":"-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEIBkg4LVWM9nuwNSk\n-----END EC PRIVATE KEY-----\n"})",
            {R"(-----BEGIN EC PRIVATE KEY-----\nMHcCAQEEIBkg4LVWM9nuwNSk\n-----END EC PRIVATE KEY-----)"}},
        RecognizerCase{"OpensshIndented",
                       "  -----BEGIN OPENSSH PRIVATE KEY-----\n  b3BlbnNzaC1rZXktdjEAAAAA\n"
                       "  -----END OPENSSH PRIVATE KEY-----",
                       {"-----BEGIN OPENSSH PRIVATE KEY-----\n  b3BlbnNzaC1rZXktdjEAAAAA\n"
                        "  -----END OPENSSH PRIVATE KEY-----"}},
        RecognizerCase{"EncryptedWithHeaders",
                       "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                       "DEK-Info: AES-128-CBC,3F17F5316E2BAC89\n\nMIIBOgIBAAJBAKj34GkxFhD90vcN\n"
                       "-----END RSA PRIVATE KEY-----",
                       {"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                        "DEK-Info: AES-128-CBC,3F17F5316E2BAC89\n\nMIIBOgIBAAJBAKj34GkxFhD90vcN\n"
                        "-----END RSA PRIVATE KEY-----"}},
        RecognizerCase{
            "FlattenedToSpaces",
            "-----BEGIN ENCRYPTED PRIVATE KEY----- MIIFHDBOBgkqhkiG9w0B -----END ENCRYPTED PRIVATE KEY-----",
            {"-----BEGIN ENCRYPTED PRIVATE KEY----- MIIFHDBOBgkqhkiG9w0B -----END ENCRYPTED PRIVATE KEY-----"}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    NearMisses, Secrets,
    ::testing::Values(RecognizerCase{"GitHubOneShort", "ghp_" + alnum(35), {}},
                      RecognizerCase{"GitHubOneLong", "ghp_" + alnum(37), {}},
                      RecognizerCase{"GitHubWithHyphen", "ghp_" + alnum(30) + "-" + alnum(5), {}},
                      RecognizerCase{"PrefixInsideWord", "xghp_" + alnum(36), {}},
                      RecognizerCase{"AwsLowerCase", "AKIAiosfodnn7example", {}},
                      RecognizerCase{"AwsOneShort", "AKIAIOSFODNN7EXAMPL", {}},
                      RecognizerCase{"StripeTooShort", "sk_live_" + alnum(23), {}},
                      RecognizerCase{"OpenAiLegacyOneShort", "sk-" + alnum(47), {}},
                      RecognizerCase{"SendGridShortSecret", "SG." + alnum(22) + "." + alnum(42), {}},
                      RecognizerCase{"SendGridLongSecret", "SG." + alnum(22) + "." + alnum(44), {}},
                      RecognizerCase{"TwilioNotHex", "SK0123456789abcdef0123456789abcdeg", {}},
                      RecognizerCase{"PemWithoutEnd", "-----BEGIN RSA PRIVATE KEY-----\nMIIBOgIBAAJBAKj34Gkx\n", {}},
                      RecognizerCase{
                          "PemPublicKey", "-----BEGIN PUBLIC KEY-----\nMFwwDQYJKoZIhvcN\n-----END PUBLIC KEY-----", {}},
                      RecognizerCase{"JwtTwoParts", "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0", {}},
                      RecognizerCase{"TaskWord", "task-" + alnum(48), {}}),
    testing::CaseName{});

INSTANTIATE_TEST_SUITE_P(Contexts, Secrets,
                         ::testing::Values(RecognizerCase{"SentenceEnd", "Rotate " + kGithub + ".", {kGithub}},
                                           RecognizerCase{"Label", "token: " + kGithub, {kGithub}},
                                           RecognizerCase{"Json", R"({"k":")" + kGithub + R"(","n":1})", {kGithub}},
                                           RecognizerCase{"EnvLine", "GITHUB_TOKEN=" + kGithub + "\n", {kGithub}},
                                           RecognizerCase{"BearerHeader", "Authorization: Bearer " + kJwt, {kJwt}},
                                           RecognizerCase{"Markdown", "`" + kGithub + "`", {kGithub}},
                                           RecognizerCase{"Csv", "a," + kGithub + ",b", {kGithub}},
                                           RecognizerCase{"Cjk", "トークンは" + kGithub + "です", {kGithub}},
                                           RecognizerCase{
                                               "TwoPemBlocks", kRsaPem + "\n\n" + kRsaPem, {kRsaPem, kRsaPem}}),
                         testing::CaseName{});

TEST(SecretShapes, EveryTableRowAtItsShortestAndLongestIsFoundAndOneMoreIsNot) {
  for (const recognizers::TokenShape& shape : recognizers::token_shapes()) {
    // Digits belong to every alphabet.
    for (std::size_t length : {std::size_t{shape.min_body}, std::size_t{shape.max_body}}) {
      const std::string token = std::string(shape.prefix) + std::string(length, '7');
      EXPECT_EQ(testing::recognized_values("secret", "t " + token + " ."), std::vector<std::string>{token})
          << shape.issuer;
    }
    const std::string too_long = std::string(shape.prefix) + std::string(shape.max_body + 1u, '7');
    EXPECT_FALSE(recognizers::is_secret(too_long)) << shape.issuer;
  }
}

// A PEM block is bounded; one within the bound is found whole.
TEST(SecretShapes, PemBlockOfManyLinesIsFoundWhole) {
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  for (int line = 0; line < 100; ++line) pem += std::string(64, 'A') + "\n";
  pem += "-----END PRIVATE KEY-----";
  EXPECT_EQ(testing::recognized_values("secret", "x\n" + pem + "\n"), std::vector<std::string>{pem});
  EXPECT_LE(pem.size(), recognizers::secret_candidate_max_bytes());
}

// Past the bound a block is not found at all: never its first part alone.
TEST(SecretShapes, PemBlockPastTheBoundIsNotCut) {
  std::string pem = "-----BEGIN PRIVATE KEY-----\n";
  for (int line = 0; line < 200; ++line) pem += std::string(64, 'A') + "\n";
  pem += "-----END PRIVATE KEY-----";
  EXPECT_EQ(testing::recognized_values("secret", pem), std::vector<std::string>{});
}

}  // namespace
}  // namespace textveil
