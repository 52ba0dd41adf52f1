#include "Win1252.h"

#include <QByteArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Windows-1252 is Latin-1 (every byte the character of its own number) except for the bytes
// 0x80-0x9F, which hold these characters. The five bytes that Windows leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control of their own number, as Windows
// decodes them. A fixed table: asking the library's converter would load ICU's conversion
// data at every start for 32 well-known characters.
constexpr char16_t C1Range[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t unitOf(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? C1Range[byte - 0x80] : char16_t(byte);
}

} // namespace

QString Win1252Decoder::decode(QByteArrayView bytes)
{
    QString out;
    decodeInto(bytes, out);
    return out;
}

void Win1252Decoder::decodeInto(QByteArrayView bytes, QString& out)
{
    // Every byte becomes exactly one UTF-16 code unit: a look-up in a fixed table, with no
    // state and no call per line into a general converter.
    out.resize(bytes.size());
    decodeWindows1252(bytes, reinterpret_cast<char16_t*>(out.data()));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    return Win1252Decoder().decode(bytes);
}

void decodeWindows1252(QByteArrayView bytes, char16_t* out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: widen them as they are, then look up only the bytes of
    // 0x80-0x9F, the one range where Windows-1252 differs from Latin-1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i highBits = _mm_set1_epi8(char(0xE0));
    const __m128i c1Range = _mm_set1_epi8(char(0x80));
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
        int differing =
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chunk, highBits), c1Range));
        while (differing) {
            const int k = __builtin_ctz(unsigned(differing));
            out[i + k] = unitOf(in[i + k]);
            differing &= differing - 1;
        }
    }
#endif
    for (; i < size; ++i)
        out[i] = unitOf(in[i]);
}
