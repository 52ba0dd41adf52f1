#pragma once

#include <functional>
#include <optional>

#include "schedule/ScheduleMessages.h"

class ListViewModel;

namespace schedule {

enum class JumpDirection {
    Down, // towards the end of the table
    Up,   // towards its start
};

// Whether row `item` (1-based) carries a mark: its text or its sub-item 4 has exactly the
// colour number 255. A row without sub-item 4 is judged by its text alone.
bool isMarkedRow(const ListViewModel& table, int item);

// Whether a row (1-based) is shown in the table; a row that is hidden from view is no hit.
// An empty function shows every row.
using ShownRow = std::function<bool(int item)>;

// The nearest marked row beside `from` in `direction`, or 0 when there is none before the
// table's end. `from` itself is never a hit, and the scan never wraps around.
int findMarkedRow(const ListViewModel& table, int from, JumpDirection direction,
                  const ShownRow& shown = {});

struct JumpResult {
    int hit = 0; // the row to scroll into view and select, or 0 when nothing changes
    std::optional<UserMessage> message;
};

// The arrow buttons: from the `selected` row (1-based, 0 for none) to the nearest marked row in
// `direction`, which the view then scrolls into view and selects. Without a selected row, or
// without a marked row in that direction, there is no hit and the message to show is returned.
// Only rows that `shown` accepts are hits.
JumpResult jumpToMarkedRow(const ListViewModel& table, int selected, JumpDirection direction,
                           const ShownRow& shown = {});

} // namespace schedule
