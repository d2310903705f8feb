#include "regex/prefilter.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "regex/bytes16.hpp"
#include "unicode/utf8.hpp"

namespace textveil::regex {

namespace {

// Every character the node can match, into `out`.
void add_characters(const Node& n, CharSet& out) {
  if (n.kind == Node::Kind::Chars) out.add(n.chars);
  for (const Node& c : n.children) add_characters(c, out);
}

bool has_unbounded_repeat(const Node& n) {
  if (n.kind == Node::Kind::Repeat && n.max == kUnbounded) return true;
  return std::any_of(n.children.begin(), n.children.end(), [](const Node& c) { return has_unbounded_repeat(c); });
}

bool single_char(const Node& n, char32_t& cp) {
  if (n.kind != Node::Kind::Chars || n.chars.ranges().size() != 1) return false;
  const auto r = n.chars.ranges()[0];
  cp = r.first;
  return r.first == r.last;
}

#if defined(TEXTVEIL_HAVE_BYTES16_LOOKUP)
// Sixteen bytes per step with two table look-ups (SSSE3, checked at run
// time): a byte stops where its two nibbles' entries share a bit.
__attribute__((target("ssse3"))) std::size_t nibble_search(const unsigned char* s, std::size_t i, std::size_t n,
                                                           const unsigned char* low, const unsigned char* high) {
  using simd::Bytes16;
  const Bytes16 low_table = Bytes16::load(low);
  const Bytes16 high_table = Bytes16::load(high);
  while (i + 16 <= n) {
    const Bytes16 v = Bytes16::load(s + i);
    const Bytes16 both = v.low_nibbles().lookup_in(low_table) & v.high_nibbles().lookup_in(high_table);
    const unsigned none = both.equal(Bytes16::zero()).top_bits();
    if (none != 0xFFFF) return i + static_cast<unsigned>(__builtin_ctz(~none & 0xFFFF));
    i += 16;
  }
  return i;
}

bool cpu_has_ssse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// How common a byte is in prose and logs, roughly: a set of heavier bytes
// stops a search more often.
unsigned byte_weight(unsigned b) {
  if (b == ' ') return 20;
  if (b >= 'a' && b <= 'z') return 8;
  if (b == '.') return 8;
  if (b == ':') return 4;
  if (b == ',') return 3;
  if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return 2;
  return 1;
}

// A NearBytes prefilter whose set is too common, or whose bytes lie too far
// into a match, skips too little to pay for itself.
constexpr unsigned kMaxNearWeight = 40;
constexpr std::size_t kMaxNearOffset = 64;
constexpr std::size_t kNoBound = static_cast<std::size_t>(-1);

// The most bytes a match of n spans; kNoBound without a bound.
std::size_t max_bytes(const Node& n) {
  switch (n.kind) {
    case Node::Kind::Empty:
    case Node::Kind::WordBoundary: return 0;
    case Node::Kind::Chars: {
      if (n.chars.empty()) return 0;
      const char32_t last = n.chars.ranges().back().last;
      return last < 0x80 ? 1 : last < 0x800 ? 2 : last < 0x10000 ? 3 : 4;
    }
    case Node::Kind::Concat: {
      std::size_t sum = 0;
      for (const Node& c : n.children) {
        const std::size_t m = max_bytes(c);
        if (m == kNoBound || sum + m > kMaxNearOffset * 16) return kNoBound;
        sum += m;
      }
      return sum;
    }
    case Node::Kind::Alternate: {
      std::size_t most = 0;
      for (const Node& c : n.children) most = std::max(most, max_bytes(c));
      return most;
    }
    case Node::Kind::Repeat: {
      const std::size_t m = max_bytes(n.children[0]);
      if (m == 0) return 0;
      if (m == kNoBound || n.max == kUnbounded) return kNoBound;
      const auto times = static_cast<std::size_t>(n.max);
      if (times == 0) return 0;  // x{0} matches only the empty string
      return m > kMaxNearOffset * 16 / times ? kNoBound : m * times;
    }
  }
  return kNoBound;
}

// Every match of a node holds a byte of `bytes` at most `offset` bytes
// after its start.
struct NearSet {
  std::array<bool, 128> bytes{};
  std::size_t offset = 0;
  unsigned weight() const {
    unsigned w = 0;
    for (unsigned b = 0; b < 128; ++b) w += bytes[b] ? byte_weight(b) : 0;
    return w;
  }
};

bool rarer(const NearSet& a, const std::optional<NearSet>& b) {
  if (!b) return true;
  const unsigned wa = a.weight(), wb = b->weight();
  return wa != wb ? wa < wb : a.offset < b->offset;
}

using ByteMask = std::array<bool, 128>;

// The sets of `allowed` bytes alone.
std::optional<NearSet> near_set(const Node& n, const ByteMask& allowed) {
  switch (n.kind) {
    case Node::Kind::Chars: {
      if (n.chars.empty() || n.chars.ranges().back().last >= 0x80) return std::nullopt;
      NearSet out;
      for (unsigned b = 0; b < 128; ++b) {
        out.bytes[b] = n.chars.contains(b);
        if (out.bytes[b] && !allowed[b]) return std::nullopt;
      }
      return out;
    }
    case Node::Kind::Concat: {
      // Each item whose start lies a bounded way in offers its own set;
      // the rarest is kept.
      std::optional<NearSet> best;
      std::size_t offset = 0;
      for (const Node& c : n.children) {
        if (auto near = near_set(c, allowed)) {
          near->offset += offset;
          if (near->offset <= kMaxNearOffset && rarer(*near, best)) best = near;
        }
        const std::size_t m = max_bytes(c);
        if (m == kNoBound || offset + m > kMaxNearOffset) break;
        offset += m;
      }
      return best;
    }
    case Node::Kind::Alternate: {
      NearSet out;
      for (const Node& c : n.children) {
        const auto near = near_set(c, allowed);
        if (!near) return std::nullopt;
        for (unsigned b = 0; b < 128; ++b) out.bytes[b] = out.bytes[b] || near->bytes[b];
        out.offset = std::max(out.offset, near->offset);
      }
      return out;
    }
    case Node::Kind::Repeat:
      if (n.min >= 1) return near_set(n.children[0], allowed);
      return std::nullopt;
    case Node::Kind::Empty:
    case Node::Kind::WordBoundary: return std::nullopt;
  }
  return std::nullopt;
}

// Each item of a concatenation picks its rarest set alone, so the branches
// of an alternation might pick unlike ones ("AD" of one IBAN country and
// "ad" of another, where the digits after both would do): first only
// punctuation is allowed, then digits too, then capitals, then any byte.
std::optional<NearSet> rarest_near_set(const Node& root) {
  ByteMask allowed{};
  std::optional<NearSet> best;
  auto widen = [&](auto&& admits) {
    for (unsigned b = 0; b < 128; ++b) allowed[b] = allowed[b] || admits(b);
    auto near = near_set(root, allowed);
    if (near && rarer(*near, best)) best = near;
  };
  const auto is_lower = [](unsigned b) { return b >= 'a' && b <= 'z'; };
  const auto is_upper = [](unsigned b) { return b >= 'A' && b <= 'Z'; };
  const auto is_digit = [](unsigned b) { return b >= '0' && b <= '9'; };
  widen([&](unsigned b) { return b != ' ' && !is_lower(b) && !is_upper(b) && !is_digit(b); });
  widen(is_digit);
  widen(is_upper);
  widen([](unsigned) { return true; });
  return best;
}

}  // namespace

Prefilter Prefilter::near_bytes(const Node& root) {
  if (can_match_empty(root)) return Prefilter();
  const auto near = rarest_near_set(root);
  if (!near || near->offset > kMaxNearOffset) return Prefilter();
  std::array<bool, 256> stops{};
  for (unsigned b = 0; b < 128; ++b) stops[b] = near->bytes[b];
  Prefilter p = from_stop_bytes(stops);
  if (p.kind_ == Kind::None) return p;
  p.kind_ = Kind::NearBytes;
  p.near_offset_ = near->offset;
  return p;
}

// The ASCII bytes alone: the texts weighed for are mostly ASCII, and a
// stop on a lead byte of a script they seldom hold costs little.
unsigned Prefilter::set_weight() const noexcept {
  unsigned w = 0;
  for (unsigned b = 0; b < 128; ++b) w += set_[b] ? byte_weight(b) : 0;
  return w;
}

bool Prefilter::skips_far_more_than(const Prefilter& stops) const noexcept {
  return kind_ == Kind::NearBytes && stops.kind_ == Kind::StopBytes && set_weight() * 4 <= stops.set_weight();
}

bool Prefilter::worth_running_alone() const noexcept {
  return kind_ == Kind::NearBytes && set_weight() <= kMaxNearWeight;
}

Prefilter Prefilter::from_tree(const Node& root) {
  Prefilter p;
  if (can_match_empty(root)) return p;
  std::vector<const Node*> items;
  if (root.kind == Node::Kind::Concat) {
    for (const Node& c : root.children) items.push_back(&c);
  } else {
    items.push_back(&root);
  }
  std::size_t i = 0;
  while (i < items.size() && items[i]->kind == Node::Kind::WordBoundary) ++i;

  std::string literal;
  for (std::size_t k = i; k < items.size(); ++k) {
    char32_t cp;
    if (!single_char(*items[k], cp)) break;
    unicode::append_utf8(literal, cp);
  }
  if (!literal.empty()) {
    p.kind_ = Kind::PrefixLiteral;
    p.literal_ = std::move(literal);
    return p;
  }

  if (i + 1 < items.size()) {
    const Node& rep = *items[i];
    char32_t c;
    if (rep.kind == Node::Kind::Repeat && rep.min >= 1 && rep.max == kUnbounded &&
        rep.children[0].kind == Node::Kind::Chars && single_char(*items[i + 1], c) && c < 0x80) {
      const CharSet& x = rep.children[0].chars;
      const bool ascii = !x.empty() && x.ranges().back().last < 0x80;
      if (ascii && !x.contains(c)) {
        p.kind_ = Kind::InnerByte;
        p.inner_byte_ = static_cast<unsigned char>(c);
        for (unsigned b = 0; b < 0x80; ++b) p.set_[b] = x.contains(b);
        return p;
      }
    }
  }
  // Any head of unbounded length whose characters all lie outside c, then
  // c (a bounded head is NearBytes' case): the backing up decodes the
  // characters before c, as the head may hold non-ASCII ones (a Unicode
  // local part).
  CharSet head;
  bool unbounded = false;
  for (std::size_t k = i; k < items.size(); ++k) {
    char32_t c;
    if (k > i && single_char(*items[k], c) && c < 0x80 && !head.contains(c)) {
      if (!unbounded) break;
      p.kind_ = Kind::InnerByte;
      p.inner_byte_ = static_cast<unsigned char>(c);
      for (unsigned b = 0; b < 0x80; ++b) p.set_[b] = head.contains(b);
      if (!head.empty() && head.ranges().back().last >= 0x80) {
        p.inner_head_ = std::make_shared<const CharSet>(std::move(head));
      }
      break;
    }
    add_characters(*items[k], head);
    unbounded = unbounded || has_unbounded_repeat(*items[k]);
  }
  return p;
}

Prefilter Prefilter::from_dfa(const Dfa& forward, const Alphabet& alphabet) {
  Prefilter p;
  const std::uint32_t idle[2] = {forward.start_known(false), forward.start_known(true)};
  auto keeps_idle = [&](ClassId c) {
    for (std::uint32_t s : idle) {
      const std::uint32_t t = forward.next_known(s, c);
      if (t != idle[0] && t != idle[1]) return false;
    }
    return true;
  };
  std::vector<bool> class_keeps(alphabet.class_count());
  for (std::size_t c = 0; c < class_keeps.size(); ++c) class_keeps[c] = keeps_idle(static_cast<ClassId>(c));
  // Lead bytes cover whole 256-code-point blocks (or parts of block 0),
  // so decide per stored block once.
  std::vector<signed char> block_keeps(alphabet.block_count(), -1);
  auto range_keeps = [&](char32_t first, char32_t last) {
    if (last < 0x100) {
      for (char32_t cp = first; cp <= last; ++cp) {
        if (!class_keeps[alphabet.class_of(cp)]) return false;
      }
      return true;
    }
    for (std::size_t blk = first >> 8; blk <= (last >> 8); ++blk) {
      const std::uint16_t id = alphabet.block_id(blk);
      if (block_keeps[id] < 0) {
        const ClassId* classes = alphabet.block_classes(id);
        block_keeps[id] = 1;
        for (int k = 0; k < 256; ++k) {
          if (!class_keeps[classes[k]]) block_keeps[id] = 0;
        }
      }
      if (block_keeps[id] == 0) return false;
    }
    return true;
  };
  for (unsigned b = 0; b < 0x80; ++b) p.set_[b] = !class_keeps[alphabet.ascii_class(static_cast<unsigned char>(b))];
  const bool invalid_stops = !class_keeps[alphabet.class_of(unicode::kReplacementCharacter)];
  // A stop on a continuation byte could land mid-character.
  if (invalid_stops) return Prefilter();
  for (unsigned b = 0x80; b < 0x100; ++b) {
    char32_t first = 0, last = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      first = (b & 0x1F) << 6;
      last = first + 0x3F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      first = (b & 0x0F) << 12;
      last = first + 0xFFF;
    } else if (b >= 0xF0 && b <= 0xF4) {
      first = (b & 0x07) << 18;
      last = std::min<char32_t>(first + 0x3FFFF, 0x10FFFF);
    } else {
      continue;  // continuation or never-valid byte: decodes as U+FFFD, which keeps idle
    }
    p.set_[b] = !range_keeps(first, last);
  }
  return from_stop_bytes(p.set_);
}

