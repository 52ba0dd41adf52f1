#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTemporaryDir>
#include <QtGlobal>
#include <functional>
#include <vector>

class QWidget;

// What every benchmark shares: the generated files at the program's limits, a timer that takes
// medians, the floors that the budgets are measured against, and one format for the figures.
//
// A budget is a ratio against a floor measured in the same run, because the machines that run
// these benchmarks are shared and noisy: a ratio holds still where absolute times drift.
namespace bench {

// ---------------------------------------------------------------------------------------------
// Files

// The largest files the program accepts, written once per process into a temporary folder.
class GeneratedFiles {
public:
    // The files of the default seed, generated on first use.
    static const GeneratedFiles& instance();

    QString maxSchedule() const { return path("tolvar.csv"); } // 32767 rows
    QString headerOnlySchedule() const { return path("tolvar-header.csv"); }
    QString largeNotes() const { return path("read.txt"); }      // at least 5 MiB
    QString smallNotes() const { return path("read-300k.txt"); } // at least 300 KiB
    QString emptyNotes() const { return path("read-empty.txt"); }
    // A schedule of `rows` rows, generated like the largest one (written on first use).
    QString scheduleWithRows(int rows) const;
    // The file `name`, written from `make` on first use.
    QString generated(const QString& name, const std::function<QByteArray()>& make) const;

    QString folder() const { return m_dir.path(); }
    QString path(const char* name) const;

