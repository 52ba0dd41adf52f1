/*
 * Tests schedule::searchSchedule and ResetHighlights on a bare ListViewModel, and the search
 * through a FormFixture's boxes and button. A search returns the 1-based matching items and an
 * optional message. It marks each match's row text, plus sub-items 4 and 5 on rows with at least
 * five sub-items, in MarkColor and bold, and sets the same cells of all other rows to ClearedColor
 * without bold; verifyMarks checks exactly this. Cases cover case-insensitive substrings, a
 * trailing "+" for exact cells, "+" alone for empty cells, short rows, single change
 * notifications, and selection and scrolling.
 */
#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "FormFixture.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/ScheduleSearch.h"

using Rows = QList<QStringList>;

namespace {

// This is the colour a loaded cell reports before any search or format call.
constexpr qint32 Untouched = ListViewModel::WindowTextColor;

// A full schedule row: sub-items 1 to 3 and 6 hold texts that no search below should find
// through them, sub-items 4 and 5 are given.
QStringList row(const QString& text, const QString& sub4 = "-", const QString& sub5 = "-")
{
    // Seven cells give six sub-items, so every row built here counts as full and takes the mark on
    // sub-items 4 and 5 as well.
    return {text, "0600-0700", "1234567", "D", sub4, sub5, "extra"};
}

// A table without a view, with a model tester watching every notification.
struct Table {
    ListViewModel rows;
    // Members are initialised in declaration order, so the model exists before the tester that
    // watches it is built from its address.
    QAbstractItemModelTester tester{&rows};

    explicit Table(const Rows& rows)
    {
        ListViewModel& model = this->rows;
        {
            // The inner braces end the batch's lifetime before the constructor returns, so
            // whatever its destruction does happens before any test reads the model.
            const ListViewModel::LoadBatch batch(model);
            // Six headers are added, while full rows carry seven cells.
            for (const char* header : {"kHz", "Zeit", "Tage", "Land", "Station", "Sprache"})
                model.addColumnHeader(QString::fromLatin1(header));
            for (const QStringList& cells : rows) {
                model.addItem(cells.value(0));
                // addSubItem takes the 1-based number of the item just added, which itemCount
                // gives right after addItem.
                for (int k = 1; k < cells.size(); ++k)
                    model.addSubItem(model.itemCount(), cells.at(k));
            }
        }
    }
    ListViewModel& model() { return rows; }
};

// A schedule file with the usual header, one line per row (plain ASCII rows only).
QByteArray scheduleFile(const Rows& rows)
{
    // There are seven header names. Each row is joined with semicolons and ended with CR LF, as
    // the loader reads it.
    QByteArray bytes = "kHz;Zeit;Tage;Land;Station;Sprache;Bemerkung\r\n";
    for (const QStringList& cells : rows)
        bytes += cells.join(u';').toLatin1() + "\r\n";
    return bytes;
}

QStringList describe(const std::optional<schedule::UserMessage>& message)
{
    // An absent message gives an empty list, so comparing with QStringList{} asserts that no
    // message was produced.
    return message ? QStringList{describe(message->icon, message->text)} : QStringList{};
}

QStringList describe(const std::vector<RecordingMessageSink::Message>& messages)
{
    QStringList texts;
    // Each recorded message becomes one "icon: text" string, in the order it was recorded.
    for (const auto& message : messages)
        texts << describe(message.icon, message.text);
    return texts;
}

// A marked cell has MarkColor and bold, a cleared cell has ClearedColor without bold, and an
// untouched cell keeps the loaded colour without bold.
bool marked(const ListViewModel& model, int item, int column)
{
    return model.foreColor(item, column) == schedule::MarkColor && model.isBold(item, column);
}

bool cleared(const ListViewModel& model, int item, int column)
{
    return model.foreColor(item, column) == schedule::ClearedColor && !model.isBold(item, column);
}

bool untouched(const ListViewModel& model, int item, int column)
{
    return model.foreColor(item, column) == Untouched && !model.isBold(item, column);
}

// Every row's formats after a search that marked exactly `matches`: the mark on the row text,
// and on sub-items 4 and 5 when the row has five sub-items; every other row cleared in the
// same cells; all other cells as loaded.
void verifyMarks(const ListViewModel& model, const QList<int>& matches)
{
    for (int item = 1; item <= model.itemCount(); ++item) {
        const bool isMatch = matches.contains(item);
        // A row counts as full with at least five sub-items. For example, a row with two sub-items
        // is checked for the mark on column 0 only, and its columns 1 and 2 must stay untouched.
        const bool full = model.subItemCount(item) >= 5;
        const QByteArray where = "row " + QByteArray::number(item);
        // Only existing cells are checked, from column 0 to subItemCount.
        for (int column = 0; column <= model.subItemCount(item); ++column) {
            const QByteArray cell = where + " column " + QByteArray::number(column);
            if (column == 0 || (full && (column == 4 || column == 5))) {
                if (isMatch)
                    QVERIFY2(marked(model, item, column), cell + " should be marked");
                else
                    QVERIFY2(cleared(model, item, column), cell + " should be cleared");
            } else {
                QVERIFY2(untouched(model, item, column), cell + " should be untouched");
            }
        }
    }
}

} // namespace

