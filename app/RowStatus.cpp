#include "RowStatus.h"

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
    if (m_onAir)
        m_rows.rowsAnnotated(m_schedule->update(now));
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
    case schedule::AirState::ComingUp: // not looked for yet: the schedule does not look ahead
    case schedule::AirState::Off:
        break;
    }
    return ListViewModel::RowCue::None;
}

void RowStatus::appendNotes(int item, QStringList& notes) const
{
    if (m_onAir && item >= 1 && item <= m_schedule->itemCount()) {
        const QString note = schedule::airNote(m_schedule->judgement(item));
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
