// Two Aho–Corasick automata over the same patterns.
//
// The forward one (patterns as given) serves the overlapping search and
// scan(): a trie with failure links, where each state also points to the
// longest pattern ending there (its own, or the nearest one down its
// failure chain) and each pattern to the next shorter one on that chain, so
// listing the occurrences that end at a byte costs one step per occurrence.
//
// The reverse one (every pattern reversed) serves leftmost-longest. Fed a
// block of text from right to left, its state at position q names the
// longest pattern that starts at q; a left-to-right walk over those answers
// then takes a match and jumps past it. Blocks reach into the next one by
// the longest pattern less one byte, which is all a start can look at, so
// the answer is exact; a block is at least that long, so at most every byte
// is stepped twice and the cost stays O(text + matches). The forward
// alternative, a locked search that restarts just after each match, scans
// again whatever a longer candidate had read past the match: up to the
// longest pattern per match ("a" and "aaa…ab" over "aaaa…").
//
// A FirstAtEachStart searcher builds only a reverse automaton, whose states
// name instead the pattern of smallest id down their failure chain: fed a
// range of text from its end, the state at q names the first-listed
// pattern among all that start at q, at O(1) a byte however many lengths
// the patterns come in.
//
// States are numbered breadth-first, built from the sorted patterns, so
// every state's children are consecutive ids in byte order and failure
// links always point to smaller ids. Layouts:
//   Dense:  a row per state holding the next state for each byte class and
//           the state's pattern: 4 · (classes + 1) bytes per state. Bytes
//           that occur in no pattern share class 0.
//   Sparse: rows only for the root and its children; every state keeps its
//           first child, failure link and pattern (12 bytes) and
//           the byte into it (1 byte). A step from a deeper state searches
//           the children (linearly up to 8, else by bisection) and fails
//           until a child matches or a state with a row is reached.
// Both: 1 byte per state in the forward automaton for scan(), 16 bytes per
// distinct pattern and 4 per id.
//
// Tested by core/tests/aho_corasick_test.cpp against a matcher that tries
// every pattern at every position.
#include "literal/aho_corasick.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace textveil::literal {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kRoot = 0;
// Larger dense tables cost more to build and fault in than they save: the
// callers build an automaton per call.
constexpr std::size_t kDenseBudgetBytes = std::size_t{1} << 20;
constexpr std::size_t kLeftmostBlockBytes = std::size_t{1} << 16;

// One or more identical patterns, ending at one state.
struct Terminal {
  std::uint32_t length;
  std::uint32_t next;       // next shorter pattern down the failure chain, or kNone
  std::uint32_t ids_begin;  // into Automaton::ids, ascending
  std::uint32_t id_count;
};

struct Trie {
  std::vector<std::uint32_t> first_child;  // children of s: [first_child[s], first_child[s + 1])
  std::vector<std::uint8_t> label;         // byte on the edge into each state
  std::vector<std::uint32_t> terminal_at;  // Terminal index, or kNone
  std::vector<Terminal> terminals;
  std::vector<PatternId> ids;
  std::array<bool, 256> byte_used{};
  std::size_t max_length = 0;

  std::size_t state_count() const noexcept { return label.size(); }
  bool has_children(std::uint32_t s) const noexcept { return first_child[s] != first_child[s + 1]; }
  std::size_t dense_bytes() const noexcept {
    const auto used = static_cast<std::size_t>(std::count(byte_used.begin(), byte_used.end(), true));
    return state_count() * (used + 2) * sizeof(std::uint32_t);
  }
};

