#include <QAction>
#include <algorithm>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "FakeRig.h"
#include "FormFixture.h"
#include "RigDaemon.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "radio/RigClient.h"
#include "schedule/ScheduleMessages.h"

// Tuning the radio from the window: Ctrl+T anywhere and the table menu's entry, against the
// real rigctld with its dummy radio, and failures from servers of the test's own.

namespace {

constexpr int SignalWaitMs = RigClient::ConnectTimeoutMs + RigClient::AnswerTimeoutMs + 3000;
const QString TunedNote = QStringLiteral("Empfänger abgestimmt");
const QString NotAFrequency = QStringLiteral("Empfänger abstimmen (Spalte 1 ist keine Frequenz)");

// 2000 rows of 5001 kHz upwards; the cells in `cells` replace column 1 of their rows.
QByteArray scheduleFile(const QHash<int, QByteArray>& cells = {})
{
    QByteArray bytes = "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n";
    for (int item = 1; item <= 2000; ++item) {
        bytes += cells.value(item, QByteArray::number(5000 + item)) + ";0600-0700;;D;Sender " +
                 QByteArray::number(item) + ";de\r\n";
    }
    return bytes;
}

StartOptions rigAt(const QHostAddress& address, quint16 port)
{
    StartOptions options;
    options.rig.host = address.toString();
    options.rig.port = port;
    return options;
}

// The first cell's notes as screen readers, the tooltip and the model role give them.
QStringList rowNotes(FormFixture& fixture, int item)
{
    const QModelIndex cell = fixture.table()->model()->index(item - 1, 0);
    return {
        cell.data(Qt::AccessibleDescriptionRole).toString(), cell.data(Qt::ToolTipRole).toString(),
        cell.data(ListViewModel::RowNotesRole).toStringList().join(ListViewModel::NoteSeparator)};
}

bool isTunedRow(FormFixture& fixture, int item)
{
    const QStringList notes = rowNotes(fixture, item);
    return std::all_of(notes.begin(), notes.end(),
                       [](const QString& n) { return n.contains(TunedNote); });
}

QString messages(FormFixture& fixture)
{
    QStringList texts;
    for (const auto& message : fixture.messages.messages)
        texts << describe(message.icon, message.text);
    return texts.join(u'\n');
}

bool showWindow(FormFixture& fixture)
{
    fixture.form->show();
    fixture.form->activateWindow();
    return QTest::qWaitForWindowExposed(fixture.form.get());
}

// Opens the table menu with the Menu key, as a person does, and returns it.
QMenu* openTableMenu(FormFixture& fixture)
{
    QMenu* menu = fixture.find<QMenu>("ListView1Menu");
    fixture.table()->setFocus();
    QTest::keyClick(fixture.table(), Qt::Key_Menu);
    return QTest::qWaitFor([&] { return menu->isVisible(); }) ? menu : nullptr;
}

// The menu's tune entry as shown: its text, and " (disabled)" where it cannot be chosen.
QString tuneEntry(QMenu* menu)
{
    for (const QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("tuneAction"))
            return action->text() + (action->isEnabled() ? "" : " (disabled)");
    }
    return QStringLiteral("no tune entry");
}

// Shows each message as a modal box would: the event loop runs on until it is closed (here
// after a while), so signals arrive meanwhile. Records how many boxes were open at once.
class BlockingMessageSink : public MessageSink {
public:
    QStringList shown;
    int mostOpenAtOnce = 0;

protected:
    void present(MessageIcon icon, const QString& text) override
    {
        shown << describe(icon, text);
        ++m_open;
        mostOpenAtOnce = std::max(mostOpenAtOnce, m_open);
        QEventLoop loop;
        QTimer::singleShot(RigClient::ConnectTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        --m_open;
    }

private:
    int m_open = 0;
};

} // namespace

class RigWindowTest : public QObject {
    Q_OBJECT
private slots:
    void tunesSelectedRow_data();
    void tunesSelectedRow();
    void quickSuccessionEndsOnTheLast();
    void notAFrequency_data();
    void notAFrequency();
    void failureInABox();
    void windowKeepsWorkingWhileWaiting();
    void neverABoxOverABox();
    void findsReceiverFrequency_data();
    void findsReceiverFrequency();
    void findFrequencyFailures_data();
    void findFrequencyFailures();
};

