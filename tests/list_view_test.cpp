#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <csignal>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ListView.h"
#include "platform/ListViewModel.h"

namespace {

// A shown report-view table of `count` rows "r;r.1;…;r.6" with a row height of 20 pixels
// and room for `page` whole rows.
struct ShownTable {
    ListView view;
    QAbstractItemModelTester tester{&view.items()};

    explicit ShownTable(int count, int page = 10, const QString& longCell = {})
    {
        ListViewModel& model = view.items();
        {
            const ListViewModel::LoadBatch batch(model);
            for (const char* header : {"kHz", "Zeit", "Tage", "Land", "Station", "Sprache", "Info"})
                model.addColumnHeader(QString::fromLatin1(header));
            for (int item = 1; item <= count; ++item) {
                model.addItem(QString::number(item));
                for (int k = 1; k <= 6; ++k) {
                    model.addSubItem(item, k == 6 && !longCell.isEmpty()
                                               ? longCell
                                               : QStringLiteral("%1.%2").arg(item).arg(k));
                }
            }
        }
        view.setView(ListView::ReportView);
        view.setFullRowSelect(true);
        view.verticalHeader()->setDefaultSectionSize(20);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(600, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Make the viewport exactly `page` rows high.
        const int extra = view.height() - view.viewport()->height();
        view.resize(600, page * 20 + extra);
        QCoreApplication::processEvents();
    }
    void scrollTop(int item) { view.verticalScrollBar()->setValue(item - 1); }
};

// How a child process that ran some code ended.
struct ChildEnd {
    bool aborted = false; // stopped by SIGABRT
    bool exited = false;  // returned from the code and exited with status 0
    QByteArray errors;    // what it wrote to stderr
};

// Runs `code` in a child process with Qt's default message handler and tells how it ended.
// A child still running after ten seconds is killed.
ChildEnd runInChild(const std::function<void()>& code)
{
    ChildEnd end;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        end.errors = "no pipe";
        return end;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Neither Qt Test's message handler nor its crash handler: a plain abort.
        qInstallMessageHandler(nullptr);
        std::signal(SIGABRT, SIG_DFL);
        dup2(pipeEnds[1], STDERR_FILENO);
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        close(pipeEnds[0]);
        code();
        _exit(0);
    }
    close(pipeEnds[1]);
    const QDeadlineTimer deadline(10000);
    pollfd input{pipeEnds[0], POLLIN, 0};
    char buffer[4096];
    while (child > 0 && poll(&input, 1, int(deadline.remainingTime())) > 0) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        end.errors.append(buffer, got);
    }
    close(pipeEnds[0]);
    if (child < 0) {
        end.errors = "no child process";
        return end;
    }
    if (deadline.hasExpired())
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    end.aborted = WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
    end.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return end;
}

// A table of two items: "6000" with two sub-items, and "7000" alone.
void fillTwoItems(ListViewModel& model)
{
    const ListViewModel::LoadBatch batch(model);
    model.addColumnHeader(u"kHz");
    model.addItem(u"6000");
    model.addSubItem(1, u"0600");
    model.addSubItem(1, u"1-7");
    model.addItem(u"7000");
}

// What the rules of the table's model forbid, and a use that keeps them.
struct ModelUse {
    const char* name;
    const char* stop; // the failed check that a debug build stops at; null: runs through
    std::function<void(ListViewModel&)> use;
};

