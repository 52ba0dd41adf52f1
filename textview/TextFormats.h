#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QtGlobal>

// The colour number and bold flag of every character of the notes, stored as runs: only
// where a colour other than 0 or bold on has been set. Formatting a range touches only the
// runs inside it, so taking a mark off a long text costs the marks, not the text.
//
// The rules of the runs, which every change keeps and a debug build checks after each change:
// colour runs are non-empty, disjoint, in order and never of colour 0 (colour 0 is where no run
// is); bold runs are non-empty, in order and neither overlap nor touch (touching ones merge).
class TextFormats {
public:
    using Range = std::pair<int, int>; // [start, end)

    void clear();

    // Set the colour or the bold flag of [start, end). Return the ranges whose look changed.
    std::vector<Range> setColor(int start, int end, qint32 color);
    std::vector<Range> setBold(int start, int end, bool bold);

    qint32 colorAt(int position) const;
    bool boldAt(int position) const;

    // The longest range around `position` (within [0, size)) whose characters all look the same.
    Range runAt(int position, int size) const;
    // The coloured runs and the bold runs that meet [start, end), clipped to it.
    std::vector<std::pair<Range, qint32>> colorsIn(int start, int end) const;
    std::vector<Range> boldIn(int start, int end) const;

private:
    // Stops a debug build (the sanitizer build among them) where the runs near [start, end)
    // break the rules below; compiled out of release builds.
    void checkRunsAround(int start, int end) const;

    std::map<int, std::pair<int, qint32>> m_colors; // start -> (end, colour != 0), disjoint
    std::map<int, int> m_bold;                      // start -> end, disjoint, not touching
};
