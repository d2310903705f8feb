#include "recognizers/urls.hpp"

#include "recognizers/character_ranges.hpp"

namespace textveil::recognizers {

namespace {

// Outside ASCII, what ends a URL: typographic quotes and the General
// Punctuation block, CJK punctuation, the full-width ASCII punctuation.
constexpr unicode::CodePointRange kNonAsciiStops[] = {
    {0x00AB, 0x00AB}, {0x00BB, 0x00BB}, {0x2000, 0x206F}, {0x3000, 0x303F},
    {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
};

}  // namespace

std::string url_candidate_pattern() {
  // A character a URL may end with, and one it holds only before more of it.
  const std::string inner = R"([^\s"'`<>()\[\]{}|\\^.,;:!?)" + class_body(kNonAsciiStops) + "]";
  const std::string trailing = "[.:!?]";
  const std::string enclosed = R"((\(()" + inner + "|" + trailing + R"()*\)|\[()" + inner + "|" + trailing + R"()*\]))";
  const std::string piece = "(" + inner + "|" + enclosed + "|" + trailing + "+(" + inner + "|" + enclosed + "))";
  return R"(\b(([Hh][Tt][Tt][Pp][Ss]?|[Ff][Tt][Pp])://|[Ww][Ww][Ww]\.))" + piece + "+";
}

}  // namespace textveil::recognizers
