// The on-air rule on arbitrary rows at arbitrary instants. Each row's time, days and dates
// are judged through the schedule of all rows and through its own rule alone, which must agree
// (no row's judgement depends on another row, nor on which instants came before). A plain
// reading of the time and the dates, written apart from the parser, says when a row may be on
// air at all and, for a row without days, exactly when it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include "FuzzSupport.h"
#include "platform/ListViewModel.h"
#include "schedule/OnAir.h"

namespace fuzz {

namespace {

using schedule::AirInstant;
using schedule::AirJudgement;
using schedule::AirState;

// The schedule's columns of the fields a rule is read from.
constexpr int TimeColumn = 1;
constexpr int DaysColumn = 2;
constexpr int FirstDateColumn = 9;
constexpr int LastDateColumn = 10;
constexpr int MaxRows = 200;
constexpr int MaxInstants = 12;

struct Slot {
    int start = 0; // minutes after midnight
    int end = 0;   // 1..1440
};

bool asciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

int number(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// "HHMM-HHMM", white space around it allowed; 2400 (and 0000) as the end is midnight; a slot
// that starts where it ends is none.
std::optional<Slot> referenceSlot(QStringView field)
{
    const QString text = field.toString().trimmed();
    if (text.size() != 9 || text[4] != u'-' || !asciiDigits(QStringView(text).left(4)) ||
        !asciiDigits(QStringView(text).mid(5)))
        return std::nullopt;
    const int startHour = number(QStringView(text).mid(0, 2));
    const int startMinute = number(QStringView(text).mid(2, 2));
    const int endHour = number(QStringView(text).mid(5, 2));
    const int endMinute = number(QStringView(text).mid(7, 2));
    if (startHour > 23 || startMinute > 59 || endMinute > 59 || endHour > 24 ||
        (endHour == 24 && endMinute > 0))
        return std::nullopt;
    Slot slot{startHour * 60 + startMinute, endHour * 60 + endMinute};
    if (slot.start == slot.end)
        return std::nullopt;
    if (slot.end == 0)
        slot.end = 24 * 60;
    return slot;
}

struct MonthDay {
    int month = 0;
    int day = 0;
    bool operator<=(const MonthDay& o) const
    {
        return month < o.month || (month == o.month && day <= o.day);
    }
};

// "DDMM", a bracketed note after it ignored; 29 February is a date of every year. Nothing when
// the field says no date.
std::optional<MonthDay> referenceDate(QStringView field)
{
    const qsizetype note = field.indexOf(u'[');
    const QString text = (note >= 0 ? field.left(note) : field).toString().trimmed();
    if (text.size() != 4 || !asciiDigits(text))
        return std::nullopt;
    const MonthDay date{number(QStringView(text).mid(2, 2)), number(QStringView(text).left(2))};
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > days[date.month - 1])
        return std::nullopt;
    return date;
}

// The date on which the slot running at `now` started, if one runs.
std::optional<QDate> slotStart(const Slot& slot, const QDateTime& now)
{
    const int minute = now.time().hour() * 60 + now.time().minute();
    if (slot.start < slot.end)
        return minute >= slot.start && minute < slot.end ? std::optional(now.date()) : std::nullopt;
    if (minute >= slot.start)
        return now.date();
    if (minute < slot.end)
        return now.date().addDays(-1);
    return std::nullopt;
}

// A row without days, as the publisher's files mean it: on air every day in its slot, between
// its dates (a range may cross the new year, an open side has no limit).
AirJudgement referenceWithoutDays(QStringView time, QStringView first, QStringView last,
                                  const std::optional<QDateTime>& now)
{
    const std::optional<Slot> slot = referenceSlot(time);
    if (!slot || !now)
        return {};
    const std::optional<QDate> started = slotStart(*slot, *now);
    if (!started)
        return {};
    const MonthDay day{started->month(), started->day()};
    const std::optional<MonthDay> from = referenceDate(first);
    const std::optional<MonthDay> to = referenceDate(last);
    bool inDates = true;
    if (from && to)
        inDates = *from <= *to ? (*from <= day && day <= *to) : (*from <= day || day <= *to);
    else if (from)
        inDates = *from <= day;
    else if (to)
        inDates = day <= *to;
    if (!inDates)
        return {};
    AirJudgement onAir;
    onAir.state = AirState::OnAir;
    onAir.startMinute = slot->start;
    onAir.endMinute = slot->end;
    return onAir;
}

QString describe(const AirJudgement& j)
{
    return QStringLiteral("state %1 start %2 end %3 in %4%5")
        .arg(int(j.state))
        .arg(j.startMinute)
        .arg(j.endMinute)
        .arg(j.minutesToStart)
        .arg(j.irregular ? QStringLiteral(" irregular") : QString());
}

struct RowFields {
    QStringView time, days, first, last;
};

RowFields fieldsOf(const ListViewModel& table, int item)
{
    const int subItems = table.subItemCount(item);
    const auto cell = [&](int column) {
        return column <= subItems ? table.cellText(item, column) : QStringView();
    };
    return {cell(TimeColumn), cell(DaysColumn), cell(FirstDateColumn), cell(LastDateColumn)};
}

// One row's checks at one instant, against its judgement in the schedule of all rows.
void checkRow(const RowFields& row, const AirJudgement& inSchedule, const AirInstant& instant,
              const std::optional<QDateTime>& now, int item)
{
    // Made only for a report: building it for every row would slow the run down tenfold.
    const auto where = [&] {
        return QStringLiteral("row %1 ('%2' '%3' '%4' '%5') at %6: ")
            .arg(item)
            .arg(row.time, row.days, row.first, row.last,
                 now ? now->toString(Qt::ISODate) : QStringLiteral("invalid"));
    };
    const schedule::AirRule rule = schedule::parseAirRule(row.time, row.days, row.first, row.last);
    const AirJudgement alone = schedule::judgeAir(rule, instant);
    FUZZ_CHECK(alone == inSchedule, where() + QStringLiteral("alone %1, among the others %2")
                                                  .arg(describe(alone), describe(inSchedule)));

    const std::optional<Slot> slot = referenceSlot(row.time);
    FUZZ_CHECK(schedule::hasReadableTime(rule) == slot.has_value(), where());
    if (alone.state == AirState::Off) {
        FUZZ_CHECK(alone == AirJudgement{}, where() + describe(alone));
    } else {
        // On air (regularly or not) only inside its slot, until the slot's end.
        FUZZ_CHECK(slot && now && slotStart(*slot, *now) && alone.endMinute == slot->end,
                   where() + describe(alone));
        FUZZ_CHECK(!schedule::airNote(alone).isEmpty(), where());
    }

    // Days and dates only ever narrow a row's slot down: without them it is on air whenever
    // it is with them, until the same end.
    const AirJudgement withoutDays =
        schedule::judgeAir(schedule::parseAirRule(row.time, {}, row.first, row.last), instant);
    const AirJudgement withoutDates =
        schedule::judgeAir(schedule::parseAirRule(row.time, row.days, {}, {}), instant);
    if (alone.state != AirState::Off) {
        FUZZ_CHECK(withoutDays.state == AirState::OnAir && withoutDays.endMinute == alone.endMinute,
                   where() + describe(withoutDays));
        FUZZ_CHECK(withoutDates == alone, where() + describe(withoutDates));
    }
    // Without days, the plain reading says exactly when.
    const AirJudgement expected = referenceWithoutDays(row.time, row.first, row.last, now);
    FUZZ_CHECK(withoutDays == expected,
               where() + QStringLiteral("without days %1, expected %2")
                             .arg(describe(withoutDays), describe(expected)));
}

} // namespace

// The input: three bytes give the first instant's day (counted from 1 January 2000), two its
// minute of the day, one the number of instants (its top bit makes the first instant invalid),
// two the minutes from one instant to the next; the rest is the table as UTF-8, rows separated
// by LF, cells by ';' (column 0 first: the time is cell 1, the days cell 2, the dates cells 9
// and 10).
int onAir(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t dayNumber = takeNumber(data, size, 3) % (366 * 200);
    const std::uint32_t minute = takeNumber(data, size, 2) % (24 * 60);
    const std::uint32_t counts = takeNumber(data, size, 1);
    const std::uint32_t step = takeNumber(data, size, 2);
    const int instants = int(counts & 0x7F) % MaxInstants + 1;
    const bool startInvalid = (counts & 0x80) != 0;

    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    if (lines.size() > MaxRows)
        return 0;
    ListViewModel table;
    {
        const ListViewModel::LoadBatch batch(table);
        for (const QString& line : lines) {
            const QStringList cells = line.split(u';');
            table.addItem(cells.first());
            for (qsizetype k = 1; k < cells.size(); ++k)
                table.addSubItem(table.itemCount(), cells[k]);
        }
    }

    schedule::AirSchedule schedule(table);
    std::vector<AirJudgement> previous(size_t(table.itemCount()));
    QDateTime now(QDate(2000, 1, 1).addDays(dayNumber), QTime(int(minute / 60), int(minute % 60)),
                  Qt::UTC);
    AirInstant instant;
    for (int i = 0; i < instants; ++i, now = now.addSecs(qint64(step) * 60)) {
        const bool valid = !(i == 0 && startInvalid);
        instant = valid ? AirInstant::fromUtc(now) : AirInstant();
        const std::vector<int> changed = schedule.update(instant);
        std::vector<int> expectedChanged;
        for (int item = 1; item <= table.itemCount(); ++item) {
            const AirJudgement judgement = schedule.judgement(item);
            checkRow(fieldsOf(table, item), judgement, instant,
                     valid ? std::optional(now) : std::nullopt, item);
            // The first update reports every row that is not off; later ones every row whose
            // judgement changed, and an update at the instant of the one before reports nothing.
            if (judgement != previous[size_t(item - 1)])
                expectedChanged.push_back(item);
            previous[size_t(item - 1)] = judgement;
        }
        FUZZ_CHECK(changed == expectedChanged,
                   QStringLiteral("update %1: %2 rows reported, %3 changed")
                       .arg(i)
                       .arg(changed.size())
                       .arg(expectedChanged.size()));
    }

    // A schedule made fresh at the last instant judges every row as the one that went through
    // all the instants before it.
    schedule::AirSchedule fresh(table);
    (void)fresh.update(instant);
    for (int item = 1; item <= table.itemCount(); ++item)
        FUZZ_CHECK(fresh.judgement(item) == schedule.judgement(item),
                   QStringLiteral("row %1: fresh %2, after %3 instants %4")
                       .arg(item)
                       .arg(describe(fresh.judgement(item)))
                       .arg(instants)
                       .arg(describe(schedule.judgement(item))));
    return 0;
}

} // namespace fuzz

#ifndef TOLVAR_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::onAir(data, size);
}
#endif
