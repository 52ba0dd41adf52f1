// The table's filters at the limits, with the largest schedule in a shown window: switching the
// hits filter on and off with half the rows marked, each against one repaint of the visible
// table; and a minute change with the on-air filter on, against the same minute change with the
// marking on and the filter off. Each counts until the window has delivered its posted events,
// paints included.
#include <algorithm>
#include <memory>

#include <QAction>
#include <QHeaderView>
#include <QTimer>
#include <QtTest>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/FakeClock.h"
#include "mock/RecordingMessageSink.h"
#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/HighlightNavigation.h"
#include "tools/LargeFiles.h"

namespace {

template <typename T> T* child(QWidget* form, const char* name)
{
    return form->findChild<T*>(QString::fromLatin1(name));
}

// A weekday afternoon within the generated file's season; 12:30 starts and ends many rows.
QDateTime at(int hour, int minute)
{
    return QDateTime(QDate(2025, 6, 4), QTime(hour, minute), Qt::UTC);
}

} // namespace

class FilterBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hidingAlone();
    void hitsFilterSwitching_data();
    void hitsFilterSwitching();
    void minuteChange();

private:
    void tick();
    std::vector<int> itemsInView() const;
    void setChecked(const char* action, bool on);

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    FakeClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<Form1> m_form;
    ListView* m_table = nullptr;
};

void FilterBench::initTestCase()
{
    const QString folder = m_files.programFolder(QStringLiteral("filter-bench"),
                                                 m_files.maxSchedule(), m_files.smallNotes());
    m_clock.utc = at(12, 29);
    m_form = std::make_unique<Form1>(Form1Environment{folder, &m_messages, &m_clock, {}});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    bench::settle(m_form.get());
    m_table = child<ListView>(m_form.get(), "ListView1");
    QCOMPARE(m_table->items().itemCount(), largefiles::MaxRows);
    // Every other row marked, as a search marks it; the view at the middle of the table.
    ListViewModel& rows = m_table->items();
    {
        ListViewModel::UpdateBatch batch(rows);
        for (int item = 1; item <= rows.itemCount(); item += 2) {
            rows.setForeColor(item, 0, ListViewModel::MarkedColor);
            rows.setBold(item, 0, true);
        }
    }
    m_table->setSelectedItem(largefiles::MaxRows / 2);
    m_table->ensureVisible(largefiles::MaxRows / 2);
    bench::settle(m_form.get());
    QVERIFY(m_messages.messages.empty());
}

void FilterBench::tick()
{
    auto* timer = child<QTimer>(m_form.get(), "Timer1");
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    bench::settle(m_form.get());
}

std::vector<int> FilterBench::itemsInView() const
{
    std::vector<int> items;
    const int top = m_table->shownPosition(m_table->topItem());
    for (int place = top; place <= top + m_table->visibleItemCount(); ++place) {
        if (const int item = m_table->shownItemAt(place))
            items.push_back(item);
    }
    return items;
}

void FilterBench::setChecked(const char* name, bool on)
{
    auto* action = child<QAction>(m_form.get(), name);
    if (action->isChecked() != on)
        action->trigger();
    bench::settle(m_form.get());
}

void FilterBench::hidingAlone()
{
    // For information: what the table's own work takes, without the repaint that follows.
    std::vector<bool> half(size_t(largefiles::MaxRows));
    for (size_t i = 0; i < half.size(); i += 2)
        half[i] = true;
    const bench::Timing hide = bench::time(bench::runs(9), {[&] { m_table->setShownItems({}); },
                                                            [&] { m_table->setShownItems(half); }});
    const bench::Timing show = bench::time(bench::runs(9), {[&] { m_table->setShownItems(half); },
                                                            [&] { m_table->setShownItems({}); }});
    QCOMPARE(m_table->shownItemCount(), largefiles::MaxRows);
    bench::reportFigure(QStringLiteral("hiding every other row of the largest schedule, no paint"),
                        hide);
    bench::reportFigure(QStringLiteral("showing them again, no paint"), show);
    // The first repaint after the rows in view changed, against a repaint of the same rows.
    const bench::Paired first = bench::timePaired(
        bench::runs(9),
        {[&] { m_table->viewport()->repaint(); }, [&] { m_table->viewport()->repaint(); }},
        {[&] {
             m_table->setShownItems(
                 m_table->shownItemCount() == largefiles::MaxRows ? half : std::vector<bool>());
         },
         [&] { m_table->viewport()->repaint(); }});
    bench::reportRatio(QStringLiteral("first repaint after hiding or showing rows"), first,
                       QStringLiteral("one repaint of the visible table"), bench::NoBudget);
    m_table->setShownItems({});
    bench::settle(m_form.get());
}

