#pragma once

#include <QObject>
#include <QString>

class ListView;
class MessageSink;
class QAction;
class RowStatus;
class TableMenu;

// Steps through what is on: "Nächste Zeile auf Sendung" (Ctrl+F3) and "Vorherige Zeile auf
// Sendung" (Ctrl+Shift+F3), entries of the table's menu that work anywhere in the window,
// select the next or the previous row that shows an on-air cue (on air, on air irregularly, or
// starting within the hour), from the selected row (from the table's start or end when none
// is selected), over the rows the table shows. They never wrap around: past the last such row
// a box says so. With the marking off they switch it on first, through its own entry, as a
// person would; where it stays off (a file without times) its box is all that is shown.
class OnAirStepping : public QObject {
    Q_OBJECT
public:
    static inline const QString NoFurtherRowText =
        QStringLiteral("Keine weitere Zeile auf Sendung.");

    // `marking` is the on-air marking's checkable entry.
    OnAirStepping(ListView& table, const RowStatus& rows, MessageSink& messages, QAction* marking,
                  TableMenu& menu, QObject* parent);

private:
    enum class Direction { Down, Up };
    void step(Direction direction);
    // The nearest row after (or before) `from` in `direction` that has a cue and is shown,
    // or 0 for none.
    int findRow(int from, Direction direction) const;
    bool stepsOnto(int item) const;

    ListView& m_table;
    const RowStatus& m_rows;
    MessageSink& m_messages;
    QAction* m_marking;
};
