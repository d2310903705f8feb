// Hyperscan, the fastest multi-pattern scanner, for scale: one database
// holding all six patterns, scanned once.
//
// The pattern texts are compiled unchanged with HS_FLAG_UTF8: without
// HS_FLAG_UCP, Hyperscan's \d is [0-9], \s is [\t\n\v\f\r ] and \b is the
// ASCII word boundary; with HS_FLAG_UCP it refuses \b. So it is not exact
// beyond ASCII (and HS_FLAG_UTF8 needs valid UTF-8, which the corpora are).
// It reports every match end, overlapping ones too, and gives
// start offsets only with HS_FLAG_SOM_LEFTMOST. To store results comparable
// to a find-all pass, each pattern keeps a report that starts at or after
// its previous kept match's end, and a later report from the same start
// lengthens that match (the "reports" counter has the raw count).
#include <benchmark/benchmark.h>
#include <hs/hs.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/bench_main.hpp"
#include "textveil/entity_type.hpp"
#include "support/scan_benchmark.hpp"

namespace {

namespace bench = textveil::bench;
using bench::ScanCounts;

struct Span {
  unsigned long long start;
  unsigned long long end;
};

struct Collected {
  std::vector<Span> matches[bench::kPatternCount];
  std::size_t reports = 0;
};

int on_match(unsigned int id, unsigned long long from, unsigned long long to, unsigned int /*flags*/, void* context) {
  auto& collected = *static_cast<Collected*>(context);
  ++collected.reports;
  std::vector<Span>& kept = collected.matches[id];
  if (kept.empty() || from >= kept.back().end) {
    kept.push_back({from, to});
  } else if (from == kept.back().start) {
    kept.back().end = to;
  }
  return 0;
}

class HyperscanDatabase {
 public:
  HyperscanDatabase() {
    std::vector<const char*> expressions;
    std::vector<std::string> texts;
    for (const textveil::BuiltinTypeRow& p : textveil::kBuiltinTypes) texts.emplace_back(p.pattern);
    std::vector<unsigned int> flags(texts.size(), HS_FLAG_UTF8 | HS_FLAG_SOM_LEFTMOST);
    std::vector<unsigned int> ids;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      expressions.push_back(texts[i].c_str());
      ids.push_back(static_cast<unsigned int>(i));
    }
    hs_compile_error_t* error = nullptr;
    if (hs_compile_multi(expressions.data(), flags.data(), ids.data(), static_cast<unsigned int>(ids.size()),
                         HS_MODE_BLOCK, nullptr, &database_, &error) != HS_SUCCESS) {
      std::fprintf(stderr, "Hyperscan rejected pattern %d: %s\n", error->expression, error->message);
      hs_free_compile_error(error);
      std::exit(1);
    }
    if (hs_alloc_scratch(database_, &scratch_) != HS_SUCCESS) {
      std::fprintf(stderr, "Hyperscan could not allocate scratch space\n");
      std::exit(1);
    }
  }
  HyperscanDatabase(const HyperscanDatabase&) = delete;
  HyperscanDatabase& operator=(const HyperscanDatabase&) = delete;
  ~HyperscanDatabase() {
    hs_free_scratch(scratch_);
    hs_free_database(database_);
  }

  bool scan(std::string_view text, Collected& collected) const {
    if (text.size() > std::numeric_limits<unsigned int>::max()) return false;
    return hs_scan(database_, text.data(), static_cast<unsigned int>(text.size()), 0, scratch_, on_match, &collected) ==
           HS_SUCCESS;
  }

 private:
  hs_database_t* database_ = nullptr;
  hs_scratch_t* scratch_ = nullptr;  // benchmarks run on one thread
};

void register_all() {
  benchmark::AddCustomContext("hyperscan", hs_version());
  auto database = std::make_shared<const HyperscanDatabase>();
  const bench::ScanFunction scan = [database](std::string_view text, ScanCounts& counts) {
    Collected collected;
    if (!database->scan(text, collected)) ++counts.errors;
    for (std::size_t i = 0; i < bench::kPatternCount; ++i) counts.per_pattern[i] = collected.matches[i].size();
    counts.reports = collected.reports;
  };
  bench::register_corpus_scans("hyperscan", "all", scan);
  bench::register_adversarial_scans("hyperscan", "all", scan, 16 * 1024, 256 * 1024);
}

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, register_all); }
