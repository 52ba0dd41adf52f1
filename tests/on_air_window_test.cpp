#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include "DarkPalette.h"
#include "FormFixture.h"
#include "platform/ColorNumber.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"

// The on-air marking in the window: off at a start, switched with Ctrl+J or the table's menu,
// following the test's clock, drawn as a cue at the rows' left edge, and read out by the first
// cell's description and tooltip.

namespace {

// Friday 1 March 2024, UTC.
QDateTime utcAt(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(hour, minute, second), Qt::UTC);
}

// Rows 1 and 5 name "Sender X" (a search marks them). At 06:30 on a Friday rows 1 and 5 are on
// air, row 2 irregularly; row 3 starts at 07:00 when row 1 ends; row 4 is on Mondays only.
// Rows 6 on are thousands of rows that are never on air then.
QByteArray scheduleFile(int fillerRows = 3000)
{
    QByteArray bytes =
        "kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet;Bemerkung;P;Start;Stop\r\n"
        "6000;0600-0700;;D;Sender X;de;Eu;;1;;\r\n"
        "6010;0630-0645;irr;D;Sender Y;de;Eu;;1;;\r\n"
        "6020;0700-0800;;D;Sender Y;de;Eu;;1;;\r\n"
        "6030;0000-2400;Mo;D;Sender Y;de;Eu;;1;;\r\n"
        "6040;0000-2400;;D;Sender X;de;Eu;;1;0101;3112\r\n";
    for (int i = 0; i < fillerRows; ++i)
        bytes += QByteArray::number(7000 + i) + ";1200-1300;Sa;D;Sender Y;de;Eu;;1;;\r\n";
    return bytes;
}

void tick(Form1& form)
{
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

int cue(ListView* table, int item)
{
    return table->model()->index(item - 1, 0).data(ListViewModel::RowCueRole).toInt();
}

QString description(ListView* table, int item, int column = 0)
{
    return table->model()->index(item - 1, column).data(Qt::AccessibleDescriptionRole).toString();
}

// The rows (1-based) of the first `rows` whose first cell shows a cue, as "item:cue".
QStringList cues(ListView* table, int rows = 10)
{
    QStringList list;
    for (int item = 1; item <= rows; ++item) {
        if (const int c = cue(table, item))
            list << QStringLiteral("%1:%2").arg(item).arg(c);
    }
    return list;
}

QAction* onAirAction(FormFixture& fixture)
{
    return fixture.form->findChild<QAction*>(QStringLiteral("onAirAction"));
}

struct Shown {
    FormFixture fixture;
    explicit Shown(const QByteArray& file, const QDateTime& utc) : fixture(file)
    {
        fixture.clock.utc = utc;
        fixture.form->resize(1000, 700);
        fixture.form->show();
    }
};

// Switches the marking the way `how` names, as a person does.
bool switchMarking(FormFixture& fixture, const QString& how)
{
    ListView* table = fixture.table();
    QMenu* menu = fixture.find<QMenu>("ListView1Menu");
    if (how.startsWith(QStringLiteral("Ctrl+J"))) {
        QWidget* focus = how.endsWith(QStringLiteral("search box"))
                             ? static_cast<QWidget*>(fixture.box("txtSearch"))
                             : static_cast<QWidget*>(table);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_J, Qt::ControlModifier);
        return true;
    }
    table->setFocus();
    if (how == QStringLiteral("menu, right click")) {
        const QRect row = table->visualRect(table->model()->index(2, 2));
        QTest::mouseClick(fixture.form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          table->viewport()->mapTo(fixture.form.get(), row.center()));
    } else {
        QTest::keyClick(table, Qt::Key_Menu);
    }
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
        return false;
    return chooseMenuEntry(menu, onAirAction(fixture)->text());
}

} // namespace

class OnAirWindowTest : public QObject {
    Q_OBJECT
private slots:
    void switchedOnAndOff_data();
    void switchedOnAndOff();
    void followsTheClock();
    void describesTheRows_data();
    void describesTheRows();
    void tooltipShowsTheNotes();
    void cueOnAnyRow_data();
    void cueOnAnyRow();
    void searchJumpsAndCopyUnchanged();
    void fileWithoutTimes();
};

void OnAirWindowTest::switchedOnAndOff_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+J in the search box") << "Ctrl+J in the search box";
    QTest::newRow("Ctrl+J in the table") << "Ctrl+J in the table";
    QTest::newRow("menu, right click") << "menu, right click";
    QTest::newRow("menu, Menu key") << "menu, Menu key";
}

