/*
 * Tests that schedule::loadSchedule fills a ListViewModel with column headers from the first line
 * and one item per later line, split at semicolons, returning an empty optional on success or a
 * message, with rows read before a fault kept. Each case writes bytes to a QTemporaryDir file,
 * loads them, and compares headers and cells read through the model's 1-based item API while
 * QAbstractItemModelTester checks the notifications. checkReadAheadGivesTheSame then loads the
 * file again through ScheduleReadAhead and requires the same table and outcome. Further cases
 * cover the row and field limits, missing and oversized files, extra fields and cell formats.
 */
#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "platform/ListViewModel.h"
#include "schedule/ScheduleLoader.h"
#include "schedule/ScheduleReadAhead.h"

using Rows = QList<QStringList>;

namespace {

QStringList headersOf(const ListViewModel& table)
{
    QStringList headers;
    // Headers are numbered from 1 to columnHeaderCount, so a file whose first line is empty gives
    // an empty list.
    for (int h = 1; h <= table.columnHeaderCount(); ++h)
        headers << table.columnHeaderText(h);
    return headers;
}

Rows rowsOf(const ListViewModel& table)
{
    Rows rows;
    // Items are numbered from 1. Cell 0 is the row text and cells 1 to subItemCount are the
    // sub-items, so the line "a;;b" reads as three cells with subItemCount 2.
    for (int i = 1; i <= table.itemCount(); ++i) {
        QStringList cells;
        for (int k = 0; k <= table.subItemCount(i); ++k)
            cells << table.cellText(i, k).toString();
        rows << cells;
    }
    return rows;
}

// Loads `path` again, read ahead in a worker as the program does at a start, and checks that
// the table and the outcome are those of the load into `loaded`.
void checkReadAheadGivesTheSame(const QString& path, const ListViewModel& loaded,
                                const std::optional<QString>& outcome)
{
    ListViewModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    schedule::ScheduleReadAhead readAhead(path);
    // The read-ahead is given the very path it was built for; readAheadOfAnotherFileIsNotTaken
    // covers a different path.
    const auto result = readAhead.loadInto(path, table);
    QCOMPARE(result, outcome);
    QCOMPARE(headersOf(table), headersOf(loaded));
    // Besides the item API, the Qt model's own row and column counts must match as well.
    QCOMPARE(table.rowCount(), loaded.rowCount());
    QCOMPARE(table.columnCount(), loaded.columnCount());
    QCOMPARE(rowsOf(table), rowsOf(loaded));
}

// Each line gets CR LF; for 32767 lines of "1;2;3;4;5;6" (11 bytes) the reserve is 32767 × 13 =
// 425971 bytes.
QByteArray manyLines(int count, const QByteArray& line)
{
    QByteArray bytes;
    bytes.reserve(count * (line.size() + 2));
    for (int i = 0; i < count; ++i)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

class ScheduleLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void loads_data();
    void loads();
    void rowAndFieldLimits_data();
    void rowAndFieldLimits();
    void missingFileLeavesTableEmpty();
    void readAheadOfAnotherFileIsNotTaken();
    void fileOfTwoGibibytesIsRefused();
    void extraFieldsGetColumnsWithEmptyHeaders();
    void newCellsAreUnmarkedAndFormatsReadBack();
};

void ScheduleLoaderTest::loads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("failure"); // empty: no failure

    const QStringList five{"kHz", "Zeit", "Tage", "Land", "Station"};
    const QByteArray header = "kHz;Zeit;Tage;Land;Station\r\n";

