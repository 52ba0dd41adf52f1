/*
 * Hides rows of the table through two checkable menu actions: one keeps only the rows the search
 * marked, the other only the rows whose state at the clock's time is not Off. The constructor
 * wires the actions, the menu's opening and closing, the marking's switch, the clock timer and the
 * model's dataChanged to handlers that set m_hitsOnly and m_onAirOnly and then call apply. apply
 * asks shownRows for a mask over the rows, hands it to the table and updates the accessible
 * description when the shown count changes. countShown uses the same mask for the menu's counts
 * and to refuse a switch that would leave no row shown.
 */
#include "RowFilter.h"

#include <algorithm>

#include <QAction>
#include <QKeySequence>
#include <QTimer>

#include "app/OnAirMarking.h"
#include "app/RowStatus.h"
#include "app/TableMenu.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "schedule/HighlightNavigation.h"
#include "schedule/OnAir.h"

RowFilter::RowFilter(ListView& table, RowStatus& rows, OnAirMarking& marking, Clock& clock,
                     QTimer& ticks, TableMenu& menu, QObject* parent)
    : QObject(parent), m_table(table), m_rows(rows), m_marking(marking), m_clock(clock),
      m_hitsAction(menu.addWindowAction(QStringLiteral("hitsOnlyAction"), HitsText,
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T))),
      m_onAirAction(menu.addWindowAction(QStringLiteral("onAirOnlyAction"), OnAirText,
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)))
{
    // Checkable, so triggered carries the new on or off state that the handlers take as `on`.
    for (QAction* action : {m_hitsAction, m_onAirAction})
        action->setCheckable(true);
    connect(m_hitsAction, &QAction::triggered, this, &RowFilter::hitsTriggered);
    connect(m_onAirAction, &QAction::triggered, this, &RowFilter::onAirTriggered);
    // Each time the menu opens, its entries get fresh counts and enabled states, and they get them
    // before the menu is shown.
    connect(&menu, &TableMenu::aboutToShow, this, &RowFilter::updateEntries);
    // The entries' shortcuts work whatever the menu last showed.
    connect(&menu, &TableMenu::hidden, this, [this] {
        // updateEntries may have disabled an entry whose count was zero, and a disabled action's
        // shortcut does nothing. Re-enabling the entries on close lets the shortcut reach the
        // handler, which makes its own count check.
        m_hitsAction->setEnabled(true);
        m_onAirAction->setEnabled(true);
    });
    connect(&m_marking, &OnAirMarking::switched, this, &RowFilter::markingSwitched);
    connect(&ticks, &QTimer::timeout, this, &RowFilter::clockTicked);
    // A search (or anything else) that marks rows or clears their marks.
    connect(&m_table.items(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // Only the roles matter here; the changed range is ignored, so any change in the
                // marks filters again.
                marksChanged(roles);
            });
}

void RowFilter::switchOnAirOnlyOnAtStart()
{
    // Switches the marking on only if it is off. If it is still off afterwards, the filter stays
    // off. No count check is made, so the filter can be on with no row shown.
    if (!m_marking.isOn())
        m_marking.switchOnAtStart();
    if (!m_marking.isOn())
        return;
    m_onAirOnly = true;
    m_onAirAction->setChecked(true);
    // Switched, so the selected row is brought into view.
    apply(Change::Switched);
}

int RowFilter::countShown(bool hits, bool onAir)
{
    // With both filters off every row shows, and no mask is built.
    if (!hits && !onAir)
        return m_table.items().itemCount();
    const std::vector<bool> shown = shownRows(hits, onAir);
    return int(std::count(shown.begin(), shown.end(), true));
}

void RowFilter::hitsTriggered(bool on)
{
    // A shortcut asks as the entry does: what would show no row is not switched on.
    if (on && countShown(true, m_onAirOnly) == 0) {
        m_hitsAction->setChecked(false);
        return;
    }
    m_hitsOnly = on;
    apply(Change::Switched);
}

void RowFilter::onAirTriggered(bool on)
{
    // The same refusal as for hits, counted with the hits filter as it is set now.
    if (on && countShown(m_hitsOnly, true) == 0) {
        m_onAirAction->setChecked(false);
        return;
    }
    // The on-air filter needs the marking. If switching the marking on fails, the action is
    // unchecked and the filter stays off.
    if (on && !m_marking.isOn())
        m_marking.switchOn();
    if (on && !m_marking.isOn()) {
        m_onAirAction->setChecked(false);
        return;
    }
    m_onAirOnly = on;
    apply(Change::Switched);
}

