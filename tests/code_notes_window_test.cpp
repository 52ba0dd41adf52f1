#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "FormFixture.h"
#include "notes/Place.h"
#include "platform/ListView.h"
#include "textview/RichTextBox.h"

// The codes of a row in words, in the window: the cells of the country, language, target-area
// and remarks columns explain their codes from the notes' code tables in their tooltip and
// accessible description, and the table menu shows the line of the notes that defines one.

namespace {

QByteArray sample(const char* name)
{
    QFile file(QStringLiteral(TOLVAR_SAMPLES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString description(ListView* table, int item, int column)
{
    return table->model()->index(item - 1, column).data(Qt::AccessibleDescriptionRole).toString();
}

// Shows the window and waits until it has read the tables, after its first frame.
bool showAndRead(FormFixture& fixture, bool expectTables = true)
{
    fixture.form->resize(1000, 700);
    fixture.form->show();
    if (!QTest::qWaitForWindowExposed(fixture.form.get()))
        return false;
    if (!expectTables) {
        QTest::qWait(50);
        return true;
    }
    return QTest::qWaitFor([&] { return !description(fixture.table(), 1, 3).isEmpty(); });
}

// The tooltip that pointing at the cell shows, as the view builds it ("<p>…</p>" paragraphs),
// or an empty text when none shows.
QString tooltip(ListView* table, int item, int column)
{
    const QModelIndex index = table->model()->index(item - 1, column);
    table->scrollTo(index);
    const QRect cell = table->visualRect(index);
    QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(table->viewport(), &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    [[maybe_unused]] const bool hidden = QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    return text;
}

// Opens the table menu with a right click on the cell and returns the entry that shows the
// code in the notes, as the menu shows it.
QAction* showInNotesEntry(FormFixture& fixture, int item, int column)
{
    ListView* table = fixture.table();
    QMenu* menu = fixture.find<QMenu>("ListView1Menu");
    const QRect cell = table->visualRect(table->model()->index(item - 1, column));
    QTest::mouseClick(fixture.form->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      table->viewport()->mapTo(fixture.form.get(), cell.center()));
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }))
        return nullptr;
    return fixture.form->findChild<QAction*>(QStringLiteral("showInNotesAction"));
}

} // namespace

class CodeNotesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cellsExplainTheirCodes_data();
    void cellsExplainTheirCodes();
    void markedCellKeepsItsMarkFirst();
    void cutOffCellShowsItsTextFirst();
    void siteDistanceFromTheListener_data();
    void siteDistanceFromTheListener();
    void showsTheDefiningLine();
    void notesWithoutTablesChangeNothing();
};

void CodeNotesWindowTest::cellsExplainTheirCodes_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");

    // The first rows of the bundled samples: "540;…;D;Stimme von Südhöhe;D;Eu;s".
    QTest::newRow("country") << 1 << 3 << QStringLiteral("D: Deutschland");
    QTest::newRow("language") << 1 << 5 << QStringLiteral("D: Deutsch");
    QTest::newRow("target area") << 1 << 6 << QStringLiteral("Eu: Europa");
    QTest::newRow("site of the station's country")
        << 1 << 7 << QStringLiteral("s: Südhöhe-Kranzberg, Deutschland (48N25-011E35)");
    QTest::newRow("a site among other remarks")
        << 2 << 7 << QStringLiteral("s: Südhöhe-Kranzberg, Deutschland (48N25-011E35)");
    QTest::newRow("frequency: no code") << 1 << 0 << QString();
    QTest::newRow("station: no code") << 1 << 4 << QString();
}

void CodeNotesWindowTest::cellsExplainTheirCodes()
{
    QFETCH(int, item);
    QFETCH(int, column);
    QFETCH(QString, expected);

    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"));
    QVERIFY(showAndRead(fixture));
    ListView* table = fixture.table();
    QCOMPARE(description(table, item, column), expected);
    // The tooltip says the same.
    QCOMPARE(table->model()->index(item - 1, column).data(Qt::ToolTipRole).toString(), expected);
}

// A cell the search marked says so first, then what its code means.
void CodeNotesWindowTest::markedCellKeepsItsMarkFirst()
{
    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"));
    QVERIFY(showAndRead(fixture));
    fixture.box("txtSearch")->setText(QStringLiteral("D+"));
    fixture.button("cmdSearch")->click();
    QCOMPARE(description(fixture.table(), 1, 5), QStringLiteral("markiert; D: Deutsch"));
}

// A cell too narrow for its text shows the whole text first, then what its code means.
void CodeNotesWindowTest::cutOffCellShowsItsTextFirst()
{
    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"));
    QVERIFY(showAndRead(fixture));
    ListView* table = fixture.table();
    const QString site = QStringLiteral("s: Südhöhe-Kranzberg, Deutschland (48N25-011E35)");
    // Wide enough, the tooltip only explains.
    table->setColumnWidth(7, 200);
    QCOMPARE(tooltip(table, 2, 7), QStringLiteral("<p>%1</p>").arg(site));
    // "VAR s" is cut off in a narrow column.
    table->setColumnWidth(7, 14);
    QCOMPARE(tooltip(table, 2, 7), QStringLiteral("<p>VAR s</p><p>%1</p>").arg(site));
    // The accessible description has no use for the cell's own text.
    QCOMPARE(description(table, 2, 7), site);
}

