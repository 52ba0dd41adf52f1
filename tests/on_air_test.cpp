/*
 * Checks how schedule rows are judged on air. parseAirRule reads a row's time, days, first-date
 * and last-date fields into an AirRule. judgeAir rates that rule at an AirInstant, optionally
 * looking a number of minutes ahead for a ComingUp state. airDescription and airNote turn a
 * judgement into display text. AirSchedule wraps a ListViewModel table, and its update() returns
 * the items whose state changed, which the schedule tests follow instant by instant. Each X_data
 * function fills named columns that X reads back with QFETCH under the same names.
 */
#include <QTest>
#include <QTimeZone>

#include "platform/Clock.h"
#include "platform/ListViewModel.h"
#include "schedule/OnAir.h"
#include "schedule/ScheduleLoader.h"

using schedule::AirInstant;
using schedule::AirJudgement;
using schedule::AirRule;
using schedule::AirSchedule;
using schedule::AirState;

// These declarations let QTest::addColumn, QFETCH and QCOMPARE carry AirState and AirJudgement
// values through QVariant; without them the data-driven tests below do not compile.
Q_DECLARE_METATYPE(schedule::AirState)
Q_DECLARE_METATYPE(schedule::AirJudgement)

namespace {

// Short aliases keep each data row of judgesOneRow_data on one or two lines.
constexpr AirState Off = AirState::Off;
constexpr AirState On = AirState::OnAir;
constexpr AirState Irr = AirState::Irregular;
constexpr AirState Soon = AirState::ComingUp;

// What the first cell says of a row, on a clock without a local offset.
QString until(const char* end)
{
    // Builds the expected on-air text for an end time given as "HH:mm". With a local offset of 0,
    // airDescription adds no local-time part, so the text ends in the UTC time alone.
    return QStringLiteral("Auf Sendung bis %1 UTC").arg(QLatin1String(end));
}
QString irregularUntil(const char* end)
{
    return QStringLiteral("Unregelmäßig auf Sendung bis %1 UTC").arg(QLatin1String(end));
}
// minutes is the gap to the start as judgeAir reports it. For example, a 0600 start seen at 05:59
// gives begins("06:00", 1).
QString begins(const char* start, int minutes)
{
    return QStringLiteral("Beginnt um %1 UTC (in %2 Min.)").arg(QLatin1String(start)).arg(minutes);
}
// The all-day texts carry no end time. The descriptions rows expect them unchanged even with a
// one-hour local offset.
const QString allDay = QStringLiteral("Rund um die Uhr auf Sendung");
const QString irregularAllDay = QStringLiteral("Unregelmäßig rund um die Uhr auf Sendung");

// "2025-03-03 06:00" (UTC) as an instant. 2025-03-01 is a Saturday, 2025 has no 29 February.
AirInstant at(const QString& text)
{
    // The format with seconds is tried first. Minute-only text fails it and falls back to the
    // second parse, so either form is accepted; the "seconds ignored" row relies on the seconds
    // reaching the instant.
    const QDateTime utc = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime minute = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    const QDateTime local = utc.isValid() ? utc : minute;
    Q_ASSERT(local.isValid());
    // QDateTime::fromString yields local time. Rebuilding from the same date and wall time as
    // Qt::UTC makes "06:00" mean 06:00 UTC whatever zone the test machine runs in.
    return AirInstant::fromUtc(QDateTime(local.date(), local.time(), Qt::UTC));
}

// A schedule table without a view: each row is its cells, column 0 first.
struct Table {
    // Items are numbered from 1. After addItem, itemCount() is the index of the item just added,
    // so its remaining cells attach to it, and the tests ask for judgement(1) onward.
    ListViewModel model;
    explicit Table(const QList<QStringList>& rows)
    {
        // The batch object lives until the constructor returns, so it spans every addItem and
        // addSubItem call of the table.
        const ListViewModel::LoadBatch batch(model);
        for (const QStringList& cells : rows) {
            // QStringList::value(0) returns an empty string for an empty list, so even a row
            // without cells adds an item.
            model.addItem(cells.value(0));
            for (qsizetype k = 1; k < cells.size(); ++k)
                model.addSubItem(model.itemCount(), cells.at(k));
        }
    }
};

// A full row of the publisher's eleven fields with the given time, days and dates.
QStringList row(const QString& time, const QString& days = {}, const QString& first = {},
                const QString& last = {})
{
    // Field order after column 0: time, days, then seven fixed cells, then the first date at index
    // 9 and the last date at index 10. bundledSampleIsOnAirAtAnyTime checks that a loaded row has
    // the same ten sub-items.
    return {QStringLiteral("6070"),
            time,
            days,
            QStringLiteral("D"),
            QStringLiteral("Radio Ried"),
            QStringLiteral("Deutsch"),
            QStringLiteral("Europa"),
            QString(),
            QStringLiteral("1"),
            first,
            last};
}

// A judgement as the schedule gives it for a slot from `start` to `end` (minutes of the day).
AirJudgement judged(AirState state, int start, int end, int minutesToStart = 0,
                    bool irregular = false)
{
    // A default AirJudgement is what every Off result is compared with. The fields set here must
    // match judgeAir's output exactly for QCOMPARE to pass.
    AirJudgement judgement;
    judgement.state = state;
    judgement.startMinute = start;
    judgement.endMinute = end;
    judgement.minutesToStart = minutesToStart;
    // A ComingUp judgement can also carry irregular = true, as "irregular coming up" expects. The
    // Irregular state always sets the flag.
    judgement.irregular = irregular || state == AirState::Irregular;
    return judgement;
}

// The items that update() reports, as a list that a failing comparison prints.
QList<int> items(const std::vector<int>& changed)
{
    // Copying into a QList lets QCOMPARE print both lists when they differ; it cannot print a
    // std::vector.
    return QList<int>(changed.begin(), changed.end());
}

} // namespace

// QTest runs each private slot as one test, and feeds a slot named X from the rows that X_data
// adds.
class OnAirTest : public QObject {
    Q_OBJECT

private slots:
    void judgesOneRow_data();
    void judgesOneRow();
    void instantFromOtherSources();
    void descriptions_data();
    void descriptions();
    void noteTexts();
    void readableTime_data();
    void readableTime();
    void hostileFields();
    void scheduleReportsChangedRows();
    void scheduleReportsComingUp();
    void scheduleReadsShortRowsAndDates();
    void scheduleWithoutReadableTime();
    void bundledSampleIsOnAirAtAnyTime();
};

