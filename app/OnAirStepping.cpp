/*
 * Adds two window-wide menu actions that select the next or previous cued row, switching the
 * marking on first through its own action; findRow scans 1-based item numbers, and stepsOnto skips
 * rows without a cue or not shown by the table.
 */
#include "OnAirStepping.h"

#include <QAction>
#include <QKeySequence>
#include <algorithm>

#include "app/RowStatus.h"
#include "app/TableMenu.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"

OnAirStepping::OnAirStepping(ListView& table, const RowStatus& rows, MessageSink& messages,
                             QAction* marking, TableMenu& menu, QObject* parent)
    : QObject(parent), m_table(table), m_rows(rows), m_messages(messages), m_marking(marking)
{
    connect(menu.addWindowAction(QStringLiteral("nextOnAirAction"),
                                 QStringLiteral("Nächste Zeile auf Sendung"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F3)),
            &QAction::triggered, this, [this] { step(Direction::Down); });
    connect(menu.addWindowAction(QStringLiteral("previousOnAirAction"),
                                 QStringLiteral("Vorherige Zeile auf Sendung"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, [this] { step(Direction::Up); });
}

void OnAirStepping::step(Direction direction)
{
    if (!m_rows.onAir()) {
        // The marking's own entry switches it on, or shows why it cannot.
        m_marking->trigger();
        // Triggering the checkable action toggles it on here; where the marking still stays off,
        // the marking has already shown its own box, so nothing more is shown.
        if (!m_rows.onAir())
            return;
    }
    const int hit = findRow(m_table.selectedItem(), direction);
    if (hit == 0) {
        m_messages.show(MessageIcon::Information, NoFurtherRowText);
        return;
    }
    m_table.selectInTurn({hit});
}

int OnAirStepping::findRow(int from, Direction direction) const
{
    const int count = m_table.items().itemCount();
    if (direction == Direction::Down) {
        // Items are 1-based and 0 means none is selected, so the downward scan starts at 1 when
        // from is 0; for example, from 3 scans 4 up to count.
        for (int item = std::max(from + 1, 1); item <= count; ++item) {
            if (stepsOnto(item))
                return item;
        }
    } else {
        // Upward with none selected starts at the last row; min keeps a from beyond count in
        // range, and from 1 gives 0, so nothing is scanned.
        for (int item = from == 0 ? count : std::min(from - 1, count); item >= 1; --item) {
            if (stepsOnto(item))
                return item;
        }
    }
    return 0;
}

bool OnAirStepping::stepsOnto(int item) const
{
    return m_rows.cue(item) != ListViewModel::RowCue::None && m_table.isItemShown(item);
}