Trie build_trie(std::span<const std::string_view> patterns) {
  std::vector<std::uint32_t> order;
  for (std::size_t id = 0; id < patterns.size(); ++id) {
    if (!patterns[id].empty()) order.push_back(static_cast<std::uint32_t>(id));
  }
  // string_view compares bytes as unsigned char, so siblings come out in
  // the order the sparse lookup searches.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = patterns[a].compare(patterns[b]);
    return c != 0 ? c < 0 : a < b;
  });

  // A pattern shares its first `shared` bytes, and so their states, with
  // the one before it in sorted order, and adds a state for each byte
  // after: states are made pattern by pattern, comparing shared prefixes
  // at memory speed rather than stepping every pattern through every depth.
  std::vector<std::uint32_t> shared(order.size(), 0);
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::string_view a = patterns[order[i - 1]];
    const std::string_view b = patterns[order[i]];
    const std::size_t n = std::min(a.size(), b.size());
    shared[i] = static_cast<std::uint32_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
  }
  Trie trie;
  for (const std::uint32_t id : order) trie.max_length = std::max(trie.max_length, patterns[id].size());

  // Sorted order makes the states of one depth in the order of their
  // prefixes, which is breadth-first order: by parent, then by byte. So
  // each depth numbers its states from where the shallower ones end.
  std::vector<std::uint32_t> next_id(trie.max_length + 2, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    ++next_id[shared[i] + 1];
    --next_id[patterns[order[i]].size() + 1];
  }
  std::uint32_t at_depth = 0;
  std::uint32_t states = 1;
  for (std::size_t depth = 1; depth <= trie.max_length; ++depth) {
    at_depth += next_id[depth];
    next_id[depth] = states;
    states += at_depth;
  }
  trie.label.assign(states, 0);
  trie.terminal_at.assign(states, kNone);
  std::vector<std::uint32_t> child_count(states, 0);

  std::vector<std::uint32_t> path(trie.max_length + 1, kRoot);  // the last pattern's states, by depth
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string_view p = patterns[order[i]];
    for (std::size_t depth = shared[i] + 1; depth <= p.size(); ++depth) {
      const std::uint32_t node = next_id[depth]++;
      const auto byte = static_cast<unsigned char>(p[depth - 1]);
      trie.label[node] = byte;
      trie.byte_used[byte] = true;
      ++child_count[path[depth - 1]];
      path[depth] = node;
    }
    // Identical patterns are neighbours: the later ones join its terminal.
    const std::uint32_t node = path[p.size()];
    if (trie.terminal_at[node] == kNone) {
      trie.terminal_at[node] = static_cast<std::uint32_t>(trie.terminals.size());
      trie.terminals.push_back(
          {static_cast<std::uint32_t>(p.size()), kNone, static_cast<std::uint32_t>(trie.ids.size()), 0});
    }
    trie.ids.push_back(order[i]);
    ++trie.terminals.back().id_count;
  }

  trie.first_child.resize(trie.state_count() + 1);
  trie.first_child[0] = 1;
  for (std::size_t s = 0; s < trie.state_count(); ++s) {
    trie.first_child[s + 1] = trie.first_child[s] + child_count[s];
  }
  return trie;
}

// Rows give the next state for every byte class, plus the state's answer
// in the last column: the longest pattern down its failure chain, or in a
// FirstAtEachStart automaton the first-listed one.
struct Rows {
  const std::uint32_t* cells;
  std::size_t width;  // classes + 1
  const std::uint16_t* class_of;

  std::uint32_t next(std::uint32_t s, unsigned char b) const noexcept { return cells[s * width + class_of[b]]; }
  std::uint32_t answer(std::uint32_t s) const noexcept { return cells[s * width + width - 1]; }
};

struct SparseState {
  std::uint32_t first_child;  // children: [first_child, next state's first_child)
  std::uint32_t fail;
  std::uint32_t answer;
};

struct DenseStep {
  Rows rows;

  std::uint32_t operator()(std::uint32_t s, unsigned char b) const noexcept { return rows.next(s, b); }
  std::uint32_t answer(std::uint32_t s) const noexcept { return rows.answer(s); }
};

// States below row_count (the root and its children) have rows; deeper ones
// search their children and fail until they reach one that has.
struct SparseStep {
  Rows rows;
  std::uint32_t row_count;
  const SparseState* states;
  const std::uint8_t* label;

  std::uint32_t operator()(std::uint32_t s, unsigned char b) const noexcept {
    while (s >= row_count) {
      const std::uint32_t lo = states[s].first_child;
      const std::uint32_t hi = states[s + 1].first_child;
      if (hi - lo <= 8) {
        for (std::uint32_t c = lo; c < hi; ++c) {
          if (label[c] == b) return c;
        }
      } else {
        const std::uint8_t* it = std::lower_bound(label + lo, label + hi, b);
        if (it != label + hi && *it == b) return static_cast<std::uint32_t>(it - label);
      }
      s = states[s].fail;
    }
    return rows.next(s, b);
  }
  std::uint32_t answer(std::uint32_t s) const noexcept { return states[s].answer; }
};

