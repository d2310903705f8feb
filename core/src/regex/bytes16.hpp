// Sixteen bytes at a time, in the manner of simdjson's simd8: one small type
// over the SSE2 intrinsics, so the scans read as what they compute. SSE2 is
// part of x86-64; elsewhere TEXTVEIL_HAVE_BYTES16 stays undefined and the
// scalar ways serve. The one SSSE3 operation carries its own target, for
// code that has checked the CPU at run time.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define TEXTVEIL_HAVE_BYTES16 1

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#define TEXTVEIL_HAVE_BYTES16_LOOKUP 1
#endif

namespace textveil::regex::simd {

struct Bytes16 {
  __m128i v;

  static Bytes16 load(const unsigned char* p) noexcept {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  static Bytes16 splat(unsigned char b) noexcept { return {_mm_set1_epi8(static_cast<char>(b))}; }
  static Bytes16 zero() noexcept { return {_mm_setzero_si128()}; }

  Bytes16 operator&(Bytes16 o) const noexcept { return {_mm_and_si128(v, o.v)}; }
  // Byte by byte, wrapping.
  Bytes16 operator-(Bytes16 o) const noexcept { return {_mm_sub_epi8(v, o.v)}; }
  Bytes16 min_unsigned(Bytes16 o) const noexcept { return {_mm_min_epu8(v, o.v)}; }
  // 0xFF where the bytes are equal, 0 elsewhere.
  Bytes16 equal(Bytes16 o) const noexcept { return {_mm_cmpeq_epi8(v, o.v)}; }
  Bytes16 low_nibbles() const noexcept { return *this & splat(0x0F); }
  Bytes16 high_nibbles() const noexcept { return Bytes16{_mm_srli_epi16(v, 4)} & splat(0x0F); }
  // Bit k set where byte k has its top bit set.
  unsigned top_bits() const noexcept { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

#if defined(TEXTVEIL_HAVE_BYTES16_LOOKUP)
  // table[byte] for each byte, which must be below 16 (SSSE3).
  __attribute__((target("ssse3"))) Bytes16 lookup_in(Bytes16 table) const noexcept {
    return {_mm_shuffle_epi8(table.v, v)};
  }
#endif
};

}  // namespace textveil::regex::simd

#endif
