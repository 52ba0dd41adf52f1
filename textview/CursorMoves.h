#pragma once

#include <array>
#include <utility>

#include <QKeySequence>
#include <QString>

class LayoutCache;
class TextLines;

// Where the caret of the rich text box goes for each key that moves it, as functions of the
// text, its layout and the selection that change nothing in the view: the view applies the
// answer (moves the caret, scrolls for a page key). The keys are Qt's standard keys, so every
// platform's bindings work.
namespace cursormoves {

struct Context {
    const TextLines& lines;
    // Laid out at the view's width; a move may lay out pieces, which moves nothing in view.
    LayoutCache& layouts;
    int anchor = 0;
    int position = 0;
    bool select = false; // the selection grows (Shift): it is not collapsed first
    int preferredX = -1; // the x that up and down keep to, -1 where none is set yet
    int pageRows = 1;    // rows in view
};

struct Move {
    int target = 0;
    int preferredX = -1;   // the x the next up or down keeps to; -1 forgets it
    qint64 scrollRows = 0; // a page key also scrolls the view by this many rows (up < 0)
};

using Where = Move (*)(const Context&);

struct KeyMove {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select; // the same move, growing the selection
    Where where;
};

Move nextCharacter(const Context& c);     // a surrogate pair is one step; a selection collapses
Move previousCharacter(const Context& c); // to its end or start first
Move nextWord(const Context& c);          // to the start of the next word
Move previousWord(const Context& c);      // to the start of this or the previous word
Move nextRow(const Context& c);           // one row down (wrapped line), keeping the x
Move previousRow(const Context& c);
Move nextPage(const Context& c); // a page of rows down, and the view with it
Move previousPage(const Context& c);
Move rowStart(const Context& c);  // Home and End: the ends of the row
Move rowEnd(const Context& c);    // (before the blank a wrapped row ends with)
Move lineStart(const Context& c); // the ends of the line (paragraph)
Move lineEnd(const Context& c);
Move textStart(const Context& c);
Move textEnd(const Context& c);

// The keys that move the caret, in the order they are tried.
const std::array<KeyMove, 14>& keyMoves();

// Letters, digits, marks and '_' make words.
bool isWordCharacter(QChar c);
// The word (or the one other character) under `position`, as [start, end); at or past the
// end of the text, the empty range there.
std::pair<int, int> wordAt(const TextLines& lines, int position);

} // namespace cursormoves