class ScheduleSearchTest : public QObject {
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void laterSearchClearsEarlierMarks_data();
    void laterSearchClearsEarlierMarks();
    void resetClearsOnlyTheMarkedCells();
    void manyMatchesReachTheViewOnce();

    void messagesThroughTheButton_data();
    void messagesThroughTheButton();
    void enterInEitherBoxSearchesTheUpperTerm_data();
    void enterInEitherBoxSearchesTheUpperTerm();
    void lastMatchEndsSelectedAndVisible();
};

void ScheduleSearchTest::search_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("matches");

    // Substring mode, each searched cell, and the cells that are not searched.
    QTest::newRow("substring in row text")
        << Rows{row("15000"), row("6000"), row("50 00")} << "5000" << QList<int>{1};
    QTest::newRow("substring in sub-item 4")
        << Rows{row("6000", "x5000x"), row("6000")} << "5000" << QList<int>{1};
    QTest::newRow("substring in sub-item 5")
        << Rows{row("6000"), row("6000", "-", "50000")} << "5000" << QList<int>{2};
    // Sub-items 1 to 3 and 6 all hold the term, yet nothing matches, so only the row text and
    // sub-items 4 and 5 are searched.
    QTest::newRow("sub-items 1 to 3 and 6 are not searched")
        << Rows{{"6000", "5000", "5000", "5000", "-", "-", "5000"}} << "5000" << QList<int>{};

    // Exact mode.
    QTest::newRow("exact in row text")
        << Rows{row("15000"), row("5000 "), row("5000"), row(" 5000"), row("50000")} << "5000+"
        << QList<int>{3};
    // A trailing "+" asks for the whole cell, so "5000 " with its blank fails and only row 2
    // matches.
    QTest::newRow("exact in sub-item 4")
        << Rows{row("6000", "5000 "), row("6000", "5000")} << "5000+" << QList<int>{2};
    QTest::newRow("exact in sub-item 5")
        << Rows{row("6000", "-", "5000"), row("6000", "-", "15000")} << "5000+" << QList<int>{1};

    // Letter case, with umlauts and accented letters, but no folding of accents.
    QTest::newRow("substring ignores case")
        << Rows{row("DEUTSCHE WELLE"), row("6000", "Welle Süd"), row("6000", "-", "wel le")}
        << "welle" << QList<int>{1, 2};
    // Exact search ignores case too, but "Radio Lest" is a different whole cell.
    QTest::newRow("exact ignores case")
        << Rows{row("RADIO LESTE"), row("6000", "radio leste"), row("Radio Lest")} << "Radio Leste+"
        << QList<int>{1, 2};
    QTest::newRow("umlaut in lower case finds upper case")
        << Rows{row("RÄDIO"), row("rädio"), row("RADIO")} << "ä" << QList<int>{1, 2};
    QTest::newRow("umlaut in upper case finds lower case")
        << Rows{row("welle süd"), row("WELLE SUD")} << "SÜD" << QList<int>{1};
    QTest::newRow("accented letter finds its capital")
        << Rows{row("RÁDIO NACIONAL"), row("RADIO NACIONAL")} << "rádio" << QList<int>{1};
    // Š, Œ and Ÿ are the capitals of š, œ and ÿ, outside Latin-1 but inside Windows-1252; "radio
    // soy" uses plain letters and stays unmatched.
    QTest::newRow("capitals of Windows-1252 beyond Latin-1")
        << Rows{row("RADIO ŠŒŸ"), row("6000", "radio šœÿ"), row("radio soy")} << "šœÿ"
        << QList<int>{1, 2};
    QTest::newRow("exact with umlaut ignores case")
        << Rows{row("SÜD"), row("6000", "-", "Süd"), row("SUD"), row("Süde")} << "süd+"
        << QList<int>{1, 2};
    // "a" finds only "A": Ä, á, à and â count as different letters.
    QTest::newRow("accents are not folded")
        << Rows{row("Ä"), row("á"), row("à"), row("â"), row("A")} << "a" << QList<int>{5};
    QTest::newRow("plain letters do not find accented ones")
        << Rows{row("RÁDIO"), row("Rädio"), row("RADIO")} << "radio+" << QList<int>{3};

    // The "+" rules.
    QTest::newRow("plus alone finds empty cells")
        << Rows{row("6000"), row(""), row("6000", ""), row("6000", "-", ""), row("6000")} << "+"
        << QList<int>{2, 3, 4};
    // "+" alone matches a row with an empty searched cell, as rows 2 to 4 of the case above show;
    // with no such cell, nothing matches.
    QTest::newRow("plus alone without empty cells") << Rows{row("6000")} << "+" << QList<int>{};
    // Only the last "+" is the exact marker, so "a++" asks for cells equal to "a+" in either case;
    // "a", "a++" and "xa+" fail.
    QTest::newRow("two plus: exact for text ending in one")
        << Rows{row("a+"), row("A+"), row("a"), row("a++"), row("xa+")} << "a++"
        << QList<int>{1, 2};
    // By the same rule, "++" asks for a cell equal to "+".
    QTest::newRow("two plus alone: exact for a plus")
        << Rows{row("+"), row("++"), row("")} << "++" << QList<int>{1};
    // A "+" that is not last is searched literally, so "+49" is found in "+49 30" and "tel +4930"
    // but not in "49".
    QTest::newRow("leading plus is an ordinary character")
        << Rows{row("+49 30"), row("49"), row("6000", "tel +4930")} << "+49" << QList<int>{1, 3};
    // "5+1" is found inside "x5+1x", but "51" lacks the plus.
    QTest::newRow("plus in the middle is an ordinary character")
        << Rows{row("5+1"), row("x5+1x"), row("51")} << "5+1" << QList<int>{1, 2};
    // The term ends in a blank, so its "+" is not last and the search is for the substring "5000+
    // ", which only row 1 holds.
    QTest::newRow("plus before a trailing blank is a substring")
        << Rows{row("5000+ kHz"), row("5000"), row("5000+")} << "5000+ " << QList<int>{1};

    // No match, several matches.
    QTest::newRow("term longer than every cell")
        << Rows{row("6000"), row("7300")} << "6000 Deutsche Welle Sued" << QList<int>{};
    // "60" occurs in "6000" and "16000" but not in "7300" or "9420".
    QTest::newRow("several matches")
        << Rows{row("6000"), row("7300"), row("16000"), row("9420")} << "60" << QList<int>{1, 3};
    // With no rows there are no matches, and search() below then expects the no-match message.
    QTest::newRow("empty table") << Rows{} << "5000" << QList<int>{};

    // Rows with fewer than five sub-items: the cells they have are searched; the mark goes
    // on the row text alone.
    QTest::newRow("short row: text matches")
        << Rows{{"5000"}, {"5000", "a"}, row("6000")} << "5000" << QList<int>{1, 2};
    // A row with sub-item 4 but no sub-item 5 is searched in sub-item 4, yet only its text takes
    // the mark.
    QTest::newRow("short row: sub-item 4 without sub-item 5 matches")
        << Rows{{"6000", "1", "2", "3", "5000"}} << "5000" << QList<int>{1};
    // Here "5000" is sub-item 3, which is never searched.
    QTest::newRow("short row: missing cells never match")
        << Rows{{"6000", "1", "2", "5000"}} << "5000" << QList<int>{};
    // Neither row has sub-item 5, and row 2's sub-item 4 holds "4", so "+" finds no empty cell: a
    // cell that does not exist does not count as empty.
    QTest::newRow("short row: missing cells are not empty")
        << Rows{{"6000"}, {"6000", "1", "2", "3", "4"}} << "+" << QList<int>{};
}

