// Startup of the real executable to its first painted window, each start a whole new process
// timed from outside: from starting it to the probe plugin's line at the window's first paint,
// to its line at the end of the window's first frame, and to the end of the process. Started in
// turn, in the same run:
// - a bare Qt widget window of the same size (bench/bare_window), the floor of any startup;
// - the same window with one caption, the floor of any window with text (information only);
// - tolvar with a header-only schedule and empty notes, the minimal startup;
// - tolvar with the largest schedule and 300 KiB of notes;
// - tolvar with the largest schedule and 5 MiB of notes.
// Then, each against the other in the same run: tolvar with the largest schedule and notes of
// 140 KB that end in the four code tables (the size of a publisher's notes), and the same with
// notes of the same size without tables; the tables are read after the first paint, so they
// may cost at most 5 % of the start.
#include <QtTest>
#include <tuple>

#include "BenchSupport.h"
#include "notes/CodeTables.h"
#include "platform/Win1252Decoder.h"
#include "tools/LargeFiles.h"

class StartupBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startupToFirstPaint();
    void codeTablesCostNothingAtStartup();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_bareFolder;
    QString m_emptyFolder;
    QString m_maxFolder;
    QString m_largeNotesFolder;
    QString m_tablesFolder;
    QString m_noTablesFolder;
};

namespace {

constexpr qint64 TableNotesBytes = 140 * 1000;

} // namespace

void StartupBench::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_EXECUTABLE)), TOLVAR_EXECUTABLE);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_BARE_WINDOW)), TOLVAR_BARE_WINDOW);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_PROBE_FOLDER)), TOLVAR_PROBE_FOLDER);
    m_bareFolder = m_files.programFolder(QStringLiteral("startup-bare"), {}, {});
    m_emptyFolder = m_files.programFolder(QStringLiteral("startup-empty"),
                                          m_files.headerOnlySchedule(), m_files.emptyNotes());
    m_maxFolder = m_files.programFolder(QStringLiteral("startup-max"), m_files.maxSchedule(),
                                        m_files.smallNotes());
    m_largeNotesFolder = m_files.programFolder(QStringLiteral("startup-large-notes"),
                                               m_files.maxSchedule(), m_files.largeNotes());
    // Notes of the same size, with and without code tables.
    const QByteArray withTables =
        largefiles::makeNotesWithCodeTables(largefiles::DefaultSeed, TableNotesBytes);
    const QByteArray withoutTables =
        largefiles::makeNotes(largefiles::DefaultSeed, TableNotesBytes).left(TableNotesBytes);
    QCOMPARE(withTables.size(), TableNotesBytes);
    QCOMPARE(withoutTables.size(), TableNotesBytes);
    QCOMPARE(notes::CodeTables::read(decodeWindows1252(withTables)).size(notes::CodeTable::Site),
             1000);
    QVERIFY(notes::CodeTables::read(decodeWindows1252(withoutTables)).isEmpty());
    m_tablesFolder = m_files.programFolder(
        QStringLiteral("startup-code-tables"), m_files.maxSchedule(),
        m_files.generated(QStringLiteral("read-140k-tables.txt"), [&] { return withTables; }));
    m_noTablesFolder = m_files.programFolder(
        QStringLiteral("startup-no-code-tables"), m_files.maxSchedule(),
        m_files.generated(QStringLiteral("read-140k.txt"), [&] { return withoutTables; }));
    bench::installProgram(QStringLiteral(TOLVAR_BARE_WINDOW), m_bareFolder);
    for (const QString& folder :
         {m_emptyFolder, m_maxFolder, m_largeNotesFolder, m_tablesFolder, m_noTablesFolder})
        bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), folder);
}

