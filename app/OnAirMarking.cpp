/*
 * Drives the on-air marking whose state lives in RowStatus: every switch goes through setOn,
 * whether it comes from the checkable action, the start or code, and each timer tick re-judges the
 * rows by the clock only while the marking is on.
 */
#include "OnAirMarking.h"

#include <QAction>
#include <QTimer>
#include <cstdio>

#include "app/RowStatus.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "schedule/OnAir.h"

namespace {
const QString NoTimesText = QStringLiteral("Keine Sendezeiten in der Datei gefunden.");
}

OnAirMarking::OnAirMarking(RowStatus& rows, Clock& clock, MessageSink& messages, QTimer& ticks,
                           QAction* toggle, QObject* parent)
    : QObject(parent), m_rows(rows), m_clock(clock), m_messages(messages), m_toggle(toggle)
{
    m_toggle->setCheckable(true);
    connect(m_toggle, &QAction::triggered, this, [this](bool on) { setOn(on, AskedFrom::User); });
    connect(&ticks, &QTimer::timeout, this, &OnAirMarking::clockTicked);
}

bool OnAirMarking::isOn() const
{
    return m_rows.onAir();
}

void OnAirMarking::switchOnAtStart()
{
    setOn(true, AskedFrom::CommandLine);
}

void OnAirMarking::switchOn()
{
    setOn(true, AskedFrom::User);
}

void OnAirMarking::setOn(bool on, AskedFrom from)
{
    const bool was = m_rows.onAir();
    if (on)
        m_rows.setLocalOffset(m_clock.localNow().offsetFromUtc());
    if (!on) {
        m_rows.switchOnAirOff();
    } else if (!m_rows.switchOnAirOn(
                   schedule::AirInstant::fromSystemTime(m_clock.systemTimeUtc()))) {
        // A failed switch-on leaves the marking off; at start the reason goes to standard error,
        // otherwise into a box.
        if (from == AskedFrom::CommandLine)
            std::fputs(qPrintable(QStringLiteral("tolvar: ") + NoTimesText + u'\n'), stderr);
        else
            m_messages.show(MessageIcon::Information, NoTimesText);
    }
    // Checked from RowStatus, not from the request, so a refused switch-on unchecks the entry the
    // user has just checked.
    m_toggle->setChecked(m_rows.onAir());
    if (m_rows.onAir() != was)
        emit switched(m_rows.onAir());
}

void OnAirMarking::clockTicked()
{
    if (!m_rows.onAir())
        return;
    // Refreshing the offset on each tick keeps the local time right across a change of offset.
    m_rows.setLocalOffset(m_clock.localNow().offsetFromUtc());
    m_rows.clockTicked(schedule::AirInstant::fromSystemTime(m_clock.systemTimeUtc()));
}
