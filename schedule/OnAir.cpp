#include "OnAir.h"

#include <array>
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
    return {std::uint8_t(date.month()), std::uint8_t(date.day()), std::uint8_t(date.dayOfWeek())};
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

// Two digits "HH" or "MM" at `at`, or -1.
int twoDigits(QStringView text, qsizetype at)
{
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return -1;
    return digit(text[at]) * 10 + digit(text[at + 1]);
}

// The days of February count 29 here: "2902" is a date of the publisher's files.
int daysInMonth(int month)
{
    static constexpr std::array<int, 12> Days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Days[size_t(month - 1)];
}

// "HHMM-HHMM": sets start and end, or leaves end 0 for a time that is never on air.
void parseTime(QStringView text, AirRule& rule)
{
    text = text.trimmed();
    if (text.size() != 9 || text[4] != u'-')
        return;
    const int startHour = twoDigits(text, 0);
    const int startMinute = twoDigits(text, 2);
    const int endHour = twoDigits(text, 5);
    const int endMinute = twoDigits(text, 7);
    if (startHour < 0 || startHour > 23 || startMinute < 0 || startMinute > 59 || endHour < 0 ||
        endHour > 24 || endMinute < 0 || endMinute > 59 || (endHour == 24 && endMinute != 0))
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
    const qsizetype note = text.indexOf(u'[');
    if (note >= 0)
        text = text.left(note);
    text = text.trimmed();
    if (text.size() != 4)
        return 0;
    const int day = twoDigits(text, 0);
    const int month = twoDigits(text, 2);
    if (day < 1 || month < 1 || month > 12 || day > daysInMonth(month))
        return 0;
    return std::uint16_t(dateKey(month, day));
}

// The weekday (1 = Monday) named by the two letters at `at` ("Mo" .. "Su"), or 0.
int weekdayName(QStringView text, qsizetype at)
{
    static constexpr std::array<const char*, 7> Names = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    if (at + 2 > text.size())
        return 0;
    const QStringView two = text.mid(at, 2);
    for (size_t i = 0; i < Names.size(); ++i) {
        if (equalsWord(two, Names[i]))
            return int(i) + 1;
    }
    return 0;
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
        return false;
    }
    if (const std::uint8_t mask = weekdayNames(text)) {
        rule.dayKind = AirRule::Weekdays;
        rule.weekdays = mask;
        return true;
    }
    return false;
}

void parseDays(QStringView text, AirRule& rule)
{
    text = text.trimmed();
    // Mode words say nothing about the days.
    for (const char* mode : {"usb", "lsb", "am"}) {
        if (equalsWord(text, mode)) {
            rule.dayKind = AirRule::Weekdays;
            rule.weekdays = EveryWeekday;
            return;
        }
    }
    for (const char* word : {"irr", "alt", "tent", "test", "spur"}) {
        if (equalsWord(text, word)) {
            rule.irregular = true;
            rule.dayKind = AirRule::Weekdays;
            rule.weekdays = EveryWeekday;
            return;
        }
    }
    // "irrSa": irregular, on the day named after it.
    if (startsWithWord(text, "irr")) {
        const QStringView rest = text.mid(3).trimmed();
        if (!rest.isEmpty() && parseDayForm(rest, rule)) {
            rule.irregular = true;
            return;
        }
        rule = AirRule{rule.start, rule.end};
        return;
    }
    if (!parseDayForm(text, rule))
        rule.dayKind = AirRule::NeverDay;
}

bool dayMatches(const AirRule& rule, const AirDay& day)
{
    switch (rule.dayKind) {
    case AirRule::Weekdays:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0;
    case AirRule::NthWeekday:
        return (rule.weekdays & weekdayBit(day.weekday)) != 0 && (day.day - 1) / 7 + 1 == rule.nth;
    case AirRule::DayOfYear:
        return rule.dayMonth == dateKey(day.month, day.day);
    default:
        return false;
    }
}

// Dates are (month, day) pairs without a year: a range whose last date comes before its first
// crosses the new year. "2902" needs no rule of its own: as a last date it includes 28 February
// and as a first date it starts after it, in any year.
bool datesMatch(const AirRule& rule, const AirDay& day)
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

QString clockText(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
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
    parseTime(time, rule);
    if (rule.end == 0)
        return rule;
    parseDays(days, rule);
    rule.firstDate = parseDate(firstDate);
    rule.lastDate = parseDate(lastDate);
    return rule;
}

bool hasReadableTime(const AirRule& rule)
{
    return rule.end != 0;
}

AirJudgement judgeAir(const AirRule& rule, const AirInstant& now)
{
    if (rule.end == 0 || rule.dayKind == AirRule::NeverDay || !now.isValid())
        return {};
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
    if (startDay == nullptr || !dayMatches(rule, *startDay) || !datesMatch(rule, *startDay))
        return {};
    return {rule.irregular ? AirState::Irregular : AirState::OnAir, rule.end};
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

AirSchedule::AirSchedule(const ListViewModel& rows)
{
    const int items = rows.itemCount();
    m_rules.reserve(size_t(items));
    m_judgements.assign(size_t(items), AirJudgement{});
    for (int item = 1; item <= items; ++item) {
        const int fields = rows.subItemCount(item);
        const auto field = [&](int column) {
            return column <= fields ? rows.cellText(item, column) : QStringView();
        };
        const AirRule rule = parseAirRule(field(TimeColumn), field(DaysColumn),
                                          field(FirstDateColumn), field(LastDateColumn));
        m_anyReadableTime = m_anyReadableTime || hasReadableTime(rule);
        m_rules.push_back(rule);
    }
}

std::vector<int> AirSchedule::update(const AirInstant& now)
{
    std::vector<int> changed;
    if (now == m_judgedAt && now.isValid())
        return changed;
    m_judgedAt = now;
    for (size_t i = 0; i < m_rules.size(); ++i) {
        const AirJudgement judgement = judgeAir(m_rules[i], now);
        if (judgement != m_judgements[i]) {
            m_judgements[i] = judgement;
            changed.push_back(int(i) + 1);
        }
    }
    return changed;
}

} // namespace schedule
