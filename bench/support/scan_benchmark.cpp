#include "support/scan_benchmark.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/corpus.hpp"
#include "textveil/entity_type.hpp"

namespace textveil::bench {

void register_scan(const std::string& name, std::string_view text, ScanFunction scan) {
  benchmark::RegisterBenchmark(name.c_str(), [text, scan = std::move(scan)](benchmark::State& state) {
    ScanCounts counts;
    for (auto _ : state) {
      counts = ScanCounts{};
      scan(text, counts);
      benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    for (std::size_t i = 0; i < kPatternCount; ++i) {
      state.counters[std::string(type_name(kBuiltinEntityKinds[i]))] = static_cast<double>(counts.per_pattern[i]);
    }
    if (counts.custom != 0) state.counters["Custom"] = static_cast<double>(counts.custom);
    if (counts.reports != 0) state.counters["reports"] = static_cast<double>(counts.reports);
    if (counts.errors != 0) state.SkipWithError("the engine gave up on some searches");
  })->Unit(benchmark::kMillisecond);
}

void register_corpus_scans(const std::string& engine, const std::string& patterns, const ScanFunction& scan,
                           std::string_view only_size) {
  for (std::string_view kind : kCorpusKinds) {
    for (std::string_view size : kCorpusSizes) {
      if (!only_size.empty() && size != only_size) continue;
      const std::string* text = corpus_file(std::string(kind) + "-" + std::string(size));
      if (text == nullptr) continue;
      register_scan(engine + "/" + patterns + "/" + std::string(kind) + "/" + std::string(size), *text, scan);
    }
  }
}

void register_adversarial_scans(const std::string& engine, const std::string& patterns, const ScanFunction& scan,
                                std::size_t smallest, std::size_t largest) {
  for (std::string_view input : kAdversarialInputs) {
    const std::string stem = "adv-" + std::string(input);
    const std::string* whole = largest_corpus_file(stem);
    if (whole == nullptr) continue;
    for (std::size_t bytes = smallest; bytes <= largest && bytes <= whole->size(); bytes *= 2) {
      register_scan(engine + "/" + patterns + "/" + stem + "/" + size_label(bytes), prefix_on_boundary(*whole, bytes),
                    scan);
    }
  }
}

}  // namespace textveil::bench