void OnAirWindowTest::switchedOnAndOff()
{
    QFETCH(QString, how);
    Shown shown(scheduleFile(), utcAt(6, 30, 10));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    QAbstractItemModelTester tester(fixture.table()->model());
    ListView* table = fixture.table();

    // Off at a start: no cue, no note, the entry unchecked.
    QVERIFY(!fixture.form->onAirMarking());
    QVERIFY(!onAirAction(fixture)->isChecked());
    QCOMPARE(cues(table), QStringList{});
    QCOMPARE(description(table, 1), QString());

    QVERIFY(switchMarking(fixture, how));
    QVERIFY(fixture.form->onAirMarking());
    QVERIFY(onAirAction(fixture)->isChecked());
    QCOMPARE(cues(table), (QStringList{"1:2", "2:1", "5:2"}));
    QCOMPARE(description(table, 1), QStringLiteral("Auf Sendung bis 07:00 UTC"));
    QCOMPARE(cue(table, 3000), 0);

    QVERIFY(switchMarking(fixture, how));
    QVERIFY(!fixture.form->onAirMarking());
    QVERIFY(!onAirAction(fixture)->isChecked());
    QCOMPARE(cues(table), QStringList{});
    QCOMPARE(description(table, 1), QString());
    QVERIFY(fixture.messages.messages.empty());
}

void OnAirWindowTest::followsTheClock()
{
    Shown shown(scheduleFile(), utcAt(6, 59, 30));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    // Away from the table, whose current cell would show a focus mark.
    fixture.box("txtSearch")->setFocus();
    QTest::keyClick(fixture.box("txtSearch"), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(cues(table), (QStringList{"1:2", "5:2"}));

    QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
    // Within the minute no row is touched.
    fixture.clock.utc = utcAt(6, 59, 59);
    tick(*fixture.form);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(fixture.label("LblUTC")->text(), QStringLiteral("UTC: 06:59:59"));

    // At 07:00 row 1 ends and row 3 starts: those two rows change, and only they.
    QCoreApplication::processEvents();
    const QImage before = table->viewport()->grab().toImage();
    fixture.clock.utc = utcAt(7, 0, 0);
    tick(*fixture.form);
    QStringList changed;
    for (const QList<QVariant>& change : changes) {
        const auto topLeft = change[0].value<QModelIndex>();
        const auto bottomRight = change[1].value<QModelIndex>();
        changed << QStringLiteral("%1-%2:%3-%4")
                       .arg(topLeft.row() + 1)
                       .arg(bottomRight.row() + 1)
                       .arg(topLeft.column())
                       .arg(bottomRight.column());
    }
    QCOMPARE(changed, (QStringList{"1-1:0-0", "3-3:0-0"}));
    QCOMPARE(cues(table), (QStringList{"3:2", "5:2"}));
    QCOMPARE(description(table, 3), QStringLiteral("Auf Sendung bis 08:00 UTC"));
    // The clock labels are written as ever.
    QCOMPARE(fixture.label("LblUTC")->text(), QStringLiteral("UTC: 07:00:00"));

    // The repainted window shows it: the cue left row 1 and came to row 3.
    QCoreApplication::processEvents();
    const QImage after = table->viewport()->grab().toImage();
    // The table's background is white whatever the desktop.
    const auto barPixel = [&](const QImage& image, int item) {
        const QRect row = table->visualRect(table->model()->index(item - 1, 0));
        return image.pixelColor(row.left() + 1, row.center().y());
    };
    const QColor green(0, 128, 0);
    const QColor white(Qt::white);
    QCOMPARE(barPixel(before, 1), green);
    QCOMPARE(barPixel(after, 1), white);
    QCOMPARE(barPixel(before, 3), white);
    QCOMPARE(barPixel(after, 3), green);
}

void OnAirWindowTest::describesTheRows_data()
{
    QTest::addColumn<QByteArray>("row"); // time;days, the rest is filled in
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("cue");
    QTest::addColumn<QString>("description");

    QTest::newRow("on air") << QByteArray("1805-1830;") << utcAt(18, 10) << false << 2
                            << "Auf Sendung bis 18:30 UTC";
    QTest::newRow("irregular") << QByteArray("1700-1805;irr") << utcAt(18, 4) << false << 1
                               << "Unregelmäßig auf Sendung bis 18:05 UTC";
    QTest::newRow("until midnight")
        << QByteArray("2300-2400;Fr") << utcAt(23, 59) << false << 2 << "Auf Sendung bis 24:00 UTC";
    QTest::newRow("across midnight")
        << QByteArray("2300-0100;Th") << utcAt(0, 30) << false << 2 << "Auf Sendung bis 01:00 UTC";
    QTest::newRow("not on air") << QByteArray("1805-1830;") << utcAt(18, 30) << false << 0 << "";
    QTest::newRow("marked and on air") << QByteArray("1805-1830;") << utcAt(18, 10) << true << 2
                                       << "markiert; Auf Sendung bis 18:30 UTC";
    QTest::newRow("marked, not on air")
        << QByteArray("1805-1830;") << utcAt(19, 10) << true << 0 << "markiert";
}

void OnAirWindowTest::describesTheRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QDateTime, utc);
    QFETCH(bool, marked);
    QFETCH(int, cue);
    QFETCH(QString, description);

    Shown shown("kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n9420;" + row + ";GRC;Sender X;el\r\n",
                utc);
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    if (marked) {
        fixture.box("txtSearch")->setText(QStringLiteral("Sender X"));
        fixture.button("cmdSearch")->click();
    }
    QTest::keyClick(table, Qt::Key_J, Qt::ControlModifier);
    QVERIFY(fixture.form->onAirMarking());
    const QModelIndex first = table->model()->index(0, 0);
    QCOMPARE(first.data(ListViewModel::RowCueRole).toInt(), cue);
    QCOMPARE(first.data(Qt::AccessibleDescriptionRole).toString(), description);
    QCOMPARE(first.data(Qt::ToolTipRole).toString(), description);
    // The other cells say only whether they are marked.
    QCOMPARE(::description(table, 1, 4), marked ? QStringLiteral("markiert") : QString());
    QCOMPARE(::description(table, 1, 1), QString());
}