void RowFilter::markingSwitched(bool on)
{
    // Only a switch to off matters, and only while the filter is on.
    if (on || !m_onAirOnly)
        return;
    m_onAirOnly = false;
    m_onAirAction->setChecked(false);
    apply(Change::Switched);
}

void RowFilter::clockTicked()
{
    if (!m_onAirOnly)
        return;
    // The marking has judged the rows at this tick already; within a minute nothing changes,
    // so the rows are gone through once a minute, not at every tick.
    const schedule::AirInstant now = schedule::AirInstant::fromSystemTime(m_clock.systemTimeUtc());
    if (now == m_followedMinute)
        return;
    m_followedMinute = now;
    // Followed rather than Switched, so a minute passing does not scroll the selected row into
    // view.
    apply(Change::Followed);
}

void RowFilter::marksChanged(const QList<int>& roles)
{
    // An empty role list counts as a possible change of marks too. The on-air filter ignores model
    // changes, because it follows the clock.
    if (m_hitsOnly && (roles.isEmpty() || roles.contains(ListViewModel::ColorNumberRole)))
        apply(Change::Followed);
}

void RowFilter::updateEntries()
{
    const auto entry = [](QAction* action, const QString& text, int count) {
        // For example, with 12 marked rows the entry reads "Nur Treffer zeigen (12)".
        action->setText(QStringLiteral("%1 (%2)").arg(text).arg(count));
        // A checked entry stays enabled even at zero so that it can still be switched off.
        action->setEnabled(count > 0 || action->isChecked());
    };
    // Each count is what would show if that entry were on, combined with the other filter as it is
    // set now.
    entry(m_hitsAction, HitsText, countShown(true, m_onAirOnly));
    entry(m_onAirAction, OnAirText, countShown(m_hitsOnly, true));
}

std::vector<bool> RowFilter::shownRows(bool hits, bool onAir)
{
    const ListViewModel& model = m_table.items();
    const int count = model.itemCount();
    // Starts with every row shown. Items are 1-based, and item n is at index n-1.
    std::vector<bool> shown(size_t(count), true);
    const schedule::AirSchedule* air = nullptr;
    if (onAir) {
        // If no row has a judgeable time, the on-air filter passes no row at all.
        air = m_rows.judgedAt(schedule::AirInstant::fromSystemTime(m_clock.systemTimeUtc()));
        if (!air)
            return std::vector<bool>(size_t(count), false);
    }
    for (int item = 1; item <= count; ++item) {
        // A row that is Off is hidden whatever its mark. Only rows that pass this test are checked
        // for a mark.
        if (air && air->state(item) == schedule::AirState::Off)
            shown[size_t(item - 1)] = false;
        else if (hits && !schedule::isMarkedRow(model, item))
            shown[size_t(item - 1)] = false;
    }
    return shown;
}

void RowFilter::apply(Change change)
{
    const bool any = m_hitsOnly || m_onAirOnly;
    // With both filters off, the table gets an empty vector instead of a mask.
    m_table.setShownItems(any ? shownRows(m_hitsOnly, m_onAirOnly) : std::vector<bool>());
    // A filter switched by the user brings the selected row into view.
    if (change == Change::Switched && m_table.selectedItem() > 0)
        m_table.ensureVisible(m_table.selectedItem());

    // A screen reader is told how many rows it can read now, whenever that changed.
    const int count = m_table.shownItemCount();
    // m_toldCount is -1 until something is told, so nothing is announced before any filter is
    // used. After that, every change is told, including the return to all rows. For example, 412
    // rows, then hits on with 12 shown, then hits off again gives "12 …" and then "412 …".
    if (count != m_toldCount && (any || m_toldCount >= 0)) {
        m_toldCount = count;
        // "1" gets the singular form; every other count, 0 included, gets the plural.
        m_table.setAccessibleDescription(count == 1
                                             ? QStringLiteral("1 Zeile angezeigt")
                                             : QStringLiteral("%1 Zeilen angezeigt").arg(count));
    }
}
