// Finding the next byte of interest in a run of text, sixteen bytes a step.
// The runs looked at are often short (the plain text between two colour
// codes), where a call into memchr costs more than the search: these are
// inline and never read outside the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qov::platform {

// The offset of the first of p[0..n) equal to a, b or c; n when none is.
inline std::size_t FindAnyOf(const char* p, std::size_t n, char a, char b, char c) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
                               _mm_cmpeq_epi8(v, vc));
    if (int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == a || p[i] == b || p[i] == c) return i;
  }
  return n;
}

// The offset of the first byte equal to a; n when there is none.
inline std::size_t FindByte(const char* p, std::size_t n, char a) {
  return FindAnyOf(p, n, a, a, a);
}

// Copies the bytes of [from, end) up to the first one equal to stop (or to
// end) to to, and returns how many it copied. It may write more of the run
// behind them, never past to + (end - from); the two ranges must not overlap.
inline std::size_t CopyRun(char* to, const char* from, const char* end, char stop) {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i vs = _mm_set1_epi8(stop);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
    if (int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, vs))) {
      return static_cast<std::size_t>(p - from) + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    p += 16;
    to += 16;
  }
#endif
  while (p < end && *p != stop) *to++ = *p++;
  return static_cast<std::size_t>(p - from);
}

// The first and the last sizeof(Word) bytes of n (at least that many),
// both read before either is written.
template <typename Word>
inline void MoveEnds(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Moves n bytes, which may overlap the n bytes they come from. Most runs of
// a coded text are a few bytes long, where two fixed-size moves cost less
// than a call into memmove.
inline void MoveBytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memmove(to, from, n);
  } else if (n >= 8) {
    MoveEnds<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    MoveEnds<std::uint32_t>(to, from, n);
  } else {
    for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
  }
}

}  // namespace qov::platform