Prefilter Prefilter::from_stop_bytes(const std::array<bool, 256>& stops) {
  Prefilter p;
  p.set_ = stops;
  bool any = false;
  for (bool s : p.set_) any |= s;
  if (!any) return Prefilter();
  p.kind_ = Kind::StopBytes;
  // Is the ASCII part of the stop set one range (the digits)? Then a vector
  // compare can find candidates.
  int lo = -1, hi = -1;
  bool contiguous = true;
  for (int b = 0; b < 0x80; ++b) {
    if (!p.set_[b]) continue;
    if (lo < 0)
      lo = b;
    else if (b != hi + 1)
      contiguous = false;
    hi = b;
  }
  if (lo >= 0 && contiguous) {
    p.ascii_range_ = true;
    p.range_lo_ = static_cast<unsigned char>(lo);
    p.range_hi_ = static_cast<unsigned char>(hi);
  }
  // Group the high nibbles by which low nibbles stop under them; eight
  // groups fit the eight bits of a table entry.
  std::vector<unsigned> patterns;
  for (unsigned h = 0; h < 16; ++h) {
    unsigned lows = 0;
    for (unsigned l = 0; l < 16; ++l) lows |= p.set_[h << 4 | l] ? 1u << l : 0;
    if (lows == 0) continue;
    auto it = std::find(patterns.begin(), patterns.end(), lows);
    std::size_t bucket = static_cast<std::size_t>(it - patterns.begin());
    if (it == patterns.end()) {
      if (patterns.size() == 8) return p;
      patterns.push_back(lows);
    }
    p.high_nibble_[h] = static_cast<unsigned char>(1u << bucket);
    for (unsigned l = 0; l < 16; ++l) {
      if (lows & (1u << l)) p.low_nibble_[l] |= static_cast<unsigned char>(1u << bucket);
    }
  }
  p.nibble_tables_ = true;
  return p;
}