// Instants are UTC text. With 2025-03-01 a Saturday, Monday is 2025-03-03, and most rows are set
// on that day at 06:30, inside a 0600-0700 slot.
void OnAirTest::judgesOneRow_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QString>("lastDate");
    QTest::addColumn<QString>("instant");
    QTest::addColumn<AirState>("state");
    QTest::addColumn<QString>("description"); // with the local clock on UTC

    // description defaults to empty. Off rows then expect an empty string, which matches the "off"
    // row of descriptions_data.
    const auto add = [](const char* name, const QString& time, const QString& days,
                        const QString& first, const QString& last, const QString& instant,
                        AirState state, const QString& description = {}) {
        QTest::newRow(name) << time << days << first << last << instant << state << description;
    };
    // An empty QString stands for a field left blank in the row; blank days mean every day and
    // blank dates leave that side of the range open.
    const QString none;

    // Times: start included, end not; 2400 only as an end; midnight crossings on both sides.
    add("start minute", "0600-0700", none, none, none, "2025-03-03 06:00", On, until("07:00"));
    add("last minute", "0600-0700", none, none, none, "2025-03-03 06:59", On, until("07:00"));
    add("seconds ignored", "0600-0700", none, none, none, "2025-03-03 06:59:59", On,
        until("07:00"));
    // 07:00 is off rather than coming up, because the next start is 06:00 the next day, 23 hours
    // ahead and far outside the 60-minute window.
    add("end excluded", "0600-0700", none, none, none, "2025-03-03 07:00", Off);
    add("before start", "0600-0700", none, none, none, "2025-03-03 05:59", Soon,
        begins("06:00", 1));
    add("odd minutes", "1730-1805", none, none, none, "2025-03-03 18:04", On, until("18:05"));
    // 2400 is accepted only as an end. At 23:59 the slot is still on, and the text shows 24:00,
    // not 00:00.
    add("until 2400", "2300-2400", none, none, none, "2025-03-03 23:59", On, until("24:00"));
    add("2400 ends at midnight", "2300-2400", none, none, none, "2025-03-04 00:00", Off);
    // 0000 as an end is read as the end of the day, so 2300-0000 acts like 2300-2400.
    add("0000 as end is midnight", "2300-0000", none, none, none, "2025-03-03 23:30", On,
        until("24:00"));
    add("all day at 0000", "0000-2400", none, none, none, "2025-03-03 00:00", On, allDay);
    add("all day at noon", "0000-2400", none, none, none, "2025-03-03 12:34", On, allDay);
    add("all day at 2359", "0000-2400", none, none, none, "2025-03-03 23:59", On, allDay);
    // A slot whose end is earlier than its start runs past midnight. 2300-0100 is on from 23:00
    // through 00:59 of the next day.
    add("crossing before midnight", "2300-0100", none, none, none, "2025-03-03 23:00", On,
        until("01:00"));
    add("crossing after midnight", "2300-0100", none, none, none, "2025-03-04 00:59", On,
        until("01:00"));
    add("crossing ended", "2300-0100", none, none, none, "2025-03-04 01:00", Off);
    add("crossing not started", "2300-0100", none, none, none, "2025-03-03 22:59", Soon,
        begins("23:00", 1));
    // Surrounding spaces are trimmed before the time is read; every other deviation below turns
    // the row off.
    add("spaces around the time", " 0600-0700 ", none, none, none, "2025-03-03 06:30", On,
        until("07:00"));
    // A slot whose start equals its end is not read at all. At 06:00 it is neither on air nor
    // coming up.
    add("equal start and end", "0600-0600", none, none, none, "2025-03-03 06:00", Off);
    add("0000-0000", "0000-0000", none, none, none, "2025-03-03 00:00", Off);
    // Each of these has a value out of range: hour 24 as a start, hour 25 or more, minute 60, or
    // 2430 as an end.
    add("2400 as start", "2400-0100", none, none, none, "2025-03-04 00:30", Off);
    add("hour 25", "2500-2600", none, none, none, "2025-03-03 01:30", Off);
    add("minute 60", "0960-1000", none, none, none, "2025-03-03 09:59", Off);
    add("2430 as end", "2300-2430", none, none, none, "2025-03-03 23:30", Off);
    // The time must be exactly four ASCII digits, a dash and four ASCII digits; empty text,
    // letters, a space instead of the dash, five or three digits, and other digit scripts all give
    // Off.
    add("empty time", none, none, none, none, "2025-03-03 06:00", Off);
    add("text as time", "abcd-efgh", none, none, none, "2025-03-03 06:00", Off);
    add("no dash", "0600 0700", none, none, none, "2025-03-03 06:30", Off);
    add("five-digit end", "0600-07000", none, none, none, "2025-03-03 06:30", Off);
    add("short time", "600-700", none, none, none, "2025-03-03 06:30", Off);
    add("other digits", "٠٦٠٠-٠٧٠٠", none, none, none, "2025-03-03 06:30", Off);

    // Digits 1 to 7, 1 = Monday.
    add("135 on Monday", "0600-0700", "135", none, none, "2025-03-03 06:30", On, until("07:00"));
    add("135 on Friday", "0600-0700", "135", none, none, "2025-03-07 06:30", On, until("07:00"));
    add("135 on Tuesday", "0600-0700", "135", none, none, "2025-03-04 06:30", Off);
    add("7 on Sunday", "0600-0700", "7", none, none, "2025-03-02 06:30", On, until("07:00"));
    add("1234567 on Saturday", "0600-0700", "1234567", none, none, "2025-03-01 06:30", On,
        until("07:00"));
    add("digit 0", "0600-0700", "0", none, none, "2025-03-02 06:30", Off);
    // One bad digit spoils the whole field. 18 is off even on a Monday, although 1 alone would
    // match.
    add("digit 8", "0600-0700", "18", none, none, "2025-03-03 06:30", Off);

    // Two-letter English names, alone, in lists, run together, and ranges that wrap the week.
    add("Su on Sunday", "0600-0700", "Su", none, none, "2025-03-02 06:30", On, until("07:00"));
    add("Su on Saturday", "0600-0700", "Su", none, none, "2025-03-01 06:30", Off);
    add("su lower case", "0600-0700", "su", none, none, "2025-03-02 06:30", On, until("07:00"));
    add("SU upper case", "0600-0700", "SU", none, none, "2025-03-02 06:30", On, until("07:00"));
    add("Tu,Fr on Friday", "0600-0700", "Tu,Fr", none, none, "2025-03-07 06:30", On,
        until("07:00"));
    add("Tu,Fr on Wednesday", "0600-0700", "Tu,Fr", none, none, "2025-03-05 06:30", Off);
    // Names may be run together without separators, so SaSu means Saturday and Sunday.
    add("SaSu on Saturday", "0600-0700", "SaSu", none, none, "2025-03-01 06:30", On,
        until("07:00"));
    add("SaSu on Monday", "0600-0700", "SaSu", none, none, "2025-03-03 06:30", Off);
    add("Mo-Fr on Friday", "0600-0700", "Mo-Fr", none, none, "2025-03-07 06:30", On,
        until("07:00"));
    add("Mo-Fr on Saturday", "0600-0700", "Mo-Fr", none, none, "2025-03-01 06:30", Off);
    // A range whose end comes before its start wraps the week. We-Mo covers Wednesday to Monday
    // and leaves out only Tuesday.
    add("We-Mo wraps to Sunday", "0600-0700", "We-Mo", none, none, "2025-03-02 06:30", On,
        until("07:00"));
    add("We-Mo wraps to Monday", "0600-0700", "We-Mo", none, none, "2025-03-03 06:30", On,
        until("07:00"));
    add("We-Mo not Tuesday", "0600-0700", "We-Mo", none, none, "2025-03-04 06:30", Off);
    add("Fr-Su on Saturday", "0600-0700", "Fr-Su", none, none, "2025-03-01 06:30", On,
        until("07:00"));
    add("Fr-Su not Thursday", "0600-0700", "Fr-Su", none, none, "2025-03-06 06:30", Off);
    add("Mo,We-Th on Thursday", "0600-0700", "Mo,We-Th", none, none, "2025-03-06 06:30", On,
        until("07:00"));

    // The n-th weekday of the month.
    add("1.Sa on the first Saturday", "0600-0700", "1.Sa", none, none, "2025-03-01 06:30", On,
        until("07:00"));
    add("1.Sa on the second Saturday", "0600-0700", "1.Sa", none, none, "2025-03-08 06:30", Off);
    add("1.Sa on the first Sunday", "0600-0700", "1.Sa", none, none, "2025-03-02 06:30", Off);
    add("2.Sa on the second Saturday", "0600-0700", "2.Sa", none, none, "2025-03-08 06:30", On,
        until("07:00"));
    // "4.sa" in lower case matches the 22nd, the fourth Saturday; the 29th is the fifth and does
    // not match.
    add("4.Sa on the fourth Saturday", "0600-0700", "4.sa", none, none, "2025-03-22 06:30", On,
        until("07:00"));
    add("4.Sa on the fifth Saturday", "0600-0700", "4.Sa", none, none, "2025-03-29 06:30", Off);
    add("1.Su on the first Sunday", "0600-0700", "1.Su", none, none, "2025-03-02 06:30", On,
        until("07:00"));

    // A day and a month.
    add("12Apr on 12 April", "0600-0700", "12Apr", none, none, "2025-04-12 06:30", On,
        until("07:00"));
    add("12Apr on 13 April", "0600-0700", "12Apr", none, none, "2025-04-13 06:30", Off);
    add("12Apr on 12 May", "0600-0700", "12Apr", none, none, "2025-05-12 06:30", Off);
    add("1apr lower case", "0600-0700", "1apr", none, none, "2025-04-01 06:30", On, until("07:00"));
    add("31Apr does not exist", "0600-0700", "31Apr", none, none, "2025-05-01 06:30", Off);

    // Mode words say nothing about the days.
    add("USB", "0600-0700", "USB", none, none, "2025-03-04 06:30", On, until("07:00"));
    add("LSB", "0600-0700", "LSB", none, none, "2025-03-05 06:30", On, until("07:00"));
    add("AM", "0600-0700", "AM", none, none, "2025-03-06 06:30", On, until("07:00"));
    add("usb lower case", "0600-0700", "usb", none, none, "2025-03-02 06:30", On, until("07:00"));

    // Irregular words.
    add("irr", "0600-0700", "irr", none, none, "2025-03-03 06:30", Irr, irregularUntil("07:00"));
    add("IRR", "0600-0700", "IRR", none, none, "2025-03-03 06:30", Irr, irregularUntil("07:00"));
    add("alt", "0600-0700", "alt", none, none, "2025-03-04 06:30", Irr, irregularUntil("07:00"));
    add("tent", "0600-0700", "tent", none, none, "2025-03-05 06:30", Irr, irregularUntil("07:00"));
    add("test", "0600-0700", "Test", none, none, "2025-03-06 06:30", Irr, irregularUntil("07:00"));
    add("spur", "0600-0700", "spur", none, none, "2025-03-07 06:30", Irr, irregularUntil("07:00"));
    add("irr outside the time", "0600-0700", "irr", none, none, "2025-03-07 07:30", Off);
    // An irregular word joined to a day form keeps the day restriction: irrSa is on only on a
    // Saturday.
    add("irrSa on Saturday", "0600-0700", "irrSa", none, none, "2025-03-01 06:30", Irr,
        irregularUntil("07:00"));
    add("irrSa on Sunday", "0600-0700", "irrSa", none, none, "2025-03-02 06:30", Off);
    add("altFr on Friday", "0600-0700", "altFr", none, none, "2025-03-07 06:30", Irr,
        irregularUntil("07:00"));
    add("altFr on Thursday", "0600-0700", "altFr", none, none, "2025-03-06 06:30", Off);
    add("irrLast7 on the last Sunday", "0600-0700", "irrLast7", none, none, "2025-03-30 06:30", Irr,
        irregularUntil("07:00"));
    add("harm", "0600-0700", "harm", none, none, "2025-03-03 06:30", Irr, irregularUntil("07:00"));
    add("imod", "0600-0700", "imod", none, none, "2025-03-04 06:30", Irr, irregularUntil("07:00"));
    add("Haj", "0600-0700", "Haj", none, none, "2025-03-05 06:30", Irr, irregularUntil("07:00"));
    add("Ram", "0600-0700", "Ram", none, none, "2025-03-06 06:30", Irr, irregularUntil("07:00"));
    // altogether begins with alt but is not read as alt plus a day form. The whole field is
    // rejected, even for an all-day slot.
    add("altogether", "0000-2400", "altogether", none, none, "2025-03-06 06:30", Off);
    add("irr Mo-Fr on Monday", "0600-0700", "irr Mo-Fr", none, none, "2025-03-03 06:30", Irr,
        irregularUntil("07:00"));

    // The last weekday of the month, 1 = Monday; the length of February depends on the year.
    add("Last7 on the last Sunday", "0600-0700", "Last7", none, none, "2025-03-30 06:30", On,
        until("07:00"));
    add("Last7 a week before", "0600-0700", "Last7", none, none, "2025-03-23 06:30", Off);
    add("Last7 on the last Monday", "0600-0700", "Last7", none, none, "2025-03-31 06:30", Off);
    add("Last1 on the 31st", "0600-0700", "Last1", none, none, "2025-03-31 06:30", On,
        until("07:00"));
    add("Last1 on the 24th", "0600-0700", "Last1", none, none, "2025-03-24 06:30", Off);
    // February 2025 ends on Friday the 28th, so its last Saturday is the 22nd. In 2024, 29
    // February is the last Thursday.
    add("last6 lower case, 22 Feb 2025", "0600-0700", "last6", none, none, "2025-02-22 06:30", On,
        until("07:00"));
    add("Last4 on 29 Feb 2024", "0600-0700", "Last4", none, none, "2024-02-29 06:30", On,
        until("07:00"));
    add("Last4 on 22 Feb 2024", "0600-0700", "Last4", none, none, "2024-02-22 06:30", Off);
    // Only Last followed by one digit from 1 to 7 is read; 0, 8, two digits, no digit or a name
    // all give Off.
    add("Last0", "0000-2400", "Last0", none, none, "2025-03-30 06:30", Off);
    add("Last8", "0000-2400", "Last8", none, none, "2025-03-30 06:30", Off);
    add("Last alone", "0000-2400", "Last", none, none, "2025-03-30 06:30", Off);
    add("Last77", "0000-2400", "Last77", none, none, "2025-03-30 06:30", Off);
    add("LastSu", "0000-2400", "LastSu", none, none, "2025-03-30 06:30", Off);

    // Monday to Friday up to the 15th.
    add("MF-15 on Friday the 14th", "0600-0700", "MF-15", none, none, "2025-03-14 06:30", On,
        until("07:00"));
    add("MF-15 on Tuesday the 15th", "0600-0700", "MF-15", none, none, "2025-04-15 06:30", On,
        until("07:00"));
    add("MF-15 on Saturday the 15th", "0600-0700", "MF-15", none, none, "2025-03-15 06:30", Off);
    add("MF-15 on Monday the 17th", "0600-0700", "MF-15", none, none, "2025-03-17 06:30", Off);
    add("mf-15 lower case", "0600-0700", "mf-15", none, none, "2025-03-03 06:30", On,
        until("07:00"));
    // Only the exact form MF-15 is read; MF-16 and MF alone are rejected.
    add("MF-16", "0000-2400", "MF-16", none, none, "2025-03-03 06:30", Off);
    add("MF", "0000-2400", "MF", none, none, "2025-03-03 06:30", Off);

    // The n-th weekday of the month and the next day of another weekday after it.
    add("1WeFr on the first Wednesday", "0600-0700", "1WeFr", none, none, "2025-03-05 06:30", On,
        until("07:00"));
    add("1WeFr on the Friday after", "0600-0700", "1WeFr", none, none, "2025-03-07 06:30", On,
        until("07:00"));
    add("1WeFr not the Thursday between", "0600-0700", "1WeFr", none, none, "2025-03-06 06:30",
        Off);
    add("1WeFr on the second Wednesday", "0600-0700", "1WeFr", none, none, "2025-03-12 06:30", Off);
    add("1WeFr on the second Friday", "0600-0700", "1WeFr", none, none, "2025-03-14 06:30", Off);
    // In May 2025 the first Wednesday is the 7th. Friday 2 May comes before it and is off, and
    // Friday 9 May is the one that matches.
    add("1WeFr not on a first Friday before", "0600-0700", "1WeFr", none, none, "2025-05-02 06:30",
        Off);
    add("1WeFr on the second Friday after", "0600-0700", "1WeFr", none, none, "2025-05-09 06:30",
        On, until("07:00"));
    add("2MoTu on the second Tuesday", "0600-0700", "2motu", none, none, "2025-03-11 06:30", On,
        until("07:00"));
    add("2MoTu on the first Tuesday", "0600-0700", "2MoTu", none, none, "2025-03-04 06:30", Off);
    add("1SaMo across the weekend", "0600-0700", "1SaMo", none, none, "2025-03-03 06:30", On,
        until("07:00"));
    // February 2024 has Wednesdays 7, 14, 21 and 28. The Friday after the fourth, the 28th, is 1
    // March 2024, across the month boundary.
    add("4WeFr into the next month", "0600-0700", "4WeFr", none, none, "2024-03-01 06:30", On,
        until("07:00"));
    // March 2025 has five Mondays. The Wednesday after the fifth, 2 April, is off; the Wednesday
    // after the fourth Monday (the 24th) is the 26th.
    add("4MoWe not after the fifth Monday", "0600-0700", "4MoWe", none, none, "2025-04-02 06:30",
        Off);
    // 1 March 2024 follows the fourth Wednesday of February, not the first, so it does not match.
    add("1WeFr not from the month before", "0600-0700", "1WeFr", none, none, "2024-03-01 06:30",
        Off);
    // A place from 1 to 4, then two different names, is required; 5, 0, a repeated name, three
    // names or one name are rejected.
    add("5WeFr", "0000-2400", "5WeFr", none, none, "2025-03-05 06:30", Off);
    add("0WeFr", "0000-2400", "0WeFr", none, none, "2025-03-05 06:30", Off);
    add("1WeWe", "0000-2400", "1WeWe", none, none, "2025-03-05 06:30", Off);
    add("1WeFrSa", "0000-2400", "1WeFrSa", none, none, "2025-03-05 06:30", Off);
    add("1We", "0000-2400", "1We", none, none, "2025-03-05 06:30", Off);

    // Anything else is never on air.
    add("Sa2", "0000-2400", "Sa2", none, none, "2025-03-08 06:30", Off);
    add("plans Mo", "0000-2400", "plans Mo", none, none, "2025-03-03 06:30", Off);
    add("5.Sa", "0000-2400", "5.Sa", none, none, "2025-03-29 06:30", Off);
    add("irregular", "0000-2400", "irregular", none, none, "2025-03-03 06:30", Off);
    add("open range", "0000-2400", "Mo-", none, none, "2025-03-03 06:30", Off);
    add("list ends in comma", "0000-2400", "Mo,", none, none, "2025-03-03 06:30", Off);
    add("German name", "0000-2400", "So", none, none, "2025-03-02 06:30", Off);
    add("German range", "0000-2400", "Sa-So", none, none, "2025-03-01 06:30", Off);
    add("DRM", "0000-2400", "DRM", none, none, "2025-03-03 06:30", Off);
    add("full-width letters", "0000-2400", "Ｍｏ", none, none, "2025-03-03 06:30", Off);

    // The start-day rule: after midnight a crossing slot is judged by the day it started on.
    add("Su before midnight on Sunday", "2300-0100", "Su", none, none, "2025-03-02 23:30", On,
        until("01:00"));
    add("Su after midnight on Monday", "2300-0100", "Su", none, none, "2025-03-03 00:30", On,
        until("01:00"));
    add("Su after midnight on Sunday", "2300-0100", "Su", none, none, "2025-03-02 00:30", Off);
    add("Mo after midnight on Monday", "2300-0100", "Mo", none, none, "2025-03-03 00:30", Off);
    add("7 after midnight on Monday", "2300-0100", "7", none, none, "2025-03-03 00:30", On,
        until("01:00"));
    add("Fr-Su after midnight on Monday", "2300-0100", "Fr-Su", none, none, "2025-03-03 00:30", On,
        until("01:00"));
    add("1.Sa after midnight into Sunday", "2300-0100", "1.Sa", none, none, "2025-03-02 00:30", On,
        until("01:00"));
    add("1.Sa after midnight on the Saturday", "2300-0100", "1.Sa", none, none, "2025-03-01 00:30",
        Off);
    // The slot seen at 00:30 on 1 March 2025 started on Friday 28 February, the fourth Friday of
    // that month (7, 14, 21, 28).
    add("4.Fr after midnight across the month", "2300-0100", "4.Fr", none, none, "2025-03-01 00:30",
        On, until("01:00"));
    add("12Apr after midnight", "2300-0100", "12Apr", none, none, "2025-04-13 00:30", On,
        until("01:00"));
    add("12Apr after midnight on the day", "2300-0100", "12Apr", none, none, "2025-04-12 00:30",
        Off);
    add("28Feb after midnight into March", "2300-0100", "28Feb", none, none, "2025-03-01 00:30", On,
        until("01:00"));
    add("31Dec after midnight into the new year", "2300-0100", "31Dec", none, none,
        "2026-01-01 00:30", On, until("01:00"));
    add("irrSa after midnight into Sunday", "2300-0100", "irrSa", none, none, "2025-03-02 00:30",
        Irr, irregularUntil("01:00"));
    add("Last7 after midnight into Monday", "2300-0100", "Last7", none, none, "2025-03-31 00:30",
        On, until("01:00"));
    add("Last7 after midnight on the last Sunday", "2300-0100", "Last7", none, none,
        "2025-03-30 00:30", Off);
    add("Last1 after midnight into April", "2300-0100", "Last1", none, none, "2025-04-01 00:30", On,
        until("01:00"));
    // MF-15 at 00:30 on the 16th is on, because the slot started on Tuesday the 15th. On Monday 17
    // March the start day is Sunday the 16th and fails both tests.
    add("MF-15 after midnight into the 16th", "2300-0100", "MF-15", none, none, "2025-04-16 00:30",
        On, until("01:00"));
    add("MF-15 after midnight into Saturday", "2300-0100", "MF-15", none, none, "2025-03-15 00:30",
        On, until("01:00"));
    add("MF-15 after midnight on the 16th", "2300-0100", "MF-15", none, none, "2025-03-17 00:30",
        Off);
    add("1WeFr after midnight into Saturday", "2300-0100", "1WeFr", none, none, "2025-03-08 00:30",
        On, until("01:00"));
    add("1WeFr after midnight on the Friday", "2300-0100", "1WeFr", none, none, "2025-03-07 00:30",
        Off);
    add("altFr after midnight into Saturday", "2300-0100", "altFr", none, none, "2025-03-08 00:30",
        Irr, irregularUntil("01:00"));
    // Last date 30 December. At 00:30 on the 31st the slot started on the 30th and is on. At 00:30
    // on 1 January it started on the 31st and is off. At 23:30 on the 31st it starts that day and
    // is off.
    add("last date after midnight of the day after", "2300-0100", none, none, "3012",
        "2025-12-31 00:30", On, until("01:00"));
    add("last date after midnight two days later", "2300-0100", none, none, "3012",
        "2026-01-01 00:30", Off);
    add("last date before midnight of the day after", "2300-0100", none, none, "3012",
        "2025-12-31 23:30", Off);
    // First date 1 April. At 00:30 on 1 April the slot started on 31 March, before the range, so
    // it is off; on 2 April it started on the 1st.
    add("first date after midnight of the first day", "2300-0100", none, "0104", none,
        "2025-04-01 00:30", Off);
    add("first date after midnight of the day after", "2300-0100", none, "0104", none,
        "2025-04-02 00:30", On, until("01:00"));

    // Coming up: a slot that starts 1 to 60 minutes later, on a day and within the dates on
    // which the row runs. Monday 3 March 2025.
    add("starts now: on air", "1900-2000", none, none, none, "2025-03-03 19:00", On,
        until("20:00"));
    add("starts in 1 minute", "1900-2000", none, none, none, "2025-03-03 18:59", Soon,
        begins("19:00", 1));
    add("starts in 59 minutes", "1900-2000", none, none, none, "2025-03-03 18:01", Soon,
        begins("19:00", 59));
    add("starts in 60 minutes", "1900-2000", none, none, none, "2025-03-03 18:00", Soon,
        begins("19:00", 60));
    add("starts in 61 minutes", "1900-2000", none, none, none, "2025-03-03 17:59", Off);
    // At 20:00 the next start is 19:00 tomorrow, 23 hours away, so nothing is coming up.
    add("ended, starts tomorrow", "1900-2000", none, none, none, "2025-03-03 20:00", Off);
    add("on its day", "1900-2000", "Mo", none, none, "2025-03-03 18:35", Soon, begins("19:00", 25));
    add("not on its day", "1900-2000", "Tu", none, none, "2025-03-03 18:35", Off);
    add("irregular", "1900-2000", "irr", none, none, "2025-03-03 18:35", Soon,
        QStringLiteral("Unregelmäßig, beginnt um 19:00 UTC (in 25 Min.)"));
    // At Monday 23:45 the next 00:30 start falls on Tuesday, 45 minutes away, and it is Tuesday's
    // day field that must match.
    add("starts after midnight on its day", "0030-0130", "Tu", none, none, "2025-03-03 23:45", Soon,
        begins("00:30", 45));
    add("starts after midnight, not its day", "0030-0130", "Mo", none, none, "2025-03-03 23:45",
        Off);
    add("starts at midnight in 60 minutes", "0000-0100", none, none, none, "2025-03-03 23:00", Soon,
        begins("00:00", 60));
    add("all day, not on air yet", "0000-2400", "Tu", none, none, "2025-03-03 23:30", Soon,
        begins("00:00", 30));
    add("crossing slot starts soon", "2330-0030", none, none, none, "2025-03-03 23:00", Soon,
        begins("23:30", 30));
    // 0000-2359 ends at 23:59 and starts again one minute later at 00:00. With Mo, that next start
    // is on Tuesday, so nothing is coming up.
    add("ends at 2359, again at 0000", "0000-2359", none, none, none, "2025-03-03 23:59", Soon,
        begins("00:00", 1));
    add("ends at 2359, not tomorrow", "0000-2359", "Mo", none, none, "2025-03-03 23:59", Off);
    // At Saturday 29 March 23:30 the next start is Sunday the 30th at 00:00, the last Sunday of
    // March, 30 minutes away.
    add("starts on the last Sunday", "0000-0100", "Last7", none, none, "2025-03-29 23:30", Soon,
        begins("00:00", 30));
    add("starts on the second Friday", "0000-0100", "1WeFr", none, none, "2025-05-08 23:30", Soon,
        begins("00:00", 30));
    add("starts on New Year's Day", "0030-0130", "1Jan", none, none, "2025-12-31 23:45", Soon,
        begins("00:30", 45));
    // Dates are checked for the day the upcoming slot starts. 18:30 on 3 March before a first date
    // of 4 March is off, while a last date of 3 March still allows it.
    add("before its first date", "1900-2000", none, "0403", none, "2025-03-03 18:30", Off);
    add("on its last date", "1900-2000", none, none, "0303", "2025-03-03 18:30", Soon,
        begins("19:00", 30));
    // At 23:45 the next 00:30 start falls on 4 March, after a last date of 3 March, so it is off.
    // With a first date of 4 March it is coming up.
    add("after midnight past the last date", "0030-0130", none, none, "0303", "2025-03-03 23:45",
        Off);
    add("after midnight on the first date", "0030-0130", none, "0403", none, "2025-03-03 23:45",
        Soon, begins("00:30", 45));
    // Running since yesterday, before its first date; today's slot is within the dates.
    add("long slot, next one within the dates", "2300-2230", none, "0303", none, "2025-03-03 22:15",
        Soon, begins("23:00", 45));
    add("long slot running", "2300-2230", none, "0203", none, "2025-03-03 22:15", On,
        until("22:30"));
    // A row whose days cannot be read is never coming up either.
    add("never readable days", "1900-2000", "plans Mo", none, none, "2025-03-03 18:35", Off);

    // Dates: from the first to the last, both included; notes in brackets do not count.
    add("before the first date", "0000-2400", none, "2903", "2510", "2025-03-28 12:00", Off);
    add("on the first date", "0000-2400", none, "2903", "2510", "2025-03-29 12:00", On, allDay);
    add("on the last date", "0000-2400", none, "2903", "2510", "2025-10-25 12:00", On, allDay);
    add("after the last date", "0000-2400", none, "2903", "2510", "2025-10-26 12:00", Off);
    // Text in brackets is dropped before the date is read: 3110[0924] is 31 October. A field
    // holding only a bracketed note leaves that side open.
    add("bracketed note on the last date", "0000-2400", none, none, "3110[0924]",
        "2025-10-31 12:00", On, allDay);
    add("bracketed note the day after", "0000-2400", none, none, "3110[0924]", "2025-11-01 12:00",
        Off);
    add("note only is empty", "0000-2400", none, "[0923]", "[0923]", "2025-01-05 12:00", On,
        allDay);
    // A first date later in the year than the last date wraps the new year: 1 November to 28
    // February.
    add("new year crossing in December", "0000-2400", none, "0111", "2802", "2025-12-15 12:00", On,
        allDay);
    add("new year crossing in January", "0000-2400", none, "0111", "2802", "2026-01-15 12:00", On,
        allDay);
    add("new year crossing last day", "0000-2400", none, "0111", "2802", "2026-02-28 12:00", On,
        allDay);
    add("new year crossing after", "0000-2400", none, "0111", "2802", "2026-03-01 12:00", Off);
    add("new year crossing before", "0000-2400", none, "0111", "2802", "2025-10-31 12:00", Off);
    // With only a last date, the range runs from 1 January to that date; with only a first date,
    // it runs to the end of the year.
    add("only a last date, New Year", "0000-2400", none, none, "3006", "2025-01-01 12:00", On,
        allDay);
    add("only a last date, after it", "0000-2400", none, none, "3006", "2025-07-01 12:00", Off);
    add("only a first date, before it", "0000-2400", none, "0107", none, "2025-06-30 12:00", Off);
    add("only a first date, year end", "0000-2400", none, "0107", none, "2025-12-31 12:00", On,
        allDay);
    add("one-day range", "0000-2400", none, "0505", "0505", "2025-05-05 12:00", On, allDay);
    add("one-day range the day after", "0000-2400", none, "0505", "0505", "2025-05-06 12:00", Off);
    // A date that cannot be read leaves its side of the range open, so the row stays on: day 32,
    // letters, month 13 or 0, 31 April, and fewer than four digits.
    add("unreadable dates leave both sides open", "0000-2400", none, "3202", "abcd",
        "2025-01-05 12:00", On, allDay);
    add("month 13 is open", "0000-2400", none, "0113", "0013", "2025-06-05 12:00", On, allDay);
    add("31 April is open", "0000-2400", none, "3104", "0107", "2025-04-15 12:00", On, allDay);
    add("short date is open", "0000-2400", none, "105", "1", "2025-06-05 12:00", On, allDay);
    // Days and dates must both match. Saturday 8 March is inside the March range but outside the
    // April one.
    add("dates and days together", "0600-0700", "Sa", "0103", "3103", "2025-03-08 06:30", On,
        until("07:00"));
    add("days match, dates do not", "0600-0700", "Sa", "0104", "3104", "2025-03-08 06:30", Off);

    // 29 February as a date, in a year without it and in a leap year.
    add("2902 last, 28 Feb, common year", "0000-2400", none, none, "2902", "2025-02-28 12:00", On,
        allDay);
    add("2902 last, 1 Mar, common year", "0000-2400", none, none, "2902", "2025-03-01 12:00", Off);
    add("2902 last, 29 Feb, leap year", "0000-2400", none, none, "2902", "2024-02-29 12:00", On,
        allDay);
    add("2902 last, 1 Mar, leap year", "0000-2400", none, none, "2902", "2024-03-01 12:00", Off);
    add("2902 first, 28 Feb, common year", "0000-2400", none, "2902", none, "2025-02-28 12:00",
        Off);
    add("2902 first, 1 Mar, common year", "0000-2400", none, "2902", none, "2025-03-01 12:00", On,
        allDay);
    add("2902 first, 28 Feb, leap year", "0000-2400", none, "2902", none, "2024-02-28 12:00", Off);
    add("2902 first, 29 Feb, leap year", "0000-2400", none, "2902", none, "2024-02-29 12:00", On,
        allDay);
    // At 00:30 on 1 March 2025 the slot started on 28 February, before the first date, so it is
    // off even though 1 March is within the range.
    add("2902 first after midnight into March", "2300-0100", none, "2902", none, "2025-03-01 00:30",
        Off);
}