const ModelUse ModelUses[] = {
    {"cells within their rows", nullptr,
     [](ListViewModel& m) {
         const ListViewModel::UpdateBatch batch(m);
         m.setForeColor(1, 2, 255);
         m.setBold(2, 0, true);
         (void)m.cellText(1, 2);
     }},
    {"additions inside a batch", nullptr,
     [](ListViewModel& m) {
         const ListViewModel::LoadBatch batch(m);
         m.addColumnHeader(u"Zeit");
         m.addItem(u"9000");
         m.addSubItem(3, u"1200");
     }},
    {"cell past its row's end", "no such cell", [](ListViewModel& m) { (void)m.cellText(2, 1); }},
    {"negative column", "no such cell", [](ListViewModel& m) { m.setForeColor(1, -1, 255); }},
    {"colour of item 0", "no such cell", [](ListViewModel& m) { (void)m.foreColor(0, 0); }},
    {"bold of an item past the last", "no such cell",
     [](ListViewModel& m) { (void)m.isBold(3, 0); }},
    {"sub-items of an item past the last", "no such item",
     [](ListViewModel& m) { (void)m.subItemCount(3); }},
    {"format of an item past the last", "no such cell",
     [](ListViewModel& m) {
         const ListViewModel::UpdateBatch batch(m);
         m.setBold(3, 0, true);
     }},
    {"header outside a batch", "outside a LoadBatch",
     [](ListViewModel& m) { m.addColumnHeader(u"Zeit"); }},
    {"item outside a batch", "outside a LoadBatch", [](ListViewModel& m) { m.addItem(u"9000"); }},
    {"sub-item outside a batch", "outside a LoadBatch",
     [](ListViewModel& m) { m.addSubItem(2, u"0700"); }},
};

} // namespace

class ListViewTest : public QObject {
    Q_OBJECT
private slots:
    void replayOfScrollSteps_data();
    void replayOfScrollSteps();
    void selectInTurnEndsWhereTheStepsEnd_data();
    void selectInTurnEndsWhereTheStepsEnd();
    void keysMoveTheSelectionByRows_data();
    void keysMoveTheSelectionByRows();
    void copyPutsTheRowOnTheClipboard();
    void screenReaderReadsTheShownRows_data();
    void screenReaderReadsTheShownRows();
    void tooltipShowsOnlyCutTexts();
    void focusShowsAsAFrame();
    void textStaysReadableOnTheWhiteTable_data();
    void textStaysReadableOnTheWhiteTable();
    void debugBuildsStopAtABrokenRule_data();
    void debugBuildsStopAtABrokenRule();
};

void ListViewTest::replayOfScrollSteps_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<int>>("items");
    QTest::addColumn<int>("expected");

    QTest::newRow("nothing to show") << 7 << 10 << 100 << std::vector<int>{} << 7;
    QTest::newRow("already in view") << 7 << 10 << 100 << std::vector<int>{7, 16} << 7;
    QTest::newRow("below: last at the bottom") << 1 << 10 << 100 << std::vector<int>{30} << 21;
    QTest::newRow("above: at the top") << 50 << 10 << 100 << std::vector<int>{30} << 30;
    // A group above the view: its first row goes to the top, the rest follow in view.
    QTest::newRow("group above, seen from below")
        << 90 << 10 << 100 << std::vector<int>{40, 41, 45, 48} << 40;
    // A group below: each step moves just far enough, so the last one ends at the bottom.
    QTest::newRow("group below, seen from above")
        << 1 << 10 << 100 << std::vector<int>{40, 41, 45, 48} << 39;
    QTest::newRow("group wider than the page")
        << 90 << 10 << 100 << std::vector<int>{40, 45, 52, 60} << 51;
    QTest::newRow("rows far apart end at the last")
        << 1 << 10 << 100 << std::vector<int>{95, 3} << 3;
    QTest::newRow("never past the end") << 1 << 10 << 100 << std::vector<int>{100} << 91;
    QTest::newRow("fewer rows than a page") << 1 << 10 << 4 << std::vector<int>{4} << 1;
    QTest::newRow("rows outside the table are skipped")
        << 20 << 10 << 100 << std::vector<int>{0, 101, -3} << 20;
    QTest::newRow("a page of one row") << 1 << 1 << 100 << std::vector<int>{5, 9} << 9;
}

void ListViewTest::replayOfScrollSteps()
{
    QFETCH(int, top);
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(std::vector<int>, items);
    QFETCH(int, expected);
    QCOMPARE(topAfterEnsureVisible(top, page, count, items), expected);
}

