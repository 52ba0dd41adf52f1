#include "HighlightNavigation.h"

#include <algorithm>

#include "platform/ListView.h"
#include "platform/ListViewModel.h"
#include "schedule/ScheduleSearch.h"

namespace schedule {

bool isMarkedRow(const ListViewModel& table, int item)
{
    if (table.foreColor(item, 0) == MarkColor)
        return true;
    return table.subItemCount(item) >= FirstMarkedSubItem &&
           table.foreColor(item, FirstMarkedSubItem) == MarkColor;
}

int findMarkedRow(const ListViewModel& table, int from, JumpDirection direction)
{
    const int count = table.itemCount();
    if (direction == JumpDirection::Down) {
        for (int item = std::max(from + 1, 1); item <= count; ++item) {
            if (isMarkedRow(table, item))
                return item;
        }
    } else {
        for (int item = std::min(from - 1, count); item >= 1; --item) {
            if (isMarkedRow(table, item))
                return item;
        }
    }
    return 0;
}

JumpResult jumpToMarkedRow(ListView& table, JumpDirection direction)
{
    JumpResult result;
    const int selected = table.selectedItem();
    if (selected == 0) {
        result.message = UserMessage{MessageIcon::Warning, NoRowSelectedText};
        return result;
    }
    result.hit = findMarkedRow(table.items(), selected, direction);
    if (result.hit == 0) {
        result.message =
            UserMessage{MessageIcon::Information,
                        direction == JumpDirection::Down ? NoMarkBelowText : NoMarkAboveText};
        return result;
    }
    table.ensureVisible(result.hit);
    table.setSelectedItem(result.hit);
    return result;
}

} // namespace schedule
