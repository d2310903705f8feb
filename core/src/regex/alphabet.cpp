#include "regex/alphabet.hpp"

#include <algorithm>
#include <map>

namespace textveil::regex {

Alphabet Alphabet::build(const SetTable& sets, const CharSet& word) {
  std::vector<const CharSet*> all;
  for (const auto& s : sets.sets) all.push_back(&s);
  all.push_back(&word);

  // Every point where some set's membership may change.
  std::vector<char32_t> cuts{0};
  for (const CharSet* s : all) {
    for (const auto& r : s->ranges()) {
      cuts.push_back(r.first);
      if (r.last < kMaxCodePoint) cuts.push_back(r.last + 1);
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  Alphabet a;
  a.members_.resize(sets.sets.size());
  std::map<std::vector<bool>, ClassId> by_signature;
  std::vector<ClassId> class_of_cut(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    std::vector<bool> signature;
    signature.reserve(all.size());
    for (const CharSet* s : all) signature.push_back(s->contains(cuts[i]));
    auto [it, inserted] = by_signature.try_emplace(signature, static_cast<ClassId>(by_signature.size()));
    if (inserted) {
      a.word_.push_back(signature.back() ? 1 : 0);
      for (std::size_t k = 0; k + 1 < signature.size(); ++k) a.members_[k].push_back(signature[k]);
    }
    class_of_cut[i] = it->second;
  }

  // Blocks of 256 code points; most lie inside one segment and share the
  // uniform block of its class.
  std::map<std::vector<ClassId>, std::uint16_t> block_ids;
  std::vector<std::uint16_t> uniform_block(a.word_.size(), 0xFFFF);
  a.block_of_.resize((kMaxCodePoint + 1) >> 8);
  std::size_t seg = 0;  // the segment holding the current code point
  std::vector<ClassId> content(256);
  for (std::size_t blk = 0; blk < a.block_of_.size(); ++blk) {
    const char32_t first = static_cast<char32_t>(blk << 8);
    const char32_t last = first + 255;
    while (seg + 1 < cuts.size() && cuts[seg + 1] <= first) ++seg;
    const bool uniform = seg + 1 >= cuts.size() || cuts[seg + 1] > last;
    if (uniform && uniform_block[class_of_cut[seg]] != 0xFFFF) {
      a.block_of_[blk] = uniform_block[class_of_cut[seg]];
      continue;
    }
    std::size_t s = seg;
    for (char32_t cp = first; cp <= last; ++cp) {
      while (s + 1 < cuts.size() && cuts[s + 1] <= cp) ++s;
      content[cp - first] = class_of_cut[s];
    }
    auto [it, inserted] = block_ids.try_emplace(content, static_cast<std::uint16_t>(block_ids.size()));
    if (inserted) a.blocks_.insert(a.blocks_.end(), content.begin(), content.end());
    a.block_of_[blk] = it->second;
    if (uniform) uniform_block[class_of_cut[seg]] = it->second;
  }
  for (unsigned b = 0; b < 128; ++b) a.ascii_[b] = a.blocks_[(static_cast<std::size_t>(a.block_of_[0]) << 8) | b];
  return a;
}

}  // namespace textveil::regex
