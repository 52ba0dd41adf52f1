// The memory that the loaded window holds: the resident set of the real executable once its
// window is painted, with the largest schedule, minus the same with a header-only schedule and
// empty notes, each in processes of its own, started in turn. The notes' share is measured the
// same way, with the 5 MiB notes beside the largest schedule.
#include <QtTest>

#include "BenchSupport.h"
#include "tools/LargeFiles.h"

class MemoryBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void residentSet();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_emptyFolder;
    QString m_scheduleFolder;
    QString m_bothFolder;
};

void MemoryBench::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_EXECUTABLE)), TOLVAR_EXECUTABLE);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_PROBE_FOLDER)), TOLVAR_PROBE_FOLDER);
    m_emptyFolder = m_files.programFolder(QStringLiteral("memory-empty"),
                                          m_files.headerOnlySchedule(), m_files.emptyNotes());
    m_scheduleFolder = m_files.programFolder(QStringLiteral("memory-schedule"),
                                             m_files.maxSchedule(), m_files.emptyNotes());
    m_bothFolder = m_files.programFolder(QStringLiteral("memory-both"), m_files.maxSchedule(),
                                         m_files.largeNotes());
    for (const QString& folder : {m_emptyFolder, m_scheduleFolder, m_bothFolder})
        bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), folder);
}

void MemoryBench::residentSet()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    std::vector<double> empty;
    std::vector<double> schedule;
    std::vector<double> both;
    const int count = bench::runs(7);
    for (int i = 0; i < count; ++i) {
        const bench::ProgramRun e = bench::runProgram(m_emptyFolder, probe, false);
        const bench::ProgramRun s = bench::runProgram(m_scheduleFolder, probe, false);
        const bench::ProgramRun b = bench::runProgram(m_bothFolder, probe, false);
        for (const bench::ProgramRun* run : {&e, &s, &b}) {
            QVERIFY2(run->ok, qPrintable(run->error));
            QVERIFY(run->messages.isEmpty());
            QVERIFY(run->residentBytes > 0);
        }
        QCOMPARE(e.tableRows, 0);
        QCOMPARE(s.tableRows, largefiles::MaxRows);
        QCOMPARE(b.tableRows, largefiles::MaxRows);
        QVERIFY(b.notesCharacters > largefiles::LargeNotesBytes * 9 / 10);
        empty.push_back(double(e.residentBytes));
        schedule.push_back(double(s.residentBytes));
        both.push_back(double(b.residentBytes));
    }
    const qint64 emptyBytes = qint64(bench::median(empty));
    const qint64 scheduleBytes = qint64(bench::median(schedule));
    const qint64 bothBytes = qint64(bench::median(both));
    std::printf("FIGURE  resident set, header-only schedule, empty notes | %.2f MiB\n",
                double(emptyBytes) / (1 << 20));
    std::printf("FIGURE  resident set, max schedule, empty notes | %.2f MiB\n",
                double(scheduleBytes) / (1 << 20));
    std::printf("FIGURE  resident set, max schedule, 5 MiB notes | %.2f MiB\n",
                double(bothBytes) / (1 << 20));

    const bool holds = bench::reportMemory(QStringLiteral("memory held by the loaded max schedule"),
                                           scheduleBytes - emptyBytes, QStringLiteral("tolvar.csv"),
                                           bench::fileSize(m_files.maxSchedule()), 4.0);
    bench::reportMemory(QStringLiteral("memory held by the loaded 5 MiB notes"),
                        bothBytes - scheduleBytes, QStringLiteral("read.txt"),
                        bench::fileSize(m_files.largeNotes()), bench::NoBudget);
    QVERIFY(holds);
}

QTEST_GUILESS_MAIN(MemoryBench)
#include "memory_bench.moc"