// Each row is parsed and judged once with the 60-minute look-ahead and once with the two-argument
// call, so one data set covers both kinds of call.
void OnAirTest::judgesOneRow()
{
    QFETCH(QString, time);
    QFETCH(QString, days);
    QFETCH(QString, firstDate);
    QFETCH(QString, lastDate);
    QFETCH(QString, instant);
    QFETCH(AirState, state);
    QFETCH(QString, description);

    const AirRule rule = schedule::parseAirRule(time, days, firstDate, lastDate);
    const AirJudgement judgement = schedule::judgeAir(rule, at(instant), schedule::ComingUpMinutes);
    QCOMPARE(judgement.state, state);
    QCOMPARE(schedule::airDescription(judgement, 0), description);
    // An Off judgement must equal a default AirJudgement, with no start, end or minutes left over
    // from the slot.
    if (state == AirState::Off)
        QCOMPARE(judgement, AirJudgement{});
    // Without looking ahead, a row that is coming up is off and the others stay as they are.
    const AirJudgement now = schedule::judgeAir(rule, at(instant));
    QCOMPARE(now, state == AirState::ComingUp ? AirJudgement{} : judgement);
}

// Checks that instants from another zone or from the platform clock give the right UTC date,
// minute and weekday, and that an invalid instant turns every row off.
void OnAirTest::instantFromOtherSources()
{
    // A date-time in another zone counts in UTC: 00:30 in Berlin in winter is 23:30 UTC of
    // the day before.
    const QDateTime berlin(QDate(2025, 3, 3), QTime(0, 30), QTimeZone("Europe/Berlin"));
    const AirInstant fromZone = AirInstant::fromUtc(berlin);
    QCOMPARE(fromZone.date(), QDate(2025, 3, 2));
    QCOMPARE(fromZone.minuteOfDay(), 23 * 60 + 30);
    QCOMPARE(fromZone.today().weekday, 7);
    QCOMPARE(fromZone.dayBefore().weekday, 6);

    // The clock's SystemTime gives the same instant; the day before crosses the year.
    SystemTime system;
    system.wYear = 2026;
    system.wMonth = 1;
    system.wDay = 1;
    system.wDayOfWeek = 4;
    system.wHour = 0;
    system.wMinute = 7;
    system.wSecond = 42;
    const AirInstant fromClock = AirInstant::fromSystemTime(system);
    QVERIFY(fromClock == at("2026-01-01 00:07"));
    QCOMPARE(fromClock.minuteOfDay(), 7);
    QCOMPARE(int(fromClock.dayBefore().month), 12);
    QCOMPARE(int(fromClock.dayBefore().day), 31);

    // An invalid time judges every row off.
    const AirInstant invalid = AirInstant::fromUtc(QDateTime());
    QVERIFY(!invalid.isValid());
    const AirRule allDay = schedule::parseAirRule(u"0000-2400", {}, {}, {});
    QCOMPARE(schedule::judgeAir(allDay, invalid), AirJudgement{});
    QCOMPARE(schedule::judgeAir(allDay, at("2025-03-03 12:00")).state, AirState::OnAir);
}

