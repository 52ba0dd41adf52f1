#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "FakeRig.h"
#include "RigDaemon.h"
#include "TestSupport.h"
#include "app/Constants.h"
#include "app/Form1.h"
#include "app/OnAirStepping.h"
#include "mock/FakeClock.h"
#include "mock/HoldingMessageSink.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "radio/RigClient.h"
#include "schedule/ScheduleMessages.h"
#include "notes/NotesSearch.h"

// Every message box of the window, read for a while as a person reads it. A box runs an event
// loop: the window's timer ticks under it, the UTC minute changes with the on-air marking on,
// and the radio answers or fails. Nothing may break, no box may open over another, and once
// the box is closed the window is in the state a person expects.

namespace {

// A person reads a box at a start for longer than a tick of the clock.
constexpr int StartupHoldMs = 2500;
// While the window runs its timer ticks every few milliseconds in these tests.
constexpr int RunningHoldMs = 400;
constexpr int FastTickMs = 20;
constexpr int RigWaitMs = RigClient::ConnectTimeoutMs + RigClient::AnswerTimeoutMs + 5000;

// 06:59:58 on Friday 1 March 2024: row 1 (06:00-07:00) is on air, and a minute later row 2
// (07:00-08:00) instead. Row 3's column 1 is no frequency; the rows after it are never on air
// then. Row 1 is the only row of "Sender X".
QDateTime startTime()
{
    return QDateTime(QDate(2024, 3, 1), QTime(6, 59, 58), Qt::UTC);
}

constexpr int TunedItem = 2000;

QByteArray scheduleFile()
{
    QByteArray bytes = "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n"
                       "6000;0600-0700;;D;Sender X;de\r\n"
                       "6010;0700-0800;;D;Sender Y;de\r\n"
                       "Kurzwelle;0700-0800;;D;Sender Y;de\r\n";
    for (int item = 4; item <= TunedItem; ++item)
        bytes += QByteArray::number(7000 + item) + ";1200-1300;Sa;D;Sender Z;de\r\n";
    return bytes;
}

QByteArray scheduleWithoutTimes()
{
    return "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n"
           "6000;;;D;Sender X;de\r\n"
           "6010;;;D;Sender Y;de\r\n";
}

int cue(ListView* table, int item)
{
    return table->model()->index(item - 1, 0).data(ListViewModel::RowCueRole).toInt();
}

QString firstCellNotes(ListView* table, int item)
{
    return table->model()->index(item - 1, 0).data(Qt::AccessibleDescriptionRole).toString();
}

bool isMarked(ListView* table, int item)
{
    return table->model()->index(item - 1, 0).data(Qt::FontRole).value<QFont>().bold();
}

QStringList texts(const HoldingMessageSink& sink)
{
    QStringList list;
    for (const UserMessage& message : sink.messages)
        list << message.text;
    return list;
}

// A window over a folder of its own, with the test's clock and boxes that are held open.
struct HeldWindow {
    QTemporaryDir folder;
    FakeClock clock;
    HoldingMessageSink sink;
    std::unique_ptr<Form1> form;

    HeldWindow(int holdMs, const std::optional<QByteArray>& schedule,
               const std::optional<QByteArray>& notes)
        : sink(holdMs)
    {
        clock.utc = startTime();
        if (schedule)
            writeFile(folder.filePath(QStringLiteral("tolvar.csv")), *schedule);
        if (notes)
            writeFile(folder.filePath(QStringLiteral("read.txt")), *notes);
        // Each box is read while the clock moves past a minute.
        sink.underBox = [this] { clock.utc = clock.utc.addSecs(60); };
    }

    void create(const StartOptions& options)
    {
        form = std::make_unique<Form1>(Form1Environment{folder.path(), &sink, &clock, options});
        sink.centreOver(form.get());
    }

    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    ListView* table() const { return find<ListView>("ListView1"); }

