// Our detection over the corpora: all six types, each type alone, the deny
// lists as custom terms, and the adversarial inputs at doubling sizes so
// that any growth beyond linear shows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "regex/regex.hpp"
#include "support/bench_main.hpp"
#include "support/corpus.hpp"
#include "textveil/entity_type.hpp"
#include "support/scan_benchmark.hpp"
#include "textveil/detector.hpp"

namespace {

using namespace textveil;
using bench::ScanCounts;

// Registration happens first and measuring later: main hands register_all to run_benchmarks, and
// each helper below pairs a text with a scan function. A scan function is a closure from
// detect_scan that runs one detector, with or without custom terms, and tallies its matches into
// ScanCounts. Detectors and term lists are held by shared_ptr, so they live as long as a
// registered scan needs them, after the registering function has returned.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Returns null when the detector can't be built and drops the error's text; register_all tests for
// this before it shares the detector of all types.
std::shared_ptr<const EntityDetector> make_detector(std::vector<EntityType> types) {
  auto created = EntityDetector::create(types);
  if (!created) return nullptr;
  return std::make_shared<const EntityDetector>(std::move(created).value());
}

// Shares the detector and the terms with every benchmark that uses them.
bench::ScanFunction detect_scan(std::shared_ptr<const EntityDetector> detector,
                                std::shared_ptr<const CustomEntities> custom = nullptr) {
  // The closure owns both pointers. With no custom terms, custom.get() is null and detect runs on
  // the built-in types alone.
  return [detector = std::move(detector), custom = std::move(custom)](std::string_view text, ScanCounts& counts) {
    for (const DetectedEntity& e : detector->detect(text, custom.get())) {
      if (e.entity_type.is_custom()) {
        ++counts.custom;
      } else {
        // Built-in matches are counted by the rank of their kind, one slot a type, while custom
        // matches share a single counter whichever list they came from.
        ++counts.per_pattern[tie_rank(e.entity_type.kind())];
      }
    }
  };
}

std::vector<EntityType> all_types() { return {std::begin(kBuiltinEntityKinds), std::end(kBuiltinEntityKinds)}; }

void register_all_types(const std::shared_ptr<const EntityDetector>& all) {
  bench::register_corpus_scans("textveil", "all", detect_scan(all));
}

// Besides registering scans, this records which strategy the regex engine chose, for the digit-led
// set and for each pattern alone. The patterns are compiled again here just to ask for it; if that
// fails, the entry is left out and the scans are still registered.
void register_each_type() {
  {
    // The digit-led patterns share one pass in the detector.
    std::vector<std::string_view> digit_led;
    for (const BuiltinTypeRow& p : kBuiltinTypes) {
      if (p.digit_led) digit_led.push_back(p.pattern);
    }
    if (auto compiled = regex::Regex::compile_set(digit_led)) {
      benchmark::AddCustomContext("strategy.digit-led-set", std::string(compiled.value().strategy()));
    }
  }
  for (const BuiltinTypeRow& p : kBuiltinTypes) {
    if (auto compiled = regex::Regex::compile(p.pattern)) {
      benchmark::AddCustomContext("strategy." + std::string(p.selecting_name),
                                  std::string(compiled.value().strategy()));
    }
    bench::register_corpus_scans("textveil", std::string(p.selecting_name), detect_scan(make_detector({p.kind})), "1m");
  }
}

// The same list is timed with a detector of no built-in types, which shows the cost of the terms
// alone, and with all types, which shows the cost of both together. Without both prose texts
// nothing is registered.
void register_deny_lists(const std::shared_ptr<const EntityDetector>& all) {
  const std::string* prose = bench::largest_corpus_file("prose");
  const std::string* prose_1m = bench::corpus_file("prose-1m");
  if (prose == nullptr || prose_1m == nullptr) return;
  const auto none = make_detector({});
  for (std::size_t length : bench::kDenyListLengths) {
    auto terms = bench::deny_list(length);
    if (terms.empty()) continue;
    const auto custom = std::make_shared<const CustomEntities>(
        CustomEntities{CustomTermList{EntityType::custom("name"), std::move(terms)}});
    const std::string list = "deny-" + std::to_string(length);
    bench::register_scan("textveil/" + list + "/prose/1m", *prose_1m, detect_scan(none, custom));
    bench::register_scan("textveil/all+" + list + "/prose/1m", *prose_1m, detect_scan(all, custom));
    // The size series below is run for the last length of the table only; the other lengths stop
    // at the 1m text.
    if (length != bench::kDenyListLengths[std::size(bench::kDenyListLengths) - 1]) continue;
    // Starts at 2 MiB because the 1m text is registered above. A prose file of exactly 64 MiB
    // gives 2, 4, 8, 16, 32 and 64 MiB; one slightly smaller stops at 32.
    for (std::size_t bytes = 2 * kMiB; bytes <= prose->size(); bytes *= 2) {
      bench::register_scan("textveil/all+" + list + "/prose/" + bench::size_label(bytes),
                           bench::prefix_on_boundary(*prose, bytes), detect_scan(all, custom));
    }
  }
}

void register_all() {
  const auto all = make_detector(all_types());
  // The scan closures dereference the detector without a test, so a null one must not get past
  // this point.
  if (all == nullptr) {
    std::fprintf(stderr, "the detector with all six types failed to build\n");
    std::exit(1);
  }
  register_all_types(all);
  register_each_type();
  register_deny_lists(all);
  bench::register_adversarial_scans("textveil", "all", detect_scan(all), 64 * 1024, 64 * kMiB);
  // The term ends inside the card number that follows it.
  const auto ref =
      std::make_shared<const CustomEntities>(CustomEntities{CustomTermList{EntityType::custom("ref"), {"Ref 4111"}}});
  if (const std::string* whole = bench::largest_corpus_file("adv-term-into-card")) {
    // Doubles from 64 KiB to 64 MiB, eleven sizes if the file is long enough; a shorter file ends
    // the series at the last size that fits.
    for (std::size_t bytes = 64 * 1024; bytes <= 64 * kMiB && bytes <= whole->size(); bytes *= 2) {
      bench::register_scan("textveil/all+ref/adv-term-into-card/" + bench::size_label(bytes),
                           bench::prefix_on_boundary(*whole, bytes), detect_scan(all, ref));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::run_benchmarks(argc, argv, register_all); }
