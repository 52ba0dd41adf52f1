#pragma once

#include <cstdint>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

class ListViewModel;
struct SystemTime;

namespace schedule {

// Whether a row is on air at an instant: not at all, on air but only irregularly (the row's
// days say "irr", "alt", "tent", "test", "spur", "harm", "imod", "Haj" or "Ram", or "irr" or
// "alt" before a day form, as "altFr"), on air, or not on air but starting soon: within the
// minutes asked for, on a day (and within the dates) on which the row runs.
enum class AirState : std::uint8_t { Off = 0, Irregular = 1, OnAir = 2, ComingUp = 3 };

// How far ahead the window looks for rows that start soon: a row whose slot starts 1 to 60
// minutes from now (both included) is coming up.
constexpr int ComingUpMinutes = 60;

// What the day rules need of one UTC date.
struct AirDay {
    std::uint8_t month = 0;             // 1..12
    std::uint8_t day = 0;               // 1..31
    std::uint8_t weekday = 0;           // 1 = Monday .. 7 = Sunday
    std::uint8_t monthDays = 0;         // the days of this month, 28..31
    std::uint8_t previousMonthDays = 0; // the days of the month before, 28..31
    bool operator==(const AirDay& other) const
    {
        return month == other.month && day == other.day && weekday == other.weekday &&
               monthDays == other.monthDays && previousMonthDays == other.previousMonthDays;
    }
};

// The UTC instant the rows are judged at: the minute of the day, the date, the date before it
// (a slot that crosses midnight is judged after midnight by the day on which it started) and the
// date after it (a slot that starts after midnight is coming up on that day).
// A default-constructed instant is invalid, and every row is off at it.
struct AirInstant {
    // Seconds are ignored; a date-time in another time zone is converted to UTC first.
    static AirInstant fromUtc(const QDateTime& utc);
    // The same from the clock's SystemTime (UTC), as the window's clock reads it.
    static AirInstant fromSystemTime(const SystemTime& utc);

    bool isValid() const { return m_minute >= 0; }
    int minuteOfDay() const { return m_minute; } // 0..1439, -1 when invalid
    QDate date() const { return m_date; }
    const AirDay& today() const { return m_today; }
    const AirDay& dayBefore() const { return m_dayBefore; }
    const AirDay& dayAfter() const { return m_dayAfter; }

    // Same date and same minute.
    bool operator==(const AirInstant& other) const
    {
        return m_minute == other.m_minute && m_date == other.m_date;
    }
    bool operator!=(const AirInstant& other) const { return !(*this == other); }

private:
    QDate m_date;
    AirDay m_today;
    AirDay m_dayBefore;
    AirDay m_dayAfter;
    int m_minute = -1;
};

struct AirJudgement {
    AirState state = AirState::Off;
    // The slot's end as minutes after midnight, 1..1440 ("2300-2400" ends at 1440, shown as
    // "24:00"); 0 while Off.
    int endMinute = 0;
    // The slot's start as minutes after midnight, 0..1439; 0 while Off.
    int startMinute = 0;
    // While ComingUp, the minutes from the judged minute to the start (1 and up); else 0.
    int minutesToStart = 0;
    // Whether the row's days say it runs only irregularly (always so while Irregular; a row
    // that is coming up may be irregular too). False while Off.
    bool irregular = false;

