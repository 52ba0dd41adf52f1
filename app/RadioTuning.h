#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "app/CommandLine.h"

class Clock;
class ListView;
class MessageSink;
class QAction;
class RigClient;
class RowStatus;
class TableMenu;

// Tunes the radio to the selected row's frequency (column 1, kHz) through rigctld: the table
// menu's entry "Empfänger auf … kHz abstimmen" and Ctrl+T anywhere in the window. The row the
// radio was tuned to says so in its first cell's notes.
//
// Finds what the radio is tuned to: the entry "Empfängerfrequenz suchen" and Ctrl+R anywhere in
// the window ask the radio for its frequency and search the schedule for it in kHz with an exact
// match ("5950+", "5950.5+"), as the listener would with the search box and Enter, through
// `search`; then the marked row that is on air at this minute, judged whether or not the on-air
// marking is on, is selected and scrolled into view (the first such row; failing one on air,
// the first that runs irregularly on this day). Where none is, the search's own selection stays.
//
// A failure is shown in a box, never over another box: one that comes while a box is open waits
// for it (only the newest waits); so does the search for a frequency that came meanwhile.
class RadioTuning : public QObject {
    Q_OBJECT
public:
    // Puts `term` into the search box and runs the search as Enter there does.
    using Search = std::function<void(const QString& term)>;

    RadioTuning(const RigAddress& rig, ListView& table, RowStatus& rows, MessageSink& messages,
                Clock& clock, Search search, TableMenu& menu, QObject* parent);

private:
    RigClient& client();
    void tuneSelectedRow();
    void findReceiverFrequency();
    void frequencyRead(quint64 hz);
    void searchReadFrequency();
    void selectMarkedRowOnAir();
    // The menu entry names the row's frequency, or is disabled where there is none; after the
    // menu it reads as the plain command again, so that the key keeps working.
    void nameEntryFor(int item);
    void tuned(quint64 hz);
    void failed(quint64 hz, const QString& message);
    void showWaitingMessage();

    RigAddress m_address;
    ListView& m_table;
    RowStatus& m_rows;
    MessageSink& m_messages;
    Clock& m_clock;
    Search m_search;
    QAction* m_action;
    // Made at the first request: a window that never tunes opens no connection and keeps
    // no client.
    RigClient* m_rig = nullptr;
    // The row each frequency asked for was read from (the newest for each frequency).
    QHash<quint64, int> m_rowOf;
    bool m_messageOpen = false;
    QString m_waitingMessage;
    // The frequency the radio reported, while its search waits for a box to be closed.
    std::optional<quint64> m_frequencyToSearch;
};
