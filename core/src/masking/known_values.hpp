// The known values as the text between entities is searched for them. A
// value that came only from terms matched as whole words counts there only
// where it stands as a whole word, judged in the whole text: before an
// occurrence at a gap's start stands the last character of the entity
// before it. Any other value counts glued to letters too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "detection/whole_word.hpp"
#include "literal/growing_literal_index.hpp"

namespace textveil::masking {

template <class WholeWordsOnly>
struct KnownValues {
  const literal::GrowingLiteralIndex& index;
  std::string_view text;            // every gap searched is a view into it
  WholeWordsOnly whole_words_only;  // by value id

  template <class F>
  void for_each_leftmost_longest(std::string_view gap, F&& f) const {
    const auto at = static_cast<std::size_t>(gap.data() - text.data());
    index.for_each_leftmost_longest(gap, f, [&](std::uint32_t id, std::size_t s, std::size_t e) {
      return !whole_words_only(id) || detection::stands_as_whole_word(text, at + s, at + e);
    });
  }
};

template <class WholeWordsOnly>
KnownValues(const literal::GrowingLiteralIndex&, std::string_view, WholeWordsOnly) -> KnownValues<WholeWordsOnly>;

}  // namespace textveil::masking
