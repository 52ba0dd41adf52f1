#include "OnAir.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/Clock.h"
#include "platform/ListViewModel.h"

namespace schedule {

static_assert(std::is_trivially_copyable_v<AirRule>);
static_assert(sizeof(AirRule) <= 16);

namespace {

constexpr int MinutesPerDay = 24 * 60;
constexpr std::uint8_t EveryWeekday = 0x7F;

// Model columns of the fields the rule is read from.
constexpr int TimeColumn = 1;
constexpr int DaysColumn = 2;
constexpr int FirstDateColumn = 9;
constexpr int LastDateColumn = 10;

constexpr int dateKey(int month, int day)
{
    return month * 32 + day;
}

AirDay airDay(const QDate& date)
{
    return {std::uint8_t(date.month()), std::uint8_t(date.day()), std::uint8_t(date.dayOfWeek()),
            std::uint8_t(date.daysInMonth()),
            std::uint8_t(date.addDays(-date.day()).daysInMonth())};
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
int digit(QChar c)
{
    return c.unicode() - u'0';
}

// ASCII letters folded to lower case; anything else stays as it is.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u + (u'a' - u'A')) : u;
}

// Whether `text` equals the lower-case ASCII `word`, in any letter case.
bool equalsWord(QStringView text, const char* word)
{
    qsizetype i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size() || folded(text[i]) != char16_t(word[i]))
            return false;
    }
    return i == text.size();
}

bool startsWithWord(QStringView text, const char* word)
{
    qsizetype i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.size() || folded(text[i]) != char16_t(word[i]))
            return false;
    }
    return true;
}

// Two digits "HH" or "MM" at `at`, or a number above 99 when either is no digit.
int twoDigits(QStringView text, qsizetype at)
{
    const unsigned tens = unsigned(text[at].unicode()) - u'0';
    const unsigned ones = unsigned(text[at + 1].unicode()) - u'0';
    return tens <= 9 && ones <= 9 ? int(tens * 10 + ones) : 1000;
}

// Whether `text` may have white space at either end, which the fast paths do not expect.
bool mayNeedTrimming(QStringView text)
{
    return !text.isEmpty() && (text.front().unicode() <= u' ' || text.back().unicode() <= u' ' ||
                               text.front().isSpace() || text.back().isSpace());
}

// The days of February count 29 here: "2902" is a date of the publisher's files.
int daysInMonth(int month)
{
    static constexpr std::array<int, 12> Days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Days[size_t(month - 1)];
}

// "HHMM-HHMM": sets start and end, or leaves end 0 for a time that is never on air.
// Four ASCII digits at `chars` as two numbers of two digits, or false. Reads the four UTF-16
// units as one 64-bit word and checks them together: this runs for every row of the schedule.
Q_ALWAYS_INLINE bool fourDigits(const QChar* chars, int& first, int& second)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr std::uint64_t High = 0x8000800080008000ull;
    constexpr std::uint64_t Zeros = 0x0030003000300030ull;
    std::uint64_t word;
    std::memcpy(&word, chars, sizeof word);
    // Each unit below 0x8000; none above '9' (adding 0x7FFF - '9' sets its top bit); none
    // below '0' (subtracting '0' from it with its top bit set clears that bit).
    const bool digits = (word & High) == 0 && ((word + 0x7FC67FC67FC67FC6ull) & High) == 0 &&
                        (((word | High) - Zeros) & High) == High;
    if (!digits)
        return false;
    const std::uint64_t d = word - Zeros;
    first = int(d & 0xF) * 10 + int(d >> 16 & 0xF);
    second = int(d >> 32 & 0xF) * 10 + int(d >> 48 & 0xF);
    return true;
#else
    const QStringView text(chars, 4);
    first = twoDigits(text, 0);
    second = twoDigits(text, 2);
    return first <= 99 && second <= 99;
#endif
}

Q_ALWAYS_INLINE void parseTime(QStringView text, AirRule& rule)
{
    if (text.size() != 9 && mayNeedTrimming(text))
        text = text.trimmed();
    if (text.size() != 9 || text[4] != u'-')
        return;
    int startHour = 0;
    int startMinute = 0;
    int endHour = 0;
    int endMinute = 0;
    if (!fourDigits(text.data(), startHour, startMinute) ||
        !fourDigits(text.data() + 5, endHour, endMinute))
        return;
    if (startHour > 23 || startMinute > 59 || endHour > 24 || endMinute > 59 ||
        (endHour == 24 && endMinute != 0))
        return;
    const int start = startHour * 60 + startMinute;
    int end = endHour * 60 + endMinute;
    // Equal start and end ("0000-0000" too) is never on air.
    if (start == end)
        return;
    // A slot ending at 0000 ends at midnight, as one ending at 2400.
    if (end == 0)
        end = MinutesPerDay;
    rule.start = std::uint16_t(start);
    rule.end = std::uint16_t(end);
}