struct Automaton {
  std::vector<std::uint32_t> row_cells;
  std::size_t row_width = 0;
  std::uint32_t row_count = 0;  // every state when dense
  std::array<std::uint16_t, 256> class_of{};
  std::vector<SparseState> sparse_states;  // sparse only, one extra at the end
  std::vector<std::uint8_t> label;         // sparse only: byte into each state

  std::vector<std::uint8_t> extendable;  // forward only: see ScanSummary
  std::vector<Terminal> terminals;
  std::vector<PatternId> ids;
  std::array<bool, 256> starts{};  // first bytes of patterns
  int only_start = -1;             // the first byte, when all patterns share it
  std::size_t max_length = 0;

  bool empty() const noexcept { return terminals.empty(); }
  bool dense() const noexcept { return sparse_states.empty(); }

  // Where a search sitting in the root state next leaves it.
  std::size_t skip_to_start(const unsigned char* bytes, std::size_t i, std::size_t n) const noexcept {
    if (only_start >= 0) {
      const void* hit = std::memchr(bytes + i, only_start, n - i);
      return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes) : n;
    }
    while (i < n && !starts[bytes[i]]) ++i;
    return i;
  }

  template <class Fn>
  decltype(auto) with_step(Fn&& fn) const {
    const Rows rows{row_cells.data(), row_width, class_of.data()};
    if (dense()) return fn(DenseStep{rows});
    return fn(SparseStep{rows, row_count, sparse_states.data(), label.data()});
  }

  // A forward search over bytes [0, n) from the root, which it leaves by a
  // skip. After each byte, `visit(step, i, s)` sees the position and state
  // and may move either on. Returns the last state.
  template <class Visit>
  std::uint32_t walk_forward(const unsigned char* bytes, std::size_t n, Visit&& visit) const {
    return with_step([&](const auto& step) {
      std::uint32_t s = kRoot;
      for (std::size_t i = 0; i < n; ++i) {
        if (s == kRoot) {
          i = skip_to_start(bytes, i, n);
          if (i == n) break;
        }
        s = step(s, bytes[i]);
        visit(step, i, s);
      }
      return s;
    });
  }

  template <class T>
  static std::size_t heap_bytes(const std::vector<T>& v) noexcept {
    return v.capacity() * sizeof(T);
  }
  std::size_t memory_bytes() const noexcept {
    return heap_bytes(row_cells) + heap_bytes(sparse_states) + heap_bytes(label) + heap_bytes(extendable) +
           heap_bytes(terminals) + heap_bytes(ids);
  }
};

