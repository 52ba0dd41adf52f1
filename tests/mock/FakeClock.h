#pragma once

#include <QDateTime>
#include <QTimeZone>

#include "platform/Clock.h"

// A clock that stands still at a chosen instant, in a chosen time zone.
class FakeClock : public Clock {
public:
    QDateTime utc = QDateTime(QDate(2024, 3, 1), QTime(23, 30, 5), Qt::UTC);
    QTimeZone zone = QTimeZone("Europe/Berlin");

    SystemTime systemTimeUtc() override { return toSystemTime(utc); }
    QDateTime localNow() override { return utc.toTimeZone(zone); }
};
