// Strategy: a forward DFA scan finds where the leftmost-first match ends,
// and which pattern it is; then that pattern's reverse DFA, scanned back
// from the end, finds its leftmost start (no pattern can match earlier:
// the forward scan would have found that start). The DFAs are built
// completely at compile time when they fit the state budget and are then
// only read; otherwise each search builds them lazily in a cache of its
// own, taken from the pattern's pool and given back when the search is
// done: a cache holds only states of the pattern, so the next search, on
// any thread, starts from the states found so far. The pool is the only
// part of a compiled Regex written after construction, under its mutex.
// matches_whole needs no forward scan: the reverse DFAs alone tell
// whether a match spans the text.
#include "regex/regex.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>

#include "regex/alphabet.hpp"
#include "regex/compiler.hpp"
#include "regex/dfa.hpp"
#include "regex/frozen_dfa.hpp"
#include "regex/parser.hpp"
#include "regex/prefilter.hpp"
#include "textveil/retained_memory.hpp"
#include "unicode/unicode.hpp"
#include "unicode/utf8.hpp"

namespace textveil::regex {

namespace {

constexpr std::size_t kCompleteStateBudget = 4096;
// Threads visited while building complete DFAs: far above what the six
// patterns need (a few thousand), far below a noticeable compile time.
constexpr std::size_t kCompleteWorkBudget = 2'000'000;
constexpr std::size_t kLazyStateBudget = 10000;
constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

// What \b counts as word characters. Every scan reads word-ness from the
// alphabet built with this set, so the option reaches all of them.
CharSet boundary_word_characters(const CompileOptions& options) {
  CharSet word = CharSet::from_ranges(unicode::word_character_ranges());
  if (options.spaceless_scripts_break_words) {
    word.remove(CharSet::from_ranges(unicode::spaceless_script_letter_ranges()));
  }
  return word;
}

}  // namespace

// Lazy caches of one search or listing, for DFAs too large to build
// completely.
struct ScanCaches {
  std::optional<Dfa> forward;
  std::vector<std::optional<Dfa>> reverse;  // by pattern, as needed

  std::size_t memory_bytes() const noexcept {
    std::size_t bytes = sizeof(ScanCaches) + reverse.capacity() * sizeof(std::optional<Dfa>);
    if (forward) bytes += forward->memory_bytes();
    for (const std::optional<Dfa>& d : reverse) {
      if (d) bytes += d->memory_bytes();
    }
    return bytes;
  }
};

struct CompiledRegex {
  CompiledPrograms programs;
  Alphabet alphabet;
  Dfa forward;
  std::vector<Dfa> reverse;  // one per pattern
  Prefilter prefilter;
  FrozenDfa frozen_forward;               // when forward is complete
  std::vector<FrozenDfa> frozen_reverse;  // one per pattern, when all are complete
  bool reverse_complete = true;
  bool can_match_empty = false;
  // ASCII bytes on which the idle state after a word character stays
  // exactly that state: a run of them (digits after a letter, for \b\d)
  // is skipped without the DFA.
  std::array<bool, 128> keeps_idle_after_word{};

  CompiledRegex(const Node& alternation, CompiledPrograms p, Alphabet a)
      : programs(std::move(p)),
        alphabet(std::move(a)),
        forward(programs.forward, alphabet, Dfa::Prefers::LeftmostFirst, kCompleteStateBudget),
        prefilter(Prefilter::from_tree(alternation)),
        can_match_empty(regex::can_match_empty(alternation)) {
    forward.build_complete(kCompleteWorkBudget);
    reverse.reserve(programs.reverse.size());
    for (const Program& r : programs.reverse) {
      Dfa& d = reverse.emplace_back(r, alphabet, Dfa::Prefers::Longest, kCompleteStateBudget);
      reverse_complete = d.build_complete(kCompleteWorkBudget) && reverse_complete;
    }
    if (prefilter.kind() == Prefilter::Kind::None) {
      Prefilter near = Prefilter::near_bytes(alternation);
      if (forward.complete()) {
        Prefilter stops = Prefilter::from_dfa(forward, alphabet);
        prefilter = near.skips_far_more_than(stops) ? std::move(near) : std::move(stops);
      } else if (near.worth_running_alone()) {
        prefilter = std::move(near);
      }
    }
    const bool skipping = prefilter.kind() != Prefilter::Kind::None;
    if (forward.complete()) frozen_forward = FrozenDfa(forward, skipping);
    if (reverse_complete) {
      for (const Dfa& d : reverse) frozen_reverse.emplace_back(d, false);
    }
    if (forward.complete() && prefilter.kind() != Prefilter::Kind::None) {
      const std::uint32_t idle = frozen_forward.start_known(true);
      for (unsigned b = 0; b < 128; ++b) {
        keeps_idle_after_word[b] =
            frozen_forward.next_known(idle, alphabet.ascii_class(static_cast<unsigned char>(b))) == idle;
      }
    }
    if (searches_lazily()) pool.reserve(kPooledScanCachesPerPattern);
  }