void ListViewTest::selectInTurnEndsWhereTheStepsEnd_data()
{
    QTest::addColumn<int>("startTop");
    QTest::addColumn<std::vector<int>>("items");
    QTest::addColumn<int>("expectedTop");

    QTest::newRow("group above, from near the end")
        << 4990 << std::vector<int>{2000, 2001, 2004, 2007} << 2000;
    QTest::newRow("group below, from the top")
        << 1 << std::vector<int>{2000, 2001, 2004, 2007} << 1998;
    QTest::newRow("one row in view stays put") << 300 << std::vector<int>{305} << 300;
}

void ListViewTest::selectInTurnEndsWhereTheStepsEnd()
{
    QFETCH(int, startTop);
    QFETCH(std::vector<int>, items);
    QFETCH(int, expectedTop);

    ShownTable table(5000);
    QCOMPARE(table.view.visibleItemCount(), 10);
    table.scrollTop(startTop);
    QCOMPARE(table.view.topItem(), startTop);
    QSignalSpy currentChanges(table.view.selectionModel(), &QItemSelectionModel::currentChanged);

    table.view.selectInTurn(items);
    QCoreApplication::processEvents();

    QCOMPARE(table.view.topItem(), expectedTop);
    QCOMPARE(table.view.selectedItem(), items.back());
    QCOMPARE(currentChanges.count(), 1);
    // Every hit of the group is in view, as after the single steps.
    for (int item : items) {
        const QRect rect = table.view.visualRect(table.view.model()->index(item - 1, 0));
        QVERIFY2(table.view.viewport()->rect().contains(rect), QByteArray::number(item));
    }
}

void ListViewTest::keysMoveTheSelectionByRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");

    QTest::newRow("Home") << 250 << int(Qt::Key_Home) << 1;
    QTest::newRow("End") << 250 << int(Qt::Key_End) << 3000;
    QTest::newRow("Down") << 250 << int(Qt::Key_Down) << 251;
    QTest::newRow("Up") << 250 << int(Qt::Key_Up) << 249;
    // A page is the ten rows in view.
    QTest::newRow("Page Down") << 250 << int(Qt::Key_PageDown) << 260;
    QTest::newRow("Page Up") << 250 << int(Qt::Key_PageUp) << 240;
    QTest::newRow("Right keeps the row") << 250 << int(Qt::Key_Right) << 250;
}

void ListViewTest::keysMoveTheSelectionByRows()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, selected);

    ShownTable table(3000);
    table.view.setFocus();
    table.view.setSelectedItem(from);
    table.view.ensureVisible(from);

    QTest::keyClick(&table.view, Qt::Key(key));

    QCOMPARE(table.view.selectedItem(), selected);
    const QRect rect = table.view.visualRect(table.view.model()->index(selected - 1, 0));
    QVERIFY(table.view.viewport()->rect().intersects(rect));
}

void ListViewTest::copyPutsTheRowOnTheClipboard()
{
    ShownTable table(40);
    // A short row copies just the fields it has.
    {
        const ListViewModel::LoadBatch batch(table.view.items());
        table.view.items().addItem(QStringLiteral("9420"));
        table.view.items().addSubItem(41, QString());
        table.view.items().addSubItem(41, QStringLiteral("Radio \"Süd\""));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();

    for (const auto& [item, expected] :
         {std::pair{7, QStringLiteral("7\t7.1\t7.2\t7.3\t7.4\t7.5\t7.6")},
          std::pair{41, QStringLiteral("9420\t\tRadio \"Süd\"")}}) {
        clipboard->setText(QStringLiteral("before"));
        table.view.setSelectedItem(item);
        QTest::keyClick(&table.view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), expected);
    }
}