void StartupBench::startupToFirstPaint()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    // One start of each, not counted: the executables and the libraries come into the cache.
    QVERIFY(bench::runBareWindow(m_bareFolder, probe, true).ok);
    QVERIFY(bench::runBareWindow(m_bareFolder, probe, true, true).ok);
    for (const QString& folder : {m_emptyFolder, m_maxFolder, m_largeNotesFolder})
        QVERIFY(bench::runProgram(folder, probe, true).ok);

    // First paint and whole process of each kind of start, and the ratios of each pair.
    struct Series {
        bench::Timing paint;
        bench::Timing frame;
        bench::Timing process;
    };
    Series bare, captioned, empty, max, large;
    std::vector<double> emptyToBare, captionedToBare, emptyToCaptioned, maxToEmpty, largeToEmpty,
        maxProcessToEmpty;
    // To the end of the first frame, each against the bare window.
    std::vector<double> captionedFrameToBare, emptyFrameToBare, emptyFrameToCaptioned,
        maxFrameToBare, largeFrameToBare;
    const int count = bench::runs(15);
    for (int i = 0; i < count; ++i) {
        const bench::ProgramRun b = bench::runBareWindow(m_bareFolder, probe, true);
        const bench::ProgramRun c = bench::runBareWindow(m_bareFolder, probe, true, true);
        const bench::ProgramRun e = bench::runProgram(m_emptyFolder, probe, true);
        const bench::ProgramRun m = bench::runProgram(m_maxFolder, probe, true);
        const bench::ProgramRun l = bench::runProgram(m_largeNotesFolder, probe, true);
        for (const bench::ProgramRun* run : {&b, &c, &e, &m, &l}) {
            QVERIFY2(run->ok, qPrintable(run->error));
            QVERIFY(run->firstFrameMs >= run->firstPaintMs);
        }
        // The windows come up without a message, each with what its folder holds.
        QVERIFY(e.messages.isEmpty() && m.messages.isEmpty() && l.messages.isEmpty());
        QCOMPARE(e.tableRows, 0);
        QCOMPARE(e.notesCharacters, 0);
        QCOMPARE(m.tableRows, largefiles::MaxRows);
        QVERIFY(m.notesCharacters > largefiles::SmallNotesBytes * 9 / 10);
        QCOMPARE(l.tableRows, largefiles::MaxRows);
        QVERIFY(l.notesCharacters > largefiles::LargeNotesBytes * 9 / 10);

        const std::pair<Series*, const bench::ProgramRun*> all[] = {
            {&bare, &b}, {&captioned, &c}, {&empty, &e}, {&max, &m}, {&large, &l}};
        for (const auto& [series, run] : all) {
            series->paint.ms.push_back(run->firstPaintMs);
            series->frame.ms.push_back(run->firstFrameMs);
            series->process.ms.push_back(run->processMs);
        }
        captionedFrameToBare.push_back(c.firstFrameMs / b.firstFrameMs);
        emptyFrameToBare.push_back(e.firstFrameMs / b.firstFrameMs);
        emptyFrameToCaptioned.push_back(e.firstFrameMs / c.firstFrameMs);
        maxFrameToBare.push_back(m.firstFrameMs / b.firstFrameMs);
        largeFrameToBare.push_back(l.firstFrameMs / b.firstFrameMs);
        emptyToBare.push_back(e.firstPaintMs / b.firstPaintMs);
        captionedToBare.push_back(c.firstPaintMs / b.firstPaintMs);
        emptyToCaptioned.push_back(e.firstPaintMs / c.firstPaintMs);
        maxToEmpty.push_back(m.firstPaintMs / e.firstPaintMs);
        largeToEmpty.push_back(l.firstPaintMs / e.firstPaintMs);
        maxProcessToEmpty.push_back(m.processMs / e.processMs);
    }

    bench::reportFigure(QStringLiteral("startup to first paint, bare Qt window"), bare.paint);
    bench::reportFigure(QStringLiteral("startup to first paint, bare Qt window with one caption"),
                        captioned.paint);
    bench::reportFigure(QStringLiteral("startup to first paint, header-only schedule, no notes"),
                        empty.paint);
    bench::reportFigure(QStringLiteral("startup to first paint, max schedule, 300 KiB notes"),
                        max.paint);
    bench::reportFigure(QStringLiteral("startup to first paint, max schedule, 5 MiB notes"),
                        large.paint);

    const QString bareName = QStringLiteral("startup, bare Qt window of the same size");
    const QString minimalName = QStringLiteral("startup, header-only schedule, empty notes");
    const bool minimalHolds = bench::reportRatio(
        QStringLiteral("minimal startup: header-only schedule, empty notes"), empty.paint.median(),
        bareName, bare.paint.median(), bench::median(emptyToBare), 1.3);
    const QString captionedName = QStringLiteral("startup, the same window with one caption");
    bench::reportRatio(QStringLiteral("the same window with one caption"), captioned.paint.median(),
                       bareName, bare.paint.median(), bench::median(captionedToBare),
                       bench::NoBudget);
    bench::reportRatio(QStringLiteral("minimal startup: header-only schedule, empty notes"),
                       empty.paint.median(), captionedName, captioned.paint.median(),
                       bench::median(emptyToCaptioned), bench::NoBudget);
    const bool maxHolds = bench::reportRatio(
        QStringLiteral("startup to first paint, max schedule and 300 KiB notes"),
        max.paint.median(), minimalName, empty.paint.median(), bench::median(maxToEmpty), 1.5);
    const bool largeHolds = bench::reportRatio(
        QStringLiteral("startup to first paint, max schedule and 5 MiB notes"),
        large.paint.median(), minimalName, empty.paint.median(), bench::median(largeToEmpty), 1.5);
    bench::reportRatio(QStringLiteral("whole process, max schedule and 300 KiB notes"),
                       max.process.median(),
                       QStringLiteral("whole process, header-only schedule, empty notes"),
                       empty.process.median(), bench::median(maxProcessToEmpty), bench::NoBudget);

    // For information: to the end of the first frame. The first paint above begins when the
    // window is asked to paint; the bare window has by then filled its backing store with its
    // background, whereas tolvar's window, which paints all of itself, fills it with the
    // picture in its paint, and its controls paint after it.
    const QString bareFrame = QStringLiteral("first frame, bare Qt window of the same size");
    bench::reportFigure(QStringLiteral("startup to first frame, bare Qt window"), bare.frame);
    bench::reportFigure(QStringLiteral("startup to first frame, header-only schedule, no notes"),
                        empty.frame);
    const std::tuple<QString, const Series*, const std::vector<double>*> frames[] = {
        {QStringLiteral("first frame, the same window with one caption"), &captioned,
         &captionedFrameToBare},
        {QStringLiteral("first frame, minimal startup"), &empty, &emptyFrameToBare},
        {QStringLiteral("first frame, max schedule and 300 KiB notes"), &max, &maxFrameToBare},
        {QStringLiteral("first frame, max schedule and 5 MiB notes"), &large, &largeFrameToBare}};
    for (const auto& [name, series, ratios] : frames)
        bench::reportRatio(name, series->frame.median(), bareFrame, bare.frame.median(),
                           bench::median(*ratios), bench::NoBudget);
    bench::reportRatio(QStringLiteral("first frame, minimal startup"), empty.frame.median(),
                       QStringLiteral("first frame, the same window with one caption"),
                       captioned.frame.median(), bench::median(emptyFrameToCaptioned),
                       bench::NoBudget);
    QVERIFY(minimalHolds && maxHolds && largeHolds);
}