void OnAirWindowTest::tooltipShowsTheNotes()
{
    Shown shown(scheduleFile(10), utcAt(6, 30));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    // Column 1 is narrow enough to cut its text off.
    table->setColumnWidth(0, 40);
    QTest::keyClick(table, Qt::Key_J, Qt::ControlModifier);
    const auto tooltip = [&](int item, int column) {
        const QRect cell = table->visualRect(table->model()->index(item - 1, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        table->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(table->viewport(), &help);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        [[maybe_unused]] const bool hidden = QTest::qWaitFor([] { return !QToolTip::isVisible(); });
        return text;
    };
    QCOMPARE(tooltip(2, 0), QStringLiteral("<p>Unregelmäßig auf Sendung bis 06:45 UTC</p>"));
    QCOMPARE(tooltip(3, 1), QString()); // fits, and says nothing more
    table->setColumnWidth(0, 12);
    // The whole text that the cell cuts off first, then the notes.
    QCOMPARE(tooltip(1, 0), QStringLiteral("<p>6000</p><p>Auf Sendung bis 07:00 UTC</p>"));
    QCOMPARE(tooltip(3, 0), QStringLiteral("<p>6020</p>"));
}

void OnAirWindowTest::cueOnAnyRow_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("selected");
    QTest::newRow("light, selected marked row on air") << false << 5;
    QTest::newRow("light, selected irregular row") << false << 2;
    QTest::newRow("dark, selected marked row on air") << true << 5;
    QTest::newRow("dark, selected irregular row") << true << 2;
}

// The cue shows on a plain, a selected and a red-marked row, on light and dark desktops, and
// nothing else of the table changes: no text moves, no mark or selection is covered.
void OnAirWindowTest::cueOnAnyRow()
{
    QFETCH(bool, dark);
    QFETCH(int, selected);
    const QPalette desktop = QApplication::palette();
    if (dark)
        QApplication::setPalette(darkDesktopPalette());
    Shown shown(scheduleFile(40), utcAt(6, 30));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    fixture.box("txtSearch")->setText(QStringLiteral("Sender X"));
    fixture.button("cmdSearch")->click();
    table->setSelectedItem(selected);
    fixture.box("txtSearch")->setFocus(); // the table's own focus frame stays out of it
    QCoreApplication::processEvents();
    const QImage off = table->viewport()->grab().toImage();
    QTest::keyClick(fixture.box("txtSearch"), Qt::Key_J, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QImage on = table->viewport()->grab().toImage();
    QApplication::setPalette(desktop);
    QCOMPARE(on.size(), off.size());

    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const auto bar = [&](int item) {
        const QRect row = table->visualRect(table->model()->index(item - 1, 0));
        return QRect(row.left(), row.top(), margin, row.height());
    };
    // Every pixel that changed lies in the bar of a row on air.
    const QRect bars[] = {bar(1), bar(2), bar(5)};
    int changed = 0;
    for (int y = 0; y < on.height(); ++y) {
        for (int x = 0; x < on.width(); ++x) {
            if (on.pixel(x, y) == off.pixel(x, y))
                continue;
            ++changed;
            const bool inBar = std::any_of(std::begin(bars), std::end(bars),
                                           [&](const QRect& r) { return r.contains(x, y); });
            QVERIFY2(inBar, qPrintable(QStringLiteral("pixel %1,%2 changed").arg(x).arg(y)));
        }
    }
    QVERIFY(changed > 0);
    // Each bar stands out from what is behind it (3:1 at least, as graphics need), solid for
    // a row on air, dashed for an irregular one.
    for (const int item : {1, 2, 5}) {
        const QRect r = bar(item);
        int cuePixels = 0;
        int groundPixels = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor behind = off.pixelColor(r.left(), y);
            const QColor drawn = on.pixelColor(r.left(), y);
            if (drawn == behind) {
                ++groundPixels;
                continue;
            }
            ++cuePixels;
            QVERIFY2(
                colornumber::contrastRatio(drawn, behind) >= 3.0,
                qPrintable(
                    QStringLiteral("row %1: %2 on %3").arg(item).arg(drawn.name(), behind.name())));
        }
        if (item == 2) {
            QVERIFY(cuePixels > r.height() / 4);
            QVERIFY(groundPixels > r.height() / 4);
        } else {
            QCOMPARE(cuePixels, r.height());
        }
    }
}

// While the marking is on, a search, the jumps, the selection and Ctrl+C work as without it.
void OnAirWindowTest::searchJumpsAndCopyUnchanged()
{
    const auto session = [](bool marking) {
        Shown shown(scheduleFile(), utcAt(6, 30));
        FormFixture& fixture = shown.fixture;
        QStringList seen;
        if (!QTest::qWaitForWindowExposed(fixture.form.get()))
            return QStringList{QStringLiteral("not shown")};
        ListView* table = fixture.table();
        if (marking)
            QTest::keyClick(table, Qt::Key_J, Qt::ControlModifier);
        QLineEdit* box = fixture.box("txtSearch");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("Sender X"));
        QTest::keyClick(box, Qt::Key_Return);
        seen << QString::number(table->selectedItem());
        for (int item = 1; item <= 6; ++item) {
            for (int column = 0; column < 6; ++column) {
                const QModelIndex cell = table->model()->index(item - 1, column);
                seen << QStringLiteral("%1 %2")
                            .arg(cell.data(ListViewModel::ColorNumberRole).toInt())
                            .arg(cell.data(ListViewModel::BoldRole).toBool());
            }
        }
        QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
        seen << QString::number(table->selectedItem());
        QTest::keyClick(box, Qt::Key_F3);
        seen << QString::number(table->selectedItem());
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        seen << QString::number(table->selectedItem());
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        seen << QGuiApplication::clipboard()->text();
        for (const auto& message : fixture.messages.messages)
            seen << describe(message.icon, message.text);
        return seen;
    };
    const QStringList without = session(false);
    QCOMPARE(session(true), without);
    QCOMPARE(without.first(), QStringLiteral("5"));
    QCOMPARE(without.last(), QStringLiteral("7000\t1200-1300\tSa\tD\tSender Y\tde\tEu\t\t1\t\t"));
}

void OnAirWindowTest::fileWithoutTimes()
{
    Shown shown("kHz;Zeit UTC;Tage\r\n6000;bald;Mo\r\n6010;2400-0100;\r\n", utcAt(6, 0));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    QTest::keyClick(fixture.table(), Qt::Key_J, Qt::ControlModifier);
    QVERIFY(!fixture.form->onAirMarking());
    QVERIFY(!onAirAction(fixture)->isChecked());
    QCOMPARE(fixture.messages.messages.size(), size_t(1));
    QCOMPARE(describe(fixture.messages.messages[0].icon, fixture.messages.messages[0].text),
             QStringLiteral("information: Keine Sendezeiten in der Datei gefunden."));
    // Asked again, the same answer.
    QTest::keyClick(fixture.table(), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(fixture.messages.messages.size(), size_t(2));
    QVERIFY(!onAirAction(fixture)->isChecked());
}

QTEST_MAIN(OnAirWindowTest)
#include "on_air_window_test.moc"
