/*
 * Drives the form from FormFixture through its table's context menu and the F3 and Shift+F3 keys,
 * on schedules built in memory by scheduleFile. outcome turns each step into one line of text
 * (selected row, top row, then the messages the fixture collected, which it clears), so a run by
 * keys and a run by buttons can be compared line for line. menuOpens checks how the menu opens and
 * which entries it shows; menuEntriesRunTheirHandlers picks entries by their text and checks the
 * selection, the message and the clipboard. Each test builds its own fixture and waits for the
 * window to show before acting on it.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "FormFixture.h"
#include "platform/ListView.h"

// The table's context menu and the window-wide shortcuts of its entries.

namespace {

// `count` rows; the rows in `station` name "Sender X" in field 5, so a search marks them.
QByteArray scheduleFile(int count, const QList<int>& station)
{
    // The header line comes first, so data row i becomes row i of the table; fields are split by
    // semicolons and lines end in CRLF.
    QByteArray bytes = "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n";
    for (int i = 1; i <= count; ++i) {
        // Row i gets 5000 + i as its first field, so row 30 reads 5030, the text the clipboard
        // check below expects.
        bytes += QByteArray::number(5000 + i) + ";0600-0700;;D;" +
                 (station.contains(i) ? "Sender X" : "Sender Y") + ";de\r\n";
    }
    return bytes;
}

// What a step leaves: the selected row, the top row of the view, and the messages shown.
QString outcome(FormFixture& fixture)
{
    // Pending events are handled first, so the selection, the scrolling and any queued messages
    // from the last step are in place before they are read.
    QCoreApplication::processEvents();
    QString text = QStringLiteral("selected %1, top %2")
                       .arg(fixture.table()->selectedItem())
                       .arg(fixture.table()->topItem());
    for (const auto& message : fixture.messages.messages)
        text += QStringLiteral("; ") + describe(message.icon, message.text);
    // Clearing here makes each outcome line hold only the messages of its own step.
    fixture.messages.messages.clear();
    return text;
}

QMenu* tableMenu(FormFixture& fixture)
{
    // The menu is looked up by object name; menuOpens checks that the result is not null before
    // using it.
    return fixture.find<QMenu>("ListView1Menu");
}

} // namespace

class TableMenuTest : public QObject {
    Q_OBJECT
private slots:
    void keysStepLikeTheArrowButtons_data();
    void keysStepLikeTheArrowButtons();
    void menuOpens_data();
    void menuOpens();
    void menuEntriesRunTheirHandlers();
};

void TableMenuTest::keysStepLikeTheArrowButtons_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("selectedFirst"); // 0: the search's own selection
    // Each control gets three starting points: the row the search selected (0), row 1 set by hand
    // (1), and no selection (-1), which clears what the search selected.
    for (const char* focused : {"txtSearch", "ListView1", "txtSearch2"}) {
        QTest::addRow("%s, from the search's selection", focused) << focused << 0;
        QTest::addRow("%s, from the first row", focused) << focused << 1;
        QTest::addRow("%s, nothing selected", focused) << focused << -1;
    }
}

// F3 and Shift+F3 run the arrow buttons' handlers: the same rows, the same scrolling and the
// same messages, whichever control has the focus, on a table of thousands of rows.
void TableMenuTest::keysStepLikeTheArrowButtons()
{
    QFETCH(QString, focused);
    QFETCH(int, selectedFirst);

    // Marks near both ends and far apart in a table of 3000 rows, so stepping has to scroll the
    // view, and row 1500 must be reached on the way.
    const QList<int> marked = {7, 40, 1500, 2999};
    const QByteArray file = scheduleFile(3000, marked);
    // Down to the end and one beyond it, then up to the start and one beyond it.
    QList<bool> downs(6, true);
    downs += QList<bool>(6, false);

    // A fresh fixture per run makes the key run and the button run start from the same state; the
    // result is the starting line plus one outcome line per step.
    const auto run = [&](bool withKeys) {
        FormFixture fixture(file);
        fixture.form->show();
        // Returning a one-line list instead of failing lets the QCOMPARE below report the problem.
        if (!QTest::qWaitForWindowExposed(fixture.form.get()))
            return QStringList{QStringLiteral("window not shown")};
        fixture.box("txtSearch")->setText(QStringLiteral("Sender X"));
        fixture.button("cmdSearch")->click();
        if (selectedFirst > 0)
            fixture.table()->setSelectedItem(selectedFirst);
        if (selectedFirst < 0)
            fixture.table()->selectionModel()->clearSelection();
        QWidget* focus = fixture.find<QWidget>(focused.toLatin1().constData());
        focus->setFocus();
        QStringList steps{outcome(fixture)};
        for (const bool down : downs) {
            if (withKeys)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3,
                                down ? Qt::NoModifier : Qt::ShiftModifier);
            else
                fixture.button(down ? "btnJumpToRedText" : "Comruecksuche")->click();
            steps << outcome(fixture);
        }
        // Kept in the steps, so both runs must agree on whether the focus moved.
        if (QApplication::focusWidget() != focus)
            steps << QStringLiteral("focus moved");
        return steps;
    };

    const QStringList buttons = run(false);
    const QStringList keys = run(true);
    // Both runs must give the same lines, messages included; the checks below make sure they did
    // more than stay put.
    QCOMPARE(keys, buttons);
    // The steps did reach the marks and the ends.
    const QString all = buttons.join(u'\n');
    // With a starting row, twelve steps run past the last mark and back past the first, so row
    // 1500 and both end messages must appear; with none, the handlers only report that no row is
    // selected.
    if (selectedFirst >= 0) {
        QVERIFY2(all.contains(QStringLiteral("selected 1500")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Keine Treffer nach")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Keine Treffer vor")), qPrintable(all));
    } else {
        QVERIFY2(all.contains(QStringLiteral("Es wurde keine Zeile ausgewählt.")), qPrintable(all));
    }
}

void TableMenuTest::menuOpens_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("selectedAfter");
    // Rows are 1-based; the right click lands on row 5.
    QTest::newRow("right click on a row selects it") << "right click" << 2 << 5;
    QTest::newRow("right click on a row, nothing selected") << "right click" << 0 << 5;
    // From the keyboard the selection stays as it was, including none: 0 before and 0 after.
    QTest::newRow("Menu key on the selected row") << "Menu key" << 3 << 3;
    QTest::newRow("Shift+F10 on the selected row") << "Shift+F10" << 3 << 3;
    QTest::newRow("Menu key, nothing selected") << "Menu key" << 0 << 0;
}

void TableMenuTest::menuOpens()
{
    QFETCH(QString, how);
    QFETCH(int, selectedBefore);
    QFETCH(int, selectedAfter);

    FormFixture fixture(scheduleFile(2000, {}));
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    table->setFocus();
    if (selectedBefore > 0)
        table->setSelectedItem(selectedBefore);
    QMenu* menu = tableMenu(fixture);
    QVERIFY(menu);
    QVERIFY(!menu->isVisible());

    if (how == "right click") {
        // index(4, 1) is row 5 counted from 1; its centre is mapped into window coordinates
        // because the click is sent to the window handle, not to the table.
        const QRect row = table->visualRect(table->model()->index(4, 1));
        const QPoint inWindow = table->viewport()->mapTo(fixture.form.get(), row.center());
        QTest::mouseClick(fixture.form->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
    } else if (how == "Menu key") {
        QTest::keyClick(table, Qt::Key_Menu);
    } else {
        QTest::keyClick(table, Qt::Key_F10, Qt::ShiftModifier);
    }
    // QTRY_VERIFY waits, since the menu may only show after further events.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(table->selectedItem(), selectedAfter);

    QStringList entries;
    // Separators are skipped and disabled entries tagged, so one list shows both text and state
    // and is printed on failure.
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text() + (action->isEnabled() ? "" : " (disabled)");
    }
    // Copying needs a selected row, so the entry is expected disabled when none is selected.
    QVERIFY2(entries.contains(selectedAfter > 0 ? "Zeile kopieren" : "Zeile kopieren (disabled)"),
             qPrintable(entries.join(", ")));
    QVERIFY2(entries.contains("Nächste markierte Zeile"), qPrintable(entries.join(", ")));
    QVERIFY2(entries.contains("Vorherige markierte Zeile"), qPrintable(entries.join(", ")));
    if (selectedAfter > 0) {
        // From the keyboard the menu opens below the selected row.
        const QRect row = table->visualRect(table->model()->index(selectedAfter - 1, 0));
        const QPoint rowBottom = table->viewport()->mapToGlobal(row.bottomLeft());
        // The menu's top may differ from the row's bottom by up to one row height plus a pixel,
        // both in global coordinates.
        QVERIFY(qAbs(menu->pos().y() - rowBottom.y()) <= row.height() + 1);
    }
    // Escape closes the menu, so the fixture is torn down with no popup open.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

void TableMenuTest::menuEntriesRunTheirHandlers()
{
    // Rows 10 and 30 are marked; the search leaves row 30 selected, as checked below.
    FormFixture fixture(scheduleFile(50, {10, 30}));
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    fixture.box("txtSearch")->setText(QStringLiteral("Sender X"));
    fixture.button("cmdSearch")->click();
    QCOMPARE(table->selectedItem(), 30);
    QMenu* menu = tableMenu(fixture);

    // Opens the menu by key each time, since choosing an entry closes it; false if the menu never
    // shows or the entry is not chosen.
    const auto choose = [&](const QString& text) {
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Menu);
        return QTest::qWaitFor([&] { return menu->isVisible(); }) && chooseMenuEntry(menu, text);
    };

    QVERIFY(choose("Vorherige markierte Zeile"));
    QCOMPARE(table->selectedItem(), 10);
    // Row 10 has no earlier mark, so an information message is shown; section(u';', 1) drops the
    // "selected …, top …" part of the outcome line.
    QVERIFY(choose("Vorherige markierte Zeile"));
    QCOMPARE(outcome(fixture).section(u';', 1).trimmed(),
             QStringLiteral("information: Keine Treffer vor der markierten Zeile gefunden."));
    QVERIFY(choose("Nächste markierte Zeile"));
    QCOMPARE(table->selectedItem(), 30);

    // Clearing first makes sure the text checked comes from this copy.
    QGuiApplication::clipboard()->clear();
    QVERIFY(choose("Zeile kopieren"));
    // The fields are joined with tabs, so the empty third field shows as two tabs in a row.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("5030\t0600-0700\t\tD\tSender X\tde"));
}

QTEST_MAIN(TableMenuTest)
#include "table_menu_test.moc"
