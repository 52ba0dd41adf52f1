/*
 * Marks the schedule rows that match a typed term. searchSchedule clears every mark through
 * ResetHighlights, reads the match mode from the term, then tests each row's text and sub-items 4
 * and 5 and marks the matches red bold. formatRow sets colour and bold on the row text, and on
 * both marked sub-items only for rows that have both, so a later clear reaches every cell a mark
 * went on.
 */
#include "ScheduleSearch.h"

#include "platform/ListViewModel.h"

namespace schedule {

namespace {

// Sub-items 4 and 5 are cleared and marked together, and only on rows that have both.
bool hasMarkedSubItems(const ListViewModel& table, int item)
{
    // A row with exactly four sub-items has sub-item 4 but not 5, so neither of its sub-items is
    // marked or cleared.
    return table.subItemCount(item) >= SecondMarkedSubItem;
}

void formatRow(ListViewModel& table, int item, qint32 color, bool bold)
{
    table.setForeColor(item, 0, color);
    table.setBold(item, 0, bold);
    if (!hasMarkedSubItems(table, item))
        return;
    table.setForeColor(item, FirstMarkedSubItem, color);
    table.setBold(item, FirstMarkedSubItem, bold);
    table.setForeColor(item, SecondMarkedSubItem, color);
    table.setBold(item, SecondMarkedSubItem, bold);
}

// The first cell that matches decides; a cell that the row lacks never matches.
bool rowMatches(const ListViewModel& table, int item, const SearchTerm& term)
{
    if (cellMatches(table.cellText(item, 0), term))
        return true;
    const int subItems = table.subItemCount(item);
    // Sub-item 4 is searched as soon as it exists; a match found there on a row without sub-item 5
    // still marks only the row text.
    if (subItems >= FirstMarkedSubItem &&
        cellMatches(table.cellText(item, FirstMarkedSubItem), term))
        return true;
    return subItems >= SecondMarkedSubItem &&
           cellMatches(table.cellText(item, SecondMarkedSubItem), term);
}

} // namespace

SearchTerm parseSearchTerm(const QString& typed)
{
    // Only the last plus goes: "a++" becomes an exact search for "a+".
    if (typed.endsWith(u'+'))
        return {typed.left(typed.size() - 1), MatchMode::Exact};
    return {typed, MatchMode::Substring};
}

bool cellMatches(QStringView cell, const SearchTerm& term)
{
    const QStringView text(term.text);
    if (term.mode == MatchMode::Exact)
        return cell.size() == text.size() && cell.compare(text, Qt::CaseInsensitive) == 0;
    return cell.contains(text, Qt::CaseInsensitive);
}

void ResetHighlights(ListViewModel& table)
{
    const ListViewModel::UpdateBatch batch(table);
    const int count = table.itemCount();
    for (int item = 1; item <= count; ++item)
        formatRow(table, item, ClearedColor, false);
}

SearchResult searchSchedule(ListViewModel& table, const QString& typed)
{
    SearchResult result;
    // One batch for the whole pass: the view hears of the formats once.
    const ListViewModel::UpdateBatch batch(table);
    ResetHighlights(table);
    // The clearing has already run, so an empty term still removes the old marks before the
    // warning.
    if (typed.isEmpty()) {
        result.message = UserMessage{MessageIcon::Warning, NoSearchTermText};
        return result;
    }

    const SearchTerm term = parseSearchTerm(typed);
    const int count = table.itemCount();
    for (int item = 1; item <= count; ++item) {
        if (!rowMatches(table, item, term))
            continue;
        formatRow(table, item, MarkColor, true);
        result.matches.push_back(item);
    }
    if (result.matches.empty())
        result.message = UserMessage{MessageIcon::Information, NoMatchText};
    return result;
}

} // namespace schedule
