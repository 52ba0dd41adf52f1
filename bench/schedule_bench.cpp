// The schedule search and the jumps between marked rows on the largest schedule, 32767 rows,
// through the real window: a click on "Frequenz/Station Suchen" that marks every row, one that
// marks every hundredth row and an exact search that marks none, each against the floor of the
// same case-insensitive compare of the same three cells per row in a plain loop over strings;
// and a jump across 32766 unmarked rows in each direction. A click counts until the window has
// delivered its posted events, paints included.
#include <memory>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/RecordingMessageSink.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "platform/MessageSink.h"
#include "schedule/HighlightNavigation.h"
#include "schedule/ScheduleSearch.h"
#include "tools/LargeFiles.h"

namespace {

volatile int g_sink = 0;

// Fields 1, 5 and 6 of every row as separate strings, outside any model or view.
class PlainCells {
public:
    explicit PlainCells(const ListViewModel& table)
    {
        m_cells.reserve(size_t(table.itemCount()) * 3);
        for (int item = 1; item <= table.itemCount(); ++item) {
            const int subItems = table.subItemCount(item);
            m_cells.push_back(table.cellText(item, 0).toString());
            m_cells.push_back(subItems >= 4 ? table.cellText(item, 4).toString() : QString());
            m_cells.push_back(subItems >= 5 ? table.cellText(item, 5).toString() : QString());
        }
    }

    // The rows of which one of the three cells matches, tested in order as the search does.
    int countMatchingRows(const QString& typed) const
    {
        const bool exact = typed.endsWith(u'+');
        const QStringView term = exact ? QStringView(typed).chopped(1) : QStringView(typed);
        const auto matches = [&](const QString& cell) {
            if (exact)
                return cell.size() == term.size() && cell.compare(term, Qt::CaseInsensitive) == 0;
            return cell.contains(term, Qt::CaseInsensitive);
        };
        int rows = 0;
        for (size_t i = 0; i + 2 < m_cells.size(); i += 3) {
            if (matches(m_cells[i]) || matches(m_cells[i + 1]) || matches(m_cells[i + 2]))
                ++rows;
        }
        return rows;
    }

private:
    std::vector<QString> m_cells;
};

} // namespace

class ScheduleBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void search_data();
    void search();
    void jump_data();
    void jump();

private:
    void click(QPushButton* button);

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    SystemClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<PlainCells> m_cells;
    // The floor of the budgets: the three searched cells of every row, compared by contains.
    std::unique_ptr<bench::SearchedCells> m_searched;
    ListView* m_table = nullptr;
    QLineEdit* m_box = nullptr;
    QPushButton* m_search = nullptr;
};

void ScheduleBench::initTestCase()
{
    const QString folder = m_files.programFolder(QStringLiteral("schedule-bench"),
                                                 m_files.maxSchedule(), m_files.emptyNotes());
    m_form = std::make_unique<Form1>(Form1Environment{folder, &m_messages, &m_clock, {}});
    QVERIFY(m_messages.messages.empty());
    m_table = m_form->findChild<ListView*>(QStringLiteral("ListView1"));
    m_box = m_form->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    m_search = m_form->findChild<QPushButton*>(QStringLiteral("cmdSearch"));
    QVERIFY(m_table && m_box && m_search);
    QCOMPARE(m_table->items().itemCount(), largefiles::MaxRows);
    m_cells = std::make_unique<PlainCells>(m_table->items());
    m_searched = std::make_unique<bench::SearchedCells>(m_files.maxSchedule());
    QCOMPARE(m_searched->rowCount(), largefiles::MaxRows);

    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    bench::settle(m_form.get());
}

void ScheduleBench::click(QPushButton* button)
{
    button->click();
    bench::settle(m_form.get());
}

void ScheduleBench::search_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("matches");
    QTest::newRow("substring, every row") << largefiles::EveryRowTerm << largefiles::MaxRows;
    QTest::newRow("substring, every 100th row")
        << largefiles::EveryHundredthRowTerm << largefiles::MaxRows / 100;
    QTest::newRow("exact, no row") << largefiles::NoRowExactTerm << 0;
}