// localOffset is in seconds east of UTC. Slot times are minutes of the day, so 18 * 60 + 30 is
// 18:30.
void OnAirTest::descriptions_data()
{
    QTest::addColumn<AirJudgement>("judgement");
    QTest::addColumn<int>("localOffset"); // seconds east of UTC
    QTest::addColumn<QString>("description");

    const int slotStart = 18 * 60;
    const int slotEnd = 18 * 60 + 30;
    const int hour = 3600;
    QTest::newRow("on air") << judged(On, slotStart, slotEnd) << 0 << "Auf Sendung bis 18:30 UTC";
    QTest::newRow("on air, local an hour ahead")
        << judged(On, slotStart, slotEnd) << hour << "Auf Sendung bis 18:30 UTC (19:30 Ortszeit)";
    QTest::newRow("local 45 minutes past, next day")
        << judged(On, slotStart, slotEnd) << 5 * hour + 45 * 60
        << "Auf Sendung bis 18:30 UTC (00:15 Ortszeit)";
    // 02:00 minus 4 hours wraps back to 22:00 of the day before.
    QTest::newRow("local behind, day before")
        << judged(On, 0, 2 * 60) << -4 * hour << "Auf Sendung bis 02:00 UTC (22:00 Ortszeit)";
    QTest::newRow("local half an hour behind") << judged(On, 0, 60) << -(3 * hour + 30 * 60)
                                               << "Auf Sendung bis 01:00 UTC (21:30 Ortszeit)";
    // The end 24:00 plus one hour is shown as 01:00 local time.
    QTest::newRow("until 24:00, local ahead")
        << judged(On, 23 * 60, 24 * 60) << hour << "Auf Sendung bis 24:00 UTC (01:00 Ortszeit)";
    QTest::newRow("irregular, local ahead")
        << judged(Irr, slotStart, slotEnd) << 2 * hour
        << "Unregelmäßig auf Sendung bis 18:30 UTC (20:30 Ortszeit)";
    // A full 0 to 1440 slot keeps the all-day text and shows no local time. One minute short of
    // that is a normal slot ending at 23:59.
    QTest::newRow("all day") << judged(On, 0, 24 * 60) << hour << allDay;
    QTest::newRow("irregular all day") << judged(Irr, 0, 24 * 60) << 0 << irregularAllDay;
    QTest::newRow("a minute short of all day")
        << judged(On, 0, 24 * 60 - 1) << 0 << "Auf Sendung bis 23:59 UTC";
    QTest::newRow("coming up") << judged(Soon, 19 * 60, 20 * 60, 25) << 0
                               << "Beginnt um 19:00 UTC (in 25 Min.)";
    // For ComingUp the local start time and the minutes share one bracket: 19:00 + 1 h gives
    // 20:00.
    QTest::newRow("coming up, local ahead") << judged(Soon, 19 * 60, 20 * 60, 25) << hour
                                            << "Beginnt um 19:00 UTC (20:00 Ortszeit, in 25 Min.)";
    QTest::newRow("all-day slot coming up") << judged(Soon, 0, 24 * 60, 30) << hour
                                            << "Beginnt um 00:00 UTC (01:00 Ortszeit, in 30 Min.)";
    QTest::newRow("irregular coming up") << judged(Soon, 19 * 60, 20 * 60, 60, true) << 0
                                         << "Unregelmäßig, beginnt um 19:00 UTC (in 60 Min.)";
    QTest::newRow("irregular coming up, local behind")
        << judged(Soon, 19 * 60, 20 * 60, 1, true) << -5 * hour
        << "Unregelmäßig, beginnt um 19:00 UTC (14:00 Ortszeit, in 1 Min.)";
    // An Off judgement gives an empty text whatever the offset.
    QTest::newRow("off") << AirJudgement{} << hour << "";
}

