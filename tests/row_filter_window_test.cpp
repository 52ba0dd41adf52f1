#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "FormFixture.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/HighlightNavigation.h"
#include "schedule/ScheduleMessages.h"

// The table's two filters in the window, with the test's clock: each alone and both, the counts
// in their menu entries, the view's place across a minute change, the jumps and the search while
// rows are hidden, and everything back as it was once both are off.

namespace {

constexpr int Rows = 2998;

// Friday 1 March 2024, UTC.
QDateTime utcAt(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(hour, minute, second), Qt::UTC);
}

// Row i names "Sender X" where i is a multiple of 3 (a search for it marks those rows). At 06:30
// the rows with i % 5 == 0 are on air until 07:00, those with i % 5 == 1 start at 07:00 (coming
// up) and those with i % 5 == 2 start at 08:00 (not yet within the hour); the rest run at noon.
// At 07:00 the first go off air and the third come up.
QByteArray scheduleFile()
{
    QByteArray bytes =
        "kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet;Bemerkung;P;Start;Stop\r\n";
    const char* times[] = {"0600-0700", "0700-0800", "0800-0900", "1200-1300", "1200-1300"};
    for (int i = 1; i <= Rows; ++i) {
        bytes += QByteArray::number(5000 + i) + ';' + times[i % 5] + ";;D;" +
                 (i % 3 == 0 ? "Sender X" : "Sender Y") + ";de;Eu;;1;;\r\n";
    }
    return bytes;
}

// The rows (1-based) that `pass` accepts.
template <typename Pass> std::vector<int> rowsWhere(Pass pass)
{
    std::vector<int> rows;
    for (int i = 1; i <= Rows; ++i) {
        if (pass(i))
            rows.push_back(i);
    }
    return rows;
}

bool hit(int i)
{
    return i % 3 == 0;
}
bool airingAt0630(int i)
{
    return i % 5 == 0 || i % 5 == 1;
}
bool airingAt0700(int i)
{
    return i % 5 == 1 || i % 5 == 2;
}

void tick(Form1& form)
{
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

struct Shown {
    FormFixture fixture;
    explicit Shown(const QDateTime& utc, const StartOptions& options = {})
        : fixture(scheduleFile(), QByteArray("NOTES"), options)
    {
        fixture.clock.utc = utc;
        fixture.form->resize(1000, 700);
        fixture.form->show();
    }
    ListView* table() const { return fixture.table(); }
    QAction* action(const char* name) const { return fixture.find<QAction>(name); }
    QLineEdit* searchBox() const { return fixture.box("txtSearch"); }

    // What the view shows: the items that are not hidden, read from the view itself.
    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            if (!table()->isRowHidden(row))
                rows.push_back(row + 1);
        }
        return rows;
    }
    void search(const QString& term)
    {
        searchBox()->setFocus();
        searchBox()->setText(term);
        QTest::keyClick(searchBox(), Qt::Key_Return);
    }
    // A shortcut typed where a person is: in the search box.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        searchBox()->setFocus();
        QTest::keyClick(searchBox(), key, modifiers);
    }
    void hitsOnly() { type(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier); }
    void onAirOnly() { type(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier); }
    // Where `item` is drawn in the viewport, or -1 while it is not in view.
    int rowY(int item) const
    {
        const QRect rect = table()->visualRect(table()->model()->index(item - 1, 0));
        return table()->viewport()->rect().intersects(rect) ? rect.top() : -1;
    }
};

} // namespace

class RowFilterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void filtersShowTheirRows_data();
    void filtersShowTheirRows();
    void entriesCountTheirRows();
    void minuteChangeKeepsThePlace_data();
    void minuteChangeKeepsThePlace();
    void jumpsAndKeysOverShownRows();
    void searchWhileFiltered();
    void bothOffRestoresEverything();
    void markingOffEndsTheOnAirFilter();
    void startsWithOnlyOnAir();
};

void RowFilterWindowTest::filtersShowTheirRows_data()
{
    QTest::addColumn<bool>("hits");
    QTest::addColumn<bool>("onAir");
    QTest::newRow("hits") << true << false;
    QTest::newRow("on air and coming up") << false << true;
    QTest::newRow("both") << true << true;
}