    // A header alone loads five columns and no rows, with or without a break at its end.
    QTest::newRow("header only, final break") << header << five << Rows{} << "";
    QTest::newRow("header only, no final break")
        << QByteArray("kHz;Zeit;Tage;Land;Station") << five << Rows{} << "";
    // 0xFC and 0xE1 must come out as ü and á. Each literal is split right after its escape because
    // a hex escape takes every hex digit that follows, so "\xFCd" would be a single escape instead
    // of 0xFC followed by 'd'.
    QTest::newRow("two rows, CR LF") << header + "6000;0600-0700;1234567;D;Welle S\xFC"
                                                 "d\r\n"
                                                 "9420;1200-1300;Mo-Fr;F;R\xE1"
                                                 "dio Leste\r\n"
                                     << five
                                     << Rows{{"6000", "0600-0700", "1234567", "D", "Welle Süd"},
                                             {"9420", "1200-1300", "Mo-Fr", "F", "Rádio Leste"}}
                                     << "";
    // A bare LF also ends a line.
    QTest::newRow("LF only") << QByteArray("a;b\nc;d\n") << QStringList{"a", "b"}
                             << Rows{{"c", "d"}} << "";
    // Empty fields keep their place, and a trailing separator gives a last empty cell, so "a;b;"
    // becomes three cells.
    QTest::newRow("empty middle field") << header + "a;;b\r\n"
                                        << five << Rows{{"a", "", "b"}} << "";
    QTest::newRow("trailing separator") << header + "a;b;\r\n"
                                        << five << Rows{{"a", "b", ""}} << "";
    // A lone ";" is two empty fields. The five headers do not pad a row, which keeps only the
    // fields it has.
    QTest::newRow("separator alone") << header + ";\r\n" << five << Rows{{"", ""}} << "";
    QTest::newRow("one field") << header + "7300\r\n" << five << Rows{{"7300"}} << "";
    QTest::newRow("spaces kept") << header + " 7300 ; Radio \r\n"
                                 << five << Rows{{" 7300 ", " Radio "}} << "";
    // Quotes have no special meaning: "a;b";c splits at both semicolons into three cells, with the
    // quotes kept.
    QTest::newRow("quotes are text") << header + "\"a;b\";c\r\n"
                                     << five << Rows{{"\"a", "b\"", "c"}} << "";
    // Byte 0x80 is expected as €, so bytes are read as Windows-1252.
    QTest::newRow("Windows-1252 text")
        << QByteArray("Sender\r\nGl\xFC"
                      "ckswelle \x80\r\n")
        << QStringList{"Sender"} << Rows{{QStringLiteral("Glückswelle €")}} << "";
    // The UTF-8 byte-order mark is not stripped: its three bytes are widened one by one and stay
    // at the front of the first header.
    QTest::newRow("byte-order mark is text")
        << QByteArray("\xEF\xBB\xBFkHz;Zeit\r\n1;2\r\n")
        << QStringList{QStringLiteral("ï»¿kHz"), "Zeit"} << Rows{{"1", "2"}} << "";
    // An empty first line gives no headers, and the later lines still load as rows.
    QTest::newRow("zero-length header line")
        << QByteArray("\r\na;b\r\nc\r\n") << QStringList{} << Rows{{"a", "b"}, {"c"}} << "";
    // Only CR LF or LF ends a line; a CR followed by another character stays inside the field.
    QTest::newRow("lone CR stays in the field")
        << QByteArray("h\r\na\rb;c\r\n") << QStringList{"h"} << Rows{{"a\rb", "c"}} << "";
    QTest::newRow("two final breaks") << header + "a;b\r\n\r\n"
                                      << five << Rows{{"a", "b"}} << "Leere Zeile in Zeile 3";
    // Loading stops at the empty line, so row "b" after it is never read.
    QTest::newRow("empty line in the middle") << header + "a\r\n\r\nb\r\n"
                                              << five << Rows{{"a"}} << "Leere Zeile in Zeile 3";
    QTest::newRow("empty file") << QByteArray() << QStringList{} << Rows{}
                                << "Die Datei ist leer: ";
}

void ScheduleLoaderTest::loads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, headers);
    QFETCH(Rows, rows);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    QVERIFY(writeFile(path, bytes));
    ListViewModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto result = schedule::loadSchedule(path, table);

    QCOMPARE(headersOf(table), headers);
    QCOMPARE(rowsOf(table), rows);
    // On success the result must be empty; QVERIFY2 prints any message it carried.
    if (failure.isEmpty()) {
        QVERIFY2(!result, qPrintable(result.value_or(QString())));
    } else {
        QVERIFY(result.has_value());
        // The expected failure only needs to be a prefix, so messages that go on with further
        // details still pass.
        QVERIFY2(result->startsWith(failure), qPrintable(*result));
    }
    // The read-ahead must reproduce failures as well, table and message alike.
    checkReadAheadGivesTheSame(path, table, result);
}

