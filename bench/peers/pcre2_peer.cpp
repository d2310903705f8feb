// PCRE2 with JIT on the six patterns, compiled with UTF and UCP so that \d,
// \s and \b are Unicode-aware: the closest well-known engine to ours. One
// find-all pass per pattern, each resuming at the previous match's end.
//
// pcre2_jit_match skips the UTF validity check; the corpora are valid UTF-8.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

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

// Compiles each built-in pattern into its own Pcre2Pattern, then wraps lists of them into scan
// functions that run one find_all per pattern and store the match counts. The compiled patterns
// are shared: the scan of a single pattern and the scans of all patterns use the same objects,
// including their match data. Spans are byte offsets into the scanned text, with the end
// exclusive.
struct Span {
  std::size_t start;
  std::size_t end;
};

class Pcre2Pattern {
 public:
  explicit Pcre2Pattern(std::string_view pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP, &error,
                          &offset, nullptr);
    if (code_ == nullptr) fail(pattern, error);
    // find_all calls pcre2_jit_match, which needs JIT-compiled code, so a library or platform
    // without JIT ends the program here instead of falling back to the interpreter.
    if (int rc = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE); rc != 0) fail(pattern, rc);
    // Sized from the pattern, so the offset vector has room for the whole match and every capture
    // group.
    match_data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  // The object owns both PCRE2 handles, and a copy would free them a second time.
  Pcre2Pattern(const Pcre2Pattern&) = delete;
  Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;
  ~Pcre2Pattern() {
    pcre2_match_data_free(match_data_);
    pcre2_code_free(code_);
  }

  // False when PCRE2 stopped with an error other than "no match".
  bool find_all(std::string_view text, std::vector<Span>& out) const {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t from = 0;
    // The bound includes text.size() because an empty match can occur at the very end. After one
    // there, next_character returns size + 1 and the loop ends.
    while (from <= text.size()) {
      // The whole text is passed with a start offset, not a shortened view, so that \b at the
      // resume point still sees the character before it.
      const int rc = pcre2_jit_match(code_, subject, text.size(), from, 0, match_data_, nullptr);
      if (rc == PCRE2_ERROR_NOMATCH) return true;
      // Matches found before the error stay in out, so the caller's count is then a partial one.
      if (rc < 0) return false;
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data_);
      out.push_back({ovector[0], ovector[1]});
      // A match at 3 to 7 resumes at 7. An empty match would be found again at the same place
      // forever, so the search moves on by one character.
      from = ovector[1] > ovector[0] ? ovector[1] : next_character(text, ovector[1]);
    }
    return true;
  }

 private:
  // Skips UTF-8 continuation bytes (10xxxxxx), since in UTF mode a search must start on a
  // character boundary. From the first byte of a two-byte "é" it goes to pos + 2.
  static std::size_t next_character(std::string_view text, std::size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
    return pos;
  }
  [[noreturn]] static void fail(std::string_view pattern, int error) {
    PCRE2_UCHAR message[256];
    // Takes both kinds of code that reach this point: positive ones from pcre2_compile and
    // negative ones from pcre2_jit_compile.
    pcre2_get_error_message(error, message, sizeof message);
    std::fprintf(stderr, "PCRE2 rejected %.*s: %s\n", static_cast<int>(pattern.size()), pattern.data(),
                 reinterpret_cast<const char*>(message));
    std::exit(1);
  }

  pcre2_code* code_ = nullptr;
  pcre2_match_data* match_data_ = nullptr;  // benchmarks run on one thread
};

using Patterns = std::vector<std::pair<std::size_t, std::shared_ptr<const Pcre2Pattern>>>;

textveil::bench::ScanFunction scan_with(Patterns patterns) {
  // Each pattern carries its index in kBuiltinTypes, so its count lands in the same slot whether
  // it runs alone or with the others.
  return [patterns = std::move(patterns)](std::string_view text, ScanCounts& counts) {
    for (const auto& [index, pattern] : patterns) {
      std::vector<Span> matches;
      if (!pattern->find_all(text, matches)) ++counts.errors;
      counts.per_pattern[index] = matches.size();
    }
  };
}

void register_all() {
  namespace bench = textveil::bench;
  // These macros come from the header, so they give the version compiled against.
  benchmark::AddCustomContext("pcre2", std::to_string(PCRE2_MAJOR) + "." + std::to_string(PCRE2_MINOR));
  Patterns all;
  for (std::size_t i = 0; i < bench::kPatternCount; ++i) {
    const auto& p = textveil::kBuiltinTypes[i];
    auto compiled = std::make_shared<const Pcre2Pattern>(p.pattern);
    all.emplace_back(i, compiled);
    bench::register_corpus_scans("pcre2", std::string(p.selecting_name), scan_with({{i, compiled}}), "1m");
  }
  bench::register_corpus_scans("pcre2", "all", scan_with(all));
  bench::register_adversarial_scans("pcre2", "all", scan_with(all), 16 * 1024, 256 * 1024);
}

}  // namespace

int main(int argc, char** argv) { return textveil::bench::run_benchmarks(argc, argv, register_all); }
