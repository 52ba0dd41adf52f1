// Reading the code tables from notes of the size of a publisher's notes (about 140 KB: prose,
// then the four tables with some 400 languages, 250 countries, 80 target areas and 1,000 sites),
// against the floor of loading the same notes into a notes pane, which the window does right
// before: the tables may cost at most ten times that (about 1 ms on our machines; the window
// reads them after its first paint, so they never delay it). For information: the same against one
// plain pass that splits the text into lines and touches every character, reading notes of the same
// size without tables, and explaining the four code cells of a row.
#include <QtTest>

#include "BenchSupport.h"
#include "notes/CodeExplainer.h"
#include "notes/CodeTables.h"
#include "notes/NotesLoader.h"
#include "platform/Win1252Decoder.h"
#include "textview/RichTextBox.h"
#include "tools/LargeFiles.h"

namespace {

volatile qint64 g_sink = 0;

constexpr qint64 NotesBytes = 140 * 1000;

// The floor: every line found and every character touched.
qint64 splitAndTouch(QStringView text)
{
    qint64 sum = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView line = text.mid(start, end < 0 ? -1 : end - start);
        for (const QChar c : line)
            sum += c.unicode();
        ++sum;
        if (end < 0)
            return sum;
        start = end + 1;
    }
}

QString prose(qint64 bytes)
{
    QString text = decodeWindows1252(largefiles::makeNotes(largefiles::DefaultSeed, bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.left(bytes);
}

} // namespace

class CodeTablesBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readTables();
    void readNotesWithoutTables();
    void explainRow();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_withTables;
    QString m_withoutTables;
    QString m_withTablesPath;
};

void CodeTablesBench::initTestCase()
{
    const QString tables = largefiles::makeCodeTables();
    m_withTables = prose(NotesBytes - tables.size()) + tables;
    m_withoutTables = prose(NotesBytes);
    m_withTablesPath = m_files.generated(QStringLiteral("notes-with-tables.txt"), [this] {
        return largefiles::toWindows1252(
            QString(m_withTables).replace(u'\n', QStringLiteral("\r\n")));
    });
    std::printf("FILE    notes with code tables | %lld characters (tables %lld)\n",
                static_cast<long long>(m_withTables.size()), static_cast<long long>(tables.size()));
}

void CodeTablesBench::readTables()
{
    RichTextBox pane;
    notes::CodeTables read;
    const bench::Paired paired = bench::timePaired(
        bench::runs(), {{}, [&] { g_sink = notes::loadTextFile(m_withTablesPath, pane) ? 0 : 1; }},
        {{}, [&] { read = notes::CodeTables::read(m_withTables); }});
    QCOMPARE(int(g_sink), 1);
    QCOMPARE(pane.text(), m_withTables);
    QCOMPARE(read.size(notes::CodeTable::Language), 400);
    QCOMPARE(read.size(notes::CodeTable::Country), 250);
    QCOMPARE(read.size(notes::CodeTable::TargetArea), 81);
    QCOMPARE(read.size(notes::CodeTable::Site), 1000);
    const bool holds =
        bench::reportRatio(QStringLiteral("code tables: read from 140 KB notes"), paired,
                           QStringLiteral("load the notes into a pane"), 10.0);
    const bench::Paired plain =
        bench::timePaired(bench::runs(), {{}, [&] { g_sink = splitAndTouch(m_withTables); }},
                          {{}, [&] { read = notes::CodeTables::read(m_withTables); }});
    bench::reportRatio(QStringLiteral("code tables: read from 140 KB notes"), plain,
                       QStringLiteral("split lines, touch characters"), bench::NoBudget);
    QVERIFY(holds);
}

void CodeTablesBench::readNotesWithoutTables()
{
    const bench::Paired paired = bench::timePaired(
        bench::runs(), {{}, [&] { g_sink = splitAndTouch(m_withoutTables); }},
        {{}, [&] { g_sink = notes::CodeTables::read(m_withoutTables).isEmpty() ? 1 : 0; }});
    QCOMPARE(int(g_sink), 1);
    bench::reportRatio(QStringLiteral("code tables: 140 KB notes without tables"), paired,
                       QStringLiteral("split lines, touch characters"), bench::NoBudget);
}

void CodeTablesBench::explainRow()
{
    const notes::CodeTables tables = notes::CodeTables::read(m_withTables);
    const QString country = largefiles::tableCode(5 * 11 + 5, 3, false);
    const QString remarks = QStringLiteral("DRM b /%1-c /%1").arg(country);
    qsizetype found = 0;
    const bench::Timing timing = bench::time(
        bench::runs(), {{}, [&] {
                            found = 0;
                            for (int column : {3, 5, 6, 7})
                                found += notes::explainCell(tables, column,
                                                            column == 7 ? remarks : country,
                                                            country, notes::GeoPoint{52.5, 13.4})
                                             .size();
                        }});
    QVERIFY(found >= 3); // the country, as a target area too, and the sites
    bench::reportFigure(QStringLiteral("code tables: explain a row's four code cells"), timing);
}

QTEST_MAIN(CodeTablesBench)
#include "code_tables_bench.moc"