  // Where the forward scan's match ends, and whose it is.
  struct End {
    std::size_t at = kNoMatch;
    std::uint32_t pattern = 0;
  };

  ClassId class_at(std::string_view text, std::size_t pos, std::uint32_t& len) const {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      len = 1;
      return alphabet.ascii_class(b);
    }
    const auto d = unicode::decode_utf8(text, pos);
    len = d.length;
    return alphabet.class_of(d.code_point);
  }

  ClassId class_before(std::string_view text, std::size_t pos, std::uint32_t& len) const {
    const auto b = static_cast<unsigned char>(text[pos - 1]);
    if (b < 0x80) {
      len = 1;
      return alphabet.ascii_class(b);
    }
    const auto d = unicode::decode_utf8_before(text, pos);
    len = d.length;
    return alphabet.class_of(d.code_point);
  }

  bool word_before(std::string_view text, std::size_t pos) const {
    std::uint32_t len;
    return pos != 0 && alphabet.is_word(class_before(text, pos, len));
  }

  // End of the leftmost-first match starting at or after `from`, on the
  // complete DFA: the hot loop of detection.
  End forward_end_frozen(std::string_view text, std::size_t from) const {
    const FrozenDfa& dfa = frozen_forward;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const std::uint32_t idle_after_word = dfa.start_known(true);
    std::uint32_t s = dfa.start_known(word_before(text, from));
    End last;
    std::size_t i = from;
    std::size_t quiet_until = 0;  // no skip to look for before this
    while (i < n) {
      if (FrozenDfa::is_idle(s) && i >= quiet_until) {
        // Nothing is pending, so jump to where a match could begin.
        if (s == idle_after_word) {
          while (i < n && bytes[i] < 0x80 && keeps_idle_after_word[bytes[i]]) ++i;
        }
        const std::size_t j = prefilter.next_candidate(text, i);
        if (j >= n) return End{};
        if (j != i) {
          s = dfa.start_known(word_before(text, j));
          i = j;
        } else {
          quiet_until = i + prefilter.reach() + 1;
        }
      }
      // Until a state that needs attention.
      for (;;) {
        std::uint32_t len;
        s = dfa.next_known(s, class_at(text, i, len));
        if (FrozenDfa::is_flagged(s)) {
          if (FrozenDfa::is_match(s)) last = End{i, dfa.match_pattern(s)};
          if (FrozenDfa::is_dead(s)) return last;
          i += len;
          break;
        }
        i += len;
        if (i >= n) break;
      }
    }
    s = dfa.next_known(s, dfa.end_symbol(false));
    if (FrozenDfa::is_match(s)) last = End{n, dfa.match_pattern(s)};
    return last;
  }

  // End of the leftmost-first match starting at or after `from`, building
  // the DFA as it goes.
  End forward_end_lazy(Dfa& dfa, std::string_view text, std::size_t from) const {
    std::uint32_t s = dfa.start_state(word_before(text, from));
    End last;
    std::size_t i = from;
    const std::size_t n = text.size();
    const bool skipping = prefilter.kind() != Prefilter::Kind::None;
    std::size_t quiet_until = 0;  // no skip to look for before this
    while (i < n) {
      if (skipping && i >= quiet_until && last.at == kNoMatch && dfa.is_start(s)) {
        // Nothing is pending, so jump to where a match could begin.
        const std::size_t j = prefilter.next_candidate(text, i);
        if (j >= n) return End{};
        if (j != i) {
          s = dfa.start_state(word_before(text, j));
          i = j;
        } else {
          quiet_until = i + prefilter.reach() + 1;
        }
      }
      std::uint32_t len;
      const ClassId c = class_at(text, i, len);
      s = dfa.next(s, c);
      if (dfa.is_match(s)) last = End{i, dfa.match_pattern(s)};
      if (dfa.is_dead(s)) return last;
      i += len;
    }
    s = dfa.next(s, dfa.end_symbol(false));
    if (dfa.is_match(s)) last = End{n, dfa.match_pattern(s)};
    return last;
  }

