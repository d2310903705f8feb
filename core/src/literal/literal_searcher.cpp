#include "literal/literal_searcher.hpp"

#include <algorithm>

#include "heap_bytes.hpp"

namespace textveil::literal {

namespace {

constexpr std::size_t kLongNeedle = 4;

}  // namespace

LiteralSearcher::LiteralSearcher(std::span<const std::string_view> needles, MatchKind kind)
    : needles_(needles.begin(), needles.end()) {
  if (kind == MatchKind::FirstAtEachStart) {
    // Long needles are left empty in the automaton: it keeps their ids but
    // never reports them.
    std::vector<std::string_view> short_needles(needles_.size());
    bool any_short = false;
    const auto long_count = static_cast<std::size_t>(
        std::count_if(needles_.begin(), needles_.end(), [](std::string_view n) { return n.size() >= kLongNeedle; }));
    if (long_count != 0) {
      long_index_ = std::make_unique<GrowingLiteralIndex>();
      long_index_->reserve(long_count);
    }
    for (std::uint32_t id = 0; id < needles_.size(); ++id) {
      const std::string_view n = needles_[id];
      if (n.size() >= kLongNeedle) {
        long_index_->add(n, id);
      } else {
        short_needles[id] = n;
        any_short = any_short || !n.empty();
      }
    }
    if (any_short) automaton_ = std::make_unique<AhoCorasick>(short_needles, AhoCorasick::MatchKind::Overlapping);
    return;
  }

  if (try_placeholder_keys()) return;
  // Masking's placeholders come in a few lengths: hash look-ups by length
  // beat building an automaton over them.
  table_ = std::make_unique<KeyTable>(needles_);
  if (table_->usable()) return;
  table_.reset();
  automaton_ = std::make_unique<AhoCorasick>(needles_, AhoCorasick::MatchKind::Both);
}

bool LiteralSearcher::try_placeholder_keys() {
  if (!std::all_of(needles_.begin(), needles_.end(), PlaceholderKeys::has_digit_label_shape)) return false;
  shaped_ = std::make_unique<PlaceholderKeys>();
  for (std::uint32_t id = 0; id < needles_.size(); ++id) {
    if (!shaped_->add(needles_[id], id)) {
      shaped_.reset();
      return false;
    }
  }
  return true;
}

std::optional<LiteralSearcher> LiteralSearcher::for_placeholder_keys(std::span<const std::string_view> keys) {
  LiteralSearcher searcher(keys);
  if (!searcher.try_placeholder_keys()) return std::nullopt;
  return searcher;
}

std::size_t LiteralSearcher::memory_bytes() const noexcept {
  std::size_t bytes = heap_bytes(needles_);
  if (shaped_) bytes += sizeof(PlaceholderKeys) + shaped_->memory_bytes();
  if (table_) bytes += sizeof(KeyTable) + table_->memory_bytes();
  if (automaton_) bytes += sizeof(AhoCorasick) + automaton_->memory_bytes();
  if (long_index_) bytes += sizeof(GrowingLiteralIndex) + long_index_->memory_bytes();
  return bytes;
}

std::vector<LiteralMatch> LiteralSearcher::first_at_each_start(std::string_view text) const {
  std::vector<LiteralMatch> out;
  if (long_index_) {
    long_index_->for_each_first_ranked(text, [&](std::uint32_t id, std::size_t start, std::size_t end) {
      out.push_back({id, start, end});
    });
  }
  if (!automaton_) return out;
  const std::size_t long_count = out.size();
  automaton_->for_each_overlapping(text, [&](PatternId id, std::size_t start, std::size_t end) {
    out.push_back({id, start, end});
  });
  if (out.size() == long_count) return out;
  // Both lists in order of start (the automaton's by end: sort it), then
  // keep the smallest id at each start.
  const auto by_start_then_id = [](const LiteralMatch& a, const LiteralMatch& b) {
    return a.start != b.start ? a.start < b.start : a.id < b.id;
  };
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(long_count), out.end(), by_start_then_id);
  std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(long_count), out.end(), by_start_then_id);
  const auto same_start = [](const LiteralMatch& a, const LiteralMatch& b) { return a.start == b.start; };
  out.erase(std::unique(out.begin(), out.end(), same_start), out.end());
  return out;
}

}  // namespace textveil::literal