void ScheduleSearchTest::search()
{
    QFETCH(Rows, rows);
    QFETCH(QString, typed);
    QFETCH(QList<int>, matches);

    Table table(rows);

    const schedule::SearchResult result = schedule::searchSchedule(table.model(), typed);

    // matches is a std::vector<int>; it is copied into a QList so it can be compared in order with
    // the expected item numbers.
    QCOMPARE(QList<int>(result.matches.begin(), result.matches.end()), matches);
    verifyMarks(table.model(), matches);
    // A search without a match carries the information message, and a search with matches carries
    // none.
    if (matches.isEmpty()) {
        QCOMPARE(describe(result.message),
                 QStringList{"information: Keine weiteren Fundstellen gefunden."});
    } else {
        QCOMPARE(describe(result.message), QStringList{});
    }
}

void ScheduleSearchTest::laterSearchClearsEarlierMarks_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QList<int>>("matches");
    QTest::addColumn<QStringList>("messages");

    // The first search ("60") marks rows 1, 3 and 4.
    QTest::newRow("another term") << "7300" << QList<int>{2} << QStringList{};
    // "7300" replaces the earlier marks: rows 1, 3 and 4 become cleared and only row 2 is marked.
    // A term that finds nothing leaves every row cleared.
    QTest::newRow("a term that finds nothing")
        << "xyz" << QList<int>{}
        << QStringList{"information: Keine weiteren Fundstellen gefunden."};
    // An empty term gives a warning, yet it still leaves every row cleared, with no earlier mark
    // kept.
    QTest::newRow("an empty term")
        << "" << QList<int>{} << QStringList{"warning: Bitte geben Sie einen Suchbegriff ein."};
}

