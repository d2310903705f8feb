// Lists Regex::find_all matches for texts fed on stdin, so a test in another
// runtime can compare them with its own engine.
//
// Input lines are hex-encoded bytes, so any byte sequence (newlines, invalid
// UTF-8) survives: the first line is the pattern, every further line a text.
// Output: one line per text, the matches as "start end" byte offsets,
// separated by spaces (an empty line when nothing matches).
// Exit status: 0 done, 1 the pattern does not compile (message on stderr),
// 2 malformed input.
#include <iostream>
#include <optional>
#include <string>

#include "regex/regex.hpp"

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decode_hex(const std::string& line) {
  if (line.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(line.size() / 2);
  for (std::size_t i = 0; i < line.size(); i += 2) {
    const int high = hex_digit_value(line[i]);
    const int low = hex_digit_value(line[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  if (!std::getline(std::cin, line)) {
    std::cerr << "expected the pattern as the first line\n";
    return 2;
  }
  const std::optional<std::string> pattern = decode_hex(line);
  if (!pattern) {
    std::cerr << "line 1: not hex\n";
    return 2;
  }
  auto compiled = textveil::regex::Regex::compile(*pattern);
  if (!compiled) {
    std::cerr << compiled.error().message << '\n';
    return 1;
  }
  const textveil::regex::Regex& re = compiled.value();

  std::size_t line_number = 1;
  std::string out;
  while (std::getline(std::cin, line)) {
    ++line_number;
    const std::optional<std::string> text = decode_hex(line);
    if (!text) {
      std::cerr << "line " << line_number << ": not hex\n";
      return 2;
    }
    out.clear();
    for (const textveil::regex::Match& m : re.find_all(*text)) {
      if (!out.empty()) out += ' ';
      out += std::to_string(m.start);
      out += ' ';
      out += std::to_string(m.end);
    }
    out += '\n';
    std::cout << out;
  }
  std::cout.flush();
  return std::cout ? 0 : 2;
}
