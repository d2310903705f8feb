// Maps every code point to an input class: code points that no set of the
// pattern tells apart (and that agree on being word characters) share a
// class, so the DFA's rows are as narrow as the pattern allows. ASCII takes
// one table look-up; the rest a two-level table of 256-code-point blocks,
// identical blocks stored once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "regex/program.hpp"

namespace textveil::regex {

using ClassId = std::uint16_t;

class Alphabet {
 public:
  // Cannot fail: Regex::compile refuses patterns of more than
  // kMaxDistinctRanges character ranges first, which keeps the classes
  // well within a ClassId.
  // `word`: what \b counts as word characters; empty for a program
  // without \b, where the distinction would only split classes.
  static Alphabet build(const SetTable& sets, const CharSet& word);

  std::size_t class_count() const noexcept { return word_.size(); }

  ClassId ascii_class(unsigned char b) const noexcept { return ascii_[b]; }
  ClassId class_of(char32_t cp) const noexcept {
    if (cp < 0x80) return ascii_[cp];
    return blocks_[(static_cast<std::size_t>(block_of_[cp >> 8]) << 8) | (cp & 0xFF)];
  }
  bool is_word(ClassId c) const noexcept { return word_[c] != 0; }

  // The 256-code-point blocks: which stored block covers code points
  // [blk << 8, (blk << 8) + 255], and how many distinct blocks are stored.
  std::uint16_t block_id(std::size_t blk) const noexcept { return block_of_[blk]; }
  std::size_t block_count() const noexcept { return blocks_.size() >> 8; }
  const ClassId* block_classes(std::uint16_t id) const noexcept { return &blocks_[static_cast<std::size_t>(id) << 8]; }

  // For each set id: which classes it contains.
  const std::vector<std::vector<bool>>& set_members() const noexcept { return members_; }

 private:
  std::array<ClassId, 128> ascii_{};
  std::vector<std::uint16_t> block_of_;  // 0x1100 entries
  std::vector<ClassId> blocks_;
  std::vector<std::uint8_t> word_;
  std::vector<std::vector<bool>> members_;
};

}  // namespace textveil::regex