void ScheduleSearchTest::laterSearchClearsEarlierMarks()
{
    QFETCH(QString, second);
    QFETCH(QList<int>, matches);
    QFETCH(QStringList, messages);

    // Row 3 is short: only its text takes the mark, and only its text is cleared.
    Table table({row("6000"), row("7300"), {"60", "a"}, row("16000")});
    // "60" occurs in "6000", in the short row's "60" and in "16000".
    QCOMPARE(schedule::searchSchedule(table.model(), "60").matches, (std::vector<int>{1, 3, 4}));

    const schedule::SearchResult result = schedule::searchSchedule(table.model(), second);

    verifyMarks(table.model(), matches);
    QCOMPARE(describe(result.message), messages);
}

void ScheduleSearchTest::resetClearsOnlyTheMarkedCells()
{
    // Rows with 0 to 7 sub-items, every cell in some colour, half of them bold.
    Rows rows;
    // The rows hold 0 to 7 sub-items, so those with 5, 6 and 7 are full.
    for (int subItems = 0; subItems <= 7; ++subItems) {
        QStringList cells{"row"};
        for (int k = 1; k <= subItems; ++k)
            cells << QString::number(k);
        rows << cells;
    }
    Table table(rows);
    ListViewModel& model = table.model();
    for (int item = 1; item <= model.itemCount(); ++item) {
        for (int column = 0; column <= model.subItemCount(item); ++column) {
            // Each cell gets colour 0x00123456 plus its column, and bold where item plus column is
            // even, so every kept value can be checked after the reset.
            model.setForeColor(item, column, 0x00123456 + column);
            model.setBold(item, column, (item + column) % 2 == 0);
        }
    }
    // The spy starts after the formats are set, so only the reset's signals are counted.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    schedule::ResetHighlights(model);

    // The reset changes many rows but must emit dataChanged only once.
    QCOMPARE(changes.count(), 1);
    for (int item = 1; item <= model.itemCount(); ++item) {
        const bool full = model.subItemCount(item) >= 5;
        for (int column = 0; column <= model.subItemCount(item); ++column) {
            // The reset clears exactly the cells a search marks: column 0, plus columns 4 and 5 on
            // full rows. Every other cell keeps its colour and bold.
            const bool clears = column == 0 || (full && (column == 4 || column == 5));
            const QByteArray cell = QByteArray::number(item) + "," + QByteArray::number(column);
            if (clears) {
                QVERIFY2(cleared(model, item, column), cell);
            } else {
                QVERIFY2(model.foreColor(item, column) == 0x00123456 + column, cell);
                QVERIFY2(model.isBold(item, column) == ((item + column) % 2 == 0), cell);
            }
        }
    }
}

void ScheduleSearchTest::manyMatchesReachTheViewOnce()
{
    Rows rows;
    // Two thousand rows named "Sender 0" to "Sender 1999" all hold "sender" once case is ignored.
    for (int i = 0; i < 2000; ++i)
        rows << row(QStringLiteral("Sender %1").arg(i));
    Table table(rows);
    QSignalSpy changes(&table.model(), &QAbstractItemModel::dataChanged);

    const schedule::SearchResult result = schedule::searchSchedule(table.model(), "sender");

    QCOMPARE(int(result.matches.size()), 2000);
    // All 2000 marks reach the model's listeners as one dataChanged.
    QCOMPARE(changes.count(), 1);
}

