/*
 * Tests the jump from the selected row of the schedule table to the nearest marked row below or
 * above it, first as a plain function on a model and then through the window's two arrow buttons.
 * A mark counts when the row text or sub-item 4 has the foreground colour exactly 255, and rows
 * without sub-item 4 are judged by their text alone. jump_data describes each table by its row
 * count, its short rows and its cell formats, and jump compares the hit (1-based, 0 for none) and
 * the described message. The window tests load a generated schedule through FormFixture and run
 * the real search to place the marks. They then check the selection, the shown messages, scrolling
 * and keyboard focus after each button click.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include "FormFixture.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/HighlightNavigation.h"

using schedule::JumpDirection;

namespace {

// A format written on one cell before the jump.
struct CellFormat {
    // 1-based row number; column 0 is the row text and columns 1 to 6 are the sub-items, as
    // marks() and the rows below use them.
    int item;
    int column;
    // Passed to setForeColor as it stands; the near-red rows below show that only the whole value
    // 255 counts, not a value that merely contains 255 in its low byte.
    qint32 color;
    // Defaults to false, so formats that give only a colour leave their cell not bold.
    bool bold = false;
};
using Formats = QList<CellFormat>;

// The mark of a search on the row text and sub-items 4 and 5.
Formats marks(std::initializer_list<int> items)
{
    Formats formats;
    for (int item : items) {
        // Columns 0, 4 and 5 each get colour 255 and bold, the cells a search marks; for example,
        // marks({2, 4}) yields six formats.
        for (int column : {0, 4, 5})
            formats << CellFormat{item, column, 255, true};
    }
    return formats;
}

// `count` rows of six sub-items, except the `shortRows`, which have two.
struct Table {
    ListViewModel model;
    // Built right after the model and given its address, so it checks the model's consistency from
    // the first added item on.
    QAbstractItemModelTester tester{&model};

    Table(int count, const QList<int>& shortRows = {})
    {
        {
            // Scoped to this inner block, so the batch is destroyed before the constructor returns
            // and before any test formats or reads the model.
            const ListViewModel::LoadBatch batch(model);
            for (int item = 1; item <= count; ++item) {
                // Row text is 5000 plus the item number, for example "5003" for item 3; sub-items
                // read "item.k", for example "3.4".
                model.addItem(QString::number(5000 + item));
                // Short rows stop after sub-item 2, so they have no sub-item 4 for the jump to
                // read.
                const int subItems = shortRows.contains(item) ? 2 : 6;
                for (int k = 1; k <= subItems; ++k)
                    model.addSubItem(item, QStringLiteral("%1.%2").arg(item).arg(k));
            }
        }
    }
};

// Expected texts as describe() renders icon and text: NoSelection whenever selected is 0, even in
// an empty table, and the other two when nothing is found in the jump's direction.
const QString NoSelection = "warning: Es wurde keine Zeile ausgewählt.";
const QString NothingBelow = "information: Keine Treffer nach der markierten Zeile gefunden.";
const QString NothingAbove = "information: Keine Treffer vor der markierten Zeile gefunden.";

// A schedule file of `count` lines; the lines in `station` name "Sender X" in field 5.
QByteArray scheduleFile(int count, const QList<int>& station)
{
    // Header line, then one line per entry with CR LF endings; line i carries frequency 5000 + i,
    // and the window tests treat it as item i.
    QByteArray bytes = "kHz;Zeit;Tage;Land;Station;Sprache\r\n";
    for (int i = 1; i <= count; ++i) {
        // The station field decides the hits: "Sender X" on the listed lines, "Sender Y" on all
        // others.
        bytes += QByteArray::number(5000 + i) + ";0600-0700;1234567;D;" +
                 (station.contains(i) ? "Sender X" : "Sender Y") + ";de\r\n";
    }
    return bytes;
}

} // namespace

// Registered so that QFETCH can carry Formats and JumpDirection in data columns.
Q_DECLARE_METATYPE(Formats)
Q_DECLARE_METATYPE(JumpDirection)

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void jump_data();
    void jump();
    void stepsThroughTheMarksOfASearch();
    void hitsOutOfSightAreScrolledIntoView();
    void buttonsLeaveTheFocusAlone_data();
    void buttonsLeaveTheFocusAlone();
};

void NavigationTest::jump_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("shortRows");
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<int>("selected"); // 0: none
    QTest::addColumn<JumpDirection>("direction");
    QTest::addColumn<int>("hit"); // 0: no hit, the message is shown
    QTest::addColumn<QString>("message");

    const auto down = JumpDirection::Down;
    const auto up = JumpDirection::Up;
    const QList<int> full;

    // With no selection the warning comes first, even when row 5 is marked or the table is empty.
    QTest::newRow("no selection, down")
        << 10 << full << marks({5}) << 0 << down << 0 << NoSelection;
    QTest::newRow("no selection, up") << 10 << full << marks({5}) << 0 << up << 0 << NoSelection;
    QTest::newRow("empty table, down") << 0 << full << Formats{} << 0 << down << 0 << NoSelection;
    QTest::newRow("empty table, up") << 0 << full << Formats{} << 0 << up << 0 << NoSelection;

    // From row 2 down the nearest mark is row 4, not row 7; the selected row's own mark is passed
    // over.
    QTest::newRow("down to the nearest mark")
        << 10 << full << marks({2, 4, 7}) << 2 << down << 4 << "";
    QTest::newRow("up to the nearest mark") << 10 << full << marks({2, 6, 9}) << 8 << up << 6 << "";
    QTest::newRow("down from a marked row to its neighbour")
        << 10 << full << marks({4, 5}) << 4 << down << 5 << "";
    QTest::newRow("up from a marked row to its neighbour")
        << 10 << full << marks({4, 5}) << 5 << up << 4 << "";
    // The start row never counts as its own hit: row 4 carries the only mark, so from row 4 both
    // directions report nothing.
    QTest::newRow("down: the selected row alone is marked")
        << 10 << full << marks({4}) << 4 << down << 0 << NothingBelow;
    QTest::newRow("up: the selected row alone is marked")
        << 10 << full << marks({4}) << 4 << up << 0 << NothingAbove;
    QTest::newRow("down to the last row") << 10 << full << marks({10}) << 1 << down << 10 << "";
    QTest::newRow("up to the first row") << 10 << full << marks({1}) << 10 << up << 1 << "";
    // The search stops at the table's ends: from row 10 down nothing is left to check, and the
    // mark on row 3 is not reached by wrapping round.
    QTest::newRow("down from the last row does not wrap")
        << 10 << full << marks({3}) << 10 << down << 0 << NothingBelow;
    QTest::newRow("up from the first row does not wrap")
        << 10 << full << marks({3}) << 1 << up << 0 << NothingAbove;
    QTest::newRow("down: marks above only")
        << 10 << full << marks({2}) << 5 << down << 0 << NothingBelow;
    QTest::newRow("up: marks below only")
        << 10 << full << marks({8}) << 5 << up << 0 << NothingAbove;
    QTest::newRow("down: nothing marked")
        << 10 << full << Formats{} << 5 << down << 0 << NothingBelow;
    QTest::newRow("up: nothing marked") << 10 << full << Formats{} << 5 << up << 0 << NothingAbove;

    // Which colours count: the text's or sub-item 4's, exactly 255; nothing else.
    QTest::newRow("row text alone in red")
        << 10 << full << Formats{{6, 0, 255}} << 1 << down << 6 << "";
    QTest::newRow("sub-item 4 alone in red")
        << 10 << full << Formats{{6, 4, 255}} << 9 << up << 6 << "";
    // Sub-item 5 is marked by a search too but is not read, so red and bold there give no hit.
    QTest::newRow("sub-item 5 alone in red does not count")
        << 10 << full << Formats{{6, 5, 255, true}} << 1 << down << 0 << NothingBelow;
    QTest::newRow("other sub-items in red do not count")
        << 10 << full << Formats{{6, 1, 255}, {6, 3, 255}, {6, 6, 255}} << 1 << down << 0
        << NothingBelow;
    // Colour 0 with bold on both read cells: bold without colour 255 gives no hit.
    QTest::newRow("bold alone does not count")
        << 10 << full << Formats{{6, 0, 0, true}, {6, 4, 0, true}} << 1 << down << 0
        << NothingBelow;
    // Each value differs from 255 in some bits of its 32, and the cast lets the unsigned literal
    // fit the signed field. Each one must miss in both directions, from row 1 down and from row 10
    // up.
    const std::pair<const char*, qint32> nearRed[] = {
        {"254", 254},
        {"0x000001FF (a trace of green)", 0x000001FF},
        {"0x010000FF (a high byte)", 0x010000FF},
        {"0x800000FF (a system colour)", qint32(0x800000FFu)},
        {"-255", -255},
    };
    for (const auto& [name, color] : nearRed) {
        // addRow takes a printf-style format, giving names such as "near red 254, down".
        QTest::addRow("near red %s, down", name)
            << 10 << full << Formats{{6, 0, color, true}, {6, 4, color, true}} << 1 << down << 0
            << NothingBelow;
        QTest::addRow("near red %s, up", name)
            << 10 << full << Formats{{6, 0, color, true}, {6, 4, color, true}} << 10 << up << 0
            << NothingAbove;
    }

    // Rows without sub-item 4 are judged by their text.
    QTest::newRow("down past a short row")
        << 10 << QList<int>{3, 4} << marks({6}) << 1 << down << 6 << "";
    // Rows 3 and 4 have no sub-item 4; from row 6 up the jump passes over them and stops at the
    // mark on row 2.
    QTest::newRow("up past a short row")
        << 10 << QList<int>{3, 4} << marks({2}) << 6 << up << 2 << "";
    QTest::newRow("short row with red text")
        << 10 << QList<int>{3} << Formats{{3, 0, 255}} << 8 << up << 3 << "";
    // Row 3 is short; red on row 4's first sub-item must neither count for row 4 nor be read as
    // row 3's sub-item 4, so from row 8 up there is no hit.
    QTest::newRow("a short row does not read its neighbour's cells")
        << 10 << QList<int>{3} << Formats{{4, 1, 255}} << 8 << up << 0 << NothingAbove;
    // Every row is short and nothing is marked: only texts are checked, and the jump reports
    // nothing below.
    QTest::newRow("short rows only")
        << 3 << QList<int>{1, 2, 3} << Formats{} << 1 << down << 0 << NothingBelow;
}

void NavigationTest::jump()
{
    QFETCH(int, count);
    QFETCH(QList<int>, shortRows);
    QFETCH(Formats, formats);
    QFETCH(int, selected);
    QFETCH(JumpDirection, direction);
    QFETCH(int, hit);
    QFETCH(QString, message);

    // Formats are applied after the table is built; each entry sets both the colour and the bold
    // of its cell.
    Table table(count, shortRows);
    for (const CellFormat& format : formats) {
        table.model.setForeColor(format.item, format.column, format.color);
        table.model.setBold(format.item, format.column, format.bold);
    }

    const schedule::JumpResult result = schedule::jumpToMarkedRow(table.model, selected, direction);

    QCOMPARE(result.hit, hit);
    // No message becomes an empty string, matching the "" of the rows that expect a hit.
    QCOMPARE(result.message ? describe(result.message->icon, result.message->text) : QString(),
             message);
}

// Rows 3, 4 and 9 of 12 carry the mark of a real search; the arrow buttons step through them,
// show the jump's message in a box and leave the selection where there is no jump.
void NavigationTest::stepsThroughTheMarksOfASearch()
{
    FormFixture fixture(scheduleFile(12, {3, 4, 9}));
    ListView* table = fixture.table();
    QAbstractItemModelTester tester(table->model());

    struct Step {
        const char* button;
        int selected;
        QString message;
    };
    // Before any search nothing is selected, so both buttons warn and the selection stays 0.
    const Step beforeTheSearch[] = {
        {"btnJumpToRedText", 0, NoSelection},
        {"Comruecksuche", 0, NoSelection},
    };
    // Down from row 9 finds nothing and keeps 9; up steps to 4, then 3, then reports nothing above
    // and keeps 3.
    const Step steps[] = {
        // Right after the search the last mark is selected.
        {"btnJumpToRedText", 9, NothingBelow},
        {"Comruecksuche", 4, ""},
        {"Comruecksuche", 3, ""},
        {"Comruecksuche", 3, NothingAbove},
    };
    // From row 1 the down button visits each mark in order and stops at 9; the up button then
    // walks back to 3.
    const Step fromTheTop[] = {
        {"btnJumpToRedText", 3, ""},        {"btnJumpToRedText", 4, ""},
        {"btnJumpToRedText", 9, ""},        {"btnJumpToRedText", 9, NothingBelow},
        {"Comruecksuche", 4, ""},           {"Comruecksuche", 3, ""},
        {"Comruecksuche", 3, NothingAbove},
    };
    // Clears the recorded messages first, so each step sees only its own. index numbers the steps
    // across all three lists for the failure text, for example "5: Comruecksuche".
    const auto run = [&](const Step& step, int index) {
        fixture.messages.messages.clear();
        fixture.button(step.button)->click();
        const QByteArray where = QByteArray::number(index) + ": " + step.button;
        QVERIFY2(table->selectedItem() == step.selected, where);
        const auto& recorded = fixture.messages.messages;
        const QString shown =
            recorded.empty() ? QString() : describe(recorded[0].icon, recorded[0].text);
        // One click may show at most one box, and an empty record compares equal to the expected
        // "".
        QVERIFY2(recorded.size() <= 1, where);
        QVERIFY2(shown == step.message, where + ": " + shown.toUtf8());
    };
    int index = 0;
    QCOMPARE(table->selectedItem(), 0);
    for (const Step& step : beforeTheSearch)
        run(step, ++index);
    fixture.box("txtSearch")->setText("sender x+");
    // The search leaves its last hit selected, and that selection is where the next steps start.
    fixture.button("cmdSearch")->click();
    QCOMPARE(table->selectedItem(), 9);
    for (const Step& step : steps)
        run(step, ++index);
    // Setting the selection directly restarts the walk from the top without another search.
    table->setSelectedItem(1);
    for (const Step& step : fromTheTop)
        run(step, ++index);
}

void NavigationTest::hitsOutOfSightAreScrolledIntoView()
{
    // With 300 lines, rows 2 and 290 cannot both be in view, and the window must be shown for the
    // visual rectangles to mean anything.
    FormFixture fixture(scheduleFile(300, {2, 290}));
    ListView* table = fixture.table();
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    // Processes pending events first, so scrolling caused by the last click has been applied.
    // Items are 1-based and model rows 0-based, hence item - 1. A row counts as visible only if
    // its whole first-column rectangle lies inside the viewport.
    const auto visible = [table](int item) {
        QCoreApplication::processEvents();
        const QRect rect = table->visualRect(table->model()->index(item - 1, 0));
        return table->viewport()->rect().contains(rect);
    };
    fixture.box("txtSearch")->setText("Sender X");
    fixture.button("cmdSearch")->click();
    // The search selects its last hit, row 290, and scrolls to it, which takes row 2 out of view.
    QVERIFY(visible(290));
    QVERIFY(!visible(2));

    fixture.button("Comruecksuche")->click();
    QCOMPARE(table->selectedItem(), 2);
    QVERIFY(visible(2));
    QVERIFY(!visible(290));

    fixture.button("btnJumpToRedText")->click();
    QCOMPARE(table->selectedItem(), 290);
    QVERIFY(visible(290));
    // Both jumps found a row, so no message was recorded.
    QVERIFY(fixture.messages.messages.empty());
}

void NavigationTest::buttonsLeaveTheFocusAlone_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected");

    // Row 5 is marked: from row 1 the down button finds it, the up button does not.
    for (const char* focused : {"txtSearch2", "txtSearch", "ListView1"}) {
        // Row 5 is the only mark; the miss from row 1 up is included alongside the hits, so the
        // path that shows a message is checked as well.
        QTest::addRow("%s, down, hit", focused) << focused << "btnJumpToRedText" << 1;
        QTest::addRow("%s, up, no hit", focused) << focused << "Comruecksuche" << 1;
        QTest::addRow("%s, up, hit", focused) << focused << "Comruecksuche" << 8;
    }
}

void NavigationTest::buttonsLeaveTheFocusAlone()
{
    QFETCH(QString, focused);
    QFETCH(QString, button);
    QFETCH(int, selected);

    // The search runs before the window is shown, and the start row is then set directly.
    FormFixture fixture(scheduleFile(8, {5}));
    fixture.box("txtSearch")->setText("Sender X");
    fixture.button("cmdSearch")->click();
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    fixture.table()->setSelectedItem(selected);
    // find takes a C string; the temporary Latin-1 array lives until the end of this statement.
    QWidget* focus = fixture.find<QWidget>(focused.toLatin1().constData());
    focus->setFocus();
    // Confirms that the chosen widget really has focus, so the final comparison tests the click
    // and not a failed setFocus.
    QCOMPARE(fixture.form->focusWidget(), focus);

    // click() on a button does not take focus by itself, so any change of focus here would come
    // from what the click runs.
    fixture.button(button.toLatin1().constData())->click();

    QCOMPARE(fixture.form->focusWidget(), focus);
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
