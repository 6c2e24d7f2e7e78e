// Finding the next byte of interest in a run of text, sixteen bytes a step.
// The runs looked at are often short (the plain text between two colour
// codes), where a call into memchr costs more than the search: these are
// inline and never read outside the run.
#pragma once

#include <cstddef>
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

}  // namespace qov::platform