void RigWindowTest::tunesSelectedRow_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<quint64>("hz");
    QTest::addColumn<QString>("how");

    for (const char* how :
         {"Ctrl+T in the table", "Ctrl+T in the search box", "Ctrl+T in the notes", "menu"}) {
        QTest::addRow("9420, %s", how) << QByteArray("9420") << quint64(9420000) << how;
        QTest::addRow("6005.5, %s", how) << QByteArray("6005.5") << quint64(6005500) << how;
    }
}

// The selected row's column 1 ends as the dummy radio's frequency, and its first cell says it
// is the tuned row until another row is tuned.
void RigWindowTest::tunesSelectedRow()
{
    QFETCH(QByteArray, cell);
    QFETCH(quint64, hz);
    QFETCH(QString, how);

    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    FormFixture fixture(scheduleFile({{1500, cell}}), QByteArray("NOTES"),
                        rigAt(daemon.address(), daemon.port()));
    QVERIFY(showWindow(fixture));
    fixture.table()->setSelectedItem(1500);

    if (how == "menu") {
        QMenu* menu = openTableMenu(fixture);
        QVERIFY(menu);
        const QString entry = QStringLiteral("Empfänger auf %1 kHz abstimmen").arg(cell);
        QCOMPARE(tuneEntry(menu), entry);
        QVERIFY(chooseMenuEntry(menu, entry));
        // The offscreen platform leaves the closed menu as the active window, where a person's
        // desktop gives the window back its activation.
        fixture.form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), fixture.form.get());
    } else {
        QWidget* focus = fixture.notesPane();
        if (how.endsWith("table"))
            focus = fixture.table();
        else if (how.endsWith("search box"))
            focus = fixture.box("txtSearch");
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    }
    QTRY_VERIFY_WITH_TIMEOUT(isTunedRow(fixture, 1500), SignalWaitMs);
    QCOMPARE(daemon.frequency(), std::optional<quint64>(hz));
    QCOMPARE(messages(fixture), QString());
    QVERIFY(!isTunedRow(fixture, 1499));
    QVERIFY(!isTunedRow(fixture, 10));

    // Another row: the mark moves with the radio.
    fixture.table()->setSelectedItem(10);
    QTest::keyClick(fixture.table(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(isTunedRow(fixture, 10), SignalWaitMs);
    QVERIFY(!isTunedRow(fixture, 1500));
    QCOMPARE(rowNotes(fixture, 1500).value(0), QString());
    QCOMPARE(daemon.frequency(), std::optional<quint64>(5010000));
    QCOMPARE(messages(fixture), QString());
}

void RigWindowTest::quickSuccessionEndsOnTheLast()
{
    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    FormFixture fixture(scheduleFile(), QByteArray("NOTES"),
                        rigAt(daemon.address(), daemon.port()));
    QVERIFY(showWindow(fixture));
    ListView* table = fixture.table();
    table->setFocus();
    for (int item : {100, 200, 300}) {
        table->setSelectedItem(item);
        QTest::keyClick(table, Qt::Key_T, Qt::ControlModifier);
    }
    QTRY_VERIFY_WITH_TIMEOUT(isTunedRow(fixture, 300), SignalWaitMs);
    QCOMPARE(daemon.frequency(), std::optional<quint64>(5300000));
    QVERIFY(!isTunedRow(fixture, 100));
    QVERIFY(!isTunedRow(fixture, 200));
    QCOMPARE(messages(fixture), QString());
}

void RigWindowTest::notAFrequency_data()
{
    QTest::addColumn<QByteArray>("cell"); // column 1 of row 7
    QTest::addColumn<int>("selected");    // 0 for none

    for (const char* cell : {"1e4", "-5", "9 420", "", "+9420", "9420.", ".5", "9420.1234", "0.5",
                             "100000001", "99999999999999999999999", "9420 q", "kHz"})
        QTest::newRow(cell) << QByteArray(cell) << 7;
    QTest::newRow("no row selected") << QByteArray("9420") << 0;
}

// Where column 1 is not a frequency the entry says so and is disabled, and Ctrl+T says so in a
// box; without a selected row Ctrl+T says that. Nothing reaches the daemon.
void RigWindowTest::notAFrequency()
{
    QFETCH(QByteArray, cell);
    QFETCH(int, selected);

    FakeRig rig;
    FormFixture fixture(scheduleFile({{7, cell}}), QByteArray("NOTES"),
                        rigAt(QHostAddress(QHostAddress::LocalHost), rig.port()));
    QVERIFY(showWindow(fixture));
    if (selected > 0)
        fixture.table()->setSelectedItem(selected);
    else
        fixture.table()->selectionModel()->clearSelection();

    QMenu* menu = openTableMenu(fixture);
    QVERIFY(menu);
    QCOMPARE(tuneEntry(menu),
             (selected > 0 ? NotAFrequency : QStringLiteral("Empfänger abstimmen")) +
                 " (disabled)");
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());

    fixture.box("txtSearch")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(messages(fixture),
             describe(MessageIcon::Warning,
                      selected > 0 ? NotAFrequency
                                   : QStringLiteral("Es wurde keine Zeile ausgewählt.")));
    QTest::qWait(200);
    QCOMPARE(rig.connectionCount(), 0);
    QVERIFY(!isTunedRow(fixture, 7));
}

