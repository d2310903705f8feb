#include "support/bench_main.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/corpus.hpp"

namespace textveil::bench {

int run_benchmarks(int argc, char** argv, const std::function<void()>& register_all) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (corpus_file("prose-1k") == nullptr) {
    std::fprintf(stderr, "no corpora in %s: run `node bench/corpus/generate.mjs` first\n",
                 corpus_dir().string().c_str());
    return 2;
  }
  benchmark::AddCustomContext("corpus", corpus_dir().string());
  register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace textveil::bench
