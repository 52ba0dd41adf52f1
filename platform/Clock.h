#pragma once

#include <QDateTime>
#include <QtGlobal>

// The operating system's clock. The window reads the time only through this interface,
// so tests can set any instant and time zone.
struct SystemTime {
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // The current UTC time, as the system fills a SystemTime.
    virtual SystemTime systemTimeUtc() = 0;
    // The current local date-time, in the user's time zone.
    virtual QDateTime localNow() = 0;
};

class SystemClock : public Clock {
public:
    SystemTime systemTimeUtc() override;
    QDateTime localNow() override;
};

SystemTime toSystemTime(const QDateTime& utc);