void OnAirTest::descriptions()
{
    QFETCH(AirJudgement, judgement);
    QFETCH(int, localOffset);
    QFETCH(QString, description);
    QCOMPARE(schedule::airDescription(judgement, localOffset), description);
}

// airNote gives the short form only. A 0 to 1440 slot gets an end time of 24:00, and ComingUp and
// Off give an empty string.
void OnAirTest::noteTexts()
{
    // The short note the window shows until it moves to airDescription().
    QCOMPARE(schedule::airNote(judged(On, 18 * 60, 18 * 60 + 5)),
             QStringLiteral("Auf Sendung bis 18:05 UTC"));
    QCOMPARE(schedule::airNote(judged(Irr, 18 * 60, 18 * 60 + 5)),
             QStringLiteral("Unregelmäßig auf Sendung bis 18:05 UTC"));
    QCOMPARE(schedule::airNote(judged(On, 0, 24 * 60)),
             QStringLiteral("Auf Sendung bis 24:00 UTC"));
    QCOMPARE(schedule::airNote(judged(On, 0, 1)), QStringLiteral("Auf Sendung bis 00:01 UTC"));
    QCOMPARE(schedule::airNote(judged(Soon, 19 * 60, 20 * 60, 25)), QString());
    QCOMPARE(schedule::airNote({}), QString());
}

