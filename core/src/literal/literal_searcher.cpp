#include "literal/literal_searcher.hpp"

#include <algorithm>

#include "heap_bytes.hpp"

namespace textveil::literal {

namespace {

// The index's work a start may take, on average over a range, before the
// automaton takes over: names over prose take under a quarter, a text of
// nothing but names under one. A run of 'a' against "aaaab" takes four,
// about four times the automaton's time.
constexpr std::size_t kIndexWorkPerStart = 2;
// Work allowed on top, in needle bytes a unit: about what building the
// automaton would cost, so a short text never pays for that instead.
constexpr std::size_t kNeedleBytesPerWork = 8;

}  // namespace

LiteralSearcher::LiteralSearcher(std::span<const std::string_view> needles) : needles_(needles.begin(), needles.end()) {
  for (const std::string_view n : needles_) {
    longest_ = std::max(longest_, n.size());
    total_bytes_ += n.size();
  }
}

LiteralSearcher::LiteralSearcher(std::span<const std::string_view> needles, Question question)
    : LiteralSearcher(needles) {
  if (question == Question::FirstAtEachStart) {
    index_ = std::make_unique<GrowingLiteralIndex>();
    index_->reserve(needles_.size());
    for (std::uint32_t id = 0; id < needles_.size(); ++id) index_->add(needles_[id], id);
    return;
  }

  if (try_placeholder_keys()) return;
  // Masking's placeholders come in a few lengths: hash look-ups by length
  // beat building an automaton over them.
  table_ = std::make_unique<KeyTable>(needles_);
  if (table_->usable()) return;
  table_.reset();
  automaton_ = std::make_unique<AhoCorasick>(needles_, AhoCorasick::Questions::Both);
}

bool LiteralSearcher::try_placeholder_keys() {
  // Most key sets that are not placeholders show it at once, before room
  // is made for them all.
  if (!needles_.empty() && !PlaceholderKeys::has_digit_label_shape(needles_[0])) return false;
  shaped_ = std::make_unique<PlaceholderKeys>();
  shaped_->reserve(needles_.size());
  // Each key's bytes, then its slot, are fetched ahead of its add.
  constexpr std::size_t kSlotAhead = 8;
  constexpr std::size_t kBytesAhead = 2 * kSlotAhead;
  for (std::uint32_t id = 0; id < needles_.size(); ++id) {
    if (id + kBytesAhead < needles_.size()) __builtin_prefetch(needles_[id + kBytesAhead].data());
    if (id + kSlotAhead < needles_.size()) shaped_->prefetch(needles_[id + kSlotAhead]);
    if (!PlaceholderKeys::has_digit_label_shape(needles_[id]) || !shaped_->add(needles_[id], id)) {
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
  if (index_) bytes += sizeof(GrowingLiteralIndex) + index_->memory_bytes();
  return bytes;
}

void LiteralSearcher::first_at_each_start(std::string_view text, std::size_t from, std::size_t to,
                                          std::vector<RangeMatch>& out) {
  out.clear();
  const auto add = [&](std::uint32_t id, std::size_t start, std::size_t) {
    out.push_back({static_cast<std::uint32_t>(start - from), id});
  };
  if (index_) {
    const std::size_t budget = kIndexWorkPerStart * (to - from) + total_bytes_ / kNeedleBytesPerWork;
    if (index_->for_each_first_ranked(text, from, to, budget, add)) return;
    // This text would keep the index at it; the rest of it goes to the
    // automaton, this range again included.
    out.clear();
    index_.reset();
    automaton_ = std::make_unique<AhoCorasick>(needles_, AhoCorasick::Questions::FirstAtEachStart);
  }
  // The automaton answers from the range's end back.
  automaton_->for_each_first_at_start(text, from, to, add);
  std::reverse(out.begin(), out.end());
}

}  // namespace textveil::literal
