#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QHelpEvent>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTimeZone>
#include <QWindow>

#include "DarkPalette.h"
#include "FormFixture.h"
#include "platform/ColorNumber.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"

// The on-air marking in the window: off at a start, switched with Ctrl+J or the table's menu,
// following the test's clock, drawn as a cue over the rows on air and coming up, read out by the
// first cell's description and tooltip, and stepped through with Ctrl+F3 / Ctrl+Shift+F3.

namespace {

// Friday 1 March 2024, UTC.
QDateTime utcAt(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(hour, minute, second), Qt::UTC);
}

// Rows 1 and 5 name "Sender X" (a search marks them). At 06:30 on a Friday rows 1 and 5 are on
// air, row 2 irregularly; row 3 starts at 07:00 when row 1 ends (it is coming up); row 4 is on
// Mondays only. Rows 6 on are thousands of rows that are never on air then; with `lastOnAir`
// one more row after them is on air from 06:30 to 07:00.
QByteArray scheduleFile(int fillerRows = 3000, bool lastOnAir = false)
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
    if (lastOnAir)
        bytes += "9990;0630-0700;;D;Sender Z;de;Eu;;1;;\r\n";
    return bytes;
}

// The table's viewport as the screen shows it now: what was repainted, and only that, changed.
QImage onScreen(ListView* table)
{
    QCoreApplication::processEvents(); // the repaints asked for
    QWidget* window = table->window();
    const QPixmap whole = window->screen()->grabWindow(window->winId());
    const QRect area(table->viewport()->mapTo(window, QPoint(0, 0)), table->viewport()->size());
    return whole.copy(area).toImage();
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
    void cueSeenAtAGlance_data();
    void cueSeenAtAGlance();
    void searchJumpsAndCopyUnchanged();
    void stepsThroughWhatIsOn_data();
    void stepsThroughWhatIsOn();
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
    QCOMPARE(cues(table), (QStringList{"1:2", "2:1", "3:3", "5:2"}));
    QCOMPARE(description(table, 1), QStringLiteral("Auf Sendung bis 07:00 UTC (08:00 Ortszeit)"));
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
    Shown shown(scheduleFile(), utcAt(6, 58, 30));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    // Away from the table, whose current cell would show a focus mark.
    fixture.box("txtSearch")->setFocus();
    QTest::keyClick(fixture.box("txtSearch"), Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(cues(table), (QStringList{"1:2", "3:3", "5:2"}));
    QCOMPARE(description(table, 3),
             QStringLiteral("Beginnt um 07:00 UTC (08:00 Ortszeit, in 2 Min.)"));

    QSignalSpy changes(table->model(), &QAbstractItemModel::dataChanged);
    const auto changed = [&changes] {
        QStringList list;
        for (const QList<QVariant>& change : changes) {
            const auto topLeft = change[0].value<QModelIndex>();
            const auto bottomRight = change[1].value<QModelIndex>();
            list << QStringLiteral("%1-%2:%3-%4")
                        .arg(topLeft.row() + 1)
                        .arg(bottomRight.row() + 1)
                        .arg(topLeft.column())
                        .arg(bottomRight.column());
        }
        changes.clear();
        return list;
    };
    // At a new minute the row coming up counts down, and only it changes.
    fixture.clock.utc = utcAt(6, 59, 0);
    tick(*fixture.form);
    QCOMPARE(changed(), QStringList{"3-3:0-0"});
    QCOMPARE(description(table, 3),
             QStringLiteral("Beginnt um 07:00 UTC (08:00 Ortszeit, in 1 Min.)"));
    // Within the minute no row is touched.
    fixture.clock.utc = utcAt(6, 59, 59);
    tick(*fixture.form);
    QCOMPARE(changed(), QStringList());
    QCOMPARE(fixture.label("LblUTC")->text(), QStringLiteral("UTC: 06:59:59"));

    // At 07:00 row 1 ends and row 3 starts: those two rows change, and only they.
    const QImage before = onScreen(table);
    fixture.clock.utc = utcAt(7, 0, 0);
    tick(*fixture.form);
    QCOMPARE(changed(), (QStringList{"1-1:0-0", "3-3:0-0"}));
    QCOMPARE(cues(table), (QStringList{"3:2", "5:2"}));
    QCOMPARE(description(table, 3), QStringLiteral("Auf Sendung bis 08:00 UTC (09:00 Ortszeit)"));
    // The clock labels are written as ever.
    QCOMPARE(fixture.label("LblUTC")->text(), QStringLiteral("UTC: 07:00:00"));

    // The repainted window shows it: the cue left row 1 and came to row 3.
    const QImage after = onScreen(table);
    // The table's background is white whatever the desktop.
    const auto barPixel = [&](const QImage& image, int item) {
        const QRect row = table->visualRect(table->model()->index(item - 1, 0));
        return image.pixelColor(row.left() + 1, row.center().y());
    };
    // The tint reaches the empty remarks cell far right: the whole row was repainted.
    const auto groundPixel = [&](const QImage& image, int item) {
        const QRect cell = table->visualRect(table->model()->index(item - 1, 7));
        return image.pixelColor(cell.right() - 2, cell.center().y());
    };
    const QColor green(0, 128, 0);
    const QColor white(Qt::white);
    QCOMPARE(barPixel(before, 1), green);
    QCOMPARE(barPixel(after, 1), white);
    QCOMPARE(barPixel(after, 3), green);
    const QColor tint = groundPixel(before, 1);
    QVERIFY2(tint != white, qPrintable(tint.name()));
    QCOMPARE(groundPixel(after, 1), white);
    QCOMPARE(groundPixel(before, 3), white); // coming up: no tint, an outlined bar
    QCOMPARE(groundPixel(after, 3), tint);
}

void OnAirWindowTest::describesTheRows_data()
{
    QTest::addColumn<QByteArray>("row"); // time;days, the rest is filled in
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QByteArray>("zone"); // the local clock's
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("cue");
    QTest::addColumn<QString>("description");

    const QByteArray berlin("Europe/Berlin"); // an hour ahead of UTC on 1 March
    const QByteArray utc("UTC");
    QTest::newRow("on air") << QByteArray("1805-1830;") << utcAt(18, 10) << berlin << false << 2
                            << "Auf Sendung bis 18:30 UTC (19:30 Ortszeit)";
    QTest::newRow("on air, local clock on UTC") << QByteArray("1805-1830;") << utcAt(18, 10) << utc
                                                << false << 2 << "Auf Sendung bis 18:30 UTC";
    QTest::newRow("irregular") << QByteArray("1700-1805;irr") << utcAt(18, 4) << berlin << false
                               << 1 << "Unregelmäßig auf Sendung bis 18:05 UTC (19:05 Ortszeit)";
    QTest::newRow("until midnight") << QByteArray("2300-2400;Fr") << utcAt(23, 59) << berlin
                                    << false << 2 << "Auf Sendung bis 24:00 UTC (01:00 Ortszeit)";
    QTest::newRow("across midnight") << QByteArray("2300-0100;Th") << utcAt(0, 30) << berlin
                                     << false << 2 << "Auf Sendung bis 01:00 UTC (02:00 Ortszeit)";
    QTest::newRow("all day") << QByteArray("0000-2400;") << utcAt(12, 0) << berlin << false << 2
                             << "Rund um die Uhr auf Sendung";
    QTest::newRow("coming up") << QByteArray("1835-1900;") << utcAt(18, 10) << berlin << false << 3
                               << "Beginnt um 18:35 UTC (19:35 Ortszeit, in 25 Min.)";
    QTest::newRow("coming up, local clock on UTC")
        << QByteArray("1835-1900;") << utcAt(18, 10) << utc << false << 3
        << "Beginnt um 18:35 UTC (in 25 Min.)";
    QTest::newRow("coming up irregularly")
        << QByteArray("1835-1900;irr") << utcAt(18, 10) << utc << false << 3
        << "Unregelmäßig, beginnt um 18:35 UTC (in 25 Min.)";
    QTest::newRow("coming up after midnight, on its day")
        << QByteArray("0010-0100;Sa") << utcAt(23, 50) << utc << false << 3
        << "Beginnt um 00:10 UTC (in 20 Min.)";
    QTest::newRow("starts in 61 minutes")
        << QByteArray("1911-2000;") << utcAt(18, 10) << berlin << false << 0 << "";
    QTest::newRow("not on air") << QByteArray("1805-1830;") << utcAt(18, 30) << berlin << false << 0
                                << "";
    QTest::newRow("marked and on air")
        << QByteArray("1805-1830;") << utcAt(18, 10) << berlin << true << 2
        << "markiert; Auf Sendung bis 18:30 UTC (19:30 Ortszeit)";
    QTest::newRow("marked and coming up")
        << QByteArray("1835-1900;") << utcAt(18, 10) << utc << true << 3
        << "markiert; Beginnt um 18:35 UTC (in 25 Min.)";
    QTest::newRow("marked, not on air")
        << QByteArray("1805-1830;") << utcAt(19, 10) << berlin << true << 0 << "markiert";
}

void OnAirWindowTest::describesTheRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QDateTime, utc);
    QFETCH(QByteArray, zone);
    QFETCH(bool, marked);
    QFETCH(int, cue);
    QFETCH(QString, description);

    Shown shown("kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n9420;" + row + ";GRC;Sender X;el\r\n",
                utc);
    FormFixture& fixture = shown.fixture;
    fixture.clock.zone = QTimeZone(zone);
    QVERIFY(fixture.clock.zone.isValid());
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
    // The model's own role carries the row's notes without the mark.
    QStringList notes = description.split(ListViewModel::NoteSeparator, Qt::SkipEmptyParts);
    notes.removeAll(ListViewModel::MarkedNote);
    QCOMPARE(first.data(ListViewModel::RowNotesRole).toStringList(), notes);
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
    QCOMPARE(tooltip(2, 0),
             QStringLiteral("<p>Unregelmäßig auf Sendung bis 06:45 UTC (07:45 Ortszeit)</p>"));
    QCOMPARE(tooltip(3, 1), QString()); // fits, and says nothing more
    table->setColumnWidth(0, 12);
    // The whole text that the cell cuts off first, then the notes.
    QCOMPARE(tooltip(1, 0),
             QStringLiteral("<p>6000</p><p>Auf Sendung bis 07:00 UTC (08:00 Ortszeit)</p>"));
    QCOMPARE(tooltip(3, 0),
             QStringLiteral("<p>6020</p><p>Beginnt um 07:00 UTC (08:00 Ortszeit, in 30 Min.)</p>"));
    QCOMPARE(tooltip(6, 0), QStringLiteral("<p>7000</p>"));
}