    // A program folder holding copies of `schedule` as tolvar.csv and `notes` as read.txt
    // (each only when not empty), created under this object's folder as `name`.
    QString programFolder(const QString& name, const QString& schedule, const QString& notes) const;

private:
    GeneratedFiles();
    QTemporaryDir m_dir;
};

qint64 fileSize(const QString& path);

// ---------------------------------------------------------------------------------------------
// Timing

// How often each measured action runs: TOLVAR_BENCH_RUNS, else `fallback`.
int runs(int fallback = 15);

// Wall-clock times of repeated runs of one action, in milliseconds.
struct Timing {
    std::vector<double> ms;
    double median() const;
    double min() const;
    double max() const;
};

// One measured step: `prepare` runs before each timed `run` and is not timed.
struct Step {
    std::function<void()> prepare;
    std::function<void()> run;
};

// An action and its floor, run in turn (floor, action, floor, action, ...) so that both see the
// same state of the machine. The ratio is the median of the pairwise ratios.
struct Paired {
    Timing action;
    Timing floor;
    double ratio = 0;
};

Timing time(int count, const Step& step);
Paired timePaired(int count, const Step& floor, const Step& action);

// ---------------------------------------------------------------------------------------------
// Floors

// Reads the file's bytes, decodes them as Windows-1252 and splits them into lines and fields in
// a plain loop, keeping nothing. Returns the number of fields, so that the work is not dropped.
qint64 readDecodeSplit(const QString& path);
// Reads the file's bytes and decodes them as Windows-1252 with the program's own whole-file
// reader, which the notes loader uses too: what loading notes costs before the pane does any
// work of its own. Returns the number of characters.
qint64 readDecode(const QString& path);

// The three cells that the schedule search reads, fields 1, 5 and 6 of every data line, held
// outside any model: three per row, in row order (an empty view when a line lacks the field).
class SearchedCells {
public:
    explicit SearchedCells(const QString& schedulePath);
    int rowCount() const { return int(m_cells.size() / 3); }
    // Compares the three cells of every row with `term`, ignoring letter case, as the
    // substring search does, and returns the number of rows of which a cell contains it.
    int countRowsContaining(QStringView term) const;

private:
    QString m_text;
    std::vector<QStringView> m_cells;
};

// ---------------------------------------------------------------------------------------------
// Windows

// Delivers posted events until none is left, paints included: what the event loop does after
// a handler returns, before the window answers the next input.
void settle(QWidget* window);

// Counts the paint events that `widget` and its children receive.
class PaintCounter {
public:
    explicit PaintCounter(QWidget* widget);
    ~PaintCounter();
    int count() const;
    void reset();

private:
    class Filter;
    Filter* m_filter;
};

// ---------------------------------------------------------------------------------------------
// The real executable
//
// Watched from the outside through the probe style plugin of the tests, which prints a line
// when the main window is first painted (PAINTED), then the table's size (TABLE) and the notes'
// length (NOTES), and every message box (MESSAGE), which it closes.

struct ProgramRun {
    bool ok = false;
    QString error;            // why the run failed, when it did
    double firstPaintMs = 0;  // from starting the process to its PAINTED line
    double firstFrameMs = 0;  // to its FRAME line: the first frame painted whole
    double processMs = 0;     // from starting the process to its exit (when it was let quit)
    qint64 residentBytes = 0; // resident set once painted (when asked for)
    qint64 peakBytes = 0;     // the largest resident set until then (when asked for)
    int tableRows = -1;
    int tableColumns = -1;
    qint64 notesCharacters = -1;
    QStringList messages;
};

// Copies the executable into `folder`, which then is its program folder.
void installProgram(const QString& executable, const QString& folder);

// What a run may take before it is given up, so that a program that cannot cope with its
// input neither hangs the benchmark nor takes the machine's memory.
struct RunLimits {
    int timeoutMs = 60000;       // until the window is painted and reported on
    qint64 residentCapBytes = 0; // the largest resident set allowed on the way (0: any)
};

// Starts the executable in `folder` with the probe plugin in `probeFolder`. With `quit`
// the window closes itself once painted and the process is timed to its exit; otherwise the
// process is measured once painted (resident set and its peak) and then killed.
// `arguments` are the program's command line.
ProgramRun runProgram(const QString& folder, const QString& probeFolder, bool quit,
                      const RunLimits& limits = {}, const QStringList& arguments = {});
// The same for the bare window (bench/bare_window, installed into `folder`), which reports
// only its first paint; with `caption`, the window shows one caption.
ProgramRun runBareWindow(const QString& folder, const QString& probeFolder, bool quit,
                         bool caption = false);

// The median of any list of figures.
double median(std::vector<double> values);

// ---------------------------------------------------------------------------------------------
// Reporting
//
// Every figure is printed on one line that starts with a keyword, so that bench/run-all.sh can
// gather the lines of all benchmarks into one table at the end:
//   FIGURE  <what> | <median> ms | min <min> max <max> | <runs> runs
//   RATIO   <what> | <median> ms | <floor name> | <floor median> ms | <ratio> | <= <budget> | holds
//           (a ratio without a budget ends in "| - | info")
//   BLOCKS  <what> | <median> ms | <= 100 ms | holds          (or another absolute limit)
//   MEMORY  <what> | <bytes> | <reference> | <reference bytes> | <ratio> | <= <budget> | holds

// The longest a user action may keep the window from answering, in milliseconds.
constexpr double InstantMs = 100;

void reportFigure(const QString& what, const Timing& timing);
// Prints the ratio line and returns whether the ratio is within `budget`. A ratio without a
// budget (NoBudget) is printed for information and always holds.
constexpr double NoBudget = 0;
bool reportRatio(const QString& what, const Paired& paired, const QString& floorName,
                 double budget);
// Prints the ratio line for figures measured apart, and returns whether it is within budget.
bool reportRatio(const QString& what, double figureMs, const QString& floorName, double floorMs,
                 double ratio, double budget);
// The same for figures that are not times: `figure` and `reference` are printed as given.
bool reportRatio(const QString& what, const QString& figure, const QString& referenceName,
                 const QString& reference, double ratio, double budget);
// Prints whether the action's median stays within InstantMs, and returns that.
bool reportBlocking(const QString& what, const Timing& timing);
bool reportMemory(const QString& what, qint64 bytes, const QString& referenceName,
                  qint64 referenceBytes, double budget);
// Prints whether the figure stays within an absolute limit of `limitMs` (a BLOCKS line), and
// returns that; `figure` names it when the run could not be timed ("> 20 s").
bool reportWithin(const QString& what, double figureMs, double limitMs,
                  const QString& figure = QString());

} // namespace bench