// hasReadableTime looks at whether the time field could be read, not at whether the row is ever on
// air.
void OnAirTest::readableTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("readable");
    QTest::newRow("slot") << "0600-0700" << QString() << true;
    QTest::newRow("all day") << "0000-2400" << QString() << true;
    QTest::newRow("crossing") << "2330-0030" << QString() << true;
    // The time is read even where the days are never on air.
    QTest::newRow("unreadable days") << "0600-0700"
                                     << "Last7" << true;
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("equal") << "1200-1200" << QString() << false;
    QTest::newRow("2400 start") << "2400-0100" << QString() << false;
    QTest::newRow("text") << "täglich" << QString() << false;
}

// The dates are left blank, so only the time and days fields reach parseAirRule.
void OnAirTest::readableTime()
{
    QFETCH(QString, time);
    QFETCH(QString, days);
    QFETCH(bool, readable);
    QCOMPARE(schedule::hasReadableTime(schedule::parseAirRule(time, days, {}, {})), readable);
}

// Each field is checked with very long and odd input. A time is rejected, a days field is
// rejected, and a date leaves its side open, as in judgesOneRow_data.
void OnAirTest::hostileFields()
{
    const AirInstant now = at("2025-03-03 06:30");
    // Overlong fields are read no further than their forms allow.
    const QString longTime = QStringLiteral("0600-0700").repeated(100000);
    const QString longDays = QStringLiteral("MoTu").repeated(100000);
    // 100000 opening brackets followed by 0101 are not read as 1 January, so both date sides stay
    // open and the row stays on.
    const QString longDate = QStringLiteral("[").repeated(100000) + QStringLiteral("0101");
    QCOMPARE(schedule::judgeAir(schedule::parseAirRule(longTime, {}, {}, {}), now).state,
             AirState::Off);
    QCOMPARE(
        schedule::judgeAir(schedule::parseAirRule(u"0600-0700", longDays, longDate, longDate), now)
            .state,
        AirState::OnAir);
    QCOMPARE(schedule::judgeAir(
                 schedule::parseAirRule(u"0600-0700", longDays + QStringLiteral("X"), {}, {}), now)
                 .state,
             AirState::Off);

    // Control characters, surrogates, unpaired surrogates and Windows-1252 punctuation.
    const QList<QString> odd = {
        QString(QChar(0)) + QStringLiteral("0600-0700"),
        QStringLiteral("0600\u20130700"),
        QStringLiteral("06:00-07:00"),
        QStringLiteral("0600-0700\U0001F4FB"),
        QString(QChar(0xD800)) + QStringLiteral("600-0700"),
        QStringLiteral("-"),
        QStringLiteral("----------"),
    };
    // Each odd text is tried in turn as the time, as the days and as both dates of a 0600-0700 row
    // at 06:30.
    for (const QString& text : odd) {
        QCOMPARE(schedule::judgeAir(schedule::parseAirRule(text, {}, {}, {}), now).state,
                 AirState::Off);
        QCOMPARE(schedule::judgeAir(schedule::parseAirRule(u"0600-0700", text, {}, {}), now).state,
                 AirState::Off);
        // An unreadable date leaves its side open.
        QCOMPARE(
            schedule::judgeAir(schedule::parseAirRule(u"0600-0700", {}, text, text), now).state,
            AirState::OnAir);
    }
    // Incomplete or wrongly sized day forms are rejected even with an all-day slot: a dot with no
    // name, a partial name, a three-digit day, a month alone, or a lone surrogate.
    for (const QString& days :
         {QStringLiteral("irr\U0001F4FB"), QStringLiteral("1."), QStringLiteral("1.S"),
          QStringLiteral("12."), QStringLiteral("123Apr"), QStringLiteral("Apr"),
          QString(QChar(0xDC00))}) {
        QCOMPARE(schedule::judgeAir(schedule::parseAirRule(u"0000-2400", days, {}, {}), now).state,
                 AirState::Off);
    }
}

