#include "Win1252.h"

#include <QByteArray>
#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// What each byte means, as the library's Windows-1252 converter decodes it. Windows-1252
// keeps every single-byte character to one UTF-16 code unit, so a table of 256 says it all.
struct Table {
    char16_t unit[256];
    // True when every byte outside 0x80-0x9F decodes to the character of its own number
    // (Latin-1), which lets the decoder widen such bytes without looking them up.
    bool latin1OutsideC1 = true;

    Table()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        QStringDecoder decoder("windows-1252");
        const QString decoded = decoder.isValid() ? decoder.decode(all) : QString();
        for (int b = 0; b < 256; ++b) {
            // Without the converter (a Qt built without ICU), bytes map to Latin-1.
            unit[b] = decoded.size() == 256 ? decoded.at(b).unicode() : char16_t(b);
            if ((b < 0x80 || b >= 0xA0) && unit[b] != char16_t(b))
                latin1OutsideC1 = false;
        }
    }
};

const Table& windows1252()
{
    static const Table table;
    return table;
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
    // Every byte becomes exactly one UTF-16 code unit: a look-up in the converter's table,
    // with no state and no call per line into the general converter.
    out.resize(bytes.size());
    decodeWindows1252(bytes, reinterpret_cast<char16_t*>(out.data()));
}

QString decodeWindows1252(QByteArrayView bytes)
{
    return Win1252Decoder().decode(bytes);
}

void decodeWindows1252(QByteArrayView bytes, char16_t* out)
{
    const Table& table = windows1252();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    if (table.latin1OutsideC1) {
        // Sixteen bytes at a time: widen them as they are, then look up only the bytes of
        // 0x80-0x9F, the one range where Windows-1252 differs from Latin-1.
        const __m128i zero = _mm_setzero_si128();
        const __m128i highBits = _mm_set1_epi8(char(0xE0));
        const __m128i c1Range = _mm_set1_epi8(char(0x80));
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                             _mm_unpackhi_epi8(chunk, zero));
            int differing =
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chunk, highBits), c1Range));
            while (differing) {
                const int k = __builtin_ctz(unsigned(differing));
                out[i + k] = table.unit[in[i + k]];
                differing &= differing - 1;
            }
        }
    }
#endif
    for (; i < size; ++i)
        out[i] = table.unit[in[i]];
}