bool Prefilter::stop_scan_runs_here(StopScan scan) noexcept {
  switch (scan) {
    case StopScan::Fastest:
    case StopScan::Scalar: return true;
    case StopScan::Sse2:
#if defined(TEXTVEIL_HAVE_BYTES16)
      return true;
#else
      return false;
#endif
  }
  return false;
}

std::size_t Prefilter::next_candidate(std::string_view text, std::size_t from, StopScan scan) const noexcept {
  const std::size_t n = text.size();
  switch (kind_) {
    case Kind::None: return from;
    case Kind::PrefixLiteral: {
      const std::size_t hit = text.find(literal_, from);
      return hit == std::string_view::npos ? n : hit;
    }
    case Kind::InnerByte: {
      if (from >= n) return n;
      const void* hit = std::memchr(text.data() + from, inner_byte_, n - from);
      if (hit == nullptr) return n;
      std::size_t r = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      if (inner_head_ == nullptr) {
        while (r > from && set_[static_cast<unsigned char>(text[r - 1])]) --r;
        return r;
      }
      while (r > from) {
        const unicode::DecodedChar before = unicode::decode_utf8_before(text, r);
        if (before.length > r - from || !inner_head_->contains(before.code_point)) break;
        r -= before.length;
      }
      return r;
    }
    case Kind::StopBytes: return next_stop(text, from, scan);
    case Kind::NearBytes: {
      const std::size_t hit = next_stop(text, from, scan);
      if (hit >= n) return n;
      std::size_t r = hit - from > near_offset_ ? hit - near_offset_ : from;
      // Back to the character's first byte: a search starts on one.
      while (r > from && (static_cast<unsigned char>(text[r]) & 0xC0) == 0x80) --r;
      return r;
    }
  }
  return from;
}