void OnAirWindowTest::cueSeenAtAGlance_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<int>("selected");
    for (const char* desktop : {"light", "dark"}) {
        QTest::addRow("%s, selected marked row on air", desktop) << desktop << 5;
        QTest::addRow("%s, selected irregular row", desktop) << desktop << 2;
        QTest::addRow("%s, selected row coming up", desktop) << desktop << 3;
        QTest::addRow("%s, selected row off air", desktop) << desktop << 4;
    }
    // A desktop whose selection is green itself, with white text on it.
    QTest::newRow("green selection, selected row on air") << "green selection" << 1;
}

// The cue is seen at a glance: rows on air are tinted from edge to edge (irregular ones less),
// rows coming up have an outlined bar, every bar stands out from what is behind it (a selected
// row's too), and every text stays readable. Nothing else of the table changes.
void OnAirWindowTest::cueSeenAtAGlance()
{
    QFETCH(QString, desktop);
    QFETCH(int, selected);
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    if (desktop == QLatin1String("dark"))
        palette = darkDesktopPalette();
    if (desktop == QLatin1String("green selection")) {
        palette.setColor(QPalette::Highlight, QColor(143, 167, 97));
        palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(palette);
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
    QApplication::setPalette(original);
    QCOMPARE(on.size(), off.size());
    QCOMPARE(cues(table), (QStringList{"1:2", "2:1", "3:3", "5:2"}));

    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const auto cell = [&](int item, int column) {
        return table->visualRect(table->model()->index(item - 1, column));
    };
    const auto bar = [&](int item) {
        const QRect first = cell(item, 0);
        return QRect(first.left(), first.top(), margin, first.height());
    };
    // What most of an area shows, and the pixel of it that stands out most from that.
    const auto ground = [](const QImage& image, const QRect& area) {
        QHash<QRgb, int> seen;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++seen[image.pixel(x, y)];
        QRgb most = 0;
        int count = -1;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (it.value() > count) {
                most = it.key();
                count = it.value();
            }
        }
        return QColor::fromRgb(most);
    };
    const auto strongest = [](const QImage& image, const QRect& area, const QColor& behind) {
        QColor best = behind;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (colornumber::contrastRatio(pixel, behind) >
                    colornumber::contrastRatio(best, behind))
                    best = pixel;
            }
        }
        return best;
    };
    const auto describeColors = [](const QColor& a, const QColor& b) {
        return QStringLiteral("%1 on %2: %3:1")
            .arg(a.name(), b.name())
            .arg(colornumber::contrastRatio(a, b), 0, 'f', 2);
    };

    // Rows without a cue are drawn as before, and so is a selected row apart from its bar.
    const QList<int> cued = {1, 2, 3, 5};
    for (int y = 0; y < on.height(); ++y) {
        const int item = table->rowAt(y) + 1;
        const bool inCuedRow = cued.contains(item);
        for (int x = 0; x < on.width(); ++x) {
            if (on.pixel(x, y) == off.pixel(x, y))
                continue;
            const bool allowed = inCuedRow && (item != selected || bar(item).contains(x, y));
            QVERIFY2(allowed,
                     qPrintable(
                         QStringLiteral("pixel %1,%2 of row %3 changed").arg(x).arg(y).arg(item)));
        }
    }

    // The empty remarks cell shows the row's ground: a tint for a row on air, a paler one for
    // an irregular row, the table's white for a row coming up.
    const auto rowGround = [&](int item) { return ground(on, cell(item, 7)); };
    const QColor white(Qt::white);
    QHash<int, QColor> grounds;
    for (const int item : cued) {
        if (item != selected)
            grounds[item] = rowGround(item);
    }
    if (grounds.contains(3))
        QCOMPARE(grounds[3], white);
    for (const int strong : {1, 5}) {
        if (!grounds.contains(strong))
            continue;
        QVERIFY2(grounds[strong] != white, qPrintable(grounds[strong].name()));
        if (grounds.contains(2)) {
            QVERIFY2(grounds[2] != white, qPrintable(grounds[2].name()));
            QVERIFY2(colornumber::contrastRatio(grounds[2], white) <
                         colornumber::contrastRatio(grounds[strong], white),
                     qPrintable(grounds[2].name() + u' ' + grounds[strong].name()));
        }
    }

    // Each bar stands out from what is behind it (3:1, as graphics need; on a selection 4.5:1,
    // as text needs there: a dark green bar at 3.5:1 on a blue selection was found all but
    // invisible): solid for a row on air, dashed for an irregular row, an outline for a row
    // coming up.
    for (const int item : cued) {
        const QRect r = bar(item);
        const QColor behind = item == selected ? ground(on, cell(item, 7)) : grounds[item];
        int cuePixels = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor edge = on.pixelColor(r.left(), y);
            if (edge == behind)
                continue;
            ++cuePixels;
            const double wanted = item == selected ? colornumber::ReadableContrast : 3.0;
            QVERIFY2(
                colornumber::contrastRatio(edge, behind) >= wanted,
                qPrintable(QStringLiteral("row %1: ").arg(item) + describeColors(edge, behind)));
        }
        if (item == 2) {
            QVERIFY(cuePixels > r.height() / 4);
            QVERIFY(cuePixels < r.height() * 3 / 4);
        } else {
            QCOMPARE(cuePixels, r.height());
        }
        // The outline leaves the bar's inside as it was; the solid bar fills it.
        const QColor inside = on.pixelColor(r.left() + margin / 2, r.center().y());
        if (item == 3 && margin >= 3)
            QCOMPARE(inside, behind);
        if (item == 1 || item == 5)
            QVERIFY(inside != behind);
    }

    // Every text on a tinted row stays readable: the table's text at 4.5:1 at least. The red
    // of the search's marks is the program's own and measures 4:1 on the white table; on the
    // tint it keeps 3:1 at least, and stays red.
    for (const int item : {1, 2, 5}) {
        if (item == selected)
            continue;
        for (int column = 0; column <= 6; ++column) {
            QRect area = cell(item, column);
            if (column == 0)
                area.setLeft(area.left() + margin);
            const QColor behind = ground(on, area);
            const QColor text = strongest(on, area, behind);
            const QModelIndex index = table->model()->index(item - 1, column);
            if (index.data().toString().isEmpty())
                continue;
            const QString what = QStringLiteral("row %1, column %2: ").arg(item).arg(column) +
                                 describeColors(text, behind);
            if (index.data(ListViewModel::ColorNumberRole).toInt() == ListViewModel::MarkedColor) {
                QVERIFY2(colornumber::contrastRatio(text, behind) >= 3.0, qPrintable(what));
                QVERIFY2(text.red() > 200 && text.green() < 60 && text.blue() < 60,
                         qPrintable(what));
            } else {
                QVERIFY2(colornumber::contrastRatio(text, behind) >= colornumber::ReadableContrast,
                         qPrintable(what));
            }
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

void OnAirWindowTest::stepsThroughWhatIsOn_data()
{
    QTest::addColumn<bool>("marking"); // on before the first key
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("hidden"); // rows the view does not show
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");          // n: Ctrl+F3, p: Ctrl+Shift+F3
    QTest::addColumn<QList<int>>("selections"); // the selected row after each key
    QTest::addColumn<int>("boxes");             // "Keine weitere Zeile auf Sendung."

    // At 06:30 rows 1 and 5 are on air, row 2 irregularly, row 3 is coming up, and so is the
    // last row, 3006, on air; the thousands of rows between them are not.
    const QList<int> none;
    QTest::newRow("down from no selection, to the end")
        << true << 0 << none << "table"
        << "nnnnnn" << QList<int>{1, 2, 3, 5, 3006, 3006} << 1;
    QTest::newRow("up from no selection, to the start")
        << true << 0 << none << "search box"
        << "pppppp" << QList<int>{3006, 5, 3, 2, 1, 1} << 1;
    QTest::newRow("down from a row off air") << true << 4 << none << "search box"
                                             << "nnn" << QList<int>{5, 3006, 3006} << 1;
    QTest::newRow("up from the first row on air") << true << 1 << none << "table"
                                                  << "p" << QList<int>{1} << 1;
    QTest::newRow("back and forth") << true << 5 << none << "table"
                                    << "ppn" << QList<int>{3, 2, 3} << 0;
    QTest::newRow("over shown rows only") << true << 0 << QList<int>{2, 5} << "search box"
                                          << "nnnp" << QList<int>{1, 3, 3006, 3} << 0;
    QTest::newRow("marking off: switched on first") << false << 0 << none << "table"
                                                    << "nn" << QList<int>{1, 2} << 0;
}

// Ctrl+F3 and Ctrl+Shift+F3 select the next and the previous row on air or coming up, from
// anywhere in the window, over the rows shown, and scroll it into view; they never wrap.
void OnAirWindowTest::stepsThroughWhatIsOn()
{
    QFETCH(bool, marking);
    QFETCH(int, selected);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(QList<int>, selections);
    QFETCH(int, boxes);

    Shown shown(scheduleFile(3000, true), utcAt(6, 30));
    FormFixture& fixture = shown.fixture;
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    ListView* table = fixture.table();
    QCOMPARE(table->model()->rowCount(), 3006);
    auto* next = fixture.form->findChild<QAction*>(QStringLiteral("nextOnAirAction"));
    auto* previous = fixture.form->findChild<QAction*>(QStringLiteral("previousOnAirAction"));
    QVERIFY(next && previous);
    QCOMPARE(next->text(), QStringLiteral("Nächste Zeile auf Sendung"));
    QCOMPARE(next->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
    QCOMPARE(previous->text(), QStringLiteral("Vorherige Zeile auf Sendung"));
    QCOMPARE(previous->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F3));

    if (marking)
        QTest::keyClick(table, Qt::Key_J, Qt::ControlModifier);
    QCOMPARE(fixture.form->onAirMarking(), marking);
    if (!hidden.isEmpty()) {
        // Hidden as the filters hide rows.
        std::vector<bool> shown(size_t(table->items().itemCount()), true);
        for (const int item : hidden)
            shown[size_t(item - 1)] = false;
        table->setShownItems(shown);
    }
    if (selected)
        table->setSelectedItem(selected);
    else
        table->selectionModel()->clearSelection();
    QWidget* focused =
        focus == QLatin1String("table") ? static_cast<QWidget*>(table) : fixture.box("txtSearch");
    focused->setFocus();

    for (int i = 0; i < keys.size(); ++i) {
        const auto modifiers =
            keys[i] == u'n' ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(focused, Qt::Key_F3, modifiers);
        QVERIFY(fixture.form->onAirMarking());
        QCOMPARE(table->selectedItem(), selections[i]);
        // The selected row is in view.
        const QRect row = table->visualRect(table->model()->index(selections[i] - 1, 0));
        QVERIFY2(table->viewport()->rect().contains(row),
                 qPrintable(QStringLiteral("row %1 at %2").arg(selections[i]).arg(row.top())));
    }
    QCOMPARE(QApplication::focusWidget(), focused);
    QStringList seen;
    for (const auto& message : fixture.messages.messages)
        seen << describe(message.icon, message.text);
    QCOMPARE(seen,
             QStringList(boxes, QStringLiteral("information: Keine weitere Zeile auf Sendung.")));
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
    // Stepping to a row on air asks for the marking first, and says only why it stays off.
    QTest::keyClick(fixture.table(), Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(fixture.messages.messages.size(), size_t(3));
    QCOMPARE(fixture.messages.messages[2].text,
             QStringLiteral("Keine Sendezeiten in der Datei gefunden."));
    QVERIFY(!onAirAction(fixture)->isChecked());
    QCOMPARE(fixture.table()->selectedItem(), 0);
}

QTEST_MAIN(OnAirWindowTest)
#include "on_air_window_test.moc"
