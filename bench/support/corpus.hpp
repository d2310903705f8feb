// The corpora written by bench/corpus/generate.mjs, read once per process.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace textveil::bench {

inline constexpr std::string_view kCorpusKinds[] = {"prose", "logs", "mixed"};
inline constexpr std::string_view kCorpusSizes[] = {"1k", "64k", "1m", "8m", "64m"};
inline constexpr std::string_view kAdversarialInputs[] = {"email-run",       "digit-run",     "url-punct-run",
                                                          "a-at-run",        "dotted-digits", "word-nonword",
                                                          "phone-then-card", "ssn-then-card", "term-into-card"};
inline constexpr std::size_t kDenyListLengths[] = {10, 1000, 10000};

// $TEXTVEIL_BENCH_CORPUS, else the generator's default folder.
std::filesystem::path corpus_dir();

// The bytes of "<name>.txt" in the corpus folder, or nullptr when it is
// missing. The string lives until the process ends.
const std::string* corpus_file(std::string_view name);

// The largest "<stem>-<size>.txt" present, or nullptr.
const std::string* largest_corpus_file(std::string_view stem);

// One term a line; empty when the file is missing.
std::vector<std::string> deny_list(std::size_t length);

// "64k", "1m", "2m": the label of a byte count that is a power of two KiB.
std::string size_label(std::size_t bytes);

// A prefix of at most `bytes` that does not end inside a UTF-8 sequence.
std::string_view prefix_on_boundary(std::string_view text, std::size_t bytes);

}  // namespace textveil::bench
