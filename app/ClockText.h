#pragma once

#include <QDateTime>
#include <QString>

struct SystemTime;

// The texts of the three clock labels.
namespace clocktext {

inline const QString UtcPrefix = QStringLiteral("UTC: ");
inline const QString LocalPrefix = QStringLiteral("Lokal: ");
inline const QString DatePrefix = QStringLiteral("Datum: ");

// The UTC date-time that `time` gives, in whole seconds: the milliseconds are dropped.
QDateTime utcDateTime(const SystemTime& time);

// "HH:mm:ss" on the 24-hour clock and "dd.MM.yyyy", with leading zeros, whatever the user's
// regional settings.
QString timeText(const QDateTime& dateTime);
QString dateText(const QDateTime& dateTime);

} // namespace clocktext