void ListViewTest::screenReaderReadsTheShownRows_data()
{
    QTest::addColumn<std::vector<bool>>("shown"); // empty: every row
    QTest::addColumn<int>("select");
    QTest::addColumn<std::vector<int>>("rows"); // the items a reader finds, in order
    QTest::addColumn<int>("selectedRow");       // where a reader finds the selected item

    QTest::newRow("every row") << std::vector<bool>{} << 3 << std::vector<int>{1, 2, 3, 4, 5, 6}
                               << 2;
    QTest::newRow("some hidden") << std::vector<bool>{true, false, true, false, false, true} << 6
                                 << std::vector<int>{1, 3, 6} << 2;
    QTest::newRow("none shown") << std::vector<bool>(6, false) << 0 << std::vector<int>{} << -1;
}

// The table's accessible interface has the shown rows only, numbered by their place among
// them: its cells, its children and the selected row.
void ListViewTest::screenReaderReadsTheShownRows()
{
    QFETCH(std::vector<bool>, shown);
    QFETCH(int, select);
    QFETCH(std::vector<int>, rows);
    QFETCH(int, selectedRow);

    ShownTable table(6);
    table.view.horizontalHeader()->setVisible(true);
    table.view.setShownItems(shown);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&table.view);
    QAccessibleTableInterface* reader = accessible->tableInterface();
    QVERIFY(reader);
    const int columns = 7;
    QCOMPARE(reader->rowCount(), int(rows.size()));
    QCOMPARE(reader->columnCount(), columns);
    QCOMPARE(reader->cellAt(int(rows.size()), 0), nullptr);
    for (int row = 0; row < int(rows.size()); ++row) {
        QAccessibleInterface* cell = reader->cellAt(row, 4);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("%1.4").arg(rows[size_t(row)]));
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
                 QStringLiteral("Station"));
    }
    // The header row, then the cells: each child knows its own place.
    QCOMPARE(accessible->childCount(), (int(rows.size()) + 1) * columns);
    QCOMPARE(accessible->child(4)->role(), QAccessible::ColumnHeader);
    for (int index = 0; index < accessible->childCount(); ++index)
        QCOMPARE(accessible->indexOfChild(accessible->child(index)), index);

    if (select == 0)
        return;
    // (The focus events that name the row are read from the desktop's accessibility bus in
    // accessibility_test: the offscreen platform has none.)
    table.view.setSelectedItem(select);
    QAccessibleInterface* focused = accessible->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QString::number(select));
    QCOMPARE(focused->tableCellInterface()->rowIndex(), selectedRow);
    QCOMPARE(reader->selectedRows(), QList<int>{selectedRow});
    QVERIFY(reader->isRowSelected(selectedRow));

    // A cell's action selects its row, as a click does.
    QAccessibleActionInterface* click = reader->cellAt(0, 2)->actionInterface();
    QVERIFY(click);
    click->doAction(click->actionNames().value(0));
    QCOMPARE(table.view.selectedItem(), rows.front());
    QCOMPARE(reader->selectedRows(), QList<int>{0});
}