    // On air in the slot "0000-2400", from 00:00 to 24:00, whatever its days.
    bool allDay() const
    {
        return (state == AirState::OnAir || state == AirState::Irregular) && startMinute == 0 &&
               endMinute == 1440;
    }
    bool operator==(const AirJudgement& other) const
    {
        return state == other.state && endMinute == other.endMinute &&
               startMinute == other.startMinute && minutesToStart == other.minutesToStart &&
               irregular == other.irregular;
    }
    bool operator!=(const AirJudgement& other) const { return !(*this == other); }
};

// One row's time, days and dates, parsed once. Small and trivially copyable: judging it is
// arithmetic on these fields.
struct AirRule {
    enum DayKind : std::uint8_t {
        NeverDay,      // days that say nothing we can read: never on air
        Weekdays,      // the weekdays in `weekdays` (bit 0 Monday .. bit 6 Sunday); 0x7F every day
        NthWeekday,    // the `nth` (1..4) weekday of the month in `weekdays` (one bit)
        DayOfYear,     // the date `dayMonth` (month * 32 + day) only
        LastWeekday,   // the last weekday of the month in `weekdays` (one bit)
        EarlyWeekdays, // the weekdays in `weekdays` on the days 1..`nth` of the month
        WeekdayPair,   // the `nth` (1..4) weekday of the month in `weekdays` (one bit), and the
                       // day `pairGap` (1..6) days after it, in the month after if need be
    };
    std::uint16_t start = 0;     // minutes after midnight, 0..1439
    std::uint16_t end = 0;       // 1..1440; 0 when the row has no time that is ever on air
    std::uint16_t firstDate = 0; // month * 32 + day; 0 when open
    std::uint16_t lastDate = 0;  // likewise
    std::uint16_t dayMonth = 0;  // for DayOfYear
    std::uint8_t dayKind = NeverDay;
    std::uint8_t weekdays = 0;
    std::uint8_t nth = 0;
    std::uint8_t pairGap = 0;
    bool irregular = false;
};

// Parses one row's fields: the time ("HHMM-HHMM"), the days, the first and the last date
// ("DDMM", a bracketed note after it does not count). Any text is accepted; what cannot be
// read makes a row that is never on air (time, days) or leaves a side of the dates open.
AirRule parseAirRule(QStringView time, QStringView days, QStringView firstDate,
                     QStringView lastDate);
// The row at `now`; when it is not on air and `comingUpWithin` is above 0, ComingUp if its slot
// starts 1 to `comingUpWithin` minutes later on a day (and within the dates) on which it runs.
AirJudgement judgeAir(const AirRule& rule, const AirInstant& now, int comingUpWithin = 0);
// Whether the rule has a time at which it can be on air (start and end differ and are read).
bool hasReadableTime(const AirRule& rule);
// "Auf Sendung bis 18:05 UTC", "Unregelmäßig auf Sendung bis 18:05 UTC", or an empty string
// when Off or ComingUp: the short note of rows on air, as the window shows it today.
// airDescription() says more and replaces it.
QString airNote(const AirJudgement& judgement);
// What a row's first cell tells about its judgement, in the words a listener reads; an empty
// string when Off. `localOffsetSeconds` is the local clock's offset from UTC at the judged
// instant (QDateTime::offsetFromUtc()); where it is not 0 every clock time is followed by the
// local time in brackets:
//   "Auf Sendung bis 18:30 UTC (19:30 Ortszeit)"
//   "Unregelmäßig auf Sendung bis 18:30 UTC (19:30 Ortszeit)"
//   "Rund um die Uhr auf Sendung", "Unregelmäßig rund um die Uhr auf Sendung" (slot 0000-2400)
//   "Beginnt um 19:00 UTC (20:00 Ortszeit, in 25 Min.)", or without the local time
//   "Beginnt um 19:00 UTC (in 25 Min.)"
//   "Unregelmäßig, beginnt um 19:00 UTC (in 25 Min.)"
QString airDescription(const AirJudgement& judgement, int localOffsetSeconds);

// Every row of the schedule table, read from the model: model columns 1 (time), 2 (days),
// 9 (first date) and 10 (last date); a row with fewer fields has those fields empty. The time
// and days of every row are parsed at construction; a row's dates, which count only while its
// time and days match, are parsed the first time they do, in update(). Each field is parsed
// once. The model must therefore outlive the schedule and keep its rows as they were (the
// window loads the file once, before the schedule is made).
class AirSchedule {
public:
    explicit AirSchedule(const ListViewModel& rows);

    bool anyReadableTime() const { return m_anyReadableTime; }
    int itemCount() const { return int(m_rules.size()); }

    // How many minutes ahead a row counts as coming up (see judgeAir()); 0, the default, judges
    // no row ComingUp. The window sets ComingUpMinutes. A change takes effect at the next
    // update(), which then judges every row again even within the same minute.
    void setComingUpWithin(int minutes);
    int comingUpWithin() const { return m_comingUpWithin; }

    // Judges every row at `now`. Returns the items (1-based, ascending) whose state differs
    // from the one of the previous call (on the first call: every row that is not Off). A
    // call at the same minute of the same date as the previous one does no work on the rows
    // and returns nothing. A row that stays ComingUp is not reported although its minutes to
    // the start count down: whoever shows them reads judgement() at the time.
    std::vector<int> update(const AirInstant& now);
    // As of the last update(); Off before the first. `item` is 1..itemCount().
    AirState state(int item) const { return m_states[size_t(item - 1)]; }
    AirJudgement judgement(int item) const;
    // The rows in `state` as of the last update(), counted over every row.
    int count(AirState state) const;

private:
    void readDates(int item);

    const ListViewModel* m_rows;
    std::vector<AirRule> m_rules;
    // One byte a row: a row's end comes from its rule, so its state is all that changes.
    std::vector<AirState> m_states;
    AirInstant m_judgedAt;
    int m_comingUpWithin = 0;
    bool m_judgeAgain = false; // the next update() judges every row even within the minute
    bool m_anyReadableTime = false;
};

} // namespace schedule