// "DDMM" with an optional bracketed note after it: the date's key, or 0 (open).
std::uint16_t parseDate(QStringView text)
{
    if (text.size() != 4) {
        if (text.isEmpty())
            return 0;
        const qsizetype note = text.indexOf(u'[');
        if (note >= 0)
            text = text.left(note);
        text = text.trimmed();
        if (text.size() != 4)
            return 0;
    }
    const int day = twoDigits(text, 0);
    const int month = twoDigits(text, 2);
    if (day < 1 || month < 1 || month > 12 || day > daysInMonth(month))
        return 0;
    return std::uint16_t(dateKey(month, day));
}

// The weekday (1 = Monday) named by the two letters at `at` ("Mo" .. "Su"), or 0.
constexpr std::uint32_t letterPair(char first, char second)
{
    return std::uint32_t(std::uint8_t(first)) << 16 | std::uint8_t(second);
}

int weekdayName(QStringView text, qsizetype at)
{
    if (at + 2 > text.size())
        return 0;
    switch (std::uint32_t(folded(text[at])) << 16 | folded(text[at + 1])) {
    case letterPair('m', 'o'):
        return 1;
    case letterPair('t', 'u'):
        return 2;
    case letterPair('w', 'e'):
        return 3;
    case letterPair('t', 'h'):
        return 4;
    case letterPair('f', 'r'):
        return 5;
    case letterPair('s', 'a'):
        return 6;
    case letterPair('s', 'u'):
        return 7;
    default:
        return 0;
    }
}

std::uint8_t weekdayBit(int weekday)
{
    return std::uint8_t(1u << (weekday - 1));
}

// Names alone, in lists and run together, and ranges that may wrap the week: "Sa", "Tu,Fr",
// "SaSu", "We-Mo", "Mo,We-Fr". The mask of the named weekdays, or 0.
std::uint8_t weekdayNames(QStringView text)
{
    std::uint8_t mask = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const int first = weekdayName(text, at);
        if (first == 0)
            return 0;
        at += 2;
        int last = first;
        if (at < text.size() && text[at] == u'-') {
            last = weekdayName(text, at + 1);
            if (last == 0)
                return 0;
            at += 3;
        }
        for (int day = first;; day = day % 7 + 1) {
            mask |= weekdayBit(day);
            if (day == last)
                break;
        }
        if (at < text.size() && text[at] == u',') {
            ++at;
            if (at == text.size())
                return 0;
        }
    }
    return mask;
}

// Digits 1..7: "135" is Monday, Wednesday and Friday. The mask, or 0.
std::uint8_t weekdayDigits(QStringView text)
{
    std::uint8_t mask = 0;
    for (const QChar c : text) {
        if (c < u'1' || c > u'7')
            return 0;
        mask |= weekdayBit(digit(c));
    }
    return mask;
}

// "12Apr": the date's key, or 0.
std::uint16_t dayAndMonth(QStringView text)
{
    static constexpr std::array<const char*, 12> Months = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    qsizetype digits = 0;
    while (digits < text.size() && digits < 3 && isDigit(text[digits]))
        ++digits;
    if (digits < 1 || digits > 2 || text.size() != digits + 3)
        return 0;
    const int day = digits == 1 ? digit(text[0]) : digit(text[0]) * 10 + digit(text[1]);
    const QStringView name = text.mid(digits);
    for (size_t i = 0; i < Months.size(); ++i) {
        const int month = int(i) + 1;
        if (equalsWord(name, Months[i]))
            return day >= 1 && day <= daysInMonth(month) ? std::uint16_t(dateKey(month, day)) : 0;
    }
    return 0;
}