void RowFilterWindowTest::filtersShowTheirRows()
{
    QFETCH(bool, hits);
    QFETCH(bool, onAir);
    Shown shown(utcAt(6, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    QAbstractItemModelTester tester(shown.table()->model());
    shown.search(QStringLiteral("Sender X"));
    QVERIFY(shown.fixture.messages.messages.empty());

    if (hits)
        shown.hitsOnly();
    if (onAir)
        shown.onAirOnly();
    const auto expected =
        rowsWhere([&](int i) { return (!hits || hit(i)) && (!onAir || airingAt0630(i)); });
    QCOMPARE(shown.shownRows(), expected);
    QCOMPARE(shown.table()->shownItemCount(), int(expected.size()));
    // The model keeps every row; the marking went on with the on-air filter only.
    QCOMPARE(shown.table()->model()->rowCount(), Rows);
    QCOMPARE(shown.fixture.form->onAirMarking(), onAir);
    QCOMPARE(shown.action("hitsOnlyAction")->isChecked(), hits);
    QCOMPARE(shown.action("onAirOnlyAction")->isChecked(), onAir);
    // A screen reader is told how many rows it can read.
    QCOMPARE(shown.table()->accessibleDescription(),
             QStringLiteral("%1 Zeilen angezeigt").arg(expected.size()));
    // The search's last hit stays selected and in view.
    QCOMPARE(shown.table()->selectedItem(), expected.back());
    QVERIFY(shown.rowY(expected.back()) >= 0);
    // The view scrolls over the shown rows only: the top one is shown, and from the bottom the
    // last shown row is in view.
    QVERIFY(!shown.table()->isRowHidden(shown.table()->topItem() - 1));
    QTest::keyClick(shown.table(), Qt::Key_Home);
    QCOMPARE(shown.table()->selectedItem(), expected.front());
    QCOMPARE(shown.table()->topItem(), expected.front());
}

void RowFilterWindowTest::entriesCountTheirRows()
{
    Shown shown(utcAt(6, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    QMenu* menu = shown.fixture.find<QMenu>("ListView1Menu");
    QAction* hits = shown.action("hitsOnlyAction");
    QAction* onAir = shown.action("onAirOnlyAction");
    const auto entries = [&] {
        shown.table()->setFocus();
        QTest::keyClick(shown.table(), Qt::Key_Menu);
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
            return QStringList{QStringLiteral("no menu")};
        QStringList seen;
        for (QAction* action : {hits, onAir})
            seen << QStringLiteral("%1 %2 %3")
                        .arg(action->text(), action->isEnabled() ? "enabled" : "disabled",
                             action->shortcut().toString());
        QTest::keyClick(menu, Qt::Key_Escape);
        if (!QTest::qWaitFor([&] { return !menu->isVisible(); }))
            seen << QStringLiteral("menu still open");
        return seen;
    };
    const int airing = int(rowsWhere(airingAt0630).size());
    const int hitCount = int(rowsWhere(hit).size());
    const int both = int(rowsWhere([](int i) { return hit(i) && airingAt0630(i); }).size());

    // No search yet: the hits entry would show nothing. Its shortcut does nothing then.
    QCOMPARE(entries(),
             (QStringList{"Nur Treffer zeigen (0) disabled Ctrl+Shift+T",
                          QStringLiteral("Nur laufende und kommende Sendungen zeigen (%1) enabled "
                                         "Ctrl+Shift+J")
                              .arg(airing)}));
    shown.hitsOnly();
    QVERIFY(!hits->isChecked());
    QCOMPARE(shown.table()->shownItemCount(), Rows);

    shown.search(QStringLiteral("Sender X"));
    QCOMPARE(
        entries(),
        (QStringList{QStringLiteral("Nur Treffer zeigen (%1) enabled Ctrl+Shift+T").arg(hitCount),
                     QStringLiteral("Nur laufende und kommende Sendungen zeigen "
                                    "(%1) enabled Ctrl+Shift+J")
                         .arg(airing)}));
    // With one filter on, the other counts what both would show.
    shown.onAirOnly();
    QCOMPARE(entries(),
             (QStringList{QStringLiteral("Nur Treffer zeigen (%1) enabled Ctrl+Shift+T").arg(both),
                          QStringLiteral("Nur laufende und kommende Sendungen zeigen (%1) enabled "
                                         "Ctrl+Shift+J")
                              .arg(airing)}));
    // A search that finds nothing leaves the hits entry nothing to show.
    shown.search(QStringLiteral("Sender Q"));
    QCOMPARE(entries().first(), QStringLiteral("Nur Treffer zeigen (0) disabled Ctrl+Shift+T"));
    // The entry works from the menu too, and the shortcut again once the menu has closed.
    shown.search(QStringLiteral("Sender X"));
    shown.table()->setFocus();
    QTest::keyClick(shown.table(), Qt::Key_Menu);
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QVERIFY(chooseMenuEntry(menu, QStringLiteral("Nur Treffer zeigen (%1)").arg(both)));
    QVERIFY(hits->isChecked());
    QCOMPARE(shown.table()->shownItemCount(), both);
    shown.hitsOnly();
    QVERIFY(!hits->isChecked());
    QCOMPARE(shown.table()->shownItemCount(), airing);
}

void RowFilterWindowTest::minuteChangeKeepsThePlace_data()
{
    QTest::addColumn<int>("selected"); // 0 for none: the top row is kept in its place
    QTest::addColumn<int>("anchor");   // the row whose place on screen is kept
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<int>("anchorAfter"); // the row in that place after the minute change

    // 1501 is coming up at 06:30 and on air at 07:00; 1500 goes off air at 07:00, and 1501
    // after it takes its selection and its place.
    QTest::newRow("stays shown") << 1501 << 1501 << 1501 << 1501;
    QTest::newRow("hidden, the next shown row") << 1500 << 1500 << 1501 << 1501;
    // Without a selection the top row keeps its place, or the next shown row takes it.
    QTest::newRow("top stays") << 0 << 1251 << 0 << 1251;
    QTest::newRow("top hidden") << 0 << 1255 << 0 << 1256;
}

void RowFilterWindowTest::minuteChangeKeepsThePlace()
{
    QFETCH(int, selected);
    QFETCH(int, anchor);
    QFETCH(int, selectedAfter);
    QFETCH(int, anchorAfter);
    Shown shown(utcAt(6, 59, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    ListView* table = shown.table();
    shown.onAirOnly();
    QCOMPARE(shown.shownRows(), rowsWhere(airingAt0630));
    table->setFocus();
    if (selected > 0) {
        table->setSelectedItem(selected);
        table->ensureVisible(selected);
        // Away from the top and the bottom of the view, so that only keeping it there holds it.
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(table, Qt::Key_Up);
        table->setSelectedItem(selected);
    } else {
        table->clearSelection();
        // The shown rows go 1, 5, 6, 10, 11 …: the 501st is 1251, the 502nd 1255.
        table->verticalScrollBar()->setValue(anchor == 1251 ? 500 : 501);
        QCOMPARE(table->topItem(), anchor);
    }
    const int y = shown.rowY(anchor);
    QVERIFY(selected == 0 ? y == 0 : y > 0);
    const int scrolled = table->verticalScrollBar()->value();

    // Within the minute nothing moves.
    shown.fixture.clock.utc = utcAt(6, 59, 59);
    tick(*shown.fixture.form);
    QCOMPARE(table->verticalScrollBar()->value(), scrolled);

    shown.fixture.clock.utc = utcAt(7, 0, 0);
    tick(*shown.fixture.form);
    QCOMPARE(shown.shownRows(), rowsWhere(airingAt0700));
    QCOMPARE(table->selectedItem(), selectedAfter);
    QCOMPARE(shown.rowY(anchorAfter), y);
}

void RowFilterWindowTest::jumpsAndKeysOverShownRows()
{
    Shown shown(utcAt(6, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    ListView* table = shown.table();
    shown.search(QStringLiteral("Sender X"));
    shown.onAirOnly();
    const auto both = rowsWhere([](int i) { return hit(i) && airingAt0630(i); });
    // 15, 21, 30, 36 …: marked rows in between (18, 24, 27 …) are hidden.
    QCOMPARE(both[0], 6);
    QCOMPARE(both[1], 15);
    QCOMPARE(both[2], 21);
    table->setSelectedItem(6);

    shown.type(Qt::Key_F3);
    QCOMPARE(table->selectedItem(), 15);
    QVERIFY(shown.rowY(15) >= 0);
    shown.fixture.find<QPushButton>("btnJumpToRedText")->click();
    QCOMPARE(table->selectedItem(), 21);
    shown.type(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(table->selectedItem(), 15);
    shown.fixture.find<QPushButton>("Comruecksuche")->click();
    QCOMPARE(table->selectedItem(), 6);
    // The usual message at the end, with marked rows hidden beyond it (3 is marked, not shown).
    shown.type(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(table->selectedItem(), 6);
    QCOMPARE(shown.fixture.messages.messages.size(), size_t(1));
    QCOMPARE(shown.fixture.messages.messages[0].text, schedule::NoMarkAboveText);
    table->setSelectedItem(both.back());
    shown.type(Qt::Key_F3);
    QCOMPARE(shown.fixture.messages.messages.size(), size_t(2));
    QCOMPARE(shown.fixture.messages.messages[1].text, schedule::NoMarkBelowText);

    // The arrow keys and End move over shown rows; Ctrl+C copies the selected row.
    table->setFocus();
    table->setSelectedItem(5);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->selectedItem(), 6);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->selectedItem(), 10);
    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(table->selectedItem(), rowsWhere(airingAt0630).back());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const int row = table->selectedItem();
    QCOMPARE(row, 2995);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("7995\t0600-0700\t\tD\tSender Y\tde\tEu\t\t1\t\t"));
}

void RowFilterWindowTest::searchWhileFiltered()
{
    Shown shown(utcAt(6, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    ListView* table = shown.table();
    shown.onAirOnly();
    // The search marks every matching row, hidden or not, and selects the last marked row that
    // is shown: 2997 is marked and hidden, 2991 the last both.
    shown.search(QStringLiteral("Sender X"));
    for (int item : {3, 2997, 2991})
        QVERIFY2(schedule::isMarkedRow(table->items(), item), qPrintable(QString::number(item)));
    QVERIFY(table->isRowHidden(2997 - 1));
    QCOMPARE(table->selectedItem(), 2991);
    QVERIFY(shown.rowY(2991) >= 0);

    // With the hits filter on as well, a new search shows its own hits.
    shown.hitsOnly();
    QCOMPARE(shown.shownRows(), rowsWhere([](int i) { return hit(i) && airingAt0630(i); }));
    shown.search(QStringLiteral("5010+"));
    QCOMPARE(shown.shownRows(), std::vector<int>{10});
    QCOMPARE(table->selectedItem(), 10);
    QCOMPARE(table->accessibleDescription(), QStringLiteral("1 Zeile angezeigt"));
    QVERIFY(shown.fixture.messages.messages.empty());
}

void RowFilterWindowTest::bothOffRestoresEverything()
{
    // What a window shows after a search and a jump, with the filters switched on and off in
    // between or not at all.
    const auto session = [](bool filters) {
        Shown shown(utcAt(6, 30));
        QStringList seen;
        if (!QTest::qWaitForWindowExposed(shown.fixture.form.get()))
            return QStringList{QStringLiteral("not shown")};
        ListView* table = shown.table();
        QTest::keyClick(table, Qt::Key_J, Qt::ControlModifier);
        shown.search(QStringLiteral("Sender X"));
        table->setSelectedItem(1500);
        table->ensureVisible(1500);
        if (filters) {
            shown.hitsOnly();
            shown.onAirOnly();
            shown.hitsOnly();
            shown.onAirOnly();
        }
        shown.type(Qt::Key_F3);
        seen << QString::number(table->selectedItem()) << QString::number(table->topItem())
             << QString::number(table->shownItemCount())
             << QString::number(shown.fixture.form->onAirMarking());
        for (int item = 1; item <= Rows; ++item) {
            const QModelIndex cell = table->model()->index(item - 1, 0);
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(table->isRowHidden(item - 1))
                        .arg(cell.data(ListViewModel::ColorNumberRole).toInt())
                        .arg(cell.data(ListViewModel::RowCueRole).toInt())
                        .arg(cell.data(Qt::AccessibleDescriptionRole).toString());
        }
        return seen;
    };
    const QStringList without = session(false);
    QCOMPARE(without.at(0), QStringLiteral("1503"));
    QCOMPARE(without.at(2), QString::number(Rows));
    QCOMPARE(session(true), without);
}

void RowFilterWindowTest::markingOffEndsTheOnAirFilter()
{
    Shown shown(utcAt(6, 30));
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    shown.onAirOnly();
    QVERIFY(shown.fixture.form->onAirMarking());
    QCOMPARE(shown.table()->shownItemCount(), int(rowsWhere(airingAt0630).size()));
    shown.type(Qt::Key_J, Qt::ControlModifier);
    QVERIFY(!shown.fixture.form->onAirMarking());
    QVERIFY(!shown.action("onAirOnlyAction")->isChecked());
    QCOMPARE(shown.table()->shownItemCount(), Rows);
    QCOMPARE(shown.shownRows().size(), size_t(Rows));
    QCOMPARE(shown.table()->accessibleDescription(),
             QStringLiteral("%1 Zeilen angezeigt").arg(Rows));
}

void RowFilterWindowTest::startsWithOnlyOnAir()
{
    StartOptions options;
    options.onlyOnAir = true;
    // The window opens at the fixture's clock, 23:30, when no row is on air or starts within the
    // hour: the list is empty and waits for the rows, which come with the clock.
    Shown shown(utcAt(6, 30), options);
    QVERIFY(QTest::qWaitForWindowExposed(shown.fixture.form.get()));
    QVERIFY(shown.fixture.form->onAirMarking());
    QVERIFY(shown.action("onAirOnlyAction")->isChecked());
    QVERIFY(!shown.action("hitsOnlyAction")->isChecked());
    QCOMPARE(shown.shownRows(), std::vector<int>{});
    QCOMPARE(shown.table()->topItem(), 0);
    QCOMPARE(shown.table()->accessibleDescription(), QStringLiteral("0 Zeilen angezeigt"));
    tick(*shown.fixture.form);
    QCOMPARE(shown.shownRows(), rowsWhere(airingAt0630));
    QCOMPARE(shown.table()->topItem(), 1);
    QVERIFY(shown.fixture.messages.messages.empty());
}

QTEST_MAIN(RowFilterWindowTest)
#include "row_filter_window_test.moc"