std::size_t Prefilter::next_stop(std::string_view text, std::size_t from, StopScan scan) const noexcept {
  const std::size_t n = text.size();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = from;
  // Where stops are dense (digits in logs), the next byte often is one.
  if (i < n && set_[s[i]]) return i;
#if defined(TEXTVEIL_HAVE_BYTES16_LOOKUP)
  if (scan == StopScan::Fastest && nibble_tables_ && cpu_has_ssse3()) {
    i = nibble_search(s, i, n, low_nibble_.data(), high_nibble_.data());
    while (i < n && !set_[s[i]]) ++i;
    return i;
  }
#endif
#if defined(TEXTVEIL_HAVE_BYTES16)
  if (scan != StopScan::Scalar && ascii_range_) {
    // Sixteen bytes at a time: flag the ASCII stop range and every
    // non-ASCII byte, then let the table decide the flagged ones.
    using simd::Bytes16;
    const Bytes16 lo = Bytes16::splat(range_lo_);
    const Bytes16 width = Bytes16::splat(static_cast<unsigned char>(range_hi_ - range_lo_));
    while (i + 16 <= n) {
      const Bytes16 v = Bytes16::load(s + i);
      const Bytes16 t = v - lo;
      const Bytes16 in_range = t.min_unsigned(width).equal(t);
      unsigned mask = in_range.top_bits() | v.top_bits();
      while (mask != 0) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(mask));
        if (set_[s[i + k]]) return i + k;
        mask &= mask - 1;
      }
      i += 16;
    }
  }
#endif
  while (i + 4 <= n) {
    if (set_[s[i]]) return i;
    if (set_[s[i + 1]]) return i + 1;
    if (set_[s[i + 2]]) return i + 2;
    if (set_[s[i + 3]]) return i + 3;
    i += 4;
  }
  while (i < n && !set_[s[i]]) ++i;
  return i;
}

}  // namespace textveil::regex
