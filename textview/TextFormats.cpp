/*
 * Keeps two sets of ordered, non-overlapping ranges: colour runs mapping start to (end, colour),
 * with colour 0 meaning none and never stored, and bold runs mapping start to end, merged whenever
 * they touch. setColor and setBold rewrite the runs inside a range and return the sub-ranges whose
 * look changed, with adjacent ranges joined. In debug builds both then assert the invariants near
 * the change. Point queries use upper_bound to find the run starting at or before a position.
 * runAt intersects the colour and bold runs around a position, and colorsIn and boldIn clip runs
 * to a window.
 */
#include "TextFormats.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <type_traits>

namespace {

using Range = TextFormats::Range;

// Empty ranges are dropped, and a range starting where the last one ends extends it: [2, 5) then
// [5, 8) gives [2, 8).
void addChanged(std::vector<Range>& changed, int start, int end)
{
    if (start >= end)
        return;
    if (!changed.empty() && changed.back().second == start)
        changed.back().second = end;
    else
        changed.emplace_back(start, end);
}

// The first run of `runs` (keyed by start, values with an end) that ends after `start`.
template <typename Map> typename Map::iterator firstEndingAfter(Map& runs, int start)
{
    // The run before the first one starting after `start` may still cover it: with runs [0, 10)
    // and [20, 30), start 5 gives [0, 10) and start 12 gives [20, 30).
    auto it = runs.upper_bound(start);
    if (it != runs.begin()) {
        auto before = std::prev(it);
        const int end = [&] {
            // Bold runs store the end directly, while colour runs store it as the first value of
            // the pair.
            if constexpr (std::is_same_v<typename Map::mapped_type, int>)
                return before->second;
            else
                return before->second.first;
        }();
        if (end > start)
            return before;
    }
    return it;
}

} // namespace

void TextFormats::clear()
{
    m_colors.clear();
    m_bold.clear();
}

std::vector<Range> TextFormats::setColor(int start, int end, qint32 color)
{
    std::vector<Range> changed;
    if (start >= end)
        return changed;
    auto it = firstEndingAfter(m_colors, start);
    int cursor = start;
    std::vector<std::pair<int, std::pair<int, qint32>>> remainders;
    while (it != m_colors.end() && it->first < end) {
        const int runStart = it->first;
        const auto [runEnd, runColor] = it->second;
        const int from = std::max(runStart, start);
        const int to = std::min(runEnd, end);
        // Gaps between stored runs have colour 0, so they change only when the new colour is not
        // 0.
        if (color != 0)
            addChanged(changed, cursor, from);
        if (runColor != color)
            addChanged(changed, from, to);
        cursor = to;
        // Parts of a run lying outside [start, end) are kept. Setting blue on [4, 6) inside a red
        // [0, 10) leaves red [0, 4) and [6, 10) and reports only [4, 6) as changed.
        if (runStart < start)
            remainders.push_back({runStart, {start, runColor}});
        if (runEnd > end)
            remainders.push_back({end, {runEnd, runColor}});
        it = m_colors.erase(it);
    }
    if (color != 0)
        addChanged(changed, cursor, end);
    for (const auto& r : remainders)
        m_colors.insert(r);

    // The new run is joined with a run of the same colour that ends exactly at `start` or begins
    // exactly at `end`. Colour 0 stores nothing and leaves a gap.
    if (color != 0) {
        int from = start;
        int to = end;
        auto next = m_colors.lower_bound(end);
        if (next != m_colors.end() && next->first == end && next->second.second == color) {
            to = next->second.first;
            next = m_colors.erase(next);
        }
        if (next != m_colors.begin()) {
            auto before = std::prev(next);
            if (before->second.first == start && before->second.second == color) {
                from = before->first;
                m_colors.erase(before);
            }
        }
        m_colors.emplace(from, std::make_pair(to, color));
    }
    checkRunsAround(start, end);
    return changed;
}

std::vector<Range> TextFormats::setBold(int start, int end, bool bold)
{
    std::vector<Range> changed;
    if (start >= end)
        return changed;
    auto it = firstEndingAfter(m_bold, start);
    int cursor = start;
    int from = start;
    int to = end;
    // Runs starting exactly at `end` are visited too, but they only matter when turning bold.
    while (it != m_bold.end() && it->first <= end) {
        // Runs that touch [start, end) merge with it when it turns bold.
        const int runStart = it->first;
        const int runEnd = it->second;
        if (runStart >= end && !bold)
            break;
        const int inFrom = std::clamp(runStart, start, end);
        const int inTo = std::clamp(runEnd, start, end);
        // Turning bold: the unbolded gaps before each run change, while the parts that were
        // already bold do not. Each run is absorbed, widening the new run to its edges.
        if (bold) {
            addChanged(changed, cursor, inFrom);
            from = std::min(from, runStart);
            to = std::max(to, runEnd);
            it = m_bold.erase(it);
        } else {
            addChanged(changed, inFrom, inTo);
            const int keepEnd = runEnd;
            it = m_bold.erase(it);
            if (runStart < start)
                m_bold.emplace(runStart, start);
            if (keepEnd > end)
                it = m_bold.emplace(end, keepEnd).first;
        }
        cursor = std::max(cursor, inTo);
    }
    if (bold) {
        addChanged(changed, cursor, end);
        // A run that ends exactly at `start` touches it too.
        auto before = m_bold.lower_bound(from);
        if (before != m_bold.begin()) {
            --before;
            if (before->second == from) {
                from = before->first;
                m_bold.erase(before);
            }
        }
        m_bold.emplace(from, to);
    }
    checkRunsAround(start, end);
    return changed;
}

