// Notes of every shape the notes pane must show as quickly as any other: 5 MiB and 50 MiB of
// prose, and the hostile ones, 20 MiB of line breaks only, 20 MiB in one line of words and
// 8 MiB of one word.
// - On the real executable (beside a header-only schedule), started in turn with the minimal
//   startup: the window must be painted within 1 s, and the notes may hold at most 8 times the
//   file's size (resident set against that of the minimal startup).
// - In the process: loading each into a pane, against reading and decoding the same bytes
//   (for information: the budget of the 5 MiB prose is in load_bench); and on the shown window,
//   each action within 100 ms: scrolling the notes from end to end, a click on "Textsuche",
//   resizing the window, selecting all with Ctrl+A and copying with Ctrl+C.
// The pane is driven only through its public operations (text, selection) and its widgets
// (its scroll bar, key events), so that any implementation of it can be measured.
#include <map>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/RecordingMessageSink.h"
#include "notes/NotesLoader.h"
#include "notes/NotesSearch.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "textview/RichTextBox.h"
#include "tools/LargeFiles.h"

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The real executable is given up on after this long, or when its resident set grows past
// this much, so that a pane that cannot cope neither hangs the benchmark nor takes the machine.
constexpr int GiveUpMs = 20000;
constexpr qint64 ResidentCap = 3072 * MiB;

// The limit within which the window must be shown, and the memory the notes may hold.
constexpr double ShownWithinMs = 1000;
constexpr double HeldPerFileByte = 8.0;

struct NotesShape {
    QString path;
    qint64 bytes = 0;
    qint64 characters = 0; // in the pane: each line break one character
    bool hostile = false;
    bool hasLastTerm = true; // LastLineNotesTerm occurs once, at the end
};

// The pane's vertical scroll bar: its own when it is a scroll area, else one among its children.
QScrollBar* verticalScrollBar(QWidget* pane)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(pane))
        return area->verticalScrollBar();
    for (QScrollBar* bar : pane->findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Vertical)
            return bar;
    }
    return nullptr;
}

} // namespace

class NotesShapesBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void realExecutable_data();
    void realExecutable();
    void load_data();
    void load();
    void actions_data();
    void actions();

private:
    void addShapeRows(bool hostileOnly);

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    std::map<QString, NotesShape> m_shapes;
    QString m_minimalFolder;
};

void NotesShapesBench::initTestCase()
{
    const quint32 seed = largefiles::DefaultSeed;
    const auto add = [&](const QString& name, const QString& path, bool hostile, bool hasTerm) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        NotesShape shape;
        shape.path = path;
        shape.bytes = bytes.size();
        shape.characters = bytes.size() - bytes.count("\r\n");
        shape.hostile = hostile;
        shape.hasLastTerm = hasTerm;
        m_shapes[name] = shape;
        std::printf("FILE    %s | %lld bytes | %lld characters\n", qPrintable(name),
                    static_cast<long long>(shape.bytes), static_cast<long long>(shape.characters));
    };
    add(QStringLiteral("5 MiB of prose"), m_files.largeNotes(), false, true);
    add(QStringLiteral("20 MiB of line breaks"),
        m_files.generated(QStringLiteral("notes-line-breaks.txt"),
                          [] { return largefiles::makeLineBreaks(20 * MiB); }),
        true, false);
    add(QStringLiteral("20 MiB in one line"),
        m_files.generated(QStringLiteral("notes-one-line.txt"),
                          [seed] { return largefiles::makeOneLine(seed, 20 * MiB); }),
        true, true);
    add(QStringLiteral("8 MiB of one word"),
        m_files.generated(QStringLiteral("notes-one-word.txt"),
                          [] { return largefiles::makeOneWord(8 * MiB); }),
        true, true);
    add(QStringLiteral("50 MiB of prose"),
        m_files.generated(QStringLiteral("notes-50m.txt"),
                          [seed] { return largefiles::makeNotes(seed, 50 * MiB); }),
        true, true);

    m_minimalFolder = m_files.programFolder(QStringLiteral("shapes-minimal"),
                                            m_files.headerOnlySchedule(), m_files.emptyNotes());
    bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), m_minimalFolder);
}

