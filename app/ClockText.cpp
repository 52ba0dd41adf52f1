#include "ClockText.h"

#include <QTimeZone>

#include "platform/Clock.h"

namespace clocktext {

QDateTime utcDateTime(const SystemTime& time)
{
    return QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
                     QTime(time.wHour, time.wMinute, time.wSecond), QTimeZone::utc());
}

QString timeText(const QDateTime& dateTime)
{
    // A format string formats with the C locale: fixed digits and separators.
    return dateTime.toString(QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace clocktext
