#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "recognizers/builtin_recognizers.hpp"
#include "regex/regex.hpp"

namespace textveil {
namespace {

using recognizers::RecognizerRow;

constexpr regex::CompileOptions kOptions{.spaceless_scripts_break_words = true};

TEST(RecognizerRows, NamesAreDistinctAndEveryPatternCompiles) {
  std::set<std::string_view> names;
  for (const RecognizerRow& row : recognizers::builtin_recognizer_rows()) {
    EXPECT_TRUE(names.insert(row.selecting_name).second) << row.selecting_name;
    auto compiled = regex::Regex::compile(row.pattern, kOptions);
    ASSERT_TRUE(compiled.ok()) << row.selecting_name << ": " << compiled.error().message;
    EXPECT_FALSE(compiled.value().can_match_empty()) << row.selecting_name;
    // A refused candidate is searched again inside or skipped: either way
    // only a bounded candidate keeps the walk linear.
    if (row.check != nullptr) EXPECT_NE(row.max_candidate_bytes, recognizers::kUnboundedCandidate);
  }
}

// Texts that push the patterns to their longest: runs of what each
// pattern repeats, and random mixes of the characters they are made of.
std::vector<std::string> long_runs() {
  std::vector<std::string> texts;
  auto repeated = [](std::string_view unit, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += unit;
    return out;
  };
  for (std::string_view unit : {"4 ", "4-",    "4",    "1.",  "1111.",    "ab:",   "ab::",    "abcd:", "ab-", "abcd.",
                                "::", "DE89 ", "AKIA", "sk-", "ghp_aaaa", "eyJa.", "SG.aaaa", "a.",    "a@",  "@a."}) {
    texts.push_back(repeated(unit, 4096));
  }
  std::string pem = "-----BEGIN PRIVATE KEY-----";
  for (int line = 0; line < 200; ++line) pem += "\n" + std::string(80, 'A');
  texts.push_back(pem + "\n-----END PRIVATE KEY-----");
  std::mt19937 random(20261221);
  constexpr std::string_view kChars = "0123456789abcdefABCDEF:.- _%\nDEGBKIAghpskeyJSx@";
  for (int i = 0; i < 8; ++i) {
    std::string text;
    for (int k = 0; k < 4096; ++k) text += kChars[random() % kChars.size()];
    texts.push_back(std::move(text));
  }
  return texts;
}

TEST(RecognizerRows, NoCandidateIsLongerThanItsRowSays) {
  const std::vector<std::string> texts = long_runs();
  for (const RecognizerRow& row : recognizers::builtin_recognizer_rows()) {
    if (row.max_candidate_bytes == recognizers::kUnboundedCandidate) continue;
    auto compiled = regex::Regex::compile(row.pattern, kOptions);
    ASSERT_TRUE(compiled.ok()) << row.selecting_name;
    regex::Regex::Searcher searcher(compiled.value());
    std::size_t longest = 0;
    for (const std::string& text : texts) {
      for (std::size_t from = 0; from < text.size(); ++from) {
        const auto m = searcher.find(text, from);
        if (!m) break;
        longest = std::max(longest, m->end - m->start);
        from = m->start;  // every start once
      }
    }
    EXPECT_LE(longest, row.max_candidate_bytes) << row.selecting_name;
  }
}

}  // namespace
}  // namespace textveil
