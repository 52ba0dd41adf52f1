// RowCounts without a window, against a plain vector of rows per piece: the rows before each
// piece and the piece at each row, across block boundaries and past the end.
#include <random>
#include <vector>

#include <QTest>

#include "textview/RowCounts.h"

// Checks RowCounts against a plain vector holding each piece's row count. The data rows pick the
// number of pieces, the number of random changes and the tallest row count. The test resets to one
// row per piece and applies seeded random setRows calls, matching each returned flag to whether
// the vector's value changed. It then walks every piece, comparing rows, rowsBefore and locate for
// each of its rows against running sums from the vector. Last it checks locate's clamping at both
// ends and that reset brings back one row per piece.
class RowCountsTest : public QObject {
    Q_OBJECT
private slots:
    void matchesAVectorOfCounts_data();
    void matchesAVectorOfCounts();
};

void RowCountsTest::matchesAVectorOfCounts_data()
{
    // Piece counts of B - 1, B and B + 1 end just before, on and just past a multiple of
    // BlockSize.
    constexpr int B = RowCounts::BlockSize;
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("maxRows");
    QTest::newRow("one piece") << 1 << 5 << 4;
    QTest::newRow("one block less one") << B - 1 << 40 << 3;
    QTest::newRow("one block") << B << 40 << 3;
    QTest::newRow("one block and one") << B + 1 << 40 << 3;
    QTest::newRow("many blocks, few tall pieces") << 37 * B + 5 << 30 << 50;
    QTest::newRow("many blocks, most pieces tall") << 9 * B << 2000 << 6;
    QTest::newRow("pieces set back to one row") << 5 * B << 3000 << 2;
}

void RowCountsTest::matchesAVectorOfCounts()
{
    QFETCH(int, pieces);
    QFETCH(int, changes);
    QFETCH(int, maxRows);
    RowCounts counts;
    counts.reset(pieces);
    std::vector<int> model(size_t(pieces), 1);
    // The seed comes from the data row, so each case repeats the same draws; one piece with five
    // changes seeds 36.
    std::mt19937 random(unsigned(pieces * 31 + changes));
    for (int i = 0; i < changes; ++i) {
        const int piece = int(random() % unsigned(pieces));
        // Counts run from 1 to maxRows, never 0; with maxRows 2 many draws set a piece back to one
        // row.
        const int rows = 1 + int(random() % unsigned(maxRows));
        // setRows reports true only when the count differs, so a draw equal to the current value
        // must return false.
        QCOMPARE(counts.setRows(piece, rows), model[size_t(piece)] != rows);
        model[size_t(piece)] = rows;
    }
    // Out of range: nothing changes.
    QVERIFY(!counts.setRows(-1, 3));
    QVERIFY(!counts.setRows(pieces, 3));

    qint64 before = 0;
    for (int piece = 0; piece < pieces; ++piece) {
        QCOMPARE(counts.rows(piece), model[size_t(piece)]);
        if (counts.rowsBefore(piece) != before)
            QFAIL(qPrintable(QStringLiteral("rows before piece %1: %2, not %3")
                                 .arg(piece)
                                 .arg(counts.rowsBefore(piece))
                                 .arg(before)));
        for (int row = 0; row < model[size_t(piece)]; ++row) {
            const auto found = counts.locate(before + row);
            if (found != std::make_pair(piece, row))
                QFAIL(qPrintable(QStringLiteral("row %1 located at %2/%3, not %4/%5")
                                     .arg(before + row)
                                     .arg(found.first)
                                     .arg(found.second)
                                     .arg(piece)
                                     .arg(row)));
        }
        before += model[size_t(piece)];
    }
    // Past the last piece, rowsBefore is the total row count.
    QCOMPARE(counts.rowsBefore(pieces), before);
    // Clamped to the text: before the start is the first row, past the end the last.
    QCOMPARE(counts.locate(-5), std::make_pair(0, 0));
    const auto last = std::make_pair(pieces - 1, model.back() - 1);
    // locate(before) is one past the last row, so it clamps to the last piece's last row.
    QCOMPARE(counts.locate(before), last);
    QCOMPARE(counts.locate(before + 1000), last);

    counts.reset(pieces);
    // After reset each piece has one row again, so the total equals the piece count.
    QCOMPARE(counts.rowsBefore(pieces), qint64(pieces));
}

QTEST_GUILESS_MAIN(RowCountsTest)
#include "row_counts_test.moc"
