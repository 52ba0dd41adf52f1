// The memory that the loaded window holds: the resident set of the real executable once its
// window is painted, with the largest schedule, minus the same with a header-only schedule and
// empty notes, each in processes of its own, started in turn. The notes' share is measured the
// same way, with the 5 MiB notes beside the largest schedule. The minimal startup's peak is
// held against that of a bare Qt window of the same size (bench/bare_window). The start with the
// largest schedule and --only-on-air (the marking on, and every row that is not on air hidden)
// is held against the same start without it, peak against peak.
#include <QtTest>

#include "BenchSupport.h"
#include "tools/LargeFiles.h"

namespace {

// What the minimal startup may take at its peak beyond the bare window's peak.
constexpr qint64 MinimalPeakAllowance = 12 << 20;

double mib(qint64 bytes)
{
    return double(bytes) / (1 << 20);
}

} // namespace

class MemoryBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void residentSet();
    void onlyOnAirPeak();

private:
    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_bareFolder;
    QString m_emptyFolder;
    QString m_scheduleFolder;
    QString m_bothFolder;
};

void MemoryBench::initTestCase()
{
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_EXECUTABLE)), TOLVAR_EXECUTABLE);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_BARE_WINDOW)), TOLVAR_BARE_WINDOW);
    QVERIFY2(QFileInfo::exists(QStringLiteral(TOLVAR_PROBE_FOLDER)), TOLVAR_PROBE_FOLDER);
    m_bareFolder = m_files.programFolder(QStringLiteral("memory-bare"), {}, {});
    m_emptyFolder = m_files.programFolder(QStringLiteral("memory-empty"),
                                          m_files.headerOnlySchedule(), m_files.emptyNotes());
    m_scheduleFolder = m_files.programFolder(QStringLiteral("memory-schedule"),
                                             m_files.maxSchedule(), m_files.emptyNotes());
    m_bothFolder = m_files.programFolder(QStringLiteral("memory-both"), m_files.maxSchedule(),
                                         m_files.largeNotes());
    bench::installProgram(QStringLiteral(TOLVAR_BARE_WINDOW), m_bareFolder);
    for (const QString& folder : {m_emptyFolder, m_scheduleFolder, m_bothFolder})
        bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), folder);
}

void MemoryBench::residentSet()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    std::vector<double> bare, barePeak, empty, emptyPeak, schedule, both;
    const int count = bench::runs(7);
    for (int i = 0; i < count; ++i) {
        const bench::ProgramRun w = bench::runBareWindow(m_bareFolder, probe, false);
        const bench::ProgramRun e = bench::runProgram(m_emptyFolder, probe, false);
        const bench::ProgramRun s = bench::runProgram(m_scheduleFolder, probe, false);
        const bench::ProgramRun b = bench::runProgram(m_bothFolder, probe, false);
        for (const bench::ProgramRun* run : {&w, &e, &s, &b}) {
            QVERIFY2(run->ok, qPrintable(run->error));
            QVERIFY(run->messages.isEmpty());
            QVERIFY(run->residentBytes > 0 && run->peakBytes >= run->residentBytes);
        }
        QCOMPARE(e.tableRows, 0);
        QCOMPARE(s.tableRows, largefiles::MaxRows);
        QCOMPARE(b.tableRows, largefiles::MaxRows);
        QVERIFY(b.notesCharacters > largefiles::LargeNotesBytes * 9 / 10);
        bare.push_back(double(w.residentBytes));
        barePeak.push_back(double(w.peakBytes));
        empty.push_back(double(e.residentBytes));
        emptyPeak.push_back(double(e.peakBytes));
        schedule.push_back(double(s.residentBytes));
        both.push_back(double(b.residentBytes));
    }
    const qint64 bareBytes = qint64(bench::median(bare));
    const qint64 barePeakBytes = qint64(bench::median(barePeak));
    const qint64 emptyBytes = qint64(bench::median(empty));
    const qint64 emptyPeakBytes = qint64(bench::median(emptyPeak));
    const qint64 scheduleBytes = qint64(bench::median(schedule));
    const qint64 bothBytes = qint64(bench::median(both));
    std::printf("FIGURE  resident set, bare Qt window | %.2f MiB | peak %.2f MiB\n", mib(bareBytes),
                mib(barePeakBytes));
    std::printf("FIGURE  resident set, header-only schedule, empty notes | %.2f MiB | peak %.2f "
                "MiB\n",
                mib(emptyBytes), mib(emptyPeakBytes));
    std::printf("FIGURE  resident set, max schedule, empty notes | %.2f MiB\n", mib(scheduleBytes));
    std::printf("FIGURE  resident set, max schedule, 5 MiB notes | %.2f MiB\n", mib(bothBytes));

    const bool peakHolds = bench::reportMemory(
        QStringLiteral("peak of the minimal startup beyond the bare window's"),
        emptyPeakBytes - barePeakBytes, QStringLiteral("allowance"), MinimalPeakAllowance, 1.0);
    const bool scheduleHolds = bench::reportMemory(
        QStringLiteral("memory held by the loaded max schedule"), scheduleBytes - emptyBytes,
        QStringLiteral("tolvar.csv"), bench::fileSize(m_files.maxSchedule()), 4.0);
    const bool notesHold = bench::reportMemory(
        QStringLiteral("memory held by the loaded 5 MiB notes"), bothBytes - scheduleBytes,
        QStringLiteral("read.txt"), bench::fileSize(m_files.largeNotes()), 3.0);
    QVERIFY(peakHolds && scheduleHolds && notesHold);
}

void MemoryBench::onlyOnAirPeak()
{
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    std::vector<double> plain, filtered;
    const int count = bench::runs(7);
    for (int i = 0; i < count; ++i) {
        const bench::ProgramRun p = bench::runProgram(m_scheduleFolder, probe, false);
        const bench::ProgramRun f = bench::runProgram(m_scheduleFolder, probe, false, {},
                                                      {QStringLiteral("--only-on-air")});
        for (const bench::ProgramRun* run : {&p, &f}) {
            QVERIFY2(run->ok, qPrintable(run->error));
            QVERIFY(run->messages.isEmpty());
            QCOMPARE(run->tableRows, largefiles::MaxRows);
        }
        plain.push_back(double(p.peakBytes));
        filtered.push_back(double(f.peakBytes));
    }
    const qint64 plainBytes = qint64(bench::median(plain));
    const qint64 filteredBytes = qint64(bench::median(filtered));
    std::printf("FIGURE  peak, max schedule | %.2f MiB | with --only-on-air %.2f MiB\n",
                mib(plainBytes), mib(filteredBytes));
    QVERIFY(bench::reportMemory(
        QStringLiteral("peak of the max-schedule start with --only-on-air beyond the same start"),
        std::max<qint64>(filteredBytes - plainBytes, 0), QStringLiteral("1 MiB"), 1 << 20, 1.0));
}

QTEST_GUILESS_MAIN(MemoryBench)
#include "memory_bench.moc"
