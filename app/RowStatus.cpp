#include "RowStatus.h"

#include <algorithm>
#include <iterator>

RowStatus::RowStatus(ListViewModel& rows) : m_rows(rows)
{
    m_rows.setRowAnnotations(this);
}

RowStatus::~RowStatus()
{
    m_rows.setRowAnnotations(nullptr);
}

void RowStatus::readRowTimes()
{
    if (!m_schedule) {
        m_schedule.emplace(m_rows);
        // The window looks an hour ahead: rows that start within it have a cue of their own.
        m_schedule->setComingUpWithin(schedule::ComingUpMinutes);
    }
}

const schedule::AirSchedule* RowStatus::judgedAt(const schedule::AirInstant& now)
{
    readRowTimes();
    if (!m_schedule->anyReadableTime())
        return nullptr;
    // While the marking is on, the rows it shows are judged only by the marking, which tells
    // the view of every row that changes.
    if (!m_onAir)
        m_schedule->update(now);
    return &*m_schedule;
}

bool RowStatus::switchOnAirOn(const schedule::AirInstant& now)
{
    if (m_onAir)
        return true;
    readRowTimes();
    if (!m_schedule->anyReadableTime())
        return false;
    m_schedule->update(now);
    m_judgedAt = now;
    m_onAir = true;
    announceRowsOnAir();
    return true;
}

void RowStatus::switchOnAirOff()
{
    if (!m_onAir)
        return;
    m_onAir = false;
    announceRowsOnAir();
}

void RowStatus::clockTicked(const schedule::AirInstant& now)
{
    if (!m_onAir)
        return;
    std::vector<int> changed = m_schedule->update(now);
    if (now != m_judgedAt) {
        m_judgedAt = now;
        // A row that stays coming up is not among the changed ones, but its notes count down.
        std::vector<int> comingUp;
        for (int item = 1; item <= m_schedule->itemCount(); ++item) {
            if (m_schedule->state(item) == schedule::AirState::ComingUp)
                comingUp.push_back(item);
        }
        if (!comingUp.empty()) {
            std::vector<int> both;
            both.reserve(changed.size() + comingUp.size());
            std::set_union(changed.begin(), changed.end(), comingUp.begin(), comingUp.end(),
                           std::back_inserter(both));
            changed.swap(both);
        }
    }
    m_rows.rowsAnnotated(changed);
}

void RowStatus::setLocalOffset(int seconds)
{
    if (seconds == m_localOffset)
        return;
    m_localOffset = seconds;
    if (m_onAir)
        announceRowsOnAir();
}

const schedule::AirSchedule* RowStatus::judgedNow(const schedule::AirInstant& now)
{
    // While the marking is on, its cues follow the judgement.
    if (m_onAir)
        clockTicked(now);
    return judgedAt(now);
}

void RowStatus::setTunedItem(int item)
{
    if (item == m_tunedItem)
        return;
    std::vector<int> changed;
    if (m_tunedItem > 0)
        changed.push_back(m_tunedItem);
    if (item > 0)
        changed.push_back(item);
    m_tunedItem = item;
    m_rows.rowsAnnotated(changed);
}

ListViewModel::RowCue RowStatus::cue(int item) const
{
    // The marking is on only once the rows' times have been read.
    if (!m_onAir || item < 1 || item > m_schedule->itemCount())
        return ListViewModel::RowCue::None;
    switch (m_schedule->judgement(item).state) {
    case schedule::AirState::OnAir:
        return ListViewModel::RowCue::Strong;
    case schedule::AirState::Irregular:
        return ListViewModel::RowCue::Weak;
    case schedule::AirState::ComingUp:
        return ListViewModel::RowCue::Coming;
    case schedule::AirState::Off:
        break;
    }
    return ListViewModel::RowCue::None;
}

void RowStatus::appendNotes(int item, QStringList& notes) const
{
    if (m_onAir && item >= 1 && item <= m_schedule->itemCount()) {
        const QString note = schedule::airDescription(m_schedule->judgement(item), m_localOffset);
        if (!note.isEmpty())
            notes.append(note);
    }
    if (item == m_tunedItem)
        notes.append(TunedNote);
}

void RowStatus::announceRowsOnAir()
{
    // Switching touches every row on air, thousands in a large schedule: their first cells are
    // announced as one range, from the first such row to the last.
    int first = 0;
    int last = 0;
    for (int item = 1; item <= m_schedule->itemCount(); ++item) {
        if (m_schedule->judgement(item).state != schedule::AirState::Off) {
            first = first == 0 ? item : first;
            last = item;
        }
    }
    if (first > 0)
        m_rows.rowRangeAnnotated(first, last);
}