    // A shortcut of the window, pressed in the table. The offscreen platform leaves a closed
    // box as the active window, where a person's desktop gives the window back its activation.
    void press(Qt::Key key) const
    {
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        QTest::keyClick(table(), key, Qt::ControlModifier);
    }

    void search(const QString& term) const
    {
        auto* box = find<QLineEdit>("txtSearch");
        box->setFocus();
        box->setText(term);
        find<QPushButton>("cmdSearch")->click();
    }
};

} // namespace

class HeldBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void startupBoxes_data();
    void startupBoxes();
    void runningBoxes_data();
    void runningBoxes();
};

void HeldBoxesTest::startupBoxes_data()
{
    QTest::addColumn<bool>("schedule");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<bool>("namedMissing");
    QTest::addColumn<bool>("onAir");
    QTest::addColumn<int>("boxes");

    for (const bool onAir : {false, true}) {
        const char* marking = onAir ? ", --on-air" : "";
        QTest::addRow("no schedule%s", marking) << false << true << false << onAir << 1;
        QTest::addRow("no notes%s", marking) << true << false << false << onAir << 1;
        QTest::addRow("neither%s", marking) << false << false << false << onAir << 2;
        QTest::addRow("named schedule missing%s", marking) << true << true << true << onAir << 1;
    }
}

// The loaders' boxes come before the window shows, while its clock already runs.
void HeldBoxesTest::startupBoxes()
{
    QFETCH(bool, schedule);
    QFETCH(bool, notes);
    QFETCH(bool, namedMissing);
    QFETCH(bool, onAir);
    QFETCH(int, boxes);

    HeldWindow window(StartupHoldMs, schedule ? std::optional(scheduleFile()) : std::nullopt,
                      notes ? std::optional(QByteArray("NOTES")) : std::nullopt);
    StartOptions options;
    options.onAir = onAir;
    if (namedMissing)
        options.scheduleFile = window.folder.filePath(QStringLiteral("typo.csv"));
    window.create(options);

    QCOMPARE(int(window.sink.messages.size()), boxes);
    QCOMPARE(window.sink.mostOpenAtOnce, 1);
    for (const UserMessage& message : window.sink.messages)
        QCOMPARE(message.icon, MessageIcon::Warning);

    // The window opens and works: the clock shows the time it is now, the marking follows it,
    // and a search marks and selects its row.
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    window.sink.messages.clear();
    const bool hasRows = schedule && !namedMissing;
    QCOMPARE(window.form->onAirMarking(), onAir && hasRows);
    if (window.form->onAirMarking()) {
        QCOMPARE(cue(window.table(), 1), 0);
        QVERIFY(cue(window.table(), 2) != 0);
    }
    QTRY_VERIFY(window.find<QLabel>("LblUTC")->text().contains(
        window.clock.utc.toString(QStringLiteral("HH:mm"))));

    window.search(QStringLiteral("Sender X"));
    if (hasRows) {
        QCOMPARE(texts(window.sink), QStringList());
        QVERIFY(isMarked(window.table(), 1));
        QCOMPARE(window.table()->selectedItem(), 1);
    } else {
        QCOMPARE(texts(window.sink), QStringList{schedule::NoMatchText});
    }
    window.sink.messages.clear();

    window.table()->setFocus();
    window.press(Qt::Key_J);
    QCOMPARE(window.form->onAirMarking(), !onAir && hasRows);
    QCOMPARE(texts(window.sink),
             hasRows ? QStringList()
                     : QStringList{QStringLiteral("Keine Sendezeiten in der Datei gefunden.")});
}

