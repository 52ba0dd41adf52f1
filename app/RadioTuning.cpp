/*
 * Connects the table menu to a rigctld client that is made lazily. Tuning reads the selected row's
 * first cell as a frequency and remembers the row by hertz, so the tuned reply can mark that row
 * in RowStatus. Finding reads the radio's frequency and searches for it. Failures and found
 * frequencies each wait in a one-value slot, retried every 250 ms while any box or modal widget is
 * open.
 */
#include "RadioTuning.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QTimer>
#include <optional>
#include <utility>

#include "app/RowStatus.h"
#include "app/TableMenu.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"
#include "radio/RigClient.h"
#include "schedule/HighlightNavigation.h"
#include "schedule/OnAir.h"
#include "schedule/RigFrequency.h"
#include "schedule/ScheduleMessages.h"

namespace {
const QString TuneToText = QStringLiteral("Empfänger auf %1 kHz abstimmen");
const QString TuneText = QStringLiteral("Empfänger abstimmen");
const QString FindFrequencyText = QStringLiteral("Empfängerfrequenz suchen");
const QString NotAFrequencyText =
    QStringLiteral("Empfänger abstimmen (Spalte 1 ist keine Frequenz)");
// How often a message that waits looks whether the open box has been closed.
constexpr int WaitForBoxMs = 250;
} // namespace

RadioTuning::RadioTuning(const RigAddress& rig, ListView& table, RowStatus& rows,
                         MessageSink& messages, Clock& clock, Search search, TableMenu& menu,
                         QObject* parent)
    : QObject(parent), m_address(rig), m_table(table), m_rows(rows), m_messages(messages),
      m_clock(clock), m_search(std::move(search))
{
    // m_action is kept because nameEntryFor relabels and disables it for the row under the context
    // menu.
    m_action = menu.addWindowAction(QStringLiteral("tuneAction"), TuneText,
                                    QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_action, &QAction::triggered, this, &RadioTuning::tuneSelectedRow);
    connect(menu.addWindowAction(QStringLiteral("findReceiverFrequencyAction"), FindFrequencyText,
                                 QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &RadioTuning::findReceiverFrequency);
    connect(&menu, &TableMenu::aboutToShow, this, &RadioTuning::nameEntryFor);
    // Reset after the menu closes, since a disabled entry would also disable its Ctrl+T shortcut.
    connect(&menu, &TableMenu::hidden, this, [this] {
        m_action->setText(TuneText);
        m_action->setEnabled(true);
    });
}

void RadioTuning::nameEntryFor(int item)
{
    // Item 0 means no row is under the menu, so there is nothing to tune to.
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
    // Keyed by frequency because the tuned reply carries only the hertz; a later request for the
    // same frequency from another row overwrites the row.
    m_rowOf.insert(*hz, item);
    client().tune(*hz);
}

RigClient& RadioTuning::client()
{
    if (!m_rig) {
        m_rig = new RigClient(m_address.host, m_address.port, this);
        connect(m_rig, &RigClient::tuned, this, &RadioTuning::tuned);
        connect(m_rig, &RigClient::failed, this, &RadioTuning::failed);
        connect(m_rig, &RigClient::frequencyRead, this, &RadioTuning::frequencyRead);
        // A failed read has no frequency, so it is reported through failed with 0.
        connect(m_rig, &RigClient::readFailed, this,
                [this](const QString& message) { failed(0, message); });
    }
    return *m_rig;
}

void RadioTuning::findReceiverFrequency()
{
    client().readFrequency();
}

void RadioTuning::frequencyRead(quint64 hz)
{
    m_frequencyToSearch = hz;
    searchReadFrequency();
}

void RadioTuning::searchReadFrequency()
{
    if (!m_frequencyToSearch)
        return;
    // Also waits while this class's own failure box is up, which m_messageOpen tells.
    if (m_messageOpen || m_messages.isShowing() || QApplication::activeModalWidget()) {
        // The search may show a box of its own: it waits until the open one is closed.
        QTimer::singleShot(WaitForBoxMs, this, &RadioTuning::searchReadFrequency);
        return;
    }
    // exchange empties the slot, so of several pending retries only the first to arrive searches,
    // and only with the newest frequency read.
    const quint64 hz = *std::exchange(m_frequencyToSearch, std::nullopt);
    // The trailing plus asks the search for an exact match; for example, 5950 kHz becomes 5950+.
    m_search(schedule::kilohertzText(hz) + u'+');
    selectMarkedRowOnAir();
}

void RadioTuning::selectMarkedRowOnAir()
{
    const ListViewModel& rows = m_table.items();
    const schedule::AirSchedule* judged =
        m_rows.judgedNow(schedule::AirInstant::fromSystemTime(m_clock.systemTimeUtc()));
    // Nothing judged now: the search's own selection stays.
    if (!judged)
        return;
    int irregular = 0;
    // The first marked row on air wins at once; failing one, the first irregular marked row is
    // remembered and selected after the scan.
    for (int item = 1; item <= judged->itemCount(); ++item) {
        if (!schedule::isMarkedRow(rows, item))
            continue;
        const schedule::AirState state = judged->state(item);
        if (state == schedule::AirState::OnAir) {
            m_table.selectInTurn({item});
            return;
        }
        if (state == schedule::AirState::Irregular && irregular == 0)
            irregular = item;
    }
    if (irregular > 0)
        m_table.selectInTurn({irregular});
}

void RadioTuning::tuned(quint64 hz)
{
    // value gives 0 for a frequency never requested, and 0 is no row, so unknown replies mark
    // nothing.
    if (const int item = m_rowOf.value(hz))
        m_rows.setTunedItem(item);
}

void RadioTuning::failed(quint64, const QString& message)
{
    // Only the newest failure is kept: one arriving while an older one waits replaces it.
    m_waitingMessage = message;
    showWaitingMessage();
}

void RadioTuning::showWaitingMessage()
{
    if (m_messageOpen || m_waitingMessage.isEmpty())
        return;
    if (m_messages.isShowing() || QApplication::activeModalWidget()) {
        // Another box is open (or still closing): the message waits until it is closed.
        QTimer::singleShot(WaitForBoxMs, this, &RadioTuning::showWaitingMessage);
        return;
    }
    // The flag blocks re-entry while show runs, so a failure arriving then only stores its text,
    // which the call below shows after this box closes.
    m_messageOpen = true;
    const QString text = std::exchange(m_waitingMessage, QString());
    m_messages.show(MessageIcon::Warning, text);
    m_messageOpen = false;
    // One that came while the box was open.
    showWaitingMessage();
}
