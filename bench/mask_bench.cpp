// Whole native calls, all six types: detect, anonymize (detection and
// masking), deanonymize of anonymize's output with its mapping, and a
// fresh session's first call; and masking's search for the known values
// alone (in the text between the entities, the index built beforehand;
// bytes counted over the whole input). Over ordinary text, logs with many
// distinct values and value-dense text, at 1 to 64 MiB. Time per MiB should not grow with the size: masking and
// restoring cost O(text + occurrences) whatever the number of values.
// The mask phase is anonymize less detect; bench/report/scaling.mjs
// renders both. Measured in the forms the package calls (entities as
// spans, the mapping as two string lists); the C++ API's result with a
// string per entity is made from that.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "literal/growing_literal_index.hpp"
#include "support/bench_main.hpp"
#include "support/corpus.hpp"
#include "textveil/anonymizer.hpp"
#include "textveil/entity_type.hpp"
#include "textveil/session.hpp"

namespace {

using namespace textveil;

constexpr std::string_view kKinds[] = {"prose", "logs", "dense"};
constexpr std::string_view kSizes[] = {"1m", "4m", "16m", "64m"};

std::shared_ptr<const Anonymizer> all_types() {
  const std::vector<EntityType> types(std::begin(kBuiltinEntityKinds), std::end(kBuiltinEntityKinds));
  auto made = Anonymizer::create(types);
  if (!made) {
    std::fprintf(stderr, "the anonymizer with all six types failed to build\n");
    std::exit(1);
  }
  return std::make_shared<const Anonymizer>(std::move(made).value());
}

void set_counters(benchmark::State& state, std::size_t bytes, const AnonymizationResult& r) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.counters["values"] = static_cast<double>(r.mapping.size());
  state.counters["entities"] = static_cast<double>(r.entities.size());
}

// One input and anonymize's result for it, made when a benchmark first
// asks, so a filtered run pays only for what it runs.
struct Input {
  std::shared_ptr<const Anonymizer> anonymizer;
  const std::string* text;
  std::unique_ptr<const AnonymizationResult> masked;

  const AnonymizationResult& reference() {
    if (!masked)
      masked =
          std::make_unique<const AnonymizationResult>(anonymizer->anonymize(*text, nullptr, kNoOutputLimit).value());
    return *masked;
  }
};

void register_input(const std::shared_ptr<Input>& input, const std::string& suffix) {
  benchmark::RegisterBenchmark(("detect/" + suffix).c_str(), [input](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(input->anonymizer->detector().detect_spans(*input->text, nullptr));
    set_counters(state, input->text->size(), input->reference());
  })->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark(("anonymize/" + suffix).c_str(), [input](benchmark::State& state) {
    for (auto _ : state) {
      auto r = input->anonymizer->anonymize_compact(*input->text, nullptr, kNoOutputLimit);
      if (!r) state.SkipWithError("anonymize failed");
      benchmark::DoNotOptimize(r);
      // As the binding does once JavaScript has the text.
      if (r) input->anonymizer->recycle(std::move(r.value().anonymized_text));
    }
    set_counters(state, input->text->size(), input->reference());
  })->Unit(benchmark::kMillisecond);

  // What a log pipeline's first call costs: a fresh session masks the text.
  benchmark::RegisterBenchmark(("session/" + suffix).c_str(), [input](benchmark::State& state) {
    for (auto _ : state) {
      AnonymizerSession session(input->anonymizer, {});
      auto r = session.anonymize_compact(*input->text, nullptr, kNoOutputLimit);
      if (!r) state.SkipWithError("session anonymize failed");
      benchmark::DoNotOptimize(r);
    }
    set_counters(state, input->text->size(), input->reference());
  })->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark(("search/" + suffix).c_str(), [input](benchmark::State& state) {
    const AnonymizationResult& reference = input->reference();
    literal::GrowingLiteralIndex index;
    for (std::uint32_t id = 0; id < reference.mapping.size(); ++id) index.add(reference.mapping[id].value, id);
    std::size_t found = 0;
    for (auto _ : state) {
      found = 0;
      const auto count = [&](std::size_t, std::size_t, std::size_t) { ++found; };
      std::size_t pos = 0;
      for (const DetectedEntity& e : reference.entities) {
        index.for_each_leftmost_longest(std::string_view(*input->text).substr(pos, e.start - pos), count);
        pos = e.end;
      }
      index.for_each_leftmost_longest(std::string_view(*input->text).substr(pos), count);
      benchmark::DoNotOptimize(found);
    }
    set_counters(state, input->text->size(), reference);
    state.counters["found"] = static_cast<double>(found);
  })->Unit(benchmark::kMillisecond);

  // The mapping is taken by the call, as the binding hands it over; its
  // copy for each run, and the check of the result, are not timed.
  benchmark::RegisterBenchmark(("deanonymize/" + suffix).c_str(), [input](benchmark::State& state) {
    const AnonymizationResult& reference = input->reference();
    for (auto _ : state) {
      state.PauseTiming();
      Mapping mapping = reference.mapping;
      state.ResumeTiming();
      auto restored = input->anonymizer->deanonymize(reference.anonymized_text, std::move(mapping), kNoOutputLimit);
      state.PauseTiming();
      if (!restored || restored.value() != *input->text) state.SkipWithError("deanonymize did not give the input back");
      state.ResumeTiming();
      if (restored) input->anonymizer->recycle(std::move(restored).value());
    }
    set_counters(state, reference.anonymized_text.size(), reference);
  })->Unit(benchmark::kMillisecond);
}

void register_all() {
  const auto anonymizer = all_types();
  for (std::string_view kind : kKinds) {
    for (std::string_view size : kSizes) {
      const std::string* text = bench::corpus_file(std::string(kind) + "-" + std::string(size));
      if (text == nullptr) continue;
      register_input(std::make_shared<Input>(Input{anonymizer, text, nullptr}),
                     std::string(kind) + "/" + std::string(size));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return textveil::bench::run_benchmarks(argc, argv, register_all); }