// A daemon that is not there: one box with the warning icon, and no row marked.
void RigWindowTest::failureInABox()
{
    const quint16 port = RigDaemon::freePort(QHostAddress(QHostAddress::LocalHost));
    FormFixture fixture(scheduleFile(), QByteArray("NOTES"),
                        rigAt(QHostAddress(QHostAddress::LocalHost), port));
    QVERIFY(showWindow(fixture));
    fixture.table()->setSelectedItem(42);
    QTest::keyClick(fixture.table(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.messages.messages.empty(), SignalWaitMs);
    QTest::qWait(200);
    QCOMPARE(messages(fixture),
             describe(MessageIcon::Warning,
                      QStringLiteral("Keine Verbindung zum Empfänger unter 127.0.0.1:%1 "
                                     "(Verbindung abgelehnt). Läuft rigctld?")
                          .arg(port)));
    QVERIFY(!isTunedRow(fixture, 42));
}

// While the daemon does not answer, the window answers to the keyboard and its clock goes on;
// the box comes once the answer's time is up.
void RigWindowTest::windowKeepsWorkingWhileWaiting()
{
    FakeRig rig({}, RigReply::none());
    FormFixture fixture(scheduleFile(), QByteArray("NOTES"),
                        rigAt(QHostAddress(QHostAddress::LocalHost), rig.port()));
    QVERIFY(showWindow(fixture));
    fixture.table()->setSelectedItem(42);
    QTest::keyClick(fixture.table(), Qt::Key_T, Qt::ControlModifier);
    QElapsedTimer elapsed;
    elapsed.start();
    QTRY_COMPARE_WITH_TIMEOUT(rig.commands().size(), 1, SignalWaitMs);
    QCOMPARE(rig.commands().value(0), QByteArray("F 5042000\n"));

    // The clock runs a minute on: its next tick shows another time.
    QLabel* utc = fixture.label("LblUTC");
    const QString clockBefore = utc->text();
    int ticks = 0;
    connect(fixture.find<QTimer>("Timer1"), &QTimer::timeout, this, [&] { ++ticks; });
    fixture.clock.utc = fixture.clock.utc.addSecs(60);

    QLineEdit* search = fixture.box("txtSearch");
    search->setFocus();
    for (const char* key : {"S", "e", "n"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(key));
        QTest::qWait(300);
    }
    QVERIFY(fixture.messages.messages.empty());
    QCOMPARE(search->text(), QStringLiteral("Sen"));

    QTRY_VERIFY_WITH_TIMEOUT(!fixture.messages.messages.empty(), SignalWaitMs);
    // The client's timers are coarse ones, which Qt may fire up to a twentieth early.
    QVERIFY(elapsed.elapsed() >= RigClient::AnswerTimeoutMs * 9 / 10);
    QVERIFY(ticks >= 1);
    QVERIFY2(utc->text() != clockBefore, qPrintable(utc->text()));
    QCOMPARE(messages(fixture),
             describe(MessageIcon::Warning,
                      QStringLiteral("Der Empfänger unter 127.0.0.1:%1 hat nicht geantwortet.")
                          .arg(rig.port())));
}

// Two failures in a row: the second box waits until the first is closed.
void RigWindowTest::neverABoxOverABox()
{
    FakeRig rig({}, RigReply::answer("RPRT -11\n"));
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), scheduleFile()));
    QVERIFY(writeFile(folder.filePath("read.txt"), "NOTES"));
    BlockingMessageSink sink;
    FakeClock clock;
    Form1 form(Form1Environment{folder.path(), &sink, &clock,
                                rigAt(QHostAddress(QHostAddress::LocalHost), rig.port())});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ListView* table = form.findChild<ListView*>(QStringLiteral("ListView1"));
    table->setFocus();
    table->setSelectedItem(1);
    QTest::keyClick(table, Qt::Key_T, Qt::ControlModifier);
    table->setSelectedItem(2);
    QTest::keyClick(table, Qt::Key_T, Qt::ControlModifier);

    // Both commands are answered while the first box is still open.
    QTRY_COMPARE_WITH_TIMEOUT(sink.shown.size(), 2, SignalWaitMs + 2 * RigClient::ConnectTimeoutMs);
    QCOMPARE(rig.commands(), (QList<QByteArray>{"F 5001000\n", "F 5002000\n"}));
    const QString text = describe(MessageIcon::Warning, QStringLiteral("Der Empfänger meldet "
                                                                       "Fehler -11: Funktion nicht "
                                                                       "verfügbar."));
    QCOMPARE(sink.shown, (QStringList{text, text}));
    QCOMPARE(sink.mostOpenAtOnce, 1);
}

