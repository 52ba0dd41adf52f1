#pragma once

#include <cstddef>
#include <cstring>

#include <QtGlobal>

// The three scanning loops that decide how fast a large file loads and a notes search answers:
// finding line breaks, finding a term exactly, and widening Windows-1252 bytes to UTF-16. Each
// has a scalar kernel, which every machine runs (an ARM board beside the radio included), and
// where the compiler targets SSE2 (every x86-64 build) a SIMD kernel beside it that gives the
// same answers faster. The plain name (scan::nextBreak, ...) takes the best kernel the build
// has; the tests call both kernels of each and compare them.
//
// The SIMD kernels are the only x86-specific code of the program: keep every intrinsic, and
// every include of an intrinsics header, inside the TOLVAR_SCAN_SSE2 blocks of this file.
// They are inline here so that the loops that call them per line stay as fast as when each
// kernel sat beside its one caller.
#if defined(__SSE2__)
#define TOLVAR_SCAN_SSE2 1
#include <emmintrin.h>
#else
#define TOLVAR_SCAN_SSE2 0
#endif

namespace scan {

// Whether this build has the SIMD kernels.
constexpr bool HasSimd = TOLVAR_SCAN_SSE2 != 0;

// ---- line breaks ------------------------------------------------------------------------

// The position of the first CR or LF in s[from, size), or `size` when there is none.
inline qsizetype nextBreakScalar(const char16_t* s, qsizetype from, qsizetype size)
{
    for (qsizetype i = from; i < size; ++i) {
        if (s[i] == u'\r' || s[i] == u'\n')
            return i;
    }
    return size;
}

#if TOLVAR_SCAN_SSE2
inline qsizetype nextBreakSimd(const char16_t* s, qsizetype from, qsizetype size)
{
    qsizetype i = from;
    // Eight characters at a time: lines of notes are tens of characters long.
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)));
        if (hits)
            return i + __builtin_ctz(unsigned(hits)) / 2;
    }
    return nextBreakScalar(s, i, size);
}
#endif

inline qsizetype nextBreak(const char16_t* s, qsizetype from, qsizetype size)
{
#if TOLVAR_SCAN_SSE2
    return nextBreakSimd(s, from, size);
#else
    return nextBreakScalar(s, from, size);
#endif
}

// ---- exact find -------------------------------------------------------------------------

// The first position in [from, size - length] where the `length` characters of `term` stand
// in `s`, comparing character codes, or -1. The caller has checked that 1 <= length and
// from + length <= size.
inline qsizetype findScalar(const char16_t* s, qsizetype size, qsizetype from, const char16_t* term,
                            qsizetype length)
{
    const char16_t first = term[0];
    const char16_t* rest = term + 1;
    const std::size_t restBytes = std::size_t(length - 1) * sizeof(char16_t);
    const qsizetype last = size - length; // the last position where the term can begin
    for (qsizetype i = from; i <= last; ++i) {
        if (s[i] == first && std::memcmp(s + i + 1, rest, restBytes) == 0)
            return i;
    }
    return -1;
}

#if TOLVAR_SCAN_SSE2
inline qsizetype findSimd(const char16_t* s, qsizetype size, qsizetype from, const char16_t* term,
                          qsizetype length)
{
    const char16_t* rest = term + 1;
    const std::size_t restBytes = std::size_t(length - 1) * sizeof(char16_t);
    const qsizetype last = size - length;
    qsizetype i = from;
    // Eight characters at a time: find where the term's first character stands, and compare
    // the rest only there. A click searches megabytes of notes in a fraction of a millisecond.
    const __m128i wanted = _mm_set1_epi16(short(term[0]));
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted)));
        while (hits) {
            const int k = __builtin_ctz(hits) / 2;
            if (std::memcmp(s + i + k + 1, rest, restBytes) == 0)
                return i + k;
            hits &= ~(3u << (2 * k));
        }
    }
    return i <= last ? findScalar(s, size, i, term, length) : -1;
}
#endif

inline qsizetype find(const char16_t* s, qsizetype size, qsizetype from, const char16_t* term,
                      qsizetype length)
{
#if TOLVAR_SCAN_SSE2
    return findSimd(s, size, from, term, length);
#else
    return findScalar(s, size, from, term, length);
#endif
}

// ---- Windows-1252 widening --------------------------------------------------------------

// Windows-1252 is Latin-1 (every byte the character of its own number) except for the bytes
// 0x80-0x9F, which hold these characters. The five bytes that Windows leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control of their own number, as Windows
// decodes them. A fixed table: asking the library's converter would load ICU's conversion
// data at every start for 32 well-known characters.
inline constexpr char16_t Win1252C1Range[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t win1252Unit(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? Win1252C1Range[byte - 0x80] : char16_t(byte);
}

// Writes the `size` UTF-16 code units of the Windows-1252 bytes `in` to `out`.
inline void widenWin1252Scalar(const unsigned char* in, qsizetype size, char16_t* out)
{
    for (qsizetype i = 0; i < size; ++i)
        out[i] = win1252Unit(in[i]);
}

#if TOLVAR_SCAN_SSE2
inline void widenWin1252Simd(const unsigned char* in, qsizetype size, char16_t* out)
{
    qsizetype i = 0;
    // Sixteen bytes at a time: widen them as they are, then look up only the bytes of
    // 0x80-0x9F, the one range where Windows-1252 differs from Latin-1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i highBits = _mm_set1_epi8(char(0xE0));
    const __m128i c1Range = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
        int differing = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chunk, highBits), c1Range));
        while (differing) {
            const int k = __builtin_ctz(unsigned(differing));
            out[i + k] = win1252Unit(in[i + k]);
            differing &= differing - 1;
        }
    }
    widenWin1252Scalar(in + i, size - i, out + i);
}
#endif

inline void widenWin1252(const unsigned char* in, qsizetype size, char16_t* out)
{
#if TOLVAR_SCAN_SSE2
    widenWin1252Simd(in, size, out);
#else
    widenWin1252Scalar(in, size, out);
#endif
}

} // namespace scan