  // Smallest start >= lower for a match that ends at `end`.
  template <bool Complete, class D>
  std::size_t reverse_start(D& dfa, std::string_view text, std::size_t end, std::size_t lower) const {
    bool word_after = false;
    if (end < text.size()) {
      std::uint32_t len;
      word_after = alphabet.is_word(class_at(text, end, len));
    }
    std::uint32_t s;
    if constexpr (Complete) {
      s = dfa.start_known(word_after);
    } else {
      s = dfa.start_state(word_after);
    }
    std::size_t best = kNoMatch;
    std::size_t i = end;
    while (i > lower) {
      std::uint32_t len;
      const ClassId c = class_before(text, i, len);
      if constexpr (Complete) {
        s = dfa.next_known(s, c);
      } else {
        s = dfa.next(s, c);
      }
      if (dfa.is_match(s)) best = i;
      if (dfa.is_dead(s)) return best;
      i -= len;
    }
    const std::uint32_t end_sym = dfa.end_symbol(word_before(text, lower));
    if constexpr (Complete) {
      s = dfa.next_known(s, end_sym);
    } else {
      s = dfa.next(s, end_sym);
    }
    if (dfa.is_match(s)) best = lower;
    return best;
  }

  // A cache from the pool, or a new one.
  std::unique_ptr<ScanCaches> take_caches() const {
    {
      const std::lock_guard<std::mutex> lock(pool_mutex);
      if (!pool.empty()) {
        std::unique_ptr<ScanCaches> caches = std::move(pool.back());
        pool.pop_back();
        pool_bytes -= caches->memory_bytes();
        return caches;
      }
    }
    return std::make_unique<ScanCaches>();
  }

  // Kept for the next search unless the pool is full or the cache grew
  // past what one may keep.
  void give_back(std::unique_ptr<ScanCaches> caches) const noexcept {
    const std::size_t bytes = caches->memory_bytes();
    if (bytes > kPooledScanCacheCapBytes) return;
    const std::lock_guard<std::mutex> lock(pool_mutex);
    if (pool.size() >= kPooledScanCachesPerPattern) return;
    pool.push_back(std::move(caches));
    pool_bytes += bytes;
  }

  std::size_t pooled_bytes() const noexcept { return pool_bytes.load(std::memory_order_relaxed); }

  // Grown to kPooledScanCachesPerPattern before any search, so giving a
  // cache back never allocates.
  mutable std::mutex pool_mutex;
  mutable std::vector<std::unique_ptr<ScanCaches>> pool;
  mutable std::atomic<std::size_t> pool_bytes{0};  // read without the lock

  // Smallest start >= lower of a match of `pattern` that ends at `end`.
  // `caches` may be null when every DFA is complete.
  std::size_t pattern_start(std::uint32_t pattern, std::string_view text, std::size_t end, std::size_t lower,
                            ScanCaches* caches) const {
    if (reverse_complete) return reverse_start<true>(frozen_reverse[pattern], text, end, lower);
    if (caches->reverse.empty()) caches->reverse.resize(programs.reverse.size());
    auto& cache = caches->reverse[pattern];
    if (!cache) cache.emplace(programs.reverse[pattern], alphabet, Dfa::Prefers::Longest, kLazyStateBudget);
    return reverse_start<false>(*cache, text, end, lower);
  }

  // A reverse program is anchored at the match's end and, preferring the
  // longest, follows every path, so a scan back from the text's end that
  // accepts at 0 found a match spanning the whole text, whichever match a
  // search would have listed.
  bool matches_whole(std::string_view text, ScanCaches* caches) const {
    for (std::uint32_t p = 0; p < programs.reverse.size(); ++p) {
      if (pattern_start(p, text, text.size(), 0, caches) == 0) return true;
    }
    return false;
  }

  std::optional<Match> find(std::string_view text, std::size_t from, ScanCaches* caches) const {
    if (from > text.size()) return std::nullopt;
    End end;
    if (forward.complete()) {
      end = forward_end_frozen(text, from);
    } else {
      if (!caches->forward) {
        caches->forward.emplace(programs.forward, alphabet, Dfa::Prefers::LeftmostFirst, kLazyStateBudget);
      }
      end = forward_end_lazy(*caches->forward, text, from);
    }
    if (end.at == kNoMatch) return std::nullopt;
    const std::size_t start = pattern_start(end.pattern, text, end.at, from, caches);
    if (start == kNoMatch) {
      // The reverse program accepts every span the forward one does.
      std::fputs("textveil: internal fault: reverse scan lost a match\n", stderr);
      std::abort();
    }
    return Match{start, end.at, end.pattern};
  }

  // Whether a search needs caches of its own: some DFA is lazy.
  bool searches_lazily() const noexcept { return !forward.complete() || !reverse_complete; }
};