// Rows for finding what the radio is tuned to; the test's clock stands at Friday 23:30 UTC.
const QByteArray FrequencySchedule = "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n"
                                     "5950;0000-0100;;D;Morgen;de\r\n"            // 1
                                     "5950;2300-2400;;D;Abend;de\r\n"             // 2, on air
                                     "5950;1200-1300;;D;Mittag;de\r\n"            // 3
                                     "15950;2300-2400;;D;Anderer;de\r\n"          // 4, on air
                                     "5950.5;2300-2400;;D;Halb;de\r\n"            // 5, on air
                                     "7100;2300-2400;irr;D;Unregelmaessig;de\r\n" // 6, irregular
                                     "7100;0000-0100;;D;Nacht;de\r\n"             // 7
                                     "6000;0000-0100;;D;Frueh;de\r\n"             // 8
                                     "6000;0600-0700;;D;Spaeter;de\r\n";          // 9

std::vector<int> markedRows(FormFixture& fixture)
{
    const ListViewModel& rows = fixture.table()->items();
    std::vector<int> marked;
    for (int item = 1; item <= rows.itemCount(); ++item) {
        if (rows.foreColor(item, 0) == ListViewModel::MarkedColor && rows.isBold(item, 0))
            marked.push_back(item);
    }
    return marked;
}

void RigWindowTest::findsReceiverFrequency_data()
{
    QTest::addColumn<quint64>("hz");              // the radio's frequency
    QTest::addColumn<QString>("term");            // what the search box then holds
    QTest::addColumn<std::vector<int>>("marked"); // the rows the search marked
    QTest::addColumn<int>("selected");            // 0: as the search left it
    QTest::addColumn<bool>("marking");            // the on-air marking is on
    QTest::addColumn<QString>("box");             // the search's own message, if any

    for (const bool marking : {false, true}) {
        const char* how = marking ? "marking on" : "marking off";
        // The exact match leaves out 15950; of the hits, the one on air is selected.
        QTest::addRow("hits, one on air, %s", how)
            << quint64(5950000) << "5950+" << std::vector<int>{1, 2, 3} << 2 << marking
            << QString();
        // A frequency between whole kHz, as the table writes it.
        QTest::addRow("half kHz, %s", how)
            << quint64(5950500) << "5950.5+" << std::vector<int>{5} << 5 << marking << QString();
        // None on air: the one that runs irregularly today rather than the search's last hit.
        QTest::addRow("irregular, %s", how)
            << quint64(7100000) << "7100+" << std::vector<int>{6, 7} << 6 << marking << QString();
    }
    // None on air at all: the search's selection (its last hit) stands.
    QTest::newRow("none on air") << quint64(6000000) << "6000+" << std::vector<int>{8, 9} << 9
                                 << false << QString();
    QTest::newRow("not in the schedule")
        << quint64(7777000) << "7777+" << std::vector<int>{} << 0 << false
        << describe(MessageIcon::Information, schedule::NoMatchText);
}

