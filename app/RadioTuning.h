#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include "app/CommandLine.h"

class ListView;
class MessageSink;
class QAction;
class RigClient;
class RowStatus;
class TableMenu;

// Tunes the radio to the selected row's frequency (column 1, kHz) through rigctld: the table
// menu's entry "Empfänger auf … kHz abstimmen" and Ctrl+T anywhere in the window. The row the
// radio was tuned to says so in its first cell's notes. A failure is shown in a box, never
// over another box: one that comes while a box is open waits for it (only the newest waits).
class RadioTuning : public QObject {
    Q_OBJECT
public:
    RadioTuning(const RigAddress& rig, ListView& table, RowStatus& rows, MessageSink& messages,
                TableMenu& menu, QObject* parent);

private:
    void tuneSelectedRow();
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
    QAction* m_action;
    // Made at the first request: a window that never tunes opens no connection and keeps
    // no client.
    RigClient* m_rig = nullptr;
    // The row each frequency asked for was read from (the newest for each frequency).
    QHash<quint64, int> m_rowOf;
    bool m_messageOpen = false;
    QString m_waitingMessage;
};