// "1WeFr": the first Wednesday of the month and the Friday after it, for the first to the
// fourth weekday and any other weekday after it. Returns false for another text.
bool weekdayPair(QStringView text, AirRule& rule)
{
    if (text.size() != 5 || text[0] < u'1' || text[0] > u'4')
        return false;
    const int first = weekdayName(text, 1);
    const int second = weekdayName(text, 3);
    if (first == 0 || second == 0 || first == second)
        return false;
    rule.dayKind = AirRule::WeekdayPair;
    rule.weekdays = weekdayBit(first);
    rule.nth = std::uint8_t(digit(text[0]));
    rule.pairGap = std::uint8_t((second - first + 7) % 7);
    return true;
}

// The days forms other than the mode and irregular words. Returns false for an unreadable one.
bool parseDayForm(QStringView text, AirRule& rule)
{
    if (text.isEmpty()) {
        rule.dayKind = AirRule::Weekdays;
        rule.weekdays = EveryWeekday;
        return true;
    }
    if (isDigit(text[0])) {
        if (const std::uint8_t mask = weekdayDigits(text)) {
            rule.dayKind = AirRule::Weekdays;
            rule.weekdays = mask;
            return true;
        }
        // "1.Sa": the first Saturday of the month, up to "4.".
        if (text.size() == 4 && text[1] == u'.' && text[0] >= u'1' && text[0] <= u'4') {
            if (const int weekday = weekdayName(text, 2)) {
                rule.dayKind = AirRule::NthWeekday;
                rule.weekdays = weekdayBit(weekday);
                rule.nth = std::uint8_t(digit(text[0]));
                return true;
            }
        }
        if (const std::uint16_t key = dayAndMonth(text)) {
            rule.dayKind = AirRule::DayOfYear;
            rule.dayMonth = key;
            return true;
        }
        return weekdayPair(text, rule);
    }
    // "Last7": the last Sunday of the month, "Last1" to "Last6" Monday to Saturday.
    if (text.size() == 5 && startsWithWord(text, "last")) {
        if (text[4] < u'1' || text[4] > u'7')
            return false;
        rule.dayKind = AirRule::LastWeekday;
        rule.weekdays = weekdayBit(digit(text[4]));
        return true;
    }
    // "MF-15": Monday to Friday, up to the 15th of the month.
    if (equalsWord(text, "mf-15")) {
        rule.dayKind = AirRule::EarlyWeekdays;
        rule.weekdays =
            weekdayBit(1) | weekdayBit(2) | weekdayBit(3) | weekdayBit(4) | weekdayBit(5);
        rule.nth = 15;
        return true;
    }
    if (const std::uint8_t mask = weekdayNames(text)) {
        rule.dayKind = AirRule::Weekdays;
        rule.weekdays = mask;
        return true;
    }
    return false;
}

// The days of a row that has some, out of the way of the rows that have none.
Q_NEVER_INLINE void parseDaysText(QStringView text, AirRule& rule)
{
    if (mayNeedTrimming(text))
        text = text.trimmed();
    // Mode words say nothing about the days; irregular words make the row irregular. Only
    // texts of their lengths are compared with them.
    const auto everyDay = [&rule](bool irregular) {
        rule.irregular = irregular;
        rule.dayKind = AirRule::Weekdays;
        rule.weekdays = EveryWeekday;
    };
    switch (text.size()) {
    case 2:
        if (equalsWord(text, "am"))
            return everyDay(false);
        break;
    case 3:
        if (equalsWord(text, "usb") || equalsWord(text, "lsb"))
            return everyDay(false);
        if (equalsWord(text, "irr") || equalsWord(text, "alt") || equalsWord(text, "haj") ||
            equalsWord(text, "ram"))
            return everyDay(true);
        break;
    case 4:
        if (equalsWord(text, "tent") || equalsWord(text, "test") || equalsWord(text, "spur") ||
            equalsWord(text, "harm") || equalsWord(text, "imod"))
            return everyDay(true);
        break;
    default:
        break;
    }
    // "irrSa", "altFr": irregular, on the days named after it ("alt": every other one of them,
    // which we cannot tell apart).
    if (startsWithWord(text, "irr") || startsWithWord(text, "alt")) {
        const QStringView rest = text.mid(3).trimmed();
        if (!rest.isEmpty() && parseDayForm(rest, rule)) {
            rule.irregular = true;
            return;
        }
        rule.dayKind = AirRule::NeverDay;
        rule.irregular = false;
        return;
    }
    if (!parseDayForm(text, rule))
        rule.dayKind = AirRule::NeverDay;
}

// Most rows have no days: every day.
Q_ALWAYS_INLINE void parseDays(QStringView text, AirRule& rule)
{
    if (text.isEmpty()) {
        rule.dayKind = AirRule::Weekdays;
        rule.weekdays = EveryWeekday;
        return;
    }
    parseDaysText(text, rule);
}

