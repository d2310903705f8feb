#include "support/corpus.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

namespace textveil::bench {

std::filesystem::path corpus_dir() {
  if (const char* dir = std::getenv("TEXTVEIL_BENCH_CORPUS"); dir != nullptr && *dir != '\0') return dir;
  return TEXTVEIL_BENCH_CORPUS_DIR;
}

const std::string* corpus_file(std::string_view name) {
  // Benchmarks are registered and run on one thread; the cache needs no lock.
  static std::map<std::string, std::unique_ptr<std::string>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  std::unique_ptr<std::string> bytes;
  std::ifstream in(corpus_dir() / (std::string(name) + ".txt"), std::ios::binary);
  if (in) bytes = std::make_unique<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return cache.emplace(std::string(name), std::move(bytes)).first->second.get();
}

const std::string* largest_corpus_file(std::string_view stem) {
  const std::string* found = nullptr;
  for (std::string_view size : kCorpusSizes) {
    if (const std::string* f = corpus_file(std::string(stem) + "-" + std::string(size))) found = f;
  }
  return found;
}

std::vector<std::string> deny_list(std::size_t length) {
  std::vector<std::string> terms;
  const std::string* text = corpus_file("deny-" + std::to_string(length));
  if (text == nullptr) return terms;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) terms.push_back(std::move(line));
  }
  return terms;
}

std::string size_label(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + "m";
  if (bytes % 1024 == 0) return std::to_string(bytes >> 10) + "k";
  return std::to_string(bytes);
}

std::string_view prefix_on_boundary(std::string_view text, std::size_t bytes) {
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

}  // namespace textveil::bench