void HeldBoxesTest::runningBoxes_data()
{
    QTest::addColumn<QString>("action");
    // What the radio is: the real daemon, or the test's own that fails in one way.
    QTest::addColumn<QString>("radio");
    // What is asked of the radio just before the action, so that the radio's answer or failure
    // arrives under the action's box: "tune" the selected row, "find" the radio's frequency
    // (Ctrl+R; the dummy radio's 145 MHz is in no row, so its search says so in a box), or
    // nothing.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("boxes");

    const QString error = RigClient::errorReportText(QStringLiteral("11"));
    struct Action {
        const char* name;
        QString text;
    };
    const Action actions[] = {
        {"search without a term", schedule::NoSearchTermText},
        {"search without a hit", schedule::NoMatchText},
        {"jump down past the last mark", schedule::NoMarkBelowText},
        {"jump up past the first mark", schedule::NoMarkAboveText},
        {"step past the last row on air", OnAirStepping::NoFurtherRowText},
        {"notes search without a term", notes::NoSearchTermText},
        {"notes search without a hit", notes::NoMoreMatchesText},
        {"tune without a selected row", schedule::NoRowSelectedText},
        {"tune a row without a frequency",
         QStringLiteral("Empfänger abstimmen (Spalte 1 ist keine Frequenz)")},
    };
    for (const Action& action : actions) {
        QTest::addRow("%s, the radio answers under it", action.name)
            << action.name << "rigctld"
            << "tune" << QStringList{action.text};
        // The radio's box waits for the one open.
        QTest::addRow("%s, the radio fails under it", action.name)
            << action.name << "error"
            << "tune" << QStringList{action.text, error};
    }
    // The search for the radio's frequency, and its box, wait for the one open.
    for (const Action& action : {actions[1], actions[4]}) {
        QTest::addRow("%s, the radio's frequency comes under it", action.name)
            << action.name << "rigctld"
            << "find" << QStringList{action.text, schedule::NoMatchText};
    }
    QTest::addRow("marking on a file without times")
        << "marking on a file without times"
        << "rigctld" << QString()
        << QStringList{QStringLiteral("Keine Sendezeiten in der Datei gefunden.")};

    // The radio's own failures, each read while the clock moves on; their texts name the
    // port the test's server listens on.
    for (const char* request : {"tune", "find"}) {
        QTest::addRow("radio reports an error, %s", request)
            << request << "error" << QString() << QStringList{error};
        QTest::addRow("radio refuses, %s", request)
            << request << "refused" << QString() << QStringList{QString()};
        QTest::addRow("radio does not answer, %s", request)
            << request << "silent" << QString() << QStringList{QString()};
        QTest::addRow("radio answers garbage, %s", request)
            << request << "garbage" << QString() << QStringList{QString()};
    }
}

