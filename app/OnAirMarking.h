#pragma once

#include <QObject>

class Clock;
class MessageSink;
class QAction;
class QTimer;
class RowStatus;

// The on-air marking: while it is on, every row on air at the current UTC minute, or starting
// within the next hour, shows a cue and says so to screen readers (with the local time from
// the window's clock), and the marking follows that clock from minute to minute. Its checkable
// menu entry (Ctrl+J) switches it; `--on-air` switches it on at a start. It is off otherwise,
// and stores nothing.
class OnAirMarking : public QObject {
    Q_OBJECT
public:
    // `toggle` is the menu entry; `ticks` the window's clock timer, whose ticks the marking
    // follows from now on (the clock is read only while the marking is on).
    OnAirMarking(RowStatus& rows, Clock& clock, MessageSink& messages, QTimer& ticks,
                 QAction* toggle, QObject* parent);

    bool isOn() const;
    // For --on-air, once the schedule is loaded: before the window shows, a file without
    // times is told on standard error rather than in a box.
    void switchOnAtStart();
    // As the menu entry switches it on: a file without times is told in a box.
    void switchOn();

signals:
    // The marking went on or off.
    void switched(bool on);

private:
    enum class AskedFrom { User, CommandLine };
    void setOn(bool on, AskedFrom from);
    void clockTicked();

    RowStatus& m_rows;
    Clock& m_clock;
    MessageSink& m_messages;
    QAction* m_toggle;
};
