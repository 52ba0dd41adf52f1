// The other things a user does with the window at the limits, with the largest schedule and
// 5 MiB of notes loaded and the window shown: the first search after startup (which is the
// first to give the table's cells formats), resizing the window, and scrolling the table and
// the notes pane from one end to the other. Each counts until the window has delivered its
// posted events, paints included. They have no floor of their own: their budget is the 100 ms
// within which every action must answer.
#include <memory>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "mock/FakeClock.h"
#include "mock/RecordingMessageSink.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"
#include "textview/RichTextBox.h"
#include "schedule/HighlightNavigation.h"
#include "tools/LargeFiles.h"

namespace {

template <typename T> T* child(QWidget* form, const char* name)
{
    return form->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class WindowBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstSearch();
    void resize_data();
    void resize();
    void scroll_data();
    void scroll();
    void onAirSwitching();

private:
    std::unique_ptr<Form1> openWindow();

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    QString m_folder;
    SystemClock m_clock;
    RecordingMessageSink m_messages;
    std::unique_ptr<Form1> m_form;
};

std::unique_ptr<Form1> WindowBench::openWindow()
{
    auto form = std::make_unique<Form1>(Form1Environment{m_folder, &m_messages, &m_clock, {}});
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    bench::settle(form.get());
    return form;
}

void WindowBench::initTestCase()
{
    m_folder = m_files.programFolder(QStringLiteral("window-bench"), m_files.maxSchedule(),
                                     m_files.largeNotes());
    m_form = openWindow();
    QVERIFY(m_form);
    QVERIFY(m_messages.messages.empty());
    auto* table = child<ListView>(m_form.get(), "ListView1");
    auto* pane = child<RichTextBox>(m_form.get(), "RichTextBox1");
    QVERIFY(table && pane);
    QCOMPARE(table->items().itemCount(), largefiles::MaxRows);
    QVERIFY(pane->text().size() > largefiles::LargeNotesBytes * 9 / 10);
}

void WindowBench::firstSearch()
{
    // A window of its own for each run, opened before the clock starts.
    std::unique_ptr<Form1> form;
    const bench::Timing timing = bench::time(
        bench::runs(7),
        {[&] {
             form.reset();
             form = openWindow();
             child<QLineEdit>(form.get(), "txtSearch")->setText(largefiles::EveryRowTerm);
         },
         [&] {
             child<QPushButton>(form.get(), "cmdSearch")->click();
             bench::settle(form.get());
         }});
    auto* table = child<ListView>(form.get(), "ListView1");
    QCOMPARE(table->selectedItem(), largefiles::MaxRows);
    QVERIFY(schedule::isMarkedRow(table->items(), 1));
    form.reset();

    const QString what = QStringLiteral("first search after startup, every row");
    bench::reportFigure(what, timing);
    QVERIFY(bench::reportBlocking(what, timing));
}

void WindowBench::resize_data()
{
    QTest::addColumn<int>("widthChange");
    QTest::addColumn<int>("heightChange");
    QTest::newRow("wider and back") << 200 << 0;
    QTest::newRow("taller and back") << 0 << 150;
}

void WindowBench::resize()
{
    QFETCH(int, widthChange);
    QFETCH(int, heightChange);
    auto* table = child<ListView>(m_form.get(), "ListView1");
    const QSize small = m_form->size();
    const QSize large = small + QSize(widthChange, heightChange);
    const int smallWidth = table->width();
    bool grown = false;
    int grownWidth = 0;
    bench::PaintCounter paints(m_form.get());
    const bench::Timing timing =
        bench::time(bench::runs(), {{}, [&] {
                                        grown = !grown;
                                        m_form->resize(grown ? large : small);
                                        bench::settle(m_form.get());
                                        if (grown)
                                            grownWidth = table->width();
                                    }});
    // Each resize was painted, and the table followed the window's width (only its width).
    QVERIFY(paints.count() >= int(timing.ms.size()));
    QCOMPARE(grownWidth - smallWidth, widthChange);
    m_form->resize(small);
    bench::settle(m_form.get());
    QCOMPARE(table->width(), smallWidth);

    const QString what = QStringLiteral("resize, %1").arg(QTest::currentDataTag());
    bench::reportFigure(what, timing);
    QVERIFY(bench::reportBlocking(what, timing));
}

void WindowBench::scroll_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("table, to the end and back") << QStringLiteral("ListView1");
    QTest::newRow("notes, to the end and back") << QStringLiteral("RichTextBox1");
}

void WindowBench::scroll()
{
    QFETCH(QString, control);
    auto* area = m_form->findChild<QAbstractScrollArea*>(control);
    QVERIFY(area);
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->minimum());
    bench::settle(m_form.get());
    bool atEnd = false;
    bench::PaintCounter paints(area);
    const bench::Timing timing =
        bench::time(bench::runs(), {{}, [&] {
                                        atEnd = !atEnd;
                                        bar->setValue(atEnd ? bar->maximum() : bar->minimum());
                                        bench::settle(m_form.get());
                                    }});
    QVERIFY(paints.count() >= int(timing.ms.size()));
    QVERIFY(bar->maximum() > 0);

    const QString what = QStringLiteral("scroll %1").arg(QTest::currentDataTag());
    bench::reportFigure(what, timing);
    QVERIFY(bench::reportBlocking(what, timing));
}

// The on-air marking switched on (its first time parses every row), off and on again, each
// until the window is repainted, against one repaint of the visible table.
void WindowBench::onAirSwitching()
{
    FakeClock clock;
    clock.utc = QDateTime(QDate(2024, 3, 6), QTime(12, 30), Qt::UTC);
    std::unique_ptr<Form1> form;
    const auto open = [&] {
        form.reset();
        form = std::make_unique<Form1>(Form1Environment{m_folder, &m_messages, &clock, {}});
        form->show();
        if (QTest::qWaitForWindowExposed(form.get()))
            bench::settle(form.get());
    };
    const auto table = [&] { return child<ListView>(form.get(), "ListView1"); };
    const bench::Paired paired = bench::timePaired(bench::runs(7),
                                                   {[&] {
                                                        if (!form)
                                                            open();
                                                    },
                                                    [&] { table()->viewport()->repaint(); }},
                                                   {open, [&] {
                                                        auto* action = form->findChild<QAction*>(
                                                            QStringLiteral("onAirAction"));
                                                        for (int i = 0; i < 3; ++i) {
                                                            action->trigger();
                                                            bench::settle(form.get());
                                                        }
                                                    }});
    // The marking is on, and rows in view and beyond are marked.
    QVERIFY(form->onAirMarking());
    int onAir = 0;
    for (int row = 0; row < largefiles::MaxRows; ++row)
        onAir += table()->model()->index(row, 0).data(ListViewModel::RowCueRole).toInt() > 0;
    QVERIFY2(onAir > 100, qPrintable(QString::number(onAir)));
    QVERIFY(m_messages.messages.empty());

    QVERIFY(bench::reportRatio(QStringLiteral("on-air marking on, off, on (largest schedule)"),
                               paired, QStringLiteral("one repaint of the visible table"), 2.0));
}

QTEST_MAIN(WindowBench)
#include "window_bench.moc"
