// The physical limit: memchr for a byte the corpora never hold, which reads
// every byte, and memcpy of the whole buffer into one allocated beforehand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/bench_main.hpp"
#include "support/corpus.hpp"

namespace {

namespace bench = textveil::bench;

void set_bytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void register_all() {
  for (std::string_view kind : bench::kCorpusKinds) {
    for (std::string_view size : bench::kCorpusSizes) {
      const std::string* text = bench::corpus_file(std::string(kind) + "-" + std::string(size));
      if (text == nullptr) continue;
      const std::string suffix = "/-/" + std::string(kind) + "/" + std::string(size);
      benchmark::RegisterBenchmark(("memchr" + suffix).c_str(), [text](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(std::memchr(text->data(), '\0', text->size()));
        set_bytes(state, text->size());
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("memcpy" + suffix).c_str(), [text](benchmark::State& state) {
        std::vector<char> destination(text->size(), '\1');  // touched, so no page faults are timed
        for (auto _ : state) {
          std::memcpy(destination.data(), text->data(), text->size());
          benchmark::ClobberMemory();
        }
        set_bytes(state, text->size());
      })->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, register_all); }