// Fills the default-constructed `rule` in place: the table of all rows parses straight into its
// storage instead of copying each rule out of a return value.
Q_ALWAYS_INLINE void parseRule(AirRule& rule, QStringView time, QStringView days,
                               QStringView firstDate, QStringView lastDate)
{
    parseTime(time, rule);
    if (rule.end == 0)
        return;
    parseDays(days, rule);
    rule.firstDate = parseDate(firstDate);
    rule.lastDate = parseDate(lastDate);
}

// The n-th of its weekday that the day `dayOfMonth` (1..31) is in its month.
constexpr int weekOfMonth(int dayOfMonth)
{
    return (dayOfMonth - 1) / 7 + 1;
}

// "1WeFr" on `day`: the first Wednesday itself, or a Friday two days after the first Wednesday,
// which for the fourth may lie in the month before.
Q_NEVER_INLINE bool pairMatches(const AirRule& rule, const AirDay& day)
{
    if ((rule.weekdays & weekdayBit(day.weekday)) != 0)
        return weekOfMonth(day.day) == rule.nth;
    const int firstWeekday = (day.weekday + 6 - rule.pairGap) % 7 + 1;
    if ((rule.weekdays & weekdayBit(firstWeekday)) == 0)
        return false;
    int firstDay = day.day - rule.pairGap;
    if (firstDay < 1)
        firstDay += day.previousMonthDays;
    return weekOfMonth(firstDay) == rule.nth;
}

Q_ALWAYS_INLINE bool dayMatches(const AirRule& rule, const AirDay& day)
{
    switch (rule.dayKind) {
    case AirRule::Weekdays:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0;
    case AirRule::NthWeekday:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0 && weekOfMonth(day.day) == rule.nth;
    case AirRule::DayOfYear:
        return rule.dayMonth == dateKey(day.month, day.day);
    case AirRule::LastWeekday:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0 && day.day + 7 > day.monthDays;
    case AirRule::EarlyWeekdays:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0 && day.day <= rule.nth;
    case AirRule::WeekdayPair:
        return pairMatches(rule, day);
    default:
        return false;
    }
}

// Dates are (month, day) pairs without a year: a range whose last date comes before its first
// crosses the new year. "2902" needs no rule of its own: as a last date it includes 28 February
// and as a first date it starts after it, in any year.
Q_ALWAYS_INLINE bool datesMatch(const AirRule& rule, const AirDay& day)
{
    const int key = dateKey(day.month, day.day);
    const int first = rule.firstDate;
    const int last = rule.lastDate;
    if (first != 0 && last != 0) {
        if (first <= last)
            return key >= first && key <= last;
        return key >= first || key <= last;
    }
    if (first != 0)
        return key >= first;
    if (last != 0)
        return key <= last;
    return true;
}

// The day on which the slot that is running at `now` started, when the rule's time and days
// match `now` (the dates not looked at); otherwise null.
Q_ALWAYS_INLINE const AirDay* slotStartDay(const AirRule& rule, const AirInstant& now)
{
    if (rule.end == 0 || rule.dayKind == AirRule::NeverDay || !now.isValid())
        return nullptr;
    const int minute = now.minuteOfDay();
    const AirDay* startDay = nullptr;
    if (rule.start < rule.end) {
        if (minute >= rule.start && minute < rule.end)
            startDay = &now.today();
    } else if (minute >= rule.start) {
        startDay = &now.today();
    } else if (minute < rule.end) {
        // After midnight, a slot that crossed it belongs to the day on which it started.
        startDay = &now.dayBefore();
    }
    return startDay != nullptr && dayMatches(rule, *startDay) ? startDay : nullptr;
}

// The day on which the rule's slot starts 1 to `within` minutes after `now`, when its days
// match that day (the dates not looked at); otherwise null. A slot that starts after midnight
// starts on the day after.
Q_ALWAYS_INLINE const AirDay* comingUpDay(const AirRule& rule, const AirInstant& now, int within)
{
    if (rule.end == 0 || rule.dayKind == AirRule::NeverDay || !now.isValid())
        return nullptr;
    int until = rule.start - now.minuteOfDay();
    const AirDay* startDay = &now.today();
    if (until <= 0) {
        until += MinutesPerDay;
        startDay = &now.dayAfter();
    }
    if (until > within)
        return nullptr;
    return dayMatches(rule, *startDay) ? startDay : nullptr;
}