void TextFormats::checkRunsAround(int start, int end) const
{
#if defined(QT_NO_DEBUG)
    // In release builds the check does nothing.
    Q_UNUSED(start);
    Q_UNUSED(end);
#else
    // From the run before the changed range to the first one after it: as much as the change
    // itself walked, so a debug build stays as fast in its order of growth.
    auto color = m_colors.lower_bound(start);
    if (color != m_colors.begin())
        --color;
    int lastEnd = INT_MIN;
    for (; color != m_colors.end(); ++color) {
        const auto& [runStart, run] = *color;
        // Colour runs may touch, since neighbours can differ in colour.
        Q_ASSERT_X(lastEnd <= runStart && runStart < run.first && run.second != 0, "TextFormats",
                   "colour runs are non-empty, disjoint, ordered, and never of colour 0");
        lastEnd = run.first;
        if (runStart > end)
            break;
    }
    auto bold = m_bold.lower_bound(start);
    if (bold != m_bold.begin())
        --bold;
    lastEnd = INT_MIN;
    for (; bold != m_bold.end(); ++bold) {
        // Bold runs may not touch, because touching runs are always merged into one.
        Q_ASSERT_X(lastEnd < bold->first && bold->first < bold->second, "TextFormats",
                   "bold runs are non-empty, ordered, and neither overlap nor touch");
        lastEnd = bold->second;
        if (bold->first > end)
            break;
    }
#endif
}

qint32 TextFormats::colorAt(int position) const
{
    auto it = m_colors.upper_bound(position);
    if (it == m_colors.begin())
        return 0;
    --it;
    // The last run starting at or before `position` covers it only if it ends after it; otherwise
    // the position has no colour, 0.
    return it->second.first > position ? it->second.second : 0;
}

bool TextFormats::boldAt(int position) const
{
    auto it = m_bold.upper_bound(position);
    if (it == m_bold.begin())
        return false;
    --it;
    return it->second > position;
}

TextFormats::Range TextFormats::runAt(int position, int size) const
{
    // Starts from the whole text and narrows it to where colour and bold stay constant: colour [2,
    // 10) with bold [5, 20) gives [5, 10) at position 6. In a gap, the range runs from the
    // previous run's end to the next run's start.
    Range run{0, size};
    {
        auto it = m_colors.upper_bound(position);
        if (it != m_colors.end())
            run.second = std::min(run.second, it->first);
        if (it != m_colors.begin()) {
            --it;
            if (it->second.first > position)
                run = {it->first, it->second.first};
            else
                run.first = it->second.first;
        }
    }
    {
        auto it = m_bold.upper_bound(position);
        int start = 0;
        int end = size;
        if (it != m_bold.end())
            end = it->first;
        if (it != m_bold.begin()) {
            --it;
            if (it->second > position) {
                start = it->first;
                end = it->second;
            } else {
                start = it->second;
            }
        }
        run.first = std::max(run.first, start);
        run.second = std::min(run.second, end);
    }
    // Runs may reach beyond `size`, so the result is clamped to [0, size].
    run.first = std::max(run.first, 0);
    run.second = std::min(run.second, size);
    return run;
}

std::vector<std::pair<Range, qint32>> TextFormats::colorsIn(int start, int end) const
{
    std::vector<std::pair<Range, qint32>> runs;
    auto it = m_colors.upper_bound(start);
    // A run starting before `start` is included when it reaches past it, and each run is clipped
    // to [start, end); uncoloured gaps are not listed.
    if (it != m_colors.begin() && std::prev(it)->second.first > start)
        --it;
    for (; it != m_colors.end() && it->first < end; ++it)
        runs.push_back(
            {{std::max(it->first, start), std::min(it->second.first, end)}, it->second.second});
    return runs;
}

std::vector<Range> TextFormats::boldIn(int start, int end) const
{
    std::vector<Range> runs;
    auto it = m_bold.upper_bound(start);
    // Like colorsIn: a bold run covering `start` is included, and every run is clipped to the
    // window.
    if (it != m_bold.begin() && std::prev(it)->second > start)
        --it;
    for (; it != m_bold.end() && it->first < end; ++it)
        runs.emplace_back(std::max(it->first, start), std::min(it->second, end));
    return runs;
}
