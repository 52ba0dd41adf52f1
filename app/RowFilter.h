#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "schedule/OnAir.h"

class Clock;
class ListView;
class OnAirMarking;
class QAction;
class QTimer;
class RowStatus;
class TableMenu;

// The table's two filters, checkable entries of its menu with shortcuts that work anywhere in
// the window: "Nur Treffer zeigen" (Ctrl+Shift+T) shows only the rows that the search marked,
// "Nur laufende und kommende Sendungen zeigen" (Ctrl+Shift+J) only the rows on air now (also
// irregularly) or starting within the hour, and switches the on-air marking on for that. Both
// on show the rows that are both. `--only-on-air` starts with the second one on.
//
// A filter hides rows from view and nothing else: the rows, their order, their marks and the
// search over them stay as they are, and the jumps step through the marked rows that are shown.
// The hits filter follows every search, the on-air filter every minute; the view keeps its place
// as rows come and go (see ListView::setShownItems). Each entry's text ends with how many rows
// it would show now, counted when the menu opens; an entry that would show none is disabled
// there, and its shortcut does nothing then. The table's accessible description tells a
// screen reader how many rows are shown whenever that changes ("412 Zeilen angezeigt").
//
// Both are off at every start unless asked for, and store nothing. Switching the marking off
// switches the on-air filter off too: its rows are no longer judged.
class RowFilter : public QObject {
    Q_OBJECT
public:
    static inline const QString HitsText = QStringLiteral("Nur Treffer zeigen");
    static inline const QString OnAirText =
        QStringLiteral("Nur laufende und kommende Sendungen zeigen");

    // `ticks` is the window's clock timer; the filter follows it after the marking does.
    RowFilter(ListView& table, RowStatus& rows, OnAirMarking& marking, Clock& clock, QTimer& ticks,
              TableMenu& menu, QObject* parent);

    bool hitsOnly() const { return m_hitsOnly; }
    bool onAirOnly() const { return m_onAirOnly; }
    // For --only-on-air, once the schedule is loaded: switches the marking on as the command
    // line does, and the filter with it, even while no row is on air.
    void switchOnAirOnlyOnAtStart();

    // The rows shown with the hits filter (`hits`) and the on-air filter (`onAir`) on or off as
    // given, at the window's clock; every row with both off.
    int countShown(bool hits, bool onAir);

private:
    enum class Change { Switched, Followed };
    void hitsTriggered(bool on);
    void onAirTriggered(bool on);
    void markingSwitched(bool on);
    void clockTicked();
    void marksChanged(const QList<int>& roles);
    void updateEntries();
    // Which rows pass the filters as set now.
    std::vector<bool> shownRows(bool hits, bool onAir);
    void apply(Change change);

    ListView& m_table;
    RowStatus& m_rows;
    OnAirMarking& m_marking;
    Clock& m_clock;
    QAction* m_hitsAction;
    QAction* m_onAirAction;
    bool m_hitsOnly = false;
    bool m_onAirOnly = false;
    // The count the table's description told last; -1 before the first filter.
    int m_toldCount = -1;
    // The minute the on-air filter last followed the clock to.
    schedule::AirInstant m_followedMinute;
};