// Adds failure links and the per-state answers to a trie. Also tells
// whether a pattern occurs inside another: at a state that ends a pattern
// and has children or several ids, or that has a pattern down its failure
// chain.
Automaton finish(Trie trie, bool dense, bool forward, bool first_listed, bool* pattern_inside_another) {
  Automaton a;
  const std::size_t n = trie.state_count();
  std::uint16_t classes = 1;
  for (std::size_t b = 0; b < 256; ++b) a.class_of[b] = trie.byte_used[b] ? classes++ : 0;
  a.row_width = std::size_t{classes} + 1;
  a.row_count = dense ? static_cast<std::uint32_t>(n) : trie.first_child[1];
  a.row_cells.assign(a.row_count * a.row_width, kRoot);

  std::vector<std::uint32_t> fail(n, kRoot);
  for (std::uint32_t s = 0; s < a.row_count; ++s) {
    std::uint32_t* row = a.row_cells.data() + s * a.row_width;
    const std::uint32_t* fail_row = a.row_cells.data() + std::size_t{fail[s]} * a.row_width;
    if (s != kRoot) std::copy_n(fail_row, classes, row);
    for (std::uint32_t c = trie.first_child[s]; c < trie.first_child[s + 1]; ++c) {
      const std::uint16_t k = a.class_of[trie.label[c]];
      fail[c] = s == kRoot ? kRoot : fail_row[k];
      row[k] = c;
    }
  }
  if (!dense) {
    a.sparse_states.resize(n + 1);
    for (std::size_t s = 0; s <= n; ++s) a.sparse_states[s].first_child = trie.first_child[s];
    for (std::uint32_t s = 0; s < a.row_count; ++s) a.sparse_states[s].fail = fail[s];
    // Rows are complete, so stepping from any shallower state works here.
    const SparseStep step{
        {a.row_cells.data(), a.row_width, a.class_of.data()}, a.row_count, a.sparse_states.data(), trie.label.data()};
    for (std::uint32_t s = a.row_count; s < n; ++s) {
      a.sparse_states[s].fail = fail[s];
      for (std::uint32_t c = trie.first_child[s]; c < trie.first_child[s + 1]; ++c) {
        fail[c] = step(fail[s], trie.label[c]);
      }
    }
  }

  // Each state's longest pattern, then, for a first-listed automaton, its
  // first-listed one: failure links point to smaller ids, so one pass in
  // order sees every chain's answer before the states that fail into it.
  std::vector<std::uint32_t> answer(n, kNone);
  if (forward) a.extendable.assign(n, 0);
  bool inside = false;
  for (std::uint32_t s = 1; s < n; ++s) {
    const std::uint32_t below = answer[fail[s]];
    const std::uint32_t own = trie.terminal_at[s];
    if (own != kNone) {
      trie.terminals[own].next = below;
      answer[s] = own;
      inside = inside || trie.has_children(s) || trie.terminals[own].id_count > 1;
    } else {
      answer[s] = below;
    }
    inside = inside || below != kNone;
    if (forward) a.extendable[s] = trie.has_children(s) || a.extendable[fail[s]];
  }
  if (pattern_inside_another) *pattern_inside_another = inside;
  if (first_listed) {
    const auto first_id = [&](std::uint32_t t) { return trie.ids[trie.terminals[t].ids_begin]; };
    for (std::uint32_t s = 1; s < n; ++s) {
      const std::uint32_t own = trie.terminal_at[s];
      const std::uint32_t below = answer[fail[s]];
      answer[s] = own == kNone || (below != kNone && first_id(below) < first_id(own)) ? below : own;
    }
  }
  for (std::uint32_t c = trie.first_child[kRoot]; c < trie.first_child[1]; ++c) a.starts[trie.label[c]] = true;
  if (trie.first_child[1] - trie.first_child[kRoot] == 1) a.only_start = trie.label[trie.first_child[kRoot]];

  for (std::uint32_t s = 0; s < a.row_count; ++s) a.row_cells[s * a.row_width + classes] = answer[s];
  if (!dense) {
    for (std::size_t s = 0; s < n; ++s) a.sparse_states[s].answer = answer[s];
    a.label = std::move(trie.label);
  }

  a.terminals = std::move(trie.terminals);
  a.ids = std::move(trie.ids);
  a.max_length = trie.max_length;
  return a;
}

}  // namespace

struct AhoCorasick::Tables {
  std::size_t pattern_count = 0;
  bool pattern_inside_another = false;
  bool first_listed = false;  // the reverse automaton names first-listed patterns, not longest
  Automaton forward;
  Automaton reverse;
};

AhoCorasick::AhoCorasick(std::span<const std::string_view> patterns, Questions questions, Layout layout) {
  auto tables = std::make_unique<Tables>();
  tables->pattern_count = patterns.size();
  tables->first_listed = questions == Questions::FirstAtEachStart;
  const bool want_forward = questions == Questions::Overlapping || questions == Questions::Both;
  const bool want_reverse = questions != Questions::Overlapping;

  Trie forward;
  if (want_forward) forward = build_trie(patterns);
  Trie reverse;
  if (want_reverse) {
    std::size_t total = 0;
    for (const std::string_view p : patterns) total += p.size();
    std::string bytes;
    bytes.reserve(total);
    for (const std::string_view p : patterns) bytes.append(p.rbegin(), p.rend());
    std::vector<std::string_view> reversed;
    reversed.reserve(patterns.size());
    std::size_t at = 0;
    for (const std::string_view p : patterns) {
      reversed.push_back(std::string_view(bytes).substr(at, p.size()));
      at += p.size();
    }
    reverse = build_trie(reversed);
  }

  const bool dense =
      layout == Layout::Dense || (layout == Layout::Automatic && forward.dense_bytes() <= kDenseBudgetBytes &&
                                  reverse.dense_bytes() <= kDenseBudgetBytes);
  if (want_forward) {
    tables->forward = finish(std::move(forward), dense, true, false, &tables->pattern_inside_another);
  }
  if (want_reverse) tables->reverse = finish(std::move(reverse), dense, false, tables->first_listed, nullptr);
  tables_ = std::move(tables);
}

AhoCorasick::~AhoCorasick() = default;
AhoCorasick::AhoCorasick(AhoCorasick&&) noexcept = default;
AhoCorasick& AhoCorasick::operator=(AhoCorasick&&) noexcept = default;