void ScheduleSearchTest::messagesThroughTheButton_data()
{
    // The file column is an optional byte array handed to FormFixture.
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");

    const QStringList noMatch{"information: Keine weiteren Fundstellen gefunden."};
    const auto schedule = std::optional<QByteArray>(scheduleFile({row("6000"), row("9420")}));

    QTest::newRow("match: no message") << schedule << "9420" << QStringList{};
    QTest::newRow("no match") << schedule << "7300+" << noMatch;
    QTest::newRow("empty term") << schedule << ""
                                << QStringList{"warning: Bitte geben Sie einen Suchbegriff ein."};
    // A table without rows (and here without columns) finds nothing, even with the term for
    // an empty cell.
    QTest::newRow("no columns, no rows") << std::optional<QByteArray>("\r\n") << "+" << noMatch;
}

void ScheduleSearchTest::messagesThroughTheButton()
{
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);

    FormFixture fixture(file);
    // Clearing the list first makes it hold only the messages from the button click.
    fixture.messages.messages.clear(); // a load failure's own warning is not of interest here
    fixture.box("txtSearch")->setText(typed);

    // The button reads its term from txtSearch.
    fixture.button("cmdSearch")->click();

    QCOMPARE(describe(fixture.messages.messages), messages);
}

void ScheduleSearchTest::enterInEitherBoxSearchesTheUpperTerm_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("txtSearch") << "txtSearch";
    QTest::newRow("txtSearch2") << "txtSearch2";
}

void ScheduleSearchTest::enterInEitherBoxSearchesTheUpperTerm()
{
    QFETCH(QString, box);

    // Rows 1 and 3 have "DW" in sub-item 4, and row 2 has "BBC".
    FormFixture fixture(scheduleFile({row("6000", "DW"), row("9420", "BBC"), row("7300", "DW")}));
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    fixture.box("txtSearch")->setText("dw+");
    fixture.box("txtSearch2")->setText("BBC");
    // Whichever box takes the Return, the term searched is "dw+" from txtSearch. Rows 1 and 3 are
    // marked, row 2 with "BBC" is not, and the last match, 3, ends up selected.
    QLineEdit* target = fixture.box(box.toLatin1().constData());
    target->setFocus();

    QTest::keyClick(target, Qt::Key_Return);

    verifyMarks(fixture.table()->items(), {1, 3});
    QCOMPARE(fixture.table()->selectedItem(), 3);
    QVERIFY(fixture.messages.messages.empty());
}

void ScheduleSearchTest::lastMatchEndsSelectedAndVisible()
{
    // Rows 10 and 290 of 300 name the station; the table shows a few dozen rows at a time.
    Rows rows;
    // Only rows 10 and 290 carry "Sender X", in sub-item 4.
    for (int i = 1; i <= 300; ++i)
        rows << row(QString::number(3000 + i), i == 10 || i == 290 ? "Sender X" : "-");
    FormFixture fixture(scheduleFile(rows));
    ListView* table = fixture.table();
    QAbstractItemModelTester tester(table->model());
    fixture.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    // The helper turns the 1-based item into a 0-based model row and requires the whole cell
    // rectangle to lie inside the viewport.
    const auto visible = [table](int item) {
        const QRect rect = table->visualRect(table->model()->index(item - 1, 0));
        return table->viewport()->rect().contains(rect);
    };
    // Before the search the view sits at the top, so row 290 is out of sight.
    QVERIFY(!visible(290));

    fixture.box("txtSearch")->setText("sender x");
    fixture.button("cmdSearch")->click();
    // Pending events are processed so that the selection and scroll position are settled before
    // they are checked.
    QCoreApplication::processEvents();

    QCOMPARE(table->selectedItem(), 290);
    QVERIFY(visible(290));
    // Selection and scrolling follow the last match, so row 10 is out of view after the jump to
    // row 290.
    QVERIFY(!visible(10));
    QVERIFY(fixture.messages.messages.empty());

    // A search that finds nothing leaves the selection and the scroll position alone.
    const int scrolled = table->verticalScrollBar()->value();
    // The first search must have scrolled the view down from the top.
    QVERIFY(scrolled > 0);
    fixture.box("txtSearch")->setText("Sender Y");
    fixture.button("cmdSearch")->click();
    QCoreApplication::processEvents();

    // A search without a match keeps the selection on 290 and the scroll value, and verifyMarks
    // with no matches expects the marked cells of every row to be cleared.
    QCOMPARE(table->selectedItem(), 290);
    QCOMPARE(table->verticalScrollBar()->value(), scrolled);
    verifyMarks(table->items(), {});
}

QTEST_MAIN(ScheduleSearchTest)
#include "schedule_search_test.moc"