// The minutes from `now` to the rule's next start, 1..1440.
int minutesUntilStart(const AirRule& rule, const AirInstant& now)
{
    const int until = rule.start - now.minuteOfDay();
    return until <= 0 ? until + MinutesPerDay : until;
}

AirJudgement judgementOf(const AirRule& rule, AirState state, const AirInstant& now)
{
    if (state == AirState::Off)
        return {};
    AirJudgement judgement;
    judgement.state = state;
    judgement.endMinute = rule.end;
    judgement.startMinute = rule.start;
    judgement.minutesToStart = state == AirState::ComingUp ? minutesUntilStart(rule, now) : 0;
    judgement.irregular = rule.irregular;
    return judgement;
}

// In the table of all rows, a first date that marks the row's dates as not read yet.
constexpr std::uint16_t DatesNotRead = 0xFFFF;

QString clockText(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

// The local clock's time at `utcMinute`, `offsetMinutes` from UTC: "19:30 Ortszeit".
QString localClockText(int utcMinute, int offsetMinutes)
{
    const int local = ((utcMinute + offsetMinutes) % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
    return clockText(local) + QStringLiteral(" Ortszeit");
}

} // namespace

AirInstant AirInstant::fromUtc(const QDateTime& utc)
{
    AirInstant instant;
    if (!utc.isValid())
        return instant;
    const QDateTime inUtc = utc.toUTC();
    instant.m_date = inUtc.date();
    instant.m_today = airDay(instant.m_date);
    instant.m_dayBefore = airDay(instant.m_date.addDays(-1));
    instant.m_dayAfter = airDay(instant.m_date.addDays(1));
    instant.m_minute = inUtc.time().hour() * 60 + inUtc.time().minute();
    return instant;
}

AirInstant AirInstant::fromSystemTime(const SystemTime& utc)
{
    const QDate date(utc.wYear, utc.wMonth, utc.wDay);
    const QTime time(utc.wHour, utc.wMinute);
    return fromUtc(QDateTime(date, time, Qt::UTC));
}

AirRule parseAirRule(QStringView time, QStringView days, QStringView firstDate,
                     QStringView lastDate)
{
    AirRule rule;
    parseRule(rule, time, days, firstDate, lastDate);
    return rule;
}

bool hasReadableTime(const AirRule& rule)
{
    return rule.end != 0;
}

AirJudgement judgeAir(const AirRule& rule, const AirInstant& now, int comingUpWithin)
{
    const AirDay* startDay = slotStartDay(rule, now);
    if (startDay != nullptr && datesMatch(rule, *startDay))
        return judgementOf(rule, rule.irregular ? AirState::Irregular : AirState::OnAir, now);
    if (comingUpWithin > 0) {
        const AirDay* nextDay = comingUpDay(rule, now, comingUpWithin);
        if (nextDay != nullptr && datesMatch(rule, *nextDay))
            return judgementOf(rule, AirState::ComingUp, now);
    }
    return {};
}

QString airDescription(const AirJudgement& judgement, int localOffsetSeconds)
{
    // An offset of odd seconds is taken to the minute below, as the local clock shows it.
    const int offset =
        localOffsetSeconds >= 0 ? localOffsetSeconds / 60 : -((59 - localOffsetSeconds) / 60);
    switch (judgement.state) {
    case AirState::OnAir:
    case AirState::Irregular: {
        if (judgement.allDay()) {
            return judgement.irregular ? QStringLiteral("Unregelmäßig rund um die Uhr auf Sendung")
                                       : QStringLiteral("Rund um die Uhr auf Sendung");
        }
        QString text = judgement.irregular ? QStringLiteral("Unregelmäßig auf Sendung bis ")
                                           : QStringLiteral("Auf Sendung bis ");
        text += clockText(judgement.endMinute) + QStringLiteral(" UTC");
        if (offset != 0)
            text += QStringLiteral(" (") + localClockText(judgement.endMinute, offset) + u')';
        return text;
    }
    case AirState::ComingUp: {
        // One bracket after the start time: the local time, if it differs, then how soon.
        QString text = judgement.irregular ? QStringLiteral("Unregelmäßig, beginnt um ")
                                           : QStringLiteral("Beginnt um ");
        text += clockText(judgement.startMinute) + QStringLiteral(" UTC (");
        if (offset != 0)
            text += localClockText(judgement.startMinute, offset) + QStringLiteral(", ");
        text += QStringLiteral("in %1 Min.)").arg(judgement.minutesToStart);
        return text;
    }
    case AirState::Off:
        break;
    }
    return {};
}

QString airNote(const AirJudgement& judgement)
{
    switch (judgement.state) {
    case AirState::OnAir:
        return QStringLiteral("Auf Sendung bis %1 UTC").arg(clockText(judgement.endMinute));
    case AirState::Irregular:
        return QStringLiteral("Unregelmäßig auf Sendung bis %1 UTC")
            .arg(clockText(judgement.endMinute));
    default:
        return {};
    }
}

AirSchedule::AirSchedule(const ListViewModel& rows) : m_rows(&rows)
{
    const int items = rows.itemCount();
    m_rules.reserve(size_t(items));
    m_states.resize(size_t(items), AirState::Off);
    bool anyReadable = false;
    for (int item = 1; item <= items; ++item) {
        const int fields = rows.subItemCount(item);
        const QStringView time =
            TimeColumn <= fields ? rows.cellText(item, TimeColumn) : QStringView();
        const QStringView days =
            DaysColumn <= fields ? rows.cellText(item, DaysColumn) : QStringView();
        // Parsed straight into its place: a rule put together elsewhere and copied would be
        // read back in one piece right after being written field by field, which stalls.
        AirRule& rule = m_rules.emplace_back();
        parseRule(rule, time, days, {}, {});
        // The dates count only while the time and days match: they are read then, once.
        if (rule.end != 0 && rule.dayKind != AirRule::NeverDay)
            rule.firstDate = DatesNotRead;
        anyReadable |= rule.end != 0;
    }
    m_anyReadableTime = anyReadable;
}

void AirSchedule::readDates(int item)
{
    const int fields = m_rows->subItemCount(item);
    AirRule& rule = m_rules[size_t(item - 1)];
    rule.firstDate =
        FirstDateColumn <= fields ? parseDate(m_rows->cellText(item, FirstDateColumn)) : 0;
    rule.lastDate =
        LastDateColumn <= fields ? parseDate(m_rows->cellText(item, LastDateColumn)) : 0;
}

void AirSchedule::setComingUpWithin(int minutes)
{
    minutes = std::clamp(minutes, 0, MinutesPerDay);
    if (minutes == m_comingUpWithin)
        return;
    m_comingUpWithin = minutes;
    m_judgeAgain = true;
}

AirJudgement AirSchedule::judgement(int item) const
{
    const size_t i = size_t(item - 1);
    return judgementOf(m_rules[i], m_states[i], m_judgedAt);
}

int AirSchedule::count(AirState state) const
{
    return int(std::count(m_states.begin(), m_states.end(), state));
}

std::vector<int> AirSchedule::update(const AirInstant& now)
{
    if (now == m_judgedAt && now.isValid() && !m_judgeAgain)
        return {};
    m_judgedAt = now;
    m_judgeAgain = false;
    // Every item is written at the end of a block's list and kept only when it changed, without
    // a branch: on a minute change, which rows change is anybody's guess. The blocks keep the
    // list's room small beside the rows.
    constexpr size_t Block = 1024;
    int changed[Block];
    std::vector<int> changedItems;
    const int within = m_comingUpWithin;
    for (size_t first = 0; first < m_rules.size(); first += Block) {
        const size_t last = std::min(m_rules.size(), first + Block);
        size_t count = 0;
        for (size_t i = first; i < last; ++i) {
            const AirRule& rule = m_rules[i];
            AirState state = AirState::Off;
            if (const AirDay* startDay = slotStartDay(rule, now)) {
                if (rule.firstDate == DatesNotRead)
                    readDates(int(i) + 1);
                if (datesMatch(rule, *startDay))
                    state = rule.irregular ? AirState::Irregular : AirState::OnAir;
            }
            if (state == AirState::Off && within > 0) {
                if (const AirDay* startDay = comingUpDay(rule, now, within)) {
                    if (rule.firstDate == DatesNotRead)
                        readDates(int(i) + 1);
                    if (datesMatch(rule, *startDay))
                        state = AirState::ComingUp;
                }
            }
            const bool differs = state != m_states[i];
            m_states[i] = state;
            changed[count] = int(i) + 1;
            count += differs ? 1 : 0;
        }
        changedItems.insert(changedItems.end(), changed, changed + count);
    }
    return changedItems;
}

} // namespace schedule
