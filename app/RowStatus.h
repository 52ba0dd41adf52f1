#pragma once

#include <QStringList>
#include <optional>
#include <vector>

#include "platform/ListViewModel.h"
#include "schedule/OnAir.h"

// What the window knows about its rows beyond the file: which are on air now or start within
// the next hour (while the marking is on) and which row the radio was tuned to. The table's model
// reads it for the row cue and the first cell's notes; after a change the model is told which rows
// changed.
class RowStatus : public ListViewModel::RowAnnotations {
public:
    static inline const QString TunedNote = QStringLiteral("Empfänger abgestimmt");

    // Made before the schedule is loaded; the model keeps its rows once they are loaded.
    explicit RowStatus(ListViewModel& rows);
    ~RowStatus() override;
    RowStatus(const RowStatus&) = delete;
    RowStatus& operator=(const RowStatus&) = delete;

    // Reads every row's time and days, once (the dates when first needed), if not read yet.
    // The window calls it once the schedule is loaded and the window has been drawn, so that
    // switching the marking on only judges; switching it on reads them too if it comes first.
    void readRowTimes();
    bool rowTimesRead() const { return m_schedule.has_value(); }

    // Every row's state as the marking judged it last, for counting and hiding rows: while the
    // marking is on, as it follows the clock; while it is off, judged at `now` first, which
    // shows nothing. Null when no row has a time that can be on air.
    const schedule::AirSchedule* judgedAt(const schedule::AirInstant& now);

    // Switches the on-air marking on, judged at `now`.
    // Returns false, and stays off, when no row has a time that can be on air.
    bool switchOnAirOn(const schedule::AirInstant& now);
    void switchOnAirOff();
    bool onAir() const { return m_onAir; }
    // Judges the rows again at `now` while the marking is on; within the minute judged last
    // this touches no row. At a new minute the rows that start soon are announced too: the
    // minutes to their start have changed.
    void clockTicked(const schedule::AirInstant& now);
    // The local clock's offset from UTC, in seconds, for the local times in the rows' notes;
    // 0 (the notes name UTC alone) until set. A change announces the rows on air.
    void setLocalOffset(int seconds);

    // Every row's state judged at `now`, whether or not the marking is on (reading the rows'
    // times if they are not read yet); while it is on, the rows' cues follow the judgement.
    // Null when no row has a time that can be on air.
    const schedule::AirSchedule* judgedNow(const schedule::AirInstant& now);

    // The row the radio was last tuned to (1-based), or 0 for none.
    void setTunedItem(int item);
    int tunedItem() const { return m_tunedItem; }

    // ListViewModel::RowAnnotations
    ListViewModel::RowCue cue(int item) const override;
    void appendNotes(int item, QStringList& notes) const override;

private:
    // Tells the model that the rows not Off as last judged changed: their cue shows or goes.
    void announceRowsOnAir();

    ListViewModel& m_rows;
    std::optional<schedule::AirSchedule> m_schedule;
    schedule::AirInstant m_judgedAt;
    int m_localOffset = 0;
    bool m_onAir = false;
    int m_tunedItem = 0;
};
