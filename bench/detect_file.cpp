// build/bench/detect FILE [--types email,url] [--repeat N] [--deny TERMS_FILE]
//
// Detection on the user's own data: runs the detector over FILE N times and
// prints the best run's throughput and the matches per type.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "textveil/entity_type.hpp"
#include "textveil/detector.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace textveil;

// Turns the command line into Options, reads the text and the optional term file, builds one
// detector and times it over the whole text in memory. Helpers report failure as an empty
// optional, and main turns each into exit status 2 before any timing starts. File reading, term
// parsing and the UTF-8 check stay outside the timed region. The report comes from the sorted run
// times and from the entities of the last run.
struct Options {
  std::string file;
  std::vector<EntityType> types;
  int repeat = 5;
  std::string deny_file;
};

constexpr const char* kUsage =
    "usage: detect FILE [--types NAME,...] [--repeat N] [--deny TERMS_FILE]\n"
    "  --types   the built-in types to detect, by the names the constructor takes (default: all)\n"
    "  --repeat  how many timed runs (default 5; the best one is reported)\n"
    "  --deny    a file of literal terms, one a line, detected as type \"deny\"\n";

// Binary mode keeps the bytes as they are on disk, so the sizes and throughput printed refer to
// the file itself. An empty file gives an empty string, which is distinct from the nullopt of a
// file that can't be opened.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<EntityType>> parse_types(const std::string& list) {
  std::vector<EntityType> types;
  std::istringstream names(list);
  for (std::string name; std::getline(names, name, ',');) {
    EntityType type = parse_entity_type(name);
    // A name that parses to a custom type is not a built-in one, so it is refused here rather than
    // detected as a type without terms.
    if (type.is_custom()) {
      std::fprintf(stderr, "unknown type \"%s\"\n", name.c_str());
      return std::nullopt;
    }
    types.push_back(std::move(type));
  }
  // An empty list yields no names at all, and main then prints the usage. A trailing comma is
  // harmless: "email," gives just "email".
  if (types.empty()) return std::nullopt;
  return types;
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options options;
  // The default is every built-in type; --types replaces this list as a whole, and the last
  // --types given wins.
  for (const BuiltinTypeRow& p : kBuiltinTypes) options.types.emplace_back(p.kind);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--types" && has_value) {
      auto types = parse_types(argv[++i]);
      if (!types) return std::nullopt;
      options.types = std::move(*types);
    } else if (arg == "--repeat" && has_value) {
      options.repeat = std::atoi(argv[++i]);
      // atoi gives 0 for text that isn't a number, so this refuses "abc" as well as 0 and
      // negatives. At least one run is guaranteed, which main relies on when it reads
      // seconds.front().
      if (options.repeat < 1) return std::nullopt;
    } else if (arg == "--deny" && has_value) {
      options.deny_file = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && options.file.empty()) {
      options.file = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.file.empty()) return std::nullopt;
  return options;
}

// Bytes that start no well-formed sequence: the engine reads each as U+FFFD.
std::size_t invalid_utf8_bytes(std::string_view text) {
  std::size_t invalid = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto d = unicode::decode_utf8(text, pos);
    // A U+FFFD really present in the text takes three bytes and is not counted; only the length of
    // 1 marks a byte that failed to decode. For "a", 0xFF, "b" the result is 1.
    if (d.code_point == unicode::kReplacementCharacter && d.length == 1) ++invalid;
    pos += d.length;
  }
  return invalid;
}

// Blank lines are dropped and a '\r' before the newline is removed, so "foo\r\n\r\nbar" gives the
// terms "foo" and "bar". Other spaces stay part of the term. The result holds exactly one list,
// even for an empty file, so main may call front() on it.
CustomEntities deny_terms(const std::string& text) {
  CustomTermList list{EntityType::custom("deny"), {}};
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) list.terms.push_back(std::move(line));
  }
  return {std::move(list)};
}

// Gives built-in types the name that --types accepts, so the report uses the same words as the
// command line; type_label is the fallback for a kind that has no row in the table.
std::string label_of(const EntityType& type) {
  if (type.is_custom()) return type.custom_name();
  for (const BuiltinTypeRow& p : kBuiltinTypes) {
    if (p.kind == type.kind()) return std::string(p.selecting_name);
  }
  return std::string(type_label(type));
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const auto text = read_file(options->file);
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", options->file.c_str());
    return 2;
  }
  std::optional<CustomEntities> custom;
  if (!options->deny_file.empty()) {
    const auto terms = read_file(options->deny_file);
    if (!terms) {
      std::fprintf(stderr, "cannot read %s\n", options->deny_file.c_str());
      return 2;
    }
    custom = deny_terms(*terms);
  }
  auto detector = EntityDetector::create(options->types);
  if (!detector) {
    std::fprintf(stderr, "%s\n", detector.error().message().c_str());
    return 2;
  }

  std::vector<double> seconds;
  std::vector<DetectedEntity> entities;
  for (int run = 0; run < options->repeat; ++run) {
    const auto started = std::chrono::steady_clock::now();
    // Each run replaces the entities of the one before, so the matches reported are those of the
    // last run, not a sum over runs.
    entities = detector.value().detect(*text, custom ? &*custom : nullptr);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  // Sorting puts the best run first and the median at size / 2: index 2 of 5 runs, and for 4 runs
  // also index 2, the slower of the middle two.
  std::sort(seconds.begin(), seconds.end());

  std::printf("file        %s (%zu bytes)\n", options->file.c_str(), text->size());
  if (const std::size_t invalid = invalid_utf8_bytes(*text); invalid != 0) {
    std::printf("warning     %zu bytes are not valid UTF-8; each is read as U+FFFD\n", invalid);
  }
  std::string types;
  for (const EntityType& t : options->types) {
    if (!types.empty()) types += ',';
    types += label_of(t);
  }
  if (custom) {
    types += ",deny (";
    types += std::to_string(custom->front().terms.size());
    types += " terms)";
  }
  std::printf("types       %s\n", types.c_str());
  std::printf("runs        %d: best %.3f ms, median %.3f ms\n", options->repeat, seconds.front() * 1e3,
              seconds[seconds.size() / 2] * 1e3);
  // The floor of one nanosecond avoids a division by zero when the clock shows no time passing, as
  // it may for a tiny file.
  const double best = std::max(seconds.front(), 1e-9);
  std::printf("throughput  %.1f MB/s (best run, 1 MB = 10^6 bytes)\n", static_cast<double>(text->size()) / best / 1e6);

  std::map<std::string, std::size_t> per_type;
  // Seeding with 0 makes the selected types appear even without a match. The custom type isn't
  // seeded, so its row shows up only once a term was found.
  for (const EntityType& t : options->types) per_type[label_of(t)] = 0;
  for (const DetectedEntity& e : entities) ++per_type[label_of(e.entity_type)];
  std::printf("matches     %zu\n", entities.size());
  for (const auto& [type, count] : per_type) std::printf("  %-12s %zu\n", type.c_str(), count);
  return 0;
}
