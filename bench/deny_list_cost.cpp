// build/bench/deny_list_cost [--repeat N] [--peak]
//
// What a deny list costs where the text works against it:
//   default  a run of 'a' against the terms a{4..k}b, which share the
//            text's prefix at every position in as many lengths as there
//            are terms and never match: 100 and 2,000 terms over 1 MiB,
//            2,000 over 4 MiB. A search that is one pass for all terms
//            keeps the ratios near 1 and 4.
//   --peak   the peak memory of detecting 40e6 'x' with the term 'x' (a
//            match at every byte), beyond the text itself. Alone in its
//            process, since the peak is the process's.
// Pin it (taskset -c N): the figures are best-of-N wall times.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "textveil/detector.hpp"
#include "textveil/entity_type.hpp"

namespace {

using namespace textveil;

EntityDetector all_types() {
  const std::vector<EntityType> types(std::begin(kBuiltinEntityKinds), std::end(kBuiltinEntityKinds));
  auto detector = EntityDetector::create(types);
  if (!detector) {
    std::fprintf(stderr, "%s\n", detector.error().message().c_str());
    std::exit(1);
  }
  return std::move(detector).value();
}

CustomEntities shared_prefix_terms(std::size_t count) {
  CustomTermList list{EntityType::custom("deny"), {}};
  for (std::size_t k = 4; k < 4 + count; ++k) list.terms.push_back(std::string(k, 'a') + 'b');
  return {std::move(list)};
}

double best_ms(const EntityDetector& detector, const std::string& text, const CustomEntities& terms, int repeat) {
  double best = 0;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const DetectedSpans found = detector.detect_spans(text, &terms);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!found.entities.empty()) std::fprintf(stderr, "unexpected matches\n");
    best = i == 0 ? took.count() : std::min(best, took.count());
  }
  return best;
}

void shared_prefix(int repeat) {
  const EntityDetector detector = all_types();
  const std::string mib(std::size_t{1} << 20, 'a');
  const std::string four_mib(std::size_t{4} << 20, 'a');
  const double few = best_ms(detector, mib, shared_prefix_terms(100), repeat);
  const double many = best_ms(detector, mib, shared_prefix_terms(2000), repeat);
  const double longer = best_ms(detector, four_mib, shared_prefix_terms(2000), repeat);
  std::printf("1 MiB of 'a',   100 terms a{4..103}b:  %10.2f ms\n", few);
  std::printf("1 MiB of 'a', 2,000 terms a{4..2003}b: %10.2f ms  (%.2fx the 100 terms)\n", many, many / few);
  std::printf("4 MiB of 'a', 2,000 terms:             %10.2f ms  (%.2fx the 1 MiB)\n", longer, longer / many);
}

// VmHWM, reset first where Linux allows it.
long resident_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::char_traits<char>::length(field));
  }
  return -1;
}

void peak(int repeat) {
  const EntityDetector detector = all_types();
  const std::string text(40'000'000, 'x');
  const CustomEntities terms{CustomTermList{EntityType::custom("P"), {"x"}}};
  const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
  const long before = resident_kib("VmRSS:");
  double ms = 0;
  std::size_t entities = 0;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    entities = detector.detect_spans(text, &terms).entities.size();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    ms = i == 0 ? took.count() : std::min(ms, took.count());
  }
  const long high = resident_kib("VmHWM:");
  std::printf("40e6 'x', term 'x': %zu entities, %.0f ms, peak %.0f MiB beyond the %.0f MiB before the call%s\n",
              entities, ms, (high - before) / 1024.0, before / 1024.0, reset ? "" : " (peak not reset: upper bound)");
  // What the result must hold anyway; its vector doubling is the peak's floor.
  std::printf("  the spans found take %.0f MiB\n", static_cast<double>(entities * sizeof(EntitySpan)) / (1 << 20));
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  bool want_peak = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--peak") {
      want_peak = true;
    } else {
      std::fputs("usage: deny_list_cost [--repeat N] [--peak]\n", stderr);
      return 2;
    }
  }
  if (want_peak) {
    peak(repeat);
  } else {
    shared_prefix(repeat);
  }
  return 0;
}
