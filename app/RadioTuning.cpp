#include "RadioTuning.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTimer>
#include <optional>
#include <utility>

#include "app/RowStatus.h"
#include "app/TableMenu.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"
#include "radio/RigClient.h"
#include "schedule/RigFrequency.h"
#include "schedule/ScheduleMessages.h"

namespace {
const QString TuneToText = QStringLiteral("Empfänger auf %1 kHz abstimmen");
const QString TuneText = QStringLiteral("Empfänger abstimmen");
const QString NotAFrequencyText =
    QStringLiteral("Empfänger abstimmen (Spalte 1 ist keine Frequenz)");
// How often a message that waits looks whether the open box has been closed.
constexpr int WaitForBoxMs = 250;
} // namespace

RadioTuning::RadioTuning(const RigAddress& rig, ListView& table, RowStatus& rows,
                         MessageSink& messages, TableMenu& menu, QObject* parent)
    : QObject(parent), m_address(rig), m_table(table), m_rows(rows), m_messages(messages)
{
    m_action = menu.addWindowAction(QStringLiteral("tuneAction"), TuneText,
                                    QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_action, &QAction::triggered, this, &RadioTuning::tuneSelectedRow);
    connect(&menu, &TableMenu::aboutToShow, this, &RadioTuning::nameEntryFor);
    connect(&menu, &TableMenu::hidden, this, [this] {
        m_action->setText(TuneText);
        m_action->setEnabled(true);
    });
}

void RadioTuning::nameEntryFor(int item)
{
    if (item == 0) {
        m_action->setText(TuneText);
        m_action->setEnabled(false);
        return;
    }
    // Only a cell that reads as a frequency is shown: its digits and point as they stand.
    const QStringView cell = m_table.items().cellText(item, 0);
    const bool isFrequency = schedule::rigFrequencyHz(cell).has_value();
    m_action->setText(isFrequency ? TuneToText.arg(cell) : NotAFrequencyText);
    m_action->setEnabled(isFrequency);
}

void RadioTuning::tuneSelectedRow()
{
    const int item = m_table.selectedItem();
    if (item == 0) {
        m_messages.show(MessageIcon::Warning, schedule::NoRowSelectedText);
        return;
    }
    const std::optional<quint64> hz = schedule::rigFrequencyHz(m_table.items().cellText(item, 0));
    if (!hz) {
        m_messages.show(MessageIcon::Warning, NotAFrequencyText);
        return;
    }
    if (!m_rig) {
        m_rig = new RigClient(m_address.host, m_address.port, this);
        connect(m_rig, &RigClient::tuned, this, &RadioTuning::tuned);
        connect(m_rig, &RigClient::failed, this, &RadioTuning::failed);
    }
    m_rowOf.insert(*hz, item);
    m_rig->tune(*hz);
}

void RadioTuning::tuned(quint64 hz)
{
    if (const int item = m_rowOf.value(hz))
        m_rows.setTunedItem(item);
}

void RadioTuning::failed(quint64, const QString& message)
{
    m_waitingMessage = message;
    showWaitingMessage();
}

void RadioTuning::showWaitingMessage()
{
    if (m_messageOpen || m_waitingMessage.isEmpty())
        return;
    if (QApplication::activeModalWidget()) {
        // Another box is open: the message waits until it is closed.
        QTimer::singleShot(WaitForBoxMs, this, &RadioTuning::showWaitingMessage);
        return;
    }
    m_messageOpen = true;
    const QString text = std::exchange(m_waitingMessage, QString());
    m_messages.show(MessageIcon::Warning, text);
    m_messageOpen = false;
    // One that came while the box was open.
    showWaitingMessage();
}
