// RE2 on the six patterns, for scale: its \b, \d and \s are ASCII-only, so
// it finds less than we do in non-Latin text and is not exact. One find-all
// pass per pattern, each resuming at the previous match's end.
#include <re2/re2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/bench_main.hpp"
#include "textveil/entity_type.hpp"
#include "support/scan_benchmark.hpp"

namespace {

using textveil::bench::ScanCounts;

struct Span {
  std::size_t start;
  std::size_t end;
};

std::size_t next_character(std::string_view text, std::size_t pos) {
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

void find_all(const RE2& re, std::string_view text, std::vector<Span>& out) {
  const re2::StringPiece input(text.data(), text.size());
  re2::StringPiece match;
  std::size_t from = 0;
  while (from <= text.size() && re.Match(input, from, text.size(), RE2::UNANCHORED, &match, 1)) {
    const auto start = static_cast<std::size_t>(match.data() - text.data());
    const std::size_t end = start + match.size();
    out.push_back({start, end});
    from = end > start ? end : next_character(text, end);
  }
}

using Patterns = std::vector<std::pair<std::size_t, std::shared_ptr<const RE2>>>;

textveil::bench::ScanFunction scan_with(Patterns patterns) {
  return [patterns = std::move(patterns)](std::string_view text, ScanCounts& counts) {
    for (const auto& [index, re] : patterns) {
      std::vector<Span> matches;
      find_all(*re, text, matches);
      counts.per_pattern[index] = matches.size();
    }
  };
}

void register_all() {
  namespace bench = textveil::bench;
  Patterns all;
  for (std::size_t i = 0; i < bench::kPatternCount; ++i) {
    const auto& p = textveil::kBuiltinTypes[i];
    auto re = std::make_shared<const RE2>(re2::StringPiece(p.pattern.data(), p.pattern.size()));
    if (!re->ok()) {
      std::fprintf(stderr, "RE2 rejected %s: %s\n", re->pattern().c_str(), re->error().c_str());
      std::exit(1);
    }
    all.emplace_back(i, re);
    bench::register_corpus_scans("re2", std::string(p.selecting_name), scan_with({{i, re}}), "1m");
  }
  bench::register_corpus_scans("re2", "all", scan_with(all));
  bench::register_adversarial_scans("re2", "all", scan_with(all), 16 * 1024, 256 * 1024);
}

}  // namespace

int main(int argc, char** argv) { return textveil::bench::run_benchmarks(argc, argv, register_all); }