void ListViewTest::tooltipShowsOnlyCutTexts()
{
    const QString longCell = QStringLiteral("<b>Deutsche Welle</b> ") + QString(200, u'x');
    ShownTable table(30, 10, longCell);
    const auto tipAt = [&](int column) {
        table.view.scrollTo(table.view.model()->index(0, column));
        const QRect shown = table.view.visualRect(table.view.model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, shown.center(),
                        table.view.viewport()->mapToGlobal(shown.center()));
        QCoreApplication::sendEvent(table.view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    // Asked first, while no tip is up: "1.1" fits its column.
    QCOMPARE(tipAt(1), QString());
    const QString tip = tipAt(6);
    // The whole text, markup escaped so that it shows as written.
    QVERIFY2(tip.contains(longCell.toHtmlEscaped()), qPrintable(tip));
    QVERIFY(!tip.contains(QStringLiteral("<b>")));
}

void ListViewTest::focusShowsAsAFrame()
{
    ShownTable table(100);
    QWidget other;
    other.show();
    const QColor mark = table.view.palette().color(QPalette::Highlight);
    const auto framePixels = [&] {
        const QImage shot = table.view.grab().toImage();
        int n = 0;
        for (int x = 0; x < shot.width(); ++x)
            n += (shot.pixelColor(x, 0) == mark) + (shot.pixelColor(x, shot.height() - 1) == mark);
        for (int y = 0; y < shot.height(); ++y)
            n += (shot.pixelColor(0, y) == mark) + (shot.pixelColor(shot.width() - 1, y) == mark);
        return n;
    };
    QApplication::setActiveWindow(&table.view);
    table.view.setFocus();
    QTRY_VERIFY(table.view.hasFocus());
    const int perimeter = 2 * (table.view.width() + table.view.height());
    QCOMPARE(framePixels(), perimeter);

    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!table.view.hasFocus());
    QVERIFY(framePixels() < perimeter / 4);
}

void ListViewTest::textStaysReadableOnTheWhiteTable_data()
{
    QTest::addColumn<QColor>("desktopText");
    QTest::addColumn<QColor>("drawn");

    QTest::newRow("dark text of a light desktop") << QColor(30, 30, 30) << QColor(30, 30, 30);
    QTest::newRow("light text of a dark desktop") << QColor(235, 235, 235) << QColor(0, 0, 0);
    QTest::newRow("mid grey, too pale on white") << QColor(150, 150, 150) << QColor(0, 0, 0);
}

void ListViewTest::textStaysReadableOnTheWhiteTable()
{
    QFETCH(QColor, desktopText);
    QFETCH(QColor, drawn);

    const QPalette before = QApplication::palette();
    QPalette desktop = before;
    desktop.setColor(QPalette::Text, desktopText);
    desktop.setColor(QPalette::Base, QColor(40, 40, 40));
    QApplication::setPalette(desktop);

    {
        ShownTable table(50);
        table.view.setBackground(Qt::white);
        QCoreApplication::processEvents();
        QCOMPARE(table.view.palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(table.view.palette().color(QPalette::Text), drawn);

        // What is drawn: the text of the sixth row's first cell is in that colour, on white.
        const QImage shot = table.view.viewport()->grab().toImage();
        int darkest = 255 * 3;
        for (int y = 100; y < 120; ++y) {
            for (int x = 0; x < 90; ++x) {
                const QColor c = shot.pixelColor(x, y);
                darkest = std::min(darkest, c.red() + c.green() + c.blue());
            }
        }
        QVERIFY2(darkest <= drawn.red() + drawn.green() + drawn.blue() + 60,
                 QByteArray::number(darkest));
        QCOMPARE(shot.pixelColor(89, 110), QColor(Qt::white));

        // The background is white beyond the last column and below the last row as well.
        table.view.resize(1000, table.view.height());
        const QImage wide = table.view.viewport()->grab().toImage();
        QCOMPARE(wide.pixelColor(wide.width() - 5, 110), QColor(Qt::white));
    }
    QApplication::setPalette(before);
}

void ListViewTest::debugBuildsStopAtABrokenRule_data()
{
    QTest::addColumn<int>("use");
    for (int use = 0; use < int(std::size(ModelUses)); ++use)
        QTest::newRow(ModelUses[use].name) << use;
}

// The model checks its rules in debug builds (the sanitizer run is one): each broken rule
// stops the program there, with the check that failed; uses that keep the rules run through.
void ListViewTest::debugBuildsStopAtABrokenRule()
{
#ifdef QT_NO_DEBUG
    QSKIP("the model checks its rules in debug builds only");
#endif
    QFETCH(int, use);
    const ModelUse& tried = ModelUses[use];
    const ChildEnd end = runInChild([&] {
        ListViewModel model;
        fillTwoItems(model);
        tried.use(model);
    });
    if (!tried.stop) {
        QVERIFY2(end.exited, end.errors.constData());
        QVERIFY2(end.errors.isEmpty(), end.errors.constData());
    } else {
        QVERIFY2(end.aborted, end.errors.constData());
        QVERIFY2(end.errors.contains(tried.stop), end.errors.constData());
    }
}

QTEST_MAIN(ListViewTest)
#include "list_view_test.moc"