void NotesShapesBench::addShapeRows(bool hostileOnly)
{
    QTest::addColumn<QString>("shape");
    for (const char* name : {"5 MiB of prose", "20 MiB of line breaks", "20 MiB in one line",
                             "8 MiB of one word", "50 MiB of prose"}) {
        const QString shape = QString::fromLatin1(name);
        if (!hostileOnly || m_shapes.at(shape).hostile)
            QTest::newRow(name) << shape;
    }
}

void NotesShapesBench::realExecutable_data()
{
    addShapeRows(true);
}

void NotesShapesBench::realExecutable()
{
    QFETCH(QString, shape);
    const NotesShape& notes = m_shapes.at(shape);
    const QString probe = QStringLiteral(TOLVAR_PROBE_FOLDER);
    const QString folder =
        m_files.programFolder(QStringLiteral("shapes-real-%1").arg(QTest::currentDataTag()),
                              m_files.headerOnlySchedule(), notes.path);
    bench::installProgram(QStringLiteral(TOLVAR_EXECUTABLE), folder);
    QVERIFY(bench::runProgram(m_minimalFolder, probe, false).ok);

    const bench::RunLimits limits{GiveUpMs, ResidentCap};
    bench::Timing shown;
    std::vector<double> held;
    QString failure;
    const int count = bench::runs(5);
    for (int i = 0; i < count && failure.isEmpty(); ++i) {
        const bench::ProgramRun minimal = bench::runProgram(m_minimalFolder, probe, false);
        const bench::ProgramRun run = bench::runProgram(folder, probe, false, limits);
        QVERIFY2(minimal.ok, qPrintable(minimal.error));
        if (!run.ok) {
            failure = run.error;
            break;
        }
        QVERIFY(run.messages.isEmpty());
        QCOMPARE(run.tableRows, 0);
        QCOMPARE(run.notesCharacters, notes.characters);
        shown.ms.push_back(run.firstPaintMs);
        held.push_back(double(run.residentBytes - minimal.residentBytes));
    }

    const QString what = QStringLiteral("%1: window shown, real executable").arg(shape);
    const QString heldWhat = QStringLiteral("%1: memory held by the notes").arg(shape);
    if (!failure.isEmpty()) {
        bench::reportWithin(what, 0, ShownWithinMs, failure);
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(shape, failure)));
    }
    bench::reportFigure(what, shown);
    const bool shownInTime = bench::reportWithin(what, shown.median(), ShownWithinMs);
    const bool heldWithin =
        bench::reportMemory(heldWhat, qint64(bench::median(held)), QStringLiteral("the notes file"),
                            notes.bytes, HeldPerFileByte);
    QVERIFY(shownInTime && heldWithin);
}

void NotesShapesBench::load_data()
{
    addShapeRows(true);
}

void NotesShapesBench::load()
{
    QFETCH(QString, shape);
    const NotesShape& notes = m_shapes.at(shape);
    std::unique_ptr<RichTextBox> pane;
    std::optional<QString> error;
    qint64 characters = 0;
    const bench::Paired paired =
        bench::timePaired(bench::runs(5), {{}, [&] { characters = bench::readDecode(notes.path); }},
                          {[&] {
                               pane.reset();
                               pane = std::make_unique<RichTextBox>();
                           },
                           [&] { error = notes::loadTextFile(notes.path, *pane); }});
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(characters, notes.bytes);
    QCOMPARE(qint64(pane->text().size()), notes.characters);
    bench::reportRatio(QStringLiteral("%1: load into the pane").arg(shape), paired,
                       QStringLiteral("read-decode"), bench::NoBudget);
}

void NotesShapesBench::actions_data()
{
    addShapeRows(false);
}