void ScheduleBench::search()
{
    QFETCH(QString, term);
    QFETCH(int, matches);

    // Before each click: the marks of the other searches, and the first row selected.
    const auto prepare = [&] {
        m_box->setText(largefiles::EveryHundredthRowTerm);
        click(m_search);
        m_table->setSelectedItem(1);
        bench::settle(m_form.get());
        m_box->setText(term);
        m_messages.messages.clear();
    };
    int floorRows = 0;
    const bench::Paired paired = bench::timePaired(
        bench::runs(), {{}, [&] { floorRows = m_cells->countMatchingRows(term); }},
        {prepare, [&] { click(m_search); }});

    // The last click did what it should.
    QCOMPARE(floorRows, matches);
    const ListViewModel& rows = m_table->items();
    int marked = 0;
    int last = 0;
    for (int item = 1; item <= rows.itemCount(); ++item) {
        if (schedule::isMarkedRow(rows, item)) {
            ++marked;
            last = item;
        }
    }
    QCOMPARE(marked, matches);
    QCOMPARE(m_table->selectedItem(), matches > 0 ? last : 1);
    QCOMPARE(m_messages.messages.size(), std::size_t(matches > 0 ? 0 : 1));
    g_sink = floorRows;

    const QString what = QStringLiteral("schedule search, %1").arg(QTest::currentDataTag());
    bench::reportFigure(what, paired.action);
    bench::reportRatio(what, paired, QStringLiteral("three-cell compare in a plain loop"),
                       bench::NoBudget);

    // The budget: at most three times comparing the three searched cells of every row with
    // the term (case-insensitive contains, no model, no view), measured in turn.
    const QString compared = term.endsWith(u'+') ? term.chopped(1) : term;
    const bench::Paired budget = bench::timePaired(
        bench::runs(), {{}, [&] { g_sink = m_searched->countRowsContaining(compared); }},
        {prepare, [&] { click(m_search); }});
    const bool withinFloor =
        bench::reportRatio(what, budget, QStringLiteral("three-cell contains compare"), 3.0);
    const bool instant = bench::reportBlocking(what, budget.action);
    QVERIFY(withinFloor && instant);
}

void ScheduleBench::jump_data()
{
    QTest::addColumn<bool>("down");
    QTest::newRow("down from row 1 to row 32767") << true;
    QTest::newRow("up from row 32767 to row 1") << false;
}

void ScheduleBench::jump()
{
    QFETCH(bool, down);
    const int start = down ? 1 : largefiles::MaxRows;
    const int to = down ? largefiles::MaxRows : 1;

    // One mark, at the far end of the table.
    ListViewModel& rows = m_table->items();
    schedule::ResetHighlights(rows);
    {
        const ListViewModel::UpdateBatch batch(rows);
        for (int column : {0, schedule::FirstMarkedSubItem, schedule::SecondMarkedSubItem}) {
            rows.setForeColor(to, column, schedule::MarkColor);
            rows.setBold(to, column, true);
        }
    }
    QPushButton* button = m_form->findChild<QPushButton*>(down ? QStringLiteral("btnJumpToRedText")
                                                               : QStringLiteral("Comruecksuche"));
    QVERIFY(button);

    // Measured in turn with the floor of its budget: comparing the three searched cells of
    // every row with a term, as a search would (case-insensitive contains, no model).
    const bench::Paired paired = bench::timePaired(
        bench::runs(),
        {{}, [&] { g_sink = m_searched->countRowsContaining(largefiles::EveryRowTerm); }},
        {[&] {
             m_table->setSelectedItem(start);
             bench::settle(m_form.get());
             m_messages.messages.clear();
         },
         [&] { click(button); }});
    const bench::Timing& timing = paired.action;

    QCOMPARE(m_table->selectedItem(), to);
    QVERIFY(m_messages.messages.empty());
    const QString what = QStringLiteral("jump %1").arg(QTest::currentDataTag());
    bench::reportFigure(what, timing);
    const bool withinFloor =
        bench::reportRatio(what, paired, QStringLiteral("three-cell contains compare"), 3.0);
    const bool instant = bench::reportBlocking(what, timing);
    QVERIFY(withinFloor && instant);
}

QTEST_MAIN(ScheduleBench)
#include "schedule_bench.moc"
