#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

#include "platform/ListViewModel.h"
#include "schedule/ScheduleMessages.h"

namespace schedule {

// The colour number of a mark (pure red) and of a cleared cell (black).
constexpr qint32 MarkColor = ListViewModel::MarkedColor;
constexpr qint32 ClearedColor = 0;

// The cells that the search reads and marks besides the row's text.
constexpr int FirstMarkedSubItem = 4;
constexpr int SecondMarkedSubItem = 5;

enum class MatchMode {
    Substring, // the cell contains the term
    Exact,     // the cell equals the term
};

struct SearchTerm {
    QString text;
    MatchMode mode = MatchMode::Substring;
};

// Reads the mode from a typed term: a last "+" asks for an exact match and is removed (only
// that one); otherwise the term is a substring searched as typed. "+" alone is an exact search
// for the empty text.
SearchTerm parseSearchTerm(const QString& typed);

// Whether `cell` matches `term`, ignoring letter case (accented letters and umlauts included)
// but not accents. An exact match also needs both texts to have the same length.
bool cellMatches(QStringView cell, const SearchTerm& term);

// Clears every mark: the row text of every row, and sub-items 4 and 5 of each row that has at
// least five sub-items, get colour 0 and lose bold. Other cells, the selected row and the
// scroll position stay as they are. The table hears of it as one change.
void ResetHighlights(ListViewModel& table);

struct SearchResult {
    std::vector<int> matches; // the marked rows (1-based), in table order
    std::optional<UserMessage> message;
};

// The upper search box's search over the table: clears every mark, then marks each row whose
// text, sub-item 4 or sub-item 5 matches the typed term in red bold. Returns the marked rows,
// which the view then selects and scrolls into view one after the other, and the message to
// show, if any: a warning for an empty term, an information when no row matched.
//
// A row with fewer than five sub-items is searched in the cells it has; its mark goes on its
// text only, since ResetHighlights would never clear a mark on its sub-items.
SearchResult searchSchedule(ListViewModel& table, const QString& typed);

} // namespace schedule
