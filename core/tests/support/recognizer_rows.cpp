/*
 * Runs one built-in recognizer row over a text and hands back what it keeps, as byte spans or as
 * strings. A row is looked up by its selecting name, its pattern is compiled through a cache, and
 * a single walk over the text applies the row's check and its rule for refusals. The string form
 * is cut from the spans, so both views come from the same walk. Unknown names and patterns that do
 * not compile are reported as test failures and then yield no spans, so the caller can carry on.
 */
#include "support/recognizer_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "regex/regex.hpp"
#include "unicode/utf8.hpp"

namespace textveil::testing {

namespace {

constexpr regex::CompileOptions kOptions{.spaceless_scripts_break_words = true};

const recognizers::RecognizerRow* row_named(std::string_view name) {
  const auto rows = recognizers::builtin_recognizer_rows();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.selecting_name == name; });
  return it == rows.end() ? nullptr : &*it;
}

// Compiled once per pattern: some are large.
const regex::Regex* compiled(std::string_view pattern) {
  // The transparent comparator lets find() take the string_view without building a string. A
  // pattern that fails to compile is not stored, so each later use reports it again.
  static std::map<std::string, std::unique_ptr<regex::Regex>, std::less<>> cache;
  const auto found = cache.find(pattern);
  if (found != cache.end()) return found->second.get();
  auto result = regex::Regex::compile(pattern, kOptions);
  EXPECT_TRUE(result.ok()) << "pattern does not compile: " << (result.ok() ? "" : result.error().message);
  if (!result.ok()) return nullptr;
  auto owned = std::make_unique<regex::Regex>(std::move(result).value());
  return cache.emplace(std::string(pattern), std::move(owned)).first->second.get();
}

std::vector<Span> walk(std::string_view pattern, recognizers::CandidateCheck check, std::string_view text,
                       recognizers::AfterRefusal after_refusal) {
  std::vector<Span> spans;
  const regex::Regex* regex = compiled(pattern);
  if (regex == nullptr) return spans;
  regex::Regex::Searcher searcher(*regex);
  std::size_t p = 0;
  while (p <= text.size()) {
    const auto m = searcher.find(text, p);
    if (!m) break;
    const bool empty = m->end == m->start;
    // A null check means the pattern alone decides, so any non-empty match is kept.
    if (!empty && (check == nullptr || check(text.substr(m->start, m->end - m->start)))) {
      spans.emplace_back(m->start, m->end);
      p = m->end;
      continue;
    }
    // At the end of the text there is no character left to step over.
    if (m->start >= text.size()) break;
    // An empty match has no run to skip: its end is its start, so p could stay put and the loop
    // never finish.
    const bool skip_run = after_refusal == recognizers::AfterRefusal::SkipRun && !empty;
    p = skip_run ? m->end : m->start + unicode::utf8_unit_length(text, m->start);
  }
  return spans;
}

}  // namespace

std::vector<Span> recognize_row(std::string_view selecting_name, std::string_view text) {
  const recognizers::RecognizerRow* row = row_named(selecting_name);
  EXPECT_NE(row, nullptr) << selecting_name;
  if (row == nullptr) return {};
  return walk(row->pattern, row->check, text, row->after_refusal);
}

std::vector<std::string> recognized_values(std::string_view selecting_name, std::string_view text) {
  std::vector<std::string> values;
  for (const auto& [start, end] : recognize_row(selecting_name, text)) {
    values.emplace_back(text.substr(start, end - start));
  }
  return values;
}

// Searching on from the end of the last value gives repeated values successive places: "a", "a" in
// "a a" become [0, 1) and [1 + 1, 3).
std::vector<Span> spans_in_order(std::string_view text, const std::vector<std::string>& values) {
  std::vector<Span> spans;
  std::size_t from = 0;
  for (const std::string& value : values) {
    const std::size_t at = text.find(value, from);
    EXPECT_NE(at, std::string_view::npos) << "the case's value is not in its text: " << value;
    if (at == std::string_view::npos) break;
    spans.emplace_back(at, at + value.size());
    from = at + value.size();
  }
  return spans;
}

void expect_recognized(std::string_view selecting_name, const RecognizerCase& c) {
  EXPECT_EQ(recognized_values(selecting_name, c.text), c.values) << c.text;
  EXPECT_EQ(recognize_row(selecting_name, c.text), spans_in_order(c.text, c.values)) << c.text;
}

}  // namespace textveil::testing