void NotesShapesBench::actions()
{
    QFETCH(QString, shape);
    const NotesShape& notes = m_shapes.at(shape);
    const QString folder =
        m_files.programFolder(QStringLiteral("shapes-window-%1").arg(QTest::currentDataTag()),
                              m_files.headerOnlySchedule(), notes.path);
    SystemClock clock;
    RecordingMessageSink messages;
    QElapsedTimer opening;
    opening.start();
    auto form = std::make_unique<Form1>(Form1Environment{folder, &messages, &clock, {}});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    bench::settle(form.get());
    std::printf("FIGURE  %s: window created, shown and painted in the process | %.1f ms\n",
                qPrintable(shape), double(opening.nsecsElapsed()) / 1e6);
    QVERIFY(messages.messages.empty());
    auto* pane = form->findChild<RichTextBox*>(QStringLiteral("RichTextBox1"));
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("txtSearch2"));
    auto* button = form->findChild<QPushButton*>(QStringLiteral("btnSearch"));
    QVERIFY(pane && box && button);
    QCOMPARE(qint64(pane->text().size()), notes.characters);
    bool allHold = true;

    // Scrolling from one end to the other, and back, through the pane's vertical scroll bar.
    {
        QScrollBar* bar = verticalScrollBar(pane);
        QVERIFY(bar);
        QVERIFY2(bar->maximum() > bar->minimum(), "the notes cannot be scrolled");
        bar->setValue(bar->minimum());
        bench::settle(form.get());
        bool atEnd = false;
        bench::PaintCounter paints(pane);
        const bench::Timing timing =
            bench::time(bench::runs(), {{}, [&] {
                                            atEnd = !atEnd;
                                            bar->setValue(atEnd ? bar->maximum() : bar->minimum());
                                            bench::settle(form.get());
                                        }});
        QVERIFY(paints.count() >= int(timing.ms.size()));
        const QString what = QStringLiteral("%1: scroll the notes end to end").arg(shape);
        bench::reportFigure(what, timing);
        allHold = bench::reportBlocking(what, timing) && allHold;
    }

    // A click on "Textsuche" for the term at the end of the notes, after a click that found
    // nothing, so that each search starts at the top.
    {
        const QString term = largefiles::LastLineNotesTerm;
        const auto clickWith = [&](const QString& text) {
            box->setText(text);
            button->click();
            bench::settle(form.get());
        };
        const bench::Timing timing =
            bench::time(bench::runs(), {[&] {
                                            clickWith(largefiles::MissingNotesTerm);
                                            box->setText(term);
                                            messages.messages.clear();
                                        },
                                        [&] {
                                            button->click();
                                            bench::settle(form.get());
                                        }});
        const QString& text = pane->text();
        if (notes.hasLastTerm) {
            QVERIFY(messages.messages.empty());
            QCOMPARE(text.mid(pane->selStart(), pane->selLength()), term);
            QVERIFY(pane->selStart() >= text.size() - 200);
        } else {
            QCOMPARE(messages.messages.size(), std::size_t(1));
            QCOMPARE(pane->selLength(), 0);
        }
        const QString what = QStringLiteral("%1: notes search click, term at the end").arg(shape);
        bench::reportFigure(what, timing);
        allHold = bench::reportBlocking(what, timing) && allHold;
    }

    // Resizing the window wider and back: the notes wrap anew at the pane's width.
    {
        const QSize small = form->size();
        const QSize large = small + QSize(200, 0);
        const int smallWidth = pane->width();
        int grownWidth = 0;
        bool grown = false;
        const bench::Timing timing =
            bench::time(bench::runs(), {{}, [&] {
                                            grown = !grown;
                                            form->resize(grown ? large : small);
                                            bench::settle(form.get());
                                            if (grown)
                                                grownWidth = pane->width();
                                        }});
        form->resize(small);
        bench::settle(form.get());
        QCOMPARE(grownWidth - smallWidth, 200);
        QCOMPARE(pane->width(), smallWidth);
        const QString what = QStringLiteral("%1: resize the window, wider and back").arg(shape);
        bench::reportFigure(what, timing);
        allHold = bench::reportBlocking(what, timing) && allHold;
    }

    // Ctrl+A and Ctrl+C in the pane, which has the focus: the whole text on the clipboard.
    {
        QApplication::setActiveWindow(form.get());
        pane->setFocus(Qt::MouseFocusReason);
        QClipboard* clipboard = QGuiApplication::clipboard();
        const bench::Timing timing =
            bench::time(bench::runs(), {[&] {
                                            clipboard->clear();
                                            pane->setSelStart(0);
                                            bench::settle(form.get());
                                        },
                                        [&] {
                                            QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
                                            QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
                                            bench::settle(form.get());
                                        }});
        QCOMPARE(pane->selStart(), 0);
        QCOMPARE(qint64(pane->selLength()), notes.characters);
        QCOMPARE(qint64(clipboard->text().size()), notes.characters);
        clipboard->clear();
        const QString what = QStringLiteral("%1: select all and copy").arg(shape);
        bench::reportFigure(what, timing);
        allHold = bench::reportBlocking(what, timing) && allHold;
    }
    QVERIFY(allHold);
}

QTEST_MAIN(NotesShapesBench)
#include "notes_shapes_bench.moc"