void ScheduleLoaderTest::rowAndFieldLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("failure");

    const QByteArray header = "a;b;c;d;e;f\r\n";
    const QByteArray row = "1;2;3;4;5;6";
    // 32767 data lines load completely. One more line, or 100000 lines, stop at 32767 rows with a
    // failure, and the rows up to the limit are kept.
    QTest::newRow("32767 data lines") << header + manyLines(32767, row) << 6 << 32767 << "";
    QTest::newRow("32768 data lines")
        << header + manyLines(32768, row) << 6 << 32767 << "Zu viele Zeilen";
    QTest::newRow("100000 data lines")
        << header + manyLines(100000, row) << 6 << 32767 << "Zu viele Zeilen";

    const QByteArray maxFields = QByteArray(32766, ';'); // 32767 fields
    const QByteArray tooMany = QByteArray(32767, ';');   // 32768 fields
    QTest::newRow("32767 fields in a data line") << header + row + "\r\n" + maxFields + "\r\n"
                                                 << 6 << 2 << "";
    QTest::newRow("32768 fields in a data line")
        << header + row + "\r\n" + tooMany + "\r\n" + row + "\r\n"
        << 6 << 1 << "Zu viele Felder in Zeile 3";
    QTest::newRow("32768 fields in the header") << tooMany + "\r\n" + row + "\r\n"
                                                << 0 << 0 << "Zu viele Felder in Zeile 1";
}

void ScheduleLoaderTest::rowAndFieldLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, failure);

    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    QVERIFY(writeFile(path, bytes));
    ListViewModel table;
    const auto result = schedule::loadSchedule(path, table);
    QCOMPARE(table.columnHeaderCount(), columns);
    QCOMPARE(table.itemCount(), rows);
    // itemCount and the model's rowCount must agree even after a load that stopped early.
    QCOMPARE(table.rowCount(), rows);
    if (failure.isEmpty())
        QVERIFY2(!result, qPrintable(result.value_or(QString())));
    else
        QVERIFY2(result && result->startsWith(failure), qPrintable(result.value_or("none")));
    // When rows were loaded, the first one's text is "1", which shows they are the rows from the
    // start of the file.
    if (rows > 0)
        QCOMPARE(table.cellText(1, 0).toString(), QStringLiteral("1"));
    checkReadAheadGivesTheSame(path, table, result);
}

void ScheduleLoaderTest::missingFileLeavesTableEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    ListViewModel table;
    const auto result = schedule::loadSchedule(path, table);
    // The message is "Datei nicht gefunden: " followed by the path, compared in full.
    QCOMPARE(result.value_or(QString()), QStringLiteral("Datei nicht gefunden: ") + path);
    QCOMPARE(table.columnHeaderCount(), 0);
    QCOMPARE(table.itemCount(), 0);
    QVERIFY(!QFile::exists(path)); // nothing is created
    checkReadAheadGivesTheSame(path, table, result);
}

void ScheduleLoaderTest::readAheadOfAnotherFileIsNotTaken()
{
    QTemporaryDir dir;
    const QString ahead = dir.filePath("tolvar.csv");
    const QString named = dir.filePath("named.csv");
    QVERIFY(writeFile(ahead, "kHz;Zeit\r\n6000;0600-0700\r\n"));
    QVERIFY(writeFile(named, "kHz;Station\r\n7100;Welle\r\n9400;Echo\r\n"));
    // The read-ahead is built for one file and then asked for another. The table must hold the
    // named file's headers and rows, not those of the file that was read ahead.
    schedule::ScheduleReadAhead readAhead(ahead);
    ListViewModel table;
    QVERIFY(!readAhead.loadInto(named, table));
    QCOMPARE(headersOf(table), (QStringList{"kHz", "Station"}));
    QCOMPARE(rowsOf(table), (Rows{{"7100", "Welle"}, {"9400", "Echo"}}));
}

