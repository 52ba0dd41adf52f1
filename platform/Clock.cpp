/*
 * Fills SystemTime from Qt date-times, always converting to UTC first, and gives SystemClock the
 * real current time.
 */
#include "Clock.h"

SystemTime toSystemTime(const QDateTime& dateTime)
{
    const QDateTime utc = dateTime.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    SystemTime st;
    st.wYear = quint16(d.year());
    st.wMonth = quint16(d.month());
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the other days
    // unchanged.
    st.wDayOfWeek = quint16(d.dayOfWeek() % 7); // Sunday is 0
    st.wDay = quint16(d.day());
    st.wHour = quint16(t.hour());
    st.wMinute = quint16(t.minute());
    st.wSecond = quint16(t.second());
    st.wMilliseconds = quint16(t.msec());
    return st;
}

SystemTime SystemClock::systemTimeUtc()
{
    return toSystemTime(QDateTime::currentDateTimeUtc());
}

QDateTime SystemClock::localNow()
{
    return QDateTime::currentDateTime();
}