// Before the first update every row holds a default judgement. The look-ahead starts at 0, so row
// 2, one minute from its start at 06:59, stays off.
void OnAirTest::scheduleReportsChangedRows()
{
    // Monday 3 March 2025.
    const Table table({
        row("0600-0700"),        // 1: ends at 07:00
        row("0700-0800"),        // 2: starts at 07:00
        row("0000-2400", "irr"), // 3: all day, irregular
        row("0600-0800", "Su"),  // 4: not on a Monday
        row("Zeit"),             // 5: never
        row("0630-0700"),        // 6: ends at 07:00
        row("0659-0730"),        // 7: on at both minutes, unchanged
    });
    AirSchedule airs(table.model);
    QCOMPARE(airs.itemCount(), 7);
    QVERIFY(airs.anyReadableTime());
    for (int item = 1; item <= 7; ++item)
        QCOMPARE(airs.judgement(item), AirJudgement{});

    // update() lists the items whose state changed, in ascending order. Row 3 counts as Irregular,
    // and row 4 is off on a Monday.
    QCOMPARE(items(airs.update(at("2025-03-03 06:59"))), (QList<int>{1, 3, 6, 7}));
    QCOMPARE(airs.judgement(1), judged(On, 6 * 60, 7 * 60));
    QCOMPARE(airs.judgement(2), AirJudgement{});
    QCOMPARE(airs.judgement(3), judged(Irr, 0, 24 * 60));
    QCOMPARE(airs.judgement(4), AirJudgement{});
    QCOMPARE(airs.judgement(7), judged(On, 6 * 60 + 59, 7 * 60 + 30));

    // The same minute again: nothing changed. Another second of it too.
    QVERIFY(airs.update(at("2025-03-03 06:59")).empty());
    QVERIFY(airs.update(at("2025-03-03 06:59:30")).empty());

    // The minute at which slot 2 starts and slots 1 and 6 end.
    QCOMPARE(items(airs.update(at("2025-03-03 07:00"))), (QList<int>{1, 2, 6}));
    QCOMPARE(airs.judgement(1), AirJudgement{});
    QCOMPARE(airs.judgement(2), judged(On, 7 * 60, 8 * 60));
    QCOMPARE(airs.judgement(6), AirJudgement{});
    QCOMPARE(airs.judgement(7), judged(On, 6 * 60 + 59, 7 * 60 + 30));

    // The same minute a week earlier, a Sunday (date differs): row 4 comes on.
    QCOMPARE(items(airs.update(at("2025-03-02 07:00"))), (QList<int>{4}));
    QCOMPARE(airs.judgement(4), judged(On, 6 * 60, 8 * 60));

    // An invalid instant: everything that was on goes off.
    QCOMPARE(items(airs.update(AirInstant())), (QList<int>{2, 3, 4, 7}));
}