Regex::Regex(std::unique_ptr<CompiledRegex> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

Result<Regex, CompileError> Regex::compile(std::string_view pattern, const CompileOptions& options) {
  return compile_set(std::span<const std::string_view>(&pattern, 1), options);
}

Result<Regex, CompileError> Regex::compile_set(std::span<const std::string_view> patterns,
                                               const CompileOptions& options) {
  if (patterns.empty()) return failure(CompileError{CompileErrorCode::NoPatterns, 0, "no patterns given at offset 0"});
  std::vector<Node> trees;
  for (std::string_view pattern : patterns) {
    TEXTVEIL_ASSIGN_OR_RETURN(auto tree, parse_pattern(pattern));
    trees.push_back(std::move(tree));
  }
  TEXTVEIL_ASSIGN_OR_RETURN(auto programs, compile_programs(trees));
  std::size_t ranges = 0;
  for (const auto& s : programs.sets.sets) ranges += s.ranges().size();
  if (ranges > kMaxDistinctRanges) {
    return failure(CompileError{CompileErrorCode::PatternTooLarge, 0,
                                "pattern too large: too many distinct characters at offset 0"});
  }
  const CharSet word = programs.forward.has_word_boundary ? boundary_word_characters(options) : CharSet();
  Alphabet alphabet = Alphabet::build(programs.sets, word);
  // A prefilter must hold for every pattern: for several, it is read from
  // their alternation.
  Node alternation;
  if (trees.size() == 1) {
    alternation = std::move(trees.front());
  } else {
    alternation.kind = Node::Kind::Alternate;
    alternation.children = std::move(trees);
  }
  return Regex(std::make_unique<CompiledRegex>(alternation, std::move(programs), std::move(alphabet)));
}

namespace {

ScanCaches* caches_of(const CompiledRegex& regex, std::unique_ptr<ScanCaches>& caches) {
  if (!caches && regex.searches_lazily()) caches = regex.take_caches();
  return caches.get();
}

void give_back(const CompiledRegex& regex, std::unique_ptr<ScanCaches>& caches) noexcept {
  if (caches) regex.give_back(std::move(caches));
}

// One search's or listing's caches: none while every DFA is complete,
// else taken from the pattern's pool when first needed and given back at
// the end.
class CachesLease {
 public:
  explicit CachesLease(const CompiledRegex& regex) noexcept : regex_(regex) {}
  CachesLease(const CachesLease&) = delete;
  CachesLease& operator=(const CachesLease&) = delete;
  ~CachesLease() { give_back(regex_, caches_); }
  ScanCaches* get() { return caches_of(regex_, caches_); }

 private:
  const CompiledRegex& regex_;
  std::unique_ptr<ScanCaches> caches_;
};

}  // namespace

std::optional<Match> Regex::find(std::string_view text, std::size_t from) const {
  CachesLease caches(*impl_);
  return impl_->find(text, from, caches.get());
}

Regex::Searcher::Searcher(const Regex& regex) noexcept : regex_(regex.impl_.get()) {}
Regex::Searcher::Searcher(Searcher&& other) noexcept : regex_(other.regex_), caches_(std::move(other.caches_)) {}
Regex::Searcher& Regex::Searcher::operator=(Searcher&& other) noexcept {
  if (this != &other) {
    give_back(*regex_, caches_);
    regex_ = other.regex_;
    caches_ = std::move(other.caches_);
  }
  return *this;
}
Regex::Searcher::~Searcher() { give_back(*regex_, caches_); }

std::optional<Match> Regex::Searcher::find(std::string_view text, std::size_t from) {
  return regex_->find(text, from, caches_of(*regex_, caches_));
}

std::vector<Match> Regex::find_all(std::string_view text) const {
  CachesLease caches(*impl_);
  return all_matches(text, [&](std::size_t from) { return impl_->find(text, from, caches.get()); });
}

bool Regex::can_match_empty() const noexcept { return impl_->can_match_empty; }

bool Regex::matches_whole(std::string_view text) const {
  CachesLease caches(*impl_);
  return impl_->matches_whole(text, caches.get());
}

std::size_t Regex::pooled_cache_bytes() const noexcept { return impl_->pooled_bytes(); }

std::string_view Regex::strategy() const noexcept {
  const bool complete = impl_->forward.complete() && impl_->reverse_complete;
  switch (impl_->prefilter.kind()) {
    case Prefilter::Kind::PrefixLiteral: return complete ? "prefix-literal+complete-dfa" : "lazy-dfa";
    case Prefilter::Kind::InnerByte: return complete ? "inner-byte+complete-dfa" : "lazy-dfa";
    case Prefilter::Kind::StopBytes: return "stop-bytes+complete-dfa";
    case Prefilter::Kind::NearBytes: return complete ? "near-bytes+complete-dfa" : "near-bytes+lazy-dfa";
    case Prefilter::Kind::None: break;
  }
  return complete ? "complete-dfa" : "lazy-dfa";
}

}  // namespace textveil::regex
