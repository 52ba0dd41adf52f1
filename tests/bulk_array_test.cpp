/*
 * Tests BulkArray and bulk::largePageString with sizes on both sides of the points where their
 * storage changes kind. keepsValuesThroughGrowth fills an array by push_back, gives spare room
 * back with squeeze, then checks every value and that the array still grows.
 * appendAssignAndReserve covers bulk append, reserve keeping the contents, and assign both growing
 * and shrinking. largePageString treats the returned QString as any string: it writes through
 * data(), reads back, copies, replaces and appends.
 */
#include <QTest>
#include <cstdint>

#include "platform/BulkArray.h"

// The table's storage: values must survive growth from small malloc'd blocks into mapped
// blocks of a megabyte or more, copying, filling and giving back the unused room.
class BulkArrayTest : public QObject {
    Q_OBJECT
private slots:
    void keepsValuesThroughGrowth_data();
    void keepsValuesThroughGrowth();
    void appendAssignAndReserve();
    void largePageString_data();
    void largePageString();
};

void BulkArrayTest::keepsValuesThroughGrowth_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("small") << 1000;
    // (1 << 20) / 4 - 1 = 262,143 values, which take 1,048,572 bytes: four bytes short of a
    // megabyte.
    QTest::newRow("just below a mapped block") << int((1 << 20) / sizeof(quint32)) - 1;
    // 3,000,001 values take 12,000,004 bytes, well past a megabyte.
    QTest::newRow("mapped, several large pages") << 3'000'001;
}

void BulkArrayTest::keepsValuesThroughGrowth()
{
    QFETCH(int, count);
    BulkArray<quint32> values;
    for (int i = 0; i < count; ++i)
        values.push_back(quint32(i) * 2654435761u);
    QCOMPARE(values.size(), size_t(count));
    QVERIFY(values.capacity() >= values.size());
    // Values are read only after squeeze, so they must survive both the growth and the giving back
    // of room.
    values.squeeze();
    QCOMPARE(values.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        if (values[size_t(i)] != quint32(i) * 2654435761u)
            QFAIL(qPrintable(QStringLiteral("value %1 lost").arg(i)));
    }
    if (count > 0)
        QCOMPARE(values.back(), quint32(count - 1) * 2654435761u);
    values.push_back(7); // still growable after giving room back
    QCOMPARE(values.back(), 7u);
}

void BulkArrayTest::appendAssignAndReserve()
{
    BulkArray<char16_t> text;
    const std::u16string chunk(300'000, u'x');
    for (int i = 0; i < 5; ++i)
        text.append(chunk.data(), chunk.size());
    text.append(u"end", 3);
    // Five chunks of 300,000 plus the three characters of "end" make 1,500,003.
    QCOMPARE(text.size(), size_t(1'500'003));
    // Index 1,499,999 is the last chunk character and 1,500,002 is the 'd' of "end", so the bulk
    // appends and the short one join with no gap or overlap.
    QCOMPARE(text[1'499'999], u'x');
    QCOMPARE(text[1'500'002], u'd');

    text.reserve(4'000'000);
    QVERIFY(text.capacity() >= 4'000'000);
    // Index 1,500,000 is the 'e' of "end": growing to four million must keep what was already
    // written.
    QCOMPARE(text[1'500'000], u'e');

    BulkArray<std::int32_t> colors;
    colors.assign(2'000'000, -5);
    QCOMPARE(colors.size(), size_t(2'000'000));
    QCOMPARE(colors[0], -5);
    QCOMPARE(colors[1'999'999], -5);
    // Assigning fewer values than are held shrinks the size to 3 rather than overwriting a prefix.
    colors.assign(3, 1);
    QCOMPARE(colors.size(), size_t(3));
    QCOMPARE(colors[2], 1);
}

void BulkArrayTest::largePageString_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("small") << 1000;
    // 2 << 20 is 2,097,152 bytes, so 1,048,575 characters fall one character short of it, and the
    // next row fills it exactly.
    QTest::newRow("just below a large page") << int((2 << 20) / sizeof(char16_t)) - 1;
    QTest::newRow("a large page") << int((2 << 20) / sizeof(char16_t));
    // 5,242,883 characters take 10,485,766 bytes.
    QTest::newRow("several large pages and a few characters") << 5 * (1 << 20) + 3;
}

void BulkArrayTest::largePageString()
{
    // A text's storage that starts further into its allocation: it must behave as any string,
    // written whole, read back, changed in place, copied and grown.
    QFETCH(int, size);
    QString text = bulk::largePageString(size);
    QCOMPARE(text.size(), qsizetype(size));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < size; ++i)
        out[i] = char16_t(u'a' + i % 26);
    // The character just past the end must read as a terminating zero, as in any QString.
    QCOMPARE(text.constData()[size], QChar(u'\0'));
    // A stride of 4099 samples positions across the whole text, starting at 0.
    for (int i = 0; i < size; i += 4099) {
        if (text.at(i) != QChar(char16_t(u'a' + i % 26)))
            QFAIL(qPrintable(QStringLiteral("character %1 lost").arg(i)));
    }
    if (size > 0)
        QCOMPARE(text.back(), QChar(char16_t(u'a' + (size - 1) % 26)));
#if defined(__linux__)
    // From a large page on, the characters start on a large page boundary.
    if (std::size_t(size) * sizeof(char16_t) >= (2u << 20))
        QCOMPARE(reinterpret_cast<std::uintptr_t>(text.constData()) % (2u << 20), 0u);
#endif
    // The copy shares the text, so the replace and append below must leave it unchanged; the
    // checks after them compare the two.
    const QString copy = text;
    // qMin keeps the replaced span and its replacement inside the text: an empty text replaces
    // nothing, and a text of 1000 gets "xyz" over its first three characters.
    text.replace(0, qMin(size, 3), QStringLiteral("xyz").left(qMin(size, 3)));
    text.append(u'!');
    QCOMPARE(text.size(), qsizetype(size) + 1);
    QCOMPARE(copy.size(), qsizetype(size));
    if (size >= 3) {
        QCOMPARE(text.left(3), QStringLiteral("xyz"));
        QCOMPARE(copy.left(3), QStringLiteral("abc"));
        QCOMPARE(text.mid(3, size - 3), copy.mid(3));
    }
    // After squeeze, the appended '!' must still be last.
    text.squeeze();
    QCOMPARE(text.back(), QChar(u'!'));
}

QTEST_GUILESS_MAIN(BulkArrayTest)
#include "bulk_array_test.moc"
