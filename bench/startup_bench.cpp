// Startup of the real executable to its first painted window: with the largest schedule and
// 300 KiB of notes, against the same executable with a header-only schedule and empty notes,
// started in turn. Each start is a whole new process, timed from outside: from starting it to
// the probe plugin's line at the window's first paint, and to the end of the process.
#include <QtTest>

#include "BenchSupport.h"
#include "tools/LargeFiles.h"

class StartupBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startupToFirstPaint();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_maxFolder;
    QString m_emptyFolder;
};

void StartupBench::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_EXECUTABLE)), TOLVAR_EXECUTABLE);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_PROBE_FOLDER)), TOLVAR_PROBE_FOLDER);
    m_maxFolder = m_files.programFolder(QStringLiteral("startup-max"), m_files.maxSchedule(),
                                        m_files.smallNotes());
    m_emptyFolder = m_files.programFolder(QStringLiteral("startup-empty"),
                                          m_files.headerOnlySchedule(), m_files.emptyNotes());
    bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), m_maxFolder);
    bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), m_emptyFolder);
}

void StartupBench::startupToFirstPaint()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    // One start of each, not counted: the executable and the libraries come into the cache.
    QVERIFY(bench::runProgram(m_maxFolder, probe, true).ok);
    QVERIFY(bench::runProgram(m_emptyFolder, probe, true).ok);

    bench::Paired paint;
    bench::Paired process;
    std::vector<double> paintRatios;
    std::vector<double> processRatios;
    const int count = bench::runs(15);
    for (int i = 0; i < count; ++i) {
        const bench::ProgramRun full = bench::runProgram(m_maxFolder, probe, true);
        const bench::ProgramRun empty = bench::runProgram(m_emptyFolder, probe, true);
        QVERIFY2(full.ok, qPrintable(full.error));
        QVERIFY2(empty.ok, qPrintable(empty.error));
        // Both windows come up without a message, each with what its folder holds.
        QVERIFY(full.messages.isEmpty() && empty.messages.isEmpty());
        QCOMPARE(full.tableRows, largefiles::MaxRows);
        QVERIFY(full.notesCharacters > largefiles::SmallNotesBytes * 9 / 10);
        QCOMPARE(empty.tableRows, 0);
        QCOMPARE(empty.notesCharacters, 0);

        paint.action.ms.push_back(full.firstPaintMs);
        paint.floor.ms.push_back(empty.firstPaintMs);
        paintRatios.push_back(full.firstPaintMs / empty.firstPaintMs);
        process.action.ms.push_back(full.processMs);
        process.floor.ms.push_back(empty.processMs);
        processRatios.push_back(full.processMs / empty.processMs);
    }
    paint.ratio = bench::median(paintRatios);
    process.ratio = bench::median(processRatios);

    bench::reportFigure(QStringLiteral("startup to first paint, header-only schedule, no notes"),
                        paint.floor);
    bench::reportFigure(QStringLiteral("startup to first paint, max schedule, 300 KiB notes"),
                        paint.action);
    const bool holds = bench::reportRatio(
        QStringLiteral("startup to first paint, max schedule and 300 KiB notes"), paint,
        QStringLiteral("startup, header-only schedule, empty notes"), 1.5);
    bench::reportRatio(QStringLiteral("whole process, max schedule and 300 KiB notes"), process,
                       QStringLiteral("whole process, header-only schedule, empty notes"),
                       bench::NoBudget);
    QVERIFY(holds);
}

QTEST_GUILESS_MAIN(StartupBench)
#include "startup_bench.moc"
