// build/bench/recognizer_retry_cost [--repeat N]
//
// What the walk's retry after a refused candidate costs each recognizer
// where the text works against it: 1 MiB inputs on which a candidate
// starts at (nearly) every position and every one is refused: digits
// failing Luhn, every digit apart, dotted and hex-colon runs, IBANs with
// wrong check digits, PEM openers without an end. Each figure is the
// row's walk over the input beside its walk over 1 MiB of prose: the
// retry rule stays linear while the ratio stays a small constant.
// Pin it (taskset -c N): the figures are best-of-N wall times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recognizers/builtin_recognizers.hpp"
#include "regex/regex.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace textveil;
using recognizers::AfterRefusal;
using recognizers::RecognizerRow;

struct Input {
  const char* name;
  std::string text;
};

std::string repeated(std::string_view unit) {
  std::string out;
  while (out.size() < (std::size_t{1} << 20)) out += unit;
  return out;
}

// The detection walk's rule for one recognizer: a refused candidate is
// searched again one character after its start, or past its run.
std::size_t walk(const RecognizerRow& row, const regex::Regex& regex, std::string_view text) {
  regex::Regex::Searcher searcher(regex);
  std::size_t found = 0;
  std::size_t p = 0;
  while (p < text.size()) {
    const auto m = searcher.find(text, p);
    if (!m) break;
    if (row.check == nullptr || row.check(text.substr(m->start, m->end - m->start))) {
      ++found;
      p = m->end;
    } else if (row.after_refusal == AfterRefusal::SkipRun) {
      p = m->end;
    } else {
      p = m->start + unicode::utf8_unit_length(text, m->start);
    }
  }
  return found;
}

double best_ms(const RecognizerRow& row, const regex::Regex& regex, const std::string& text, int repeat) {
  double best = 0;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t found = walk(row, regex, text);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (found > 1)
      std::fprintf(stderr, "%.*s: %zu values found\n", int(row.selecting_name.size()), row.selecting_name.data(),
                   found);
    best = i == 0 ? took.count() : std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
  }
  const std::string prose = repeated("The quick brown fox jumps over the lazy dog, 42 times. ");
  const std::vector<Input> inputs = {
      {"digits failing Luhn", repeated("4111111111111112 ")},
      {"every digit apart", repeated("4 1 1 1 ")},
      {"1.1.1.1...", repeated("1.")},
      {"ab:ab:ab...", repeated("ab:")},
      {"7-group MAC runs", repeated("01:23:45:67:89:ab:cd ")},
      {"IBANs, wrong check", repeated("DE89 3704 0044 0532 0130 01 ")},
      {"PEM openers, no end", repeated("-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n")},
      {"AKIA runs", repeated("AKIA")},
  };
  constexpr regex::CompileOptions kOptions{.spaceless_scripts_break_words = true};
  std::printf("%-12s %-22s %10s %8s\n", "recognizer", "1 MiB of", "ms", "x prose");
  for (const RecognizerRow& row : recognizers::builtin_recognizer_rows()) {
    auto compiled = regex::Regex::compile(row.pattern, kOptions);
    if (!compiled) {
      std::fprintf(stderr, "%s\n", compiled.error().message.c_str());
      return 1;
    }
    const double base = best_ms(row, compiled.value(), prose, repeat);
    const std::string name(row.selecting_name);
    std::printf("%-12s %-22s %10.2f\n", name.c_str(), "prose", base);
    for (const Input& input : inputs) {
      const double ms = best_ms(row, compiled.value(), input.text, repeat);
      std::printf("%-12s %-22s %10.2f %8.2f\n", name.c_str(), input.name, ms, ms / base);
    }
  }
}
