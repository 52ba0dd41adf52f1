// The scanning kernels run both ways: the scalar kernel (what an ARM build runs) against a plain
// reference, and where this build has them the SIMD kernel against the scalar one, at every
// start offset, so that the eight- and sixteen-wide steps and the tails after them are covered.
#include <vector>

#include <QTest>

#include "platform/ScanKernels.h"

namespace {

// Reads the QString's 16-bit storage as char16_t, the unit type the kernels take; the pointer
// stays valid only while that string lives unchanged.
const char16_t* units(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.constData());
}

} // namespace

class ScanKernelsTest : public QObject {
    Q_OBJECT
private slots:
    void nextBreak_data();
    void nextBreak();
    void find_data();
    void find();
    void widenWin1252();
};

void ScanKernelsTest::nextBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("no break, shorter than a step") << QStringLiteral("abcde");
    // Thirty-seven units make four eight-wide steps and a tail of five, or two sixteen-wide steps
    // and the same tail, with no break anywhere, so each kernel must return size from every start.
    QTest::newRow("no break, several steps") << QString(37, u'x');
    QTest::newRow("breaks everywhere") << QStringLiteral("\r\n\n\r\r\n\n\n\r\r");
    QTest::newRow("a break in each step and tail")
        << QStringLiteral("abcdefg\nhijklmnopq\rrstuvwxyz0123\r\nab");
    // Each of these units has a high or low byte equal to CR (0x0D) or LF (0x0A), so a kernel that
    // compared bytes instead of whole 16-bit units would report false breaks; only the plain CR at
    // index 5 and the final LF at index 9 are breaks.
    QTest::newRow("characters that share a byte with CR or LF")
        << QString::fromUtf16(u"\u0a0d\u0d0a\u010a\u0a00x\u000dy\u200d\u0a0a\n");
}

// The reference walks from `from` to the first CR or LF and stops at size when there is none; for
// "abcde" a start of 2 gives 5. The start also runs up to size itself, so a start at the very end,
// which must return size, is covered too.
void ScanKernelsTest::nextBreak()
{
    QFETCH(QString, text);
    const char16_t* s = units(text);
    const qsizetype size = text.size();
    for (qsizetype from = 0; from <= size; ++from) {
        qsizetype expected = from;
        while (expected < size && s[expected] != u'\r' && s[expected] != u'\n')
            ++expected;
        QCOMPARE(scan::nextBreakScalar(s, from, size), expected);
#if TOLVAR_SCAN_SSE2
        QCOMPARE(scan::nextBreakSimd(s, from, size), expected);
#endif
        QCOMPARE(scan::nextBreak(s, from, size), expected);
    }
}

void ScanKernelsTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    const QString prose = QStringLiteral("DRM AUF 5975 KHZ, DRM-TEST. DRM AB 18 UHR: DRMDRMDRM");
    QTest::newRow("a word, several times") << prose << QStringLiteral("DRM");
    QTest::newRow("one character") << prose << QStringLiteral("R");
    QTest::newRow("absent") << prose << QStringLiteral("DRX");
    QTest::newRow("the whole text") << prose << prose;
    QTest::newRow("longer than the text") << QStringLiteral("DRM") << QStringLiteral("DRMX");
    // The text is forty 'A' and then 'B', so every start is a candidate for the first character,
    // but "AAB" fits only at index 38; every start from 0 to 38 expects 38, and the kernels must
    // reject all the partial matches before it.
    QTest::newRow("first character everywhere, match at the end")
        << QString(40, u'A') + u'B' << QStringLiteral("AAB");
    // Units 0x4141 and 0x4100 each hold the byte 0x41 of 'A', so a byte-wise compare could take
    // them for 'A'; no 'A' unit is directly followed by 'B' here, so every start expects -1.
    QTest::newRow("a character that shares a byte with the first")
        << QString::fromUtf16(u"\u4141\u0041\u4100\u0041\u4141A\u00c4BC") << QStringLiteral("AB");
    // The emoji is a surrogate pair, two units, and the term is that pair plus '!'; the first pair
    // is followed by a space, so only the second one matches.
    QTest::newRow("umlauts and a surrogate pair")
        << QString::fromUtf16(u"GR\u00dcSSE \U0001F600 AUS M\u00dcNCHEN \U0001F600!")
        << QString::fromUtf16(u"\U0001F600!");
}

// The reference is QStringView::indexOf, which returns -1 when the term does not occur from `from`
// on, so the kernels must report absence the same way; starts where the term no longer fits are
// not tried, and for "longer than the text" the loop body never runs.
void ScanKernelsTest::find()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    const qsizetype size = text.size();
    const qsizetype length = term.size();
    for (qsizetype from = 0; from + length <= size; ++from) {
        const qsizetype expected = QStringView(text).indexOf(term, from);
        QCOMPARE(scan::findScalar(units(text), size, from, units(term), length), expected);
#if TOLVAR_SCAN_SSE2
        QCOMPARE(scan::findSimd(units(text), size, from, units(term), length), expected);
#endif
        QCOMPARE(scan::find(units(text), size, from, units(term), length), expected);
    }
}

void ScanKernelsTest::widenWin1252()
{
    // Every byte at every place of a sixteen-byte step, and tails of every length.
    std::vector<unsigned char> bytes;
    // Seventeen rounds of 256 give 4352 bytes; because 7 is odd, each round holds every byte value
    // once, shifted by the round number.
    for (int round = 0; round < 17; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<unsigned char>((b * 7 + round) & 0xFF));
    // Starts 1, 5 and 15 move the input off the buffer's own alignment; the sizes are 0, 3 (tail
    // only), 16 (one step), 31 (one step and a fifteen-byte tail) and the whole rest of the
    // buffer.
    for (qsizetype start : {0, 1, 5, 15}) {
        for (qsizetype size : {qsizetype(0), qsizetype(3), qsizetype(16), qsizetype(31),
                               qsizetype(bytes.size()) - start}) {
            const unsigned char* in = bytes.data() + start;
            // One extra unit holds '#' and must survive. The reference maps 0x80 to 0x9F through
            // the table and every other byte to the unit of the same value.
            std::vector<char16_t> expected(size_t(size) + 1, u'#');
            for (qsizetype i = 0; i < size; ++i) {
                const unsigned char b = in[i];
                expected[size_t(i)] =
                    b >= 0x80 && b < 0xA0 ? scan::Win1252C1Range[b - 0x80] : char16_t(b);
            }
            std::vector<char16_t> scalar(size_t(size) + 1, u'#');
            scan::widenWin1252Scalar(in, size, scalar.data());
            QVERIFY(scalar == expected); // the '#' after the end stays: nothing written past it
#if TOLVAR_SCAN_SSE2
            std::vector<char16_t> simd(size_t(size) + 1, u'#');
            scan::widenWin1252Simd(in, size, simd.data());
            QVERIFY(simd == expected);
#endif
        }
    }
    // The table itself at a few well-known places.
    QCOMPARE(scan::win1252Unit(0x80), u'\u20AC');
    QCOMPARE(scan::win1252Unit(0x9F), u'\u0178');
    // 0x81 must come out as U+0081, the same value as the byte.
    QCOMPARE(scan::win1252Unit(0x81), u'\u0081');
    QCOMPARE(scan::win1252Unit(0xE4), u'\u00E4');
}

QTEST_GUILESS_MAIN(ScanKernelsTest)
#include "scan_kernels_test.moc"
