/*
 * Finds the marked row nearest the selected one for the arrow buttons and wraps the result with
 * the message to show. jumpToMarkedRow checks the selection, then findMarkedRow scans 1-based rows
 * one by one, testing each with isMarkedRow and the optional shown filter.
 */
#include "HighlightNavigation.h"

#include <algorithm>

#include "platform/ListViewModel.h"
#include "schedule/ScheduleSearch.h"

namespace schedule {

bool isMarkedRow(const ListViewModel& table, int item)
{
    if (table.foreColor(item, 0) == MarkColor)
        return true;
    // The sub-item colour is only read when the row has that many sub-items.
    return table.subItemCount(item) >= FirstMarkedSubItem &&
           table.foreColor(item, FirstMarkedSubItem) == MarkColor;
}

int findMarkedRow(const ListViewModel& table, int from, JumpDirection direction,
                  const ShownRow& shown)
{
    const int count = table.itemCount();
    const auto hit = [&](int item) { return isMarkedRow(table, item) && (!shown || shown(item)); };
    if (direction == JumpDirection::Down) {
        // The scan starts after `from` but never below row 1, so `from` 0 begins at row 1.
        for (int item = std::max(from + 1, 1); item <= count; ++item) {
            if (hit(item))
                return item;
        }
    } else {
        // A `from` beyond the table starts the scan at the last row.
        for (int item = std::min(from - 1, count); item >= 1; --item) {
            if (hit(item))
                return item;
        }
    }
    return 0;
}

JumpResult jumpToMarkedRow(const ListViewModel& table, int selected, JumpDirection direction,
                           const ShownRow& shown)
{
    JumpResult result;
    if (selected == 0) {
        result.message = UserMessage{MessageIcon::Warning, NoRowSelectedText};
        return result;
    }
    result.hit = findMarkedRow(table, selected, direction, shown);
    // Nothing found leaves `hit` 0, and the message names the direction that was searched.
    if (result.hit == 0) {
        result.message =
            UserMessage{MessageIcon::Information,
                        direction == JumpDirection::Down ? NoMarkBelowText : NoMarkAboveText};
    }
    return result;
}

} // namespace schedule