void CodeNotesWindowTest::siteDistanceFromTheListener_data()
{
    QTest::addColumn<QString>("place"); // as given to --standort; empty: not given
    QTest::addColumn<QString>("distance");

    // From the listener to Kranzberg (48N25-011E35), on the ellipsoid; a sphere gives 474 km,
    // 196° from Berlin and 6,319 km, 52° from the square FN31pr.
    QTest::newRow("no place") << QString() << QString();
    QTest::newRow("degrees") << QStringLiteral("52.52,13.40") << QStringLiteral(", 474 km, 196°");
    QTest::newRow("locator") << QStringLiteral("FN31pr") << QStringLiteral(", 6,336 km, 52°");
}

// Given the listener's place, a site's tooltip and description add its distance and initial
// bearing; codes that are no sites add nothing.
void CodeNotesWindowTest::siteDistanceFromTheListener()
{
    QFETCH(QString, place);
    QFETCH(QString, distance);

    StartOptions options;
    if (!place.isEmpty())
        options.place = notes::parsePlace(place);
    QCOMPARE(options.place.has_value(), !place.isEmpty());
    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"), options);
    QVERIFY(showAndRead(fixture));
    ListView* table = fixture.table();
    table->setColumnWidth(7, 400);
    const QString site =
        QStringLiteral("s: Südhöhe-Kranzberg, Deutschland (48N25-011E35)") + distance;
    QCOMPARE(tooltip(table, 1, 7), QStringLiteral("<p>%1</p>").arg(site));
    QCOMPARE(description(table, 1, 7), site);
    QCOMPARE(description(table, 1, 5), QStringLiteral("D: Deutsch"));
}

void CodeNotesWindowTest::showsTheDefiningLine()
{
    FormFixture fixture(sample("tolvar.csv"), sample("read.txt"));
    QVERIFY(showAndRead(fixture));
    RichTextBox* pane = fixture.notesPane();
    pane->setSelStart(0);

    // The frequency has no code: the entry says why it cannot be chosen.
    QAction* entry = showInNotesEntry(fixture, 1, 0);
    QVERIFY(entry);
    QVERIFY(!entry->isEnabled());
    QCOMPARE(entry->text(),
             QStringLiteral("Im Hinweistext zeigen (kein Kürzel aus dem Hinweistext)"));
    QTest::keyClick(fixture.find<QMenu>("ListView1Menu"), Qt::Key_Escape);

    // The site "s" of row 1: its line in the notes is selected, marked red bold, in view.
    entry = showInNotesEntry(fixture, 1, 7);
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->text(), QStringLiteral("Im Hinweistext zeigen"));
    QVERIFY(chooseMenuEntry(fixture.find<QMenu>("ListView1Menu"), entry->text()));
    const QString selected = pane->text().mid(pane->selStart(), pane->selLength());
    QCOMPARE(selected, QStringLiteral("s-Südhöhe-Kranzberg 48N25-011E35"));
    // Marked as the notes search marks its hit, and the only mark.
    const int start = pane->selStart();
    QCOMPARE(pane->colorAt(start), qint32(255));
    QVERIFY(pane->boldAt(start));
    QCOMPARE(pane->colorAt(start + pane->selLength() - 1), qint32(255));
    QCOMPARE(pane->colorAt(start - 1), qint32(0));
    QVERIFY(!pane->boldAt(start + pane->selLength() + 1));

    // The notes search keeps its own place: it starts from the top.
    fixture.box("txtSearch2")->setText(QStringLiteral("TOLVAR"));
    fixture.button("btnSearch")->click();
    QCOMPARE(pane->selStart(), pane->text().indexOf(QStringLiteral("TOLVAR")));
    QCOMPARE(pane->colorAt(start), qint32(0));
}

// Notes without code tables: no cell says anything more than before.
void CodeNotesWindowTest::notesWithoutTablesChangeNothing()
{
    FormFixture fixture(sample("tolvar.csv"),
                        QByteArray("Hinweise ohne Tabellen\r\nD Deutsch\r\n"));
    QVERIFY(showAndRead(fixture, false));
    ListView* table = fixture.table();
    for (int column = 0; column < table->model()->columnCount(); ++column)
        QCOMPARE(description(table, 1, column), QString());
    QAction* entry = showInNotesEntry(fixture, 1, 5);
    QVERIFY(entry);
    QVERIFY(!entry->isEnabled());
}

QTEST_MAIN(CodeNotesWindowTest)
#include "code_notes_window_test.moc"