std::size_t AhoCorasick::pattern_count() const noexcept { return tables_ ? tables_->pattern_count : 0; }

AhoCorasick::Layout AhoCorasick::layout() const noexcept {
  if (!tables_) return Layout::Sparse;
  const Automaton& built = tables_->forward.empty() ? tables_->reverse : tables_->forward;
  return built.dense() ? Layout::Dense : Layout::Sparse;
}

std::size_t AhoCorasick::memory_bytes() const noexcept {
  return tables_ ? sizeof(Tables) + tables_->forward.memory_bytes() + tables_->reverse.memory_bytes() : 0;
}

bool AhoCorasick::any_pattern_inside_another() const noexcept { return tables_ && tables_->pattern_inside_another; }

void AhoCorasick::search_overlapping(std::string_view text, MatchSink sink) const {
  if (!tables_ || tables_->forward.empty()) return;
  const Automaton& a = tables_->forward;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  a.walk_forward(bytes, text.size(), [&](const auto& step, std::size_t i, std::uint32_t s) {
    for (std::uint32_t t = step.answer(s); t != kNone; t = a.terminals[t].next) {
      const Terminal& term = a.terminals[t];
      for (std::uint32_t k = 0; k < term.id_count; ++k) {
        sink.deliver(sink.target, a.ids[term.ids_begin + k], i + 1 - term.length, i + 1);
      }
    }
  });
}

void AhoCorasick::search_leftmost_longest(std::string_view text, MatchSink sink) const {
  if (!tables_ || tables_->first_listed || tables_->reverse.empty()) return;
  const Automaton& a = tables_->reverse;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const std::size_t block = std::max(kLeftmostBlockBytes, a.max_length);
  std::vector<std::uint32_t> longest_at(std::min(block, n));
  a.with_step([&](const auto& step) {
    std::size_t from = 0;
    while (from < n) {
      const std::size_t to = std::min(n, from + block);
      const std::size_t reach = std::min(n, to + a.max_length - 1);
      std::uint32_t s = kRoot;
      for (std::size_t q = reach; q > to;) s = step(s, bytes[--q]);
      for (std::size_t q = to; q > from;) {
        s = step(s, bytes[--q]);
        longest_at[q - from] = step.answer(s);
      }
      std::size_t q = from;
      while (q < to) {
        const std::uint32_t t = longest_at[q - from];
        if (t == kNone) {
          ++q;
          continue;
        }
        const Terminal& term = a.terminals[t];
        sink.deliver(sink.target, a.ids[term.ids_begin], q, q + term.length);
        q += term.length;
      }
      from = q;  // past `to` when the last match reaches into the next block
    }
  });
}

void AhoCorasick::search_first_at_start(std::string_view text, std::size_t from, std::size_t to, MatchSink sink) const {
  if (!tables_ || !tables_->first_listed || tables_->reverse.empty()) return;
  const Automaton& a = tables_->reverse;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  to = std::min(to, text.size());
  if (from >= to) return;
  const std::size_t reach = std::min(text.size(), to + a.max_length - 1);
  a.with_step([&](const auto& step) {
    std::uint32_t s = kRoot;
    for (std::size_t q = reach; q > to;) s = step(s, bytes[--q]);
    for (std::size_t q = to; q > from;) {
      s = step(s, bytes[--q]);
      const std::uint32_t t = step.answer(s);
      if (t == kNone) continue;
      const Terminal& term = a.terminals[t];
      sink.deliver(sink.target, a.ids[term.ids_begin], q, q + term.length);
    }
  });
}

std::size_t AhoCorasick::longest_pattern() const noexcept {
  if (!tables_) return 0;
  return std::max(tables_->forward.max_length, tables_->reverse.max_length);
}

AhoCorasick::ScanSummary AhoCorasick::scan(std::string_view text) const noexcept {
  if (!tables_ || tables_->forward.empty()) return {false, false};
  const Automaton& a = tables_->forward;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  bool contains = false;
  const std::uint32_t last = a.walk_forward(bytes, n, [&](const auto& step, std::size_t& i, std::uint32_t& s) {
    if (contains || step.answer(s) == kNone) return;
    contains = true;
    // Only the last max_length bytes can still shape the final state.
    if (n - (i + 1) > a.max_length) {
      i = n - a.max_length - 1;
      s = kRoot;
    }
  });
  return {contains, a.extendable[last] != 0};
}

}  // namespace textveil::literal
