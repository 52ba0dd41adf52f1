/*
 * Support for the benchmarks. It provides generated input files in a temporary folder, repeated
 * timings reduced to medians, and "floors" that do the minimal work on the same files for
 * comparison. It also counts widget paints, launches the real executable and reads a probe's line
 * protocol from its stdout along with memory figures from /proc, and prints result lines with
 * verdicts. Timings are in milliseconds and ratios compare an action's median to a floor's. Every
 * failure to write, read or copy a file ends the benchmark through qFatal.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include "TestSupport.h"
#include "platform/WholeFileReader.h"
#include "platform/Win1252Decoder.h"
#include "tools/LargeFiles.h"

namespace bench {

namespace {

void writeOrDie(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!largefiles::writeBytes(path, bytes, &error))
        qFatal("cannot write a benchmark file: %s", qPrintable(error));
}

QByteArray readOrDie(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return file.readAll();
}

// Where the floors leave a figure of their work, so that the compiler cannot drop it.
volatile qint64 g_sink = 0;

// Takes a copy so the caller's order is kept. An empty list gives 0. For example, {3,1,2} gives 2,
// and {4,1,3,2} gives (2+3)/2 = 2.5.
double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double timeOnce(const Step& step)
{
    // prepare runs before the timer starts, so its cost is not counted.
    if (step.prepare)
        step.prepare();
    QElapsedTimer timer;
    timer.start();
    step.run();
    return double(timer.nsecsElapsed()) / 1e6;
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString verdict(bool holds)
{
    return holds ? QStringLiteral("holds") : QStringLiteral("EXCEEDED");
}

QString ms(double value)
{
    // Two decimals below 10 ms and one from there up: 3.14159 prints as "3.14 ms" and 12.34 as
    // "12.3 ms".
    return QString::number(value, 'f', value < 10 ? 2 : 1) + QStringLiteral(" ms");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Files

const GeneratedFiles& GeneratedFiles::instance()
{
    // A function-local static, so the files are generated once, on the first call, and shared by
    // every benchmark after that.
    static const GeneratedFiles files;
    return files;
}

GeneratedFiles::GeneratedFiles()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder for the benchmark files");
    const quint32 seed = largefiles::DefaultSeed;
    // Every generated file uses the same seed, so runs compare the same data.
    writeOrDie(path("tolvar.csv"), largefiles::makeSchedule(seed));
    writeOrDie(path("tolvar-header.csv"), largefiles::scheduleHeader() + "\r\n");
    writeOrDie(path("read.txt"), largefiles::makeNotes(seed, largefiles::LargeNotesBytes));
    writeOrDie(path("read-300k.txt"), largefiles::makeNotes(seed, largefiles::SmallNotesBytes));
    writeOrDie(path("read-empty.txt"), QByteArray());
}

QString GeneratedFiles::path(const char* name) const
{
    return m_dir.filePath(QString::fromLatin1(name));
}

QString GeneratedFiles::scheduleWithRows(int rows) const
{
    // The row count is part of the name, so each size is written once and reused by later calls.
    const QString file = m_dir.filePath(QStringLiteral("tolvar-%1.csv").arg(rows));
    if (!QFile::exists(file))
        writeOrDie(file, largefiles::makeSchedule(largefiles::DefaultSeed, rows));
    return file;
}

QString GeneratedFiles::generated(const QString& name,
                                  const std::function<QByteArray()>& make) const
{
    const QString file = m_dir.filePath(name);
    if (!QFile::exists(file))
        writeOrDie(file, make());
    return file;
}

QString GeneratedFiles::programFolder(const QString& name, const QString& schedule,
                                      const QString& notes) const
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    const auto place = [&](const QString& source, const char* target) {
        const QString destination = folder + u'/' + QLatin1StringView(target);
        // QFile::copy does not overwrite an existing file, hence the remove. An empty source
        // leaves the file absent from the folder.
        QFile::remove(destination);
        if (!source.isEmpty() && !QFile::copy(source, destination))
            qFatal("cannot copy %s to %s", qPrintable(source), qPrintable(destination));
    };
    place(schedule, "tolvar.csv");
    place(notes, "read.txt");
    return folder;
}

qint64 fileSize(const QString& path)
{
    return QFileInfo(path).size();
}

// ---------------------------------------------------------------------------------------------
// Timing

int runs(int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("TOLVAR_BENCH_RUNS", &ok);
    // A missing, unparsable, zero or negative TOLVAR_BENCH_RUNS falls back to `fallback`.
    return ok && value > 0 ? value : fallback;
}

double Timing::median() const
{
    return medianOf(ms);
}

double Timing::min() const
{
    return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
}

double Timing::max() const
{
    return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

Timing time(int count, const Step& step)
{
    Timing timing;
    for (int i = 0; i < count; ++i)
        timing.ms.push_back(timeOnce(step));
    return timing;
}

Paired timePaired(int count, const Step& floor, const Step& action)
{
    Paired paired;
    std::vector<double> ratios;
    // Floor and action alternate within each round so that drift in the machine affects both
    // alike. The ratio is taken per round and then its median, not the ratio of the medians. For
    // example, a 2 ms floor and a 5 ms action give 2.5. A zero floor gives 0.
    for (int i = 0; i < count; ++i) {
        const double f = timeOnce(floor);
        const double a = timeOnce(action);
        paired.floor.ms.push_back(f);
        paired.action.ms.push_back(a);
        ratios.push_back(f > 0 ? a / f : 0);
    }
    paired.ratio = medianOf(ratios);
    return paired;
}

// ---------------------------------------------------------------------------------------------
// Floors

qint64 readDecodeSplit(const QString& path)
{
    // The floor for parsing: decode the file, then walk it once counting fields split at newlines
    // and semicolons, storing nothing.
    const QString text = decodeWindows1252(readOrDie(path));
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    qint64 fields = 0;
    qint64 fieldChars = 0;
    const QChar* line = begin;
    while (line < end) {
        const QChar* lineEnd = line;
        while (lineEnd < end && *lineEnd != u'\n')
            ++lineEnd;
        const QChar* contentEnd = lineEnd;
        // Drops the CR of a CRLF ending so that it is not counted in the last field.
        if (contentEnd > line && contentEnd[-1] == u'\r')
            --contentEnd;
        const QChar* field = line;
        // The `<=` counts the last field of a line too, and an empty line counts as one field. For
        // example, "a;b\r\n" gives 2 fields and 2 characters.
        for (const QChar* c = line; c <= contentEnd; ++c) {
            if (c == contentEnd || *c == u';') {
                ++fields;
                fieldChars += c - field;
                field = c + 1;
            }
        }
        line = lineEnd + 1;
    }
    g_sink = fieldChars;
    return fields;
}

qint64 readDecode(const QString& path)
{
    QString text;
    if (const std::optional<QString> failure = readWholeFile(path, text))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(*failure));
    return text.size();
}

SearchedCells::SearchedCells(const QString& schedulePath)
    : m_text(decodeWindows1252(readOrDie(schedulePath)))
{
    const QStringView text(m_text);
    // Without any newline, lineStart becomes 0 and the loop reads no row.
    qsizetype lineStart = text.indexOf(u'\n') + 1; // the header line is no row
    while (lineStart > 0 && lineStart < text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        QStringView line = text.mid(lineStart, lineEnd - lineStart);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the first six fields are split. A row with fewer leaves the rest as empty views, so
        // fields[4] and fields[5] are then empty.
        QStringView fields[6];
        int count = 0;
        qsizetype from = 0;
        while (count < 6) {
            const qsizetype sep = line.indexOf(u';', from);
            fields[count++] = line.mid(from, sep < 0 ? line.size() - from : sep - from);
            if (sep < 0)
                break;
            from = sep + 1;
        }
        // Three views per row, pointing into m_text, which must outlive m_cells.
        m_cells.push_back(fields[0]);
        m_cells.push_back(fields[4]);
        m_cells.push_back(fields[5]);
        lineStart = lineEnd + 1;
    }
}

int SearchedCells::countRowsContaining(QStringView term) const
{
    int rows = 0;
    // Steps three cells at a time, one row per step. A row counts once however many of its cells
    // contain the term.
    for (size_t i = 0; i + 2 < m_cells.size(); i += 3) {
        const bool first = m_cells[i].contains(term, Qt::CaseInsensitive);
        const bool fifth = m_cells[i + 1].contains(term, Qt::CaseInsensitive);
        const bool sixth = m_cells[i + 2].contains(term, Qt::CaseInsensitive);
        rows += (first || fifth || sixth) ? 1 : 0;
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Windows

void settle(QWidget* window)
{
    // Layout requests and update requests post further events; deliver until none is left.
    for (int round = 0; round < 4; ++round) {
        // A fixed four rounds, each delivering posted events and then processing what they caused.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    Q_UNUSED(window);
}

class PaintCounter::Filter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
    int count = 0;
};

PaintCounter::PaintCounter(QWidget* widget) : m_filter(new Filter)
{
    widget->installEventFilter(m_filter);
    // Only children that exist now are watched; widgets made later are not counted.
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(m_filter);
}

PaintCounter::~PaintCounter()
{
    delete m_filter; // removes itself from every widget it watched
}

int PaintCounter::count() const
{
    return m_filter->count;
}

void PaintCounter::reset()
{
    m_filter->count = 0;
}

// ---------------------------------------------------------------------------------------------
// The real executable

void installProgram(const QString& executable, const QString& folder)
{
    const QString target = folder + u'/' + QFileInfo(executable).fileName();
    QFile::remove(target);
    if (!QFile::copy(executable, target))
        qFatal("cannot copy %s to %s", qPrintable(executable), qPrintable(target));
    // Copies the permissions so that the copy stays executable.
    QFile::setPermissions(target, QFile::permissions(executable));
}

namespace {

// A size in bytes from the process's status file: `field` is "VmRSS:" (resident now) or
// "VmHWM:" (the resident peak).
qint64 statusBytesOf(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const qsizetype length = qsizetype(std::strlen(field));
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For example, "VmRSS:   12345 kB" gives 12345 × 1024 bytes. An unreadable file or a
        // missing field gives 0.
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

qint64 residentBytesOf(qint64 pid)
{
    return statusBytesOf(pid, "VmRSS:");
}

qint64 peakBytesOf(qint64 pid)
{
    return statusBytesOf(pid, "VmHWM:");
}

// Starts `program` in `folder` and reads the probe's lines until the window is painted and,
// with `untilNotes`, until the notes are reported.
ProgramRun watch(const QString& program, const QStringList& arguments, const QString& folder,
                 const QString& probeFolder, bool quit, bool untilNotes, const RunLimits& limits)
{
    constexpr int PollMs = 50;
    ProgramRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs offscreen with the probe folder as its plugin path. TOLVAR_PROBE_QUIT is "1"
    // or empty.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), desktopOffscreenPlatform());
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), probeFolder);
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("tolvarprobe"));
    environment.insert(QStringLiteral("TOLVAR_PROBE_QUIT"), quit ? QStringLiteral("1") : QString());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Standard error is discarded; only the probe's standard output lines are read.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setWorkingDirectory(folder);

    // Kills the process and returns the run with its error set and ok still false.
    const auto giveUp = [&](const QString& why) {
        run.error = why;
        process.kill();
        process.waitForFinished(limits.timeoutMs);
        return run;
    };

    QElapsedTimer timer;
    timer.start();
    process.start(folder + u'/' + program, arguments);
    if (!process.waitForStarted(limits.timeoutMs)) {
        run.error = QStringLiteral("cannot start: %1").arg(process.errorString());
        return run;
    }
    bool painted = false;
    bool done = false;
    while (!done && process.state() == QProcess::Running) {
        // Waits at most 50 ms for output at a time, and between waits checks the timeout and the
        // resident-memory cap.
        if (!process.canReadLine() && !process.waitForReadyRead(PollMs)) {
            if (process.state() != QProcess::Running)
                break;
            if (timer.elapsed() > limits.timeoutMs)
                return giveUp(QStringLiteral("not shown within %1 s").arg(limits.timeoutMs / 1000));
            if (limits.residentCapBytes > 0 &&
                residentBytesOf(process.processId()) > limits.residentCapBytes)
                return giveUp(
                    QStringLiteral("resident set past %1 MiB").arg(limits.residentCapBytes >> 20));
            continue;
        }
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            const QStringList words = line.split(u' ');
            // PAINTED marks the first paint. FRAME after it ends the watch unless notes are
            // awaited, and NOTES always ends it. TABLE gives rows and columns. MESSAGE lines are
            // collected without the leading "MESSAGE " (eight characters).
            if (words[0] == u"PAINTED" && !painted) {
                run.firstPaintMs = double(timer.nsecsElapsed()) / 1e6;
                painted = true;
            } else if (words[0] == u"FRAME" && painted && run.firstFrameMs == 0) {
                run.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
                done = done || !untilNotes;
            } else if (words[0] == u"TABLE" && words.size() == 3) {
                run.tableRows = words[1].toInt();
                run.tableColumns = words[2].toInt();
            } else if (words[0] == u"NOTES" && words.size() == 2) {
                run.notesCharacters = words[1].toLongLong();
                done = true;
            } else if (words[0] == u"MESSAGE") {
                run.messages.append(line.mid(8));
            }
        }
    }
    // Reached as well when the process exits before reporting.
    if (!done)
        return giveUp(untilNotes ? QStringLiteral("no NOTES line from the probe")
                                 : QStringLiteral("no FRAME line from the probe"));
    if (quit) {
        // With `quit`, the program must end by itself with exit code 0, and processMs covers the
        // whole run.
        if (!process.waitForFinished(limits.timeoutMs) || process.exitCode() != 0) {
            run.error = QStringLiteral("the program did not end cleanly");
            return run;
        }
        run.processMs = double(timer.nsecsElapsed()) / 1e6;
    } else {
        // Without `quit`, memory is read while the program is still running, and then it is
        // killed.
        run.residentBytes = residentBytesOf(process.processId());
        run.peakBytes = peakBytesOf(process.processId());
        process.kill();
        process.waitForFinished(limits.timeoutMs);
    }
    run.ok = true;
    return run;
}

} // namespace

ProgramRun runProgram(const QString& folder, const QString& probeFolder, bool quit,
                      const RunLimits& limits, const QStringList& arguments)
{
    // Waits for the NOTES line, with the limits given.
    return watch(QStringLiteral("tolvar"), arguments, folder, probeFolder, quit, true, limits);
}

ProgramRun runBareWindow(const QString& folder, const QString& probeFolder, bool quit, bool caption)
{
    const QStringList arguments =
        caption ? QStringList{QStringLiteral("--caption")} : QStringList{};
    // Stops at the FRAME line and uses default limits.
    return watch(QStringLiteral("bare_window"), arguments, folder, probeFolder, quit, false, {});
}

double median(std::vector<double> values)
{
    return medianOf(std::move(values));
}

// ---------------------------------------------------------------------------------------------
// Reporting

void reportFigure(const QString& what, const Timing& timing)
{
    say(QStringLiteral("FIGURE  %1 | %2 | min %3 max %4 | %5 runs")
            .arg(what, ms(timing.median()), ms(timing.min()), ms(timing.max()))
            .arg(timing.ms.size()));
}

bool reportRatio(const QString& what, const Paired& paired, const QString& floorName, double budget)
{
    return reportRatio(what, paired.action.median(), floorName, paired.floor.median(), paired.ratio,
                       budget);
}

bool reportRatio(const QString& what, double figureMs, const QString& floorName, double floorMs,
                 double ratio, double budget)
{
    return reportRatio(what, ms(figureMs), floorName, ms(floorMs), ratio, budget);
}

bool reportRatio(const QString& what, const QString& figure, const QString& referenceName,
                 const QString& reference, double ratio, double budget)
{
    // With NoBudget the ratio is only printed as "info" and always holds.
    const bool holds = budget == NoBudget || ratio <= budget;
    const QString limit =
        budget == NoBudget
            ? QStringLiteral("- | info")
            : QStringLiteral("<= %1 | %2").arg(budget, 0, 'f', 2).arg(verdict(holds));
    say(QStringLiteral("RATIO   %1 | %2 | %3 | %4 | %5 | %6")
            .arg(what, figure, referenceName, reference)
            .arg(ratio, 0, 'f', 2)
            .arg(limit));
    return holds;
}

bool reportBlocking(const QString& what, const Timing& timing)
{
    const bool holds = timing.median() <= InstantMs;
    say(QStringLiteral("BLOCKS  %1 | %2 | <= %3 ms | %4")
            .arg(what, ms(timing.median()))
            .arg(InstantMs, 0, 'f', 0)
            .arg(verdict(holds)));
    return holds;
}

bool reportWithin(const QString& what, double figureMs, double limitMs, const QString& figure)
{
    // A non-empty `figure` is printed in place of the time and never holds.
    const bool holds = figure.isEmpty() && figureMs <= limitMs;
    say(QStringLiteral("BLOCKS  %1 | %2 | <= %3 ms | %4")
            .arg(what, figure.isEmpty() ? ms(figureMs) : figure)
            .arg(limitMs, 0, 'f', 0)
            .arg(verdict(holds)));
    return holds;
}

bool reportMemory(const QString& what, qint64 bytes, const QString& referenceName,
                  qint64 referenceBytes, double budget)
{
    // A zero reference gives a ratio of 0.
    const double ratio = referenceBytes > 0 ? double(bytes) / double(referenceBytes) : 0;
    const bool holds = budget == NoBudget || ratio <= budget;
    const auto mib = [](qint64 b) {
        return QString::number(double(b) / (1024.0 * 1024.0), 'f', 2) + QStringLiteral(" MiB");
    };
    const QString limit =
        budget == NoBudget
            ? QStringLiteral("- | info")
            : QStringLiteral("<= %1 | %2").arg(budget, 0, 'f', 2).arg(verdict(holds));
    say(QStringLiteral("MEMORY  %1 | %2 | %3 | %4 | %5 | %6")
            .arg(what, mib(bytes), referenceName, mib(referenceBytes))
            .arg(ratio, 0, 'f', 2)
            .arg(limit));
    return holds;
}

} // namespace bench