// Follows the ComingUp state as the look-ahead is switched on and off over a Monday evening.
void OnAirTest::scheduleReportsComingUp()
{
    // Monday 3 March 2025.
    const Table table({
        row("1900-2000"),                    // 1: coming up from 18:00
        row("1830-1900", "irr"),             // 2: irregular, on air until 19:00
        row("0030-0100", "Tu"),              // 3: coming up from 23:30 on Monday
        row("1900-2000", "Tu"),              // 4: not on a Monday
        row("1800-1900", QString(), "0403"), // 5: from 4 March on
        row("1859-1901"),                    // 6: on air at 18:59
    });
    AirSchedule airs(table.model);
    // Not looking ahead, as at first: only what is on air.
    QCOMPARE(airs.comingUpWithin(), 0);
    QCOMPARE(items(airs.update(at("2025-03-03 18:30"))), (QList<int>{2}));
    QCOMPARE(airs.count(AirState::ComingUp), 0);

    // Looking ahead takes effect at the next update, even within the same minute.
    airs.setComingUpWithin(schedule::ComingUpMinutes);
    // With the 60-minute look-ahead, row 1 is 30 minutes from 19:00 and row 6 is 29 minutes from
    // 18:59. Rows 3, 4 and 5 stay off, which gives the counts 2, 1 and 3 over the six rows.
    QCOMPARE(items(airs.update(at("2025-03-03 18:30"))), (QList<int>{1, 6}));
    QCOMPARE(airs.state(1), AirState::ComingUp);
    QCOMPARE(airs.judgement(1), judged(Soon, 19 * 60, 20 * 60, 30));
    QCOMPARE(airs.judgement(2), judged(Irr, 18 * 60 + 30, 19 * 60));
    QCOMPARE(airs.judgement(4), AirJudgement{});
    QCOMPARE(airs.judgement(5), AirJudgement{});
    QCOMPARE(airs.count(AirState::ComingUp), 2);
    QCOMPARE(airs.count(AirState::Irregular), 1);
    QCOMPARE(airs.count(AirState::Off), 3);

    // A minute later no state changed; the minutes to the start count down all the same.
    QVERIFY(airs.update(at("2025-03-03 18:31")).empty());
    QCOMPARE(airs.judgement(1), judged(Soon, 19 * 60, 20 * 60, 29));

    QCOMPARE(items(airs.update(at("2025-03-03 18:59"))), (QList<int>{6}));
    QCOMPARE(airs.judgement(6), judged(On, 18 * 60 + 59, 19 * 60 + 1));
    // At 19:00 row 1 starts and row 2 ends. Row 6 runs to 19:01 and is not listed.
    QCOMPARE(items(airs.update(at("2025-03-03 19:00"))), (QList<int>{1, 2}));
    QCOMPARE(airs.state(1), AirState::OnAir);
    QCOMPARE(airs.state(2), AirState::Off);

    // Across midnight, on the day the slot starts.
    QCOMPARE(items(airs.update(at("2025-03-03 23:30"))), (QList<int>{1, 3, 6}));
    QCOMPARE(airs.judgement(3), judged(Soon, 30, 60, 60));
    QCOMPARE(airs.count(AirState::ComingUp), 1);
    QCOMPARE(airs.count(AirState::Off), 5);

    // Setting the look-ahead back to 0 drops row 3 to Off at the same minute, leaving all six rows
    // off.
    airs.setComingUpWithin(0);
    QCOMPARE(items(airs.update(at("2025-03-03 23:30"))), (QList<int>{3}));
    QCOMPARE(airs.count(AirState::Off), 6);
}

// Rows with missing cells are read as blank fields, and the dates come from indexes 9 and 10 of a
// row.
void OnAirTest::scheduleReadsShortRowsAndDates()
{
    const Table table({
        {QStringLiteral("6070")},                                    // 1: no fields at all
        {QStringLiteral("6070"), QStringLiteral("0600-0700")},       // 2: time only
        {QStringLiteral("6070"), QStringLiteral("0600-0700"), "Sa"}, // 3: not on Monday
        row("0600-0700", "Mo", "2903", "2510"),                      // 4: before its dates
        row("0600-0700", "Mo", "0103", "3103"),                      // 5: within them
        row("0600-0700", QString(), QString(), "0203"),              // 6: last date passed
        {QStringLiteral("6070"), QStringLiteral("0600-0700"), QString(), QString(), QString(),
         QString(), QString(), QString(), QString(), QStringLiteral("0104")}, // 7: first date only
        // Later in the day: the dates of these rows are read only once their time comes.
        row("0800-0900", QString(), "0104", "3004"),  // 8: in April only
        row("0800-0900", "Mo", "0103", "3103[0325]"), // 9: in March
        row("2300-0100", "Mo", QString(), "0203"),    // 10: on 2 March, a Sunday, only
        row("2330-0030", "Su", QString(), "0203"),    // 11: from Sunday 2 March
    });
    AirSchedule airs(table.model);
    // At 06:30 on Monday 3 March, row 3 is off (Saturday only), row 4 is before 29 March, row 6 is
    // past 2 March, and row 7 starts on 1 April; only rows 2 and 5 go on.
    QCOMPARE(items(airs.update(at("2025-03-03 06:30"))), (QList<int>{2, 5}));
    QCOMPARE(airs.judgement(1), AirJudgement{});
    QCOMPARE(airs.judgement(2), judged(On, 6 * 60, 7 * 60));
    // At 08:00 rows 2 and 5 have ended at 07:00 and row 9 starts. Row 8 is off because its range
    // is April only.
    QCOMPARE(items(airs.update(at("2025-03-03 08:00"))), (QList<int>{2, 5, 9}));
    QCOMPARE(airs.judgement(8), AirJudgement{});
    QCOMPARE(airs.judgement(9), judged(On, 8 * 60, 9 * 60));
    // After midnight the start day's date counts: row 11 started on Sunday 2 March.
    QCOMPARE(items(airs.update(at("2025-03-03 00:15"))), (QList<int>{9, 11}));
    QCOMPARE(airs.judgement(11), judged(On, 23 * 60 + 30, 30));
    // The dates were read once and still hold on another day.
    QCOMPARE(items(airs.update(at("2025-04-07 08:10"))), (QList<int>{8, 11}));
    QCOMPARE(airs.judgement(8), judged(On, 8 * 60, 9 * 60));
}

void OnAirTest::scheduleWithoutReadableTime()
{
    // None of these rows has a time that can be read: a word, equal start and end, and no time
    // field at all.
    const Table table({row("Zeit UTC"), row("0600-0600"), {QStringLiteral("6070")}});
    AirSchedule airs(table.model);
    QVERIFY(!airs.anyReadableTime());
    QVERIFY(airs.update(at("2025-03-03 06:00")).empty());

    const Table empty({});
    // An empty table has no items, no readable time, and nothing to report.
    AirSchedule none(empty.model);
    QCOMPARE(none.itemCount(), 0);
    QVERIFY(!none.anyReadableTime());
    QVERIFY(none.update(at("2025-03-03 06:00")).empty());
}

void OnAirTest::bundledSampleIsOnAirAtAnyTime()
{
    // A new user sees rows on air whenever the program is started: at every quarter of an
    // hour of every day of a common and a leap year, a dozen rows or more are on air
    // (irregular ones not counted).
    ListViewModel table;
    // loadSchedule returns std::nullopt when loading succeeds; any other value fails the
    // comparison and stops the test.
    QCOMPARE(schedule::loadSchedule(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"), table),
             std::nullopt);
    // The first loaded row has ten sub-items, the same layout row() builds, so the time, days and
    // dates are at the indexes AirSchedule reads.
    QCOMPARE(table.subItemCount(1), 10);
    AirSchedule airs(table);
    QVERIFY(airs.anyReadableTime());

    // fewest starts at the item count, an upper bound, and falls to the smallest OnAir count seen.
    // fewestAt keeps the first instant with that count.
    int fewest = table.itemCount();
    QDateTime fewestAt;
    bool irregularSeen = false;
    const QDateTime begin(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // 2024 and 2025 have 366 + 365 = 731 days. Stepping by 15 minutes gives 731 × 96 = 70176
    // instants, in UTC.
    for (QDateTime instant = begin; instant < end; instant = instant.addSecs(15 * 60)) {
        airs.update(AirInstant::fromUtc(instant));
        int onAir = 0;
        // Only OnAir is counted. The look-ahead is still 0, so no row is ComingUp, and Irregular
        // rows are noted only so the test can require at least one.
        for (int item = 1; item <= airs.itemCount(); ++item) {
            const AirState state = airs.judgement(item).state;
            onAir += state == AirState::OnAir ? 1 : 0;
            irregularSeen = irregularSeen || state == AirState::Irregular;
        }
        if (onAir < fewest) {
            fewest = onAir;
            fewestAt = instant;
        }
    }
    qInfo("fewest rows on air: %d (at %s)", fewest, qPrintable(fewestAt.toString(Qt::ISODate)));
    // QVERIFY2 names the worst instant in the failure message, so the weakest quarter hour can be
    // found in the sample.
    QVERIFY2(fewest >= 12, qPrintable(fewestAt.toString(Qt::ISODate)));
    QVERIFY(irregularSeen);
}

// QTEST_GUILESS_MAIN builds a main() with a QCoreApplication, so no display is needed. The moc
// include after it is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(OnAirTest)
#include "on_air_test.moc"
