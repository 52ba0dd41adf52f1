// What is on air now and what starts within the hour, on the largest schedule (32767 rows):
// judging every row the first time (the window reads each row's time and days right after
// loading, so the first judgement reads only the dates it needs) and again at a minute change,
// each against the floor of one plain pass that reads every row's time and days cells from the
// same model and touches their characters. Reading the times, both together, and a minute
// change that does not look ahead are reported for information.
#include <QtTest>
#include <optional>

#include "BenchSupport.h"
#include "platform/ListViewModel.h"
#include "schedule/OnAir.h"
#include "schedule/ScheduleLoader.h"
#include "tools/LargeFiles.h"

namespace {

volatile qint64 g_sink = 0;

// The floor: every row's time and days cells, read from the model, every character touched.
qint64 readTimeAndDays(const ListViewModel& table)
{
    qint64 sum = 0;
    for (int item = 1; item <= table.itemCount(); ++item) {
        const int fields = table.subItemCount(item);
        for (int column = 1; column <= 2 && column <= fields; ++column) {
            for (const QChar c : table.cellText(item, column))
                sum += c.unicode();
        }
    }
    return sum;
}

// A Monday in summer, within the generated file's season dates.
const QDateTime Judged(QDate(2025, 6, 2), QTime(18, 59), Qt::UTC);

} // namespace

class OnAirBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstJudgement();
    void minuteChange();

private:
    // The rows on air, irregular and coming up at `now`, each row parsed and judged on its own.
    int countOnAir(const QDateTime& now) const;

    const bench::GeneratedFiles& m_files = bench::GeneratedFiles::instance();
    ListViewModel m_table;
};

void OnAirBench::initTestCase()
{
    const std::optional<QString> error = schedule::loadSchedule(m_files.maxSchedule(), m_table);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(m_table.itemCount(), largefiles::MaxRows);
}

int OnAirBench::countOnAir(const QDateTime& now) const
{
    const schedule::AirInstant instant = schedule::AirInstant::fromUtc(now);
    int count = 0;
    for (int item = 1; item <= m_table.itemCount(); ++item) {
        const schedule::AirRule rule =
            schedule::parseAirRule(m_table.cellText(item, 1), m_table.cellText(item, 2),
                                   m_table.cellText(item, 9), m_table.cellText(item, 10));
        count += schedule::judgeAir(rule, instant, schedule::ComingUpMinutes).state !=
                         schedule::AirState::Off
                     ? 1
                     : 0;
    }
    return count;
}

void OnAirBench::firstJudgement()
{
    const schedule::AirInstant instant = schedule::AirInstant::fromUtc(Judged);
    size_t changed = 0;
    std::optional<schedule::AirSchedule> made;
    const auto make = [&] {
        made.emplace(m_table);
        made->setComingUpWithin(schedule::ComingUpMinutes);
    };
    const bench::Paired first =
        bench::timePaired(bench::runs(), {{}, [&] { g_sink = readTimeAndDays(m_table); }},
                          {make, [&] { changed = made->update(instant).size(); }});
    const bool holds = bench::reportRatio(
        QStringLiteral("on air: judge all rows the first time (times read at load)"), first,
        QStringLiteral("read time and days cells"), 1.5);
    // For information: reading every row's time and days (at load), and both in one.
    const bench::Paired construction =
        bench::timePaired(bench::runs(), {{}, [&] { g_sink = readTimeAndDays(m_table); }},
                          {[&] { made.reset(); }, [&] { made.emplace(m_table); }});
    bench::reportRatio(QStringLiteral("on air: reading every row's time and days (at load)"),
                       construction, QStringLiteral("read time and days cells"), bench::NoBudget);
    const bench::Paired both =
        bench::timePaired(bench::runs(), {{}, [&] { g_sink = readTimeAndDays(m_table); }},
                          {{}, [&] {
                               schedule::AirSchedule airs(m_table);
                               airs.setComingUpWithin(schedule::ComingUpMinutes);
                               g_sink = qint64(airs.update(instant).size());
                           }});
    bench::reportRatio(QStringLiteral("on air: reading and judging in one"), both,
                       QStringLiteral("read time and days cells"), bench::NoBudget);
    // The first update reports every row that is on air or coming up, as judged row by row.
    const int expected = countOnAir(Judged);
    QVERIFY(expected > largefiles::MaxRows / 50);
    QCOMPARE(int(changed), expected);
    QVERIFY(holds);
}

void OnAirBench::minuteChange()
{
    schedule::AirSchedule airs(m_table);
    airs.setComingUpWithin(schedule::ComingUpMinutes);
    const schedule::AirInstant before = schedule::AirInstant::fromUtc(Judged);
    const schedule::AirInstant after = schedule::AirInstant::fromUtc(Judged.addSecs(60));
    size_t changed = 0;
    const bench::Paired paired = bench::timePaired(
        bench::runs(), {{}, [&] { g_sink = readTimeAndDays(m_table); }},
        {[&] { airs.update(before); }, [&] { changed = airs.update(after).size(); }});

    // At 19:00 many slots end and start; those starting at 19:00 were coming up before.
    QVERIFY(changed > size_t(largefiles::MaxRows / 100));
    QVERIFY(airs.count(schedule::AirState::ComingUp) > largefiles::MaxRows / 100);
    int onAir = 0;
    for (int item = 1; item <= airs.itemCount(); ++item)
        onAir += airs.judgement(item).state != schedule::AirState::Off ? 1 : 0;
    QCOMPARE(onAir, countOnAir(Judged.addSecs(60)));
    const bool holds =
        bench::reportRatio(QStringLiteral("on air: judge all rows again at a minute change"),
                           paired, QStringLiteral("read time and days cells"), 1.5);

    // The same without looking ahead, as before rows could be coming up (information).
    schedule::AirSchedule onAirOnly(m_table);
    const bench::Paired withoutComingUp =
        bench::timePaired(bench::runs(), {{}, [&] { g_sink = readTimeAndDays(m_table); }},
                          {[&] { onAirOnly.update(before); },
                           [&] { g_sink = qint64(onAirOnly.update(after).size()); }});
    bench::reportRatio(QStringLiteral("on air: a minute change without looking ahead"),
                       withoutComingUp, QStringLiteral("read time and days cells"),
                       bench::NoBudget);

    // A tick within the same minute does no work on the rows (information).
    const bench::Timing sameMinute =
        bench::time(bench::runs(), {{}, [&] { changed = airs.update(after).size(); }});
    QCOMPARE(changed, size_t(0));
    bench::reportFigure(QStringLiteral("on air: a tick within the same minute"), sameMinute);
    QVERIFY(holds);
}

QTEST_GUILESS_MAIN(OnAirBench)
#include "on_air_bench.moc"