// Ctrl+R asks the real daemon's dummy radio, set with `F` beforehand, for its frequency and
// searches for it as the search box and Enter would, then selects the hit on air now.
void RigWindowTest::findsReceiverFrequency()
{
    QFETCH(quint64, hz);
    QFETCH(QString, term);
    QFETCH(std::vector<int>, marked);
    QFETCH(int, selected);
    QFETCH(bool, marking);
    QFETCH(QString, box);

    RigDaemon daemon;
    const QString why = daemon.start();
    if (!why.isEmpty())
        QFAIL(qPrintable(why));
    QVERIFY(daemon.setFrequency(hz));
    FormFixture fixture(FrequencySchedule, QByteArray("NOTES"),
                        rigAt(daemon.address(), daemon.port()));
    QVERIFY(showWindow(fixture));
    fixture.table()->setSelectedItem(1);
    if (marking) {
        QTest::keyClick(fixture.table(), Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(rowNotes(fixture, 2).value(0).contains(QStringLiteral("Auf Sendung")), true);
    }

    QMenu* menu = openTableMenu(fixture);
    QVERIFY(menu);
    QVERIFY(chooseMenuEntry(menu, QStringLiteral("Empfängerfrequenz suchen")));
    fixture.form->activateWindow();
    QLineEdit* search = fixture.box("txtSearch");
    QTRY_COMPARE_WITH_TIMEOUT(search->text(), term, SignalWaitMs);
    QCOMPARE(markedRows(fixture), marked);
    if (selected > 0)
        QCOMPARE(fixture.table()->selectedItem(), selected);
    QCOMPARE(messages(fixture), box);
    QCOMPARE(daemon.frequency(), std::optional<quint64>(hz)); // asked, not changed

    // The radio moves on; Ctrl+R in the notes asks again.
    fixture.messages.messages.clear();
    QVERIFY(daemon.setFrequency(5950000));
    fixture.notesPane()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(search->text(), QStringLiteral("5950+"), SignalWaitMs);
    QCOMPARE(markedRows(fixture), (std::vector<int>{1, 2, 3}));
    QCOMPARE(fixture.table()->selectedItem(), 2);
    QCOMPARE(messages(fixture), QString());
}

void RigWindowTest::findFrequencyFailures_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QByteArray>("answer"); // the test's own server's answer to `f`
    QTest::addColumn<QString>("message");   // with %1 for the address

    QTest::newRow("refused") << "refused" << QByteArray()
                             << QStringLiteral("Keine Verbindung zum Empfänger unter %1 "
                                               "(Verbindung abgelehnt). Läuft rigctld?");
    QTest::newRow("error report")
        << "fake" << QByteArray("RPRT -11\n")
        << QStringLiteral("Der Empfänger meldet Fehler -11: Funktion nicht verfügbar.");
    const QString unexpected = QStringLiteral("Unerwartete Antwort vom Empfänger unter %1.");
    QTest::newRow("success instead of a frequency")
        << "fake" << QByteArray("RPRT 0\n") << unexpected;
    QTest::newRow("text") << "fake" << QByteArray("5950 kHz\n") << unexpected;
    QTest::newRow("negative") << "fake" << QByteArray("-5\n") << unexpected;
}

// A radio that cannot be asked gets the tuning's messages, in one box; nothing is searched.
void RigWindowTest::findFrequencyFailures()
{
    QFETCH(QString, radio);
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);

    FakeRig rig({}, RigReply::answer(answer));
    const quint16 port = radio == QLatin1String("refused")
                             ? RigDaemon::freePort(QHostAddress(QHostAddress::LocalHost))
                             : rig.port();
    FormFixture fixture(FrequencySchedule, QByteArray("NOTES"),
                        rigAt(QHostAddress(QHostAddress::LocalHost), port));
    QVERIFY(showWindow(fixture));
    fixture.table()->setSelectedItem(3);
    QTest::keyClick(fixture.table(), Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.messages.messages.empty(), SignalWaitMs);
    QTest::qWait(200);
    QCOMPARE(messages(fixture),
             describe(MessageIcon::Warning,
                      QString(message).replace("%1", QStringLiteral("127.0.0.1:%1").arg(port))));
    if (radio != QLatin1String("refused"))
        QCOMPARE(rig.commands(), QList<QByteArray>{"f\n"});
    QCOMPARE(fixture.box("txtSearch")->text(), QString());
    QCOMPARE(markedRows(fixture), std::vector<int>{});
    QCOMPARE(fixture.table()->selectedItem(), 3);
}

QTEST_MAIN(RigWindowTest)
#include "rig_window_test.moc"