void ScheduleLoaderTest::fileOfTwoGibibytesIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("kHz;Station\r\n");
    // The file ends one byte past MaxFileBytes. The refusal must rest on that size alone: no
    // header is loaded, and the message names the path.
    QVERIFY(file.resize(schedule::MaxFileBytes + 1)); // sparse: nothing is written
    file.close();
    ListViewModel table;
    QCOMPARE(schedule::loadSchedule(path, table).value_or(QString()),
             QStringLiteral("Datei zu groß (2 GiB oder mehr): ") + path);
    QCOMPARE(table.columnHeaderCount(), 0);
}

void ScheduleLoaderTest::extraFieldsGetColumnsWithEmptyHeaders()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    QVERIFY(writeFile(path, "kHz;Station\r\n1;A;x;y\r\n2\r\n"));
    ListViewModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!schedule::loadSchedule(path, table));
    QCOMPARE(table.columnCount(), 4);
    // headerData and index take 0-based rows and columns: column 1 is the second header, and
    // index(0, 3) is item 1's sub-item 3, "y".
    QCOMPARE(table.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Station"));
    // A column added for extra fields has empty header text.
    QCOMPARE(table.headerData(3, Qt::Horizontal).toString(), QString());
    QCOMPARE(table.data(table.index(0, 3)).toString(), QStringLiteral("y"));
    QVERIFY(!table.data(table.index(1, 1)).isValid()); // row 2 has no sub-item 1
    // subItemCount counts only the fields a row has: 3 for "1;A;x;y" and 0 for "2".
    QCOMPARE(table.subItemCount(1), 3);
    QCOMPARE(table.subItemCount(2), 0);
}

void ScheduleLoaderTest::newCellsAreUnmarkedAndFormatsReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tolvar.csv");
    QVERIFY(writeFile(path, "a;b;c;d;e;f\r\n1;2;3;4;5;6\r\n7;8;9;10;11;12\r\n"));
    ListViewModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!schedule::loadSchedule(path, table));

    // Freshly loaded cells report WindowTextColor and no bold, yet they give no ForegroundRole
    // value.
    QCOMPARE(table.foreColor(1, 0), ListViewModel::WindowTextColor);
    QVERIFY(!table.isBold(2, 4));
    QVERIFY(!table.data(table.index(0, 0), Qt::ForegroundRole).isValid());
    QVERIFY(!table.data(table.index(0, 0), Qt::FontRole).value<QFont>().bold());

    // Formats are set per cell through 1-based items and read back through both APIs; the
    // neighbouring cell 1,4 keeps its default.
    table.setForeColor(2, 4, 255);
    table.setBold(2, 4, true);
    table.setForeColor(2, 5, 0x00123456);
    QCOMPARE(table.foreColor(2, 4), 255);
    QCOMPARE(table.foreColor(2, 5), 0x00123456);
    QCOMPARE(table.foreColor(1, 4), ListViewModel::WindowTextColor);
    const QModelIndex cell = table.index(1, 4);
    // The colour number holds red in the low byte, then green, then blue: 255 reads as (255, 0,
    // 0), and 0x00123456 reads as (0x56, 0x34, 0x12).
    QCOMPARE(table.data(cell, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(table.data(table.index(1, 5), Qt::ForegroundRole).value<QColor>(),
             QColor(0x56, 0x34, 0x12));
    QVERIFY(table.data(cell, Qt::FontRole).value<QFont>().bold());
    // The raw colour number and the bold flag can also be read through their own roles.
    QCOMPARE(table.data(cell, ListViewModel::ColorNumberRole).toInt(), 255);
    QCOMPARE(table.data(cell, ListViewModel::BoldRole).toBool(), true);
}

QTEST_MAIN(ScheduleLoaderTest)
#include "schedule_loader_test.moc"