void FilterBench::hitsFilterSwitching_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void FilterBench::hitsFilterSwitching()
{
    QFETCH(bool, on);
    const bench::Paired paired =
        bench::timePaired(bench::runs(9), {[] {}, [&] { m_table->viewport()->repaint(); }},
                          {[&] { setChecked("hitsOnlyAction", !on); },
                           [&] {
                               child<QAction>(m_form.get(), "hitsOnlyAction")->trigger();
                               bench::settle(m_form.get());
                           }});
    QCOMPARE(m_table->shownItemCount(), on ? (largefiles::MaxRows + 1) / 2 : largefiles::MaxRows);
    QVERIFY(schedule::isMarkedRow(m_table->items(), m_table->selectedItem()));
    QVERIFY(bench::reportRatio(QStringLiteral("hits filter %1, half of the largest schedule marked")
                                   .arg(on ? "on" : "off"),
                               paired, QStringLiteral("one repaint of the visible table"), 2.0));
    setChecked("hitsOnlyAction", false);
}

void FilterBench::minuteChange()
{
    // Each run judges the same minute change, 12:29 to 12:30, with the marking on; the floor
    // without the filter, the action with it.
    setChecked("onAirAction", true);
    const auto before = [&](bool filter) {
        setChecked("onAirOnlyAction", filter);
        m_clock.utc = at(12, 29);
        tick();
        m_clock.utc = at(12, 30);
    };
    int shownAfter = 0;
    const bench::Paired paired =
        bench::timePaired(bench::runs(9), {[&] { before(false); }, [&] { tick(); }},
                          {[&] { before(true); },
                           [&] {
                               tick();
                               shownAfter = m_table->shownItemCount();
                           }});
    QVERIFY(child<QAction>(m_form.get(), "onAirOnlyAction")->isChecked());
    QVERIFY2(shownAfter > 100 && shownAfter < largefiles::MaxRows,
             qPrintable(QString::number(shownAfter)));
    QVERIFY(m_messages.messages.empty());
    const bool holds = bench::reportRatio(
        QStringLiteral("minute change with the on-air filter on (largest schedule)"), paired,
        QStringLiteral("the same minute change without the filter"), 2.0);

    // For information, what no way of hiding rows can go below: the minute without the filter,
    // plus painting the rows that the filter brings into view at this minute (rows that were not
    // on the screen a minute before, so that no pixels of them exist to be moved).
    m_clock.utc = at(12, 29);
    tick();
    const std::vector<int> inViewBefore = itemsInView();
    m_clock.utc = at(12, 30);
    tick();
    QRegion newRows;
    int newRowCount = 0;
    const int rowHeight = m_table->verticalHeader()->defaultSectionSize();
    const int top = m_table->shownPosition(m_table->topItem());
    for (const int item : itemsInView()) {
        if (std::find(inViewBefore.begin(), inViewBefore.end(), item) == inViewBefore.end()) {
            newRows += QRect(0, (m_table->shownPosition(item) - top) * rowHeight,
                             m_table->viewport()->width(), rowHeight);
            ++newRowCount;
        }
    }
    QVERIFY(!newRows.isEmpty());
    const bench::Paired bound =
        bench::timePaired(bench::runs(9), {[&] { before(false); }, [&] { tick(); }},
                          {[&] { before(false); },
                           [&] {
                               tick();
                               m_table->viewport()->repaint(newRows);
                           }});
    bench::reportRatio(QStringLiteral("the same minute without the filter, plus painting the %1 "
                                      "rows new in view")
                           .arg(newRowCount),
                       bound, QStringLiteral("the same minute change without the filter"),
                       bench::NoBudget);
    QVERIFY(holds);
}

QTEST_MAIN(FilterBench)
#include "filter_bench.moc"