// Boxes of the running window, each held open while the clock ticks past a minute with the
// on-air marking on, and while the radio answers or fails.
void HeldBoxesTest::runningBoxes()
{
    QFETCH(QString, action);
    QFETCH(QString, radio);
    QFETCH(QString, first);
    QFETCH(QStringList, boxes);

    const bool withoutTimes = action == QLatin1String("marking on a file without times");
    HeldWindow window(RunningHoldMs, withoutTimes ? scheduleWithoutTimes() : scheduleFile(),
                      QByteArray("NOTES ABOUT THE SCHEDULE"));

    RigDaemon daemon;
    std::unique_ptr<FakeRig> fakeRig;
    StartOptions options;
    options.rig.host = QStringLiteral("127.0.0.1");
    if (radio == QLatin1String("rigctld")) {
        const QString why = daemon.start();
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        options.rig.port = daemon.port();
    } else if (radio == QLatin1String("refused")) {
        options.rig.port = RigDaemon::freePort(QHostAddress(QHostAddress::LocalHost));
    } else {
        RigReply reply = RigReply::answer("RPRT -11\n");
        if (radio == QLatin1String("silent"))
            reply = RigReply::none();
        else if (radio == QLatin1String("garbage"))
            reply = RigReply::answer("HELLO\n");
        fakeRig = std::make_unique<FakeRig>(QList<RigReply>{}, reply);
        options.rig.port = fakeRig->port();
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(options.rig.port);
    if (radio == QLatin1String("refused"))
        boxes = QStringList{RigClient::refusedText(address)};
    else if (radio == QLatin1String("silent"))
        boxes = QStringList{RigClient::noAnswerText(address)};
    else if (radio == QLatin1String("garbage"))
        boxes = QStringList{RigClient::unexpectedAnswerText(address)};

    window.create(options);
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    QCOMPARE(texts(window.sink), QStringList());
    window.find<QTimer>("Timer1")->setInterval(FastTickMs);
    ListView* table = window.table();
    table->setFocus();
    if (!withoutTimes) {
        window.press(Qt::Key_J);
        QVERIFY(window.form->onAirMarking());
        QCOMPARE(cue(table, 1), int(ListViewModel::RowCue::Strong));
        QCOMPARE(cue(table, 2), int(ListViewModel::RowCue::Coming));
    }

    if (first == QLatin1String("tune")) {
        table->setSelectedItem(TunedItem);
        table->setFocus();
        window.press(Qt::Key_T);
    } else if (first == QLatin1String("find")) {
        table->setFocus();
        window.press(Qt::Key_R);
    }

    if (action == QLatin1String("search without a term")) {
        window.search(QString());
    } else if (action == QLatin1String("search without a hit")) {
        window.search(QStringLiteral("Sender Q"));
    } else if (action.startsWith(QLatin1String("jump"))) {
        window.search(QStringLiteral("Sender X"));
        QCOMPARE(table->selectedItem(), 1);
        window
            .find<QPushButton>(action.contains(QLatin1String("down")) ? "btnJumpToRedText"
                                                                      : "Comruecksuche")
            ->click();
    } else if (action.startsWith(QLatin1String("step"))) {
        // Rows 2 and 3 start at 07:00; no row after them is on air or coming up.
        table->setSelectedItem(3);
        window.press(Qt::Key_F3);
    } else if (action.startsWith(QLatin1String("notes search"))) {
        window.find<QLineEdit>("txtSearch2")
            ->setText(action.endsWith(QLatin1String("term")) ? QString() : QStringLiteral("XYZ"));
        window.find<QPushButton>("btnSearch")->click();
    } else if (action == QLatin1String("tune without a selected row")) {
        table->selectionModel()->clearSelection();
        window.press(Qt::Key_T);
    } else if (action == QLatin1String("tune a row without a frequency")) {
        table->setSelectedItem(3);
        window.press(Qt::Key_T);
    } else if (withoutTimes) {
        window.press(Qt::Key_J);
    } else if (action == QLatin1String("tune")) {
        table->setSelectedItem(TunedItem);
        window.press(Qt::Key_T);
    } else if (action == QLatin1String("find")) {
        window.press(Qt::Key_R);
    }

    // Boxes that come from the radio come later; each is held open in turn.
    QTRY_COMPARE_WITH_TIMEOUT(texts(window.sink), boxes, RigWaitMs + 2 * RunningHoldMs);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window.sink.mostOpenAtOnce, 1);

    // The clock and the marking followed the minutes that passed under the boxes.
    QTRY_VERIFY(window.find<QLabel>("LblUTC")->text().contains(
        window.clock.utc.toString(QStringLiteral("HH:mm"))));
    if (withoutTimes) {
        QVERIFY(!window.form->onAirMarking());
    } else {
        QVERIFY(window.form->onAirMarking());
        QCOMPARE(cue(table, 1), 0);
        QVERIFY(cue(table, 2) != 0);
    }
    // The radio's answer that came under a box marks its row once the box is closed.
    const bool tuned = radio == QLatin1String("rigctld") && first == QLatin1String("tune");
    QCOMPARE(firstCellNotes(table, TunedItem).contains(QStringLiteral("Empfänger abgestimmt")),
             tuned);
    if (tuned)
        QCOMPARE(daemon.frequency(), std::optional<quint64>(quint64(7000 + TunedItem) * 1000));

    // The window goes on working: a search marks its row.
    window.sink.messages.clear();
    window.search(QStringLiteral("Sender Y"));
    QCOMPARE(texts(window.sink), QStringList());
    QCOMPARE(table->selectedItem(), withoutTimes ? 2 : 3);
}

QTEST_MAIN(HeldBoxesTest)
#include "held_boxes_test.moc"