void StartupBench::codeTablesCostNothingAtStartup()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    for (const QString& folder : {m_tablesFolder, m_noTablesFolder})
        QVERIFY(bench::runProgram(folder, probe, true).ok);

    bench::Timing tables, plain, tablesProcess, plainProcess;
    std::vector<double> ratios, processRatios;
    const int count = bench::runs(15);
    for (int i = 0; i < count; ++i) {
        // In turns, which one starts first alternating, so that neither always runs in the
        // other's wake.
        bench::ProgramRun t, p;
        if (i % 2 == 0) {
            t = bench::runProgram(m_tablesFolder, probe, true);
            p = bench::runProgram(m_noTablesFolder, probe, true);
        } else {
            p = bench::runProgram(m_noTablesFolder, probe, true);
            t = bench::runProgram(m_tablesFolder, probe, true);
        }
        for (const bench::ProgramRun* run : {&t, &p}) {
            QVERIFY2(run->ok, qPrintable(run->error));
            QVERIFY(run->messages.isEmpty());
            QCOMPARE(run->tableRows, largefiles::MaxRows);
            // The pane holds the notes, each CR LF as one character.
            QVERIFY(run->notesCharacters > TableNotesBytes * 9 / 10);
        }
        tables.ms.push_back(t.firstPaintMs);
        plain.ms.push_back(p.firstPaintMs);
        tablesProcess.ms.push_back(t.processMs);
        plainProcess.ms.push_back(p.processMs);
        ratios.push_back(t.firstPaintMs / p.firstPaintMs);
        processRatios.push_back(t.processMs / p.processMs);
    }
    bench::reportFigure(QStringLiteral("startup to first paint, max schedule, 140 KB notes with "
                                       "code tables"),
                        tables);
    bench::reportFigure(QStringLiteral("startup to first paint, max schedule, 140 KB notes "
                                       "without tables"),
                        plain);
    const bool holds = bench::reportRatio(
        QStringLiteral("startup to first paint, 140 KB notes with the four code tables"),
        tables.median(), QStringLiteral("the same start, notes of the same size without tables"),
        plain.median(), bench::median(ratios), 1.05);
    // For information: the process is let quit right after its first paint, so the tables
    // may or may not have been read by then.
    bench::reportRatio(QStringLiteral("whole process, 140 KB notes with the four code tables"),
                       tablesProcess.median(), QStringLiteral("the same without tables"),
                       plainProcess.median(), bench::median(processRatios), bench::NoBudget);
    QVERIFY(holds);
}

QTEST_GUILESS_MAIN(StartupBench)
#include "startup_bench.moc"
