#pragma once

#include <vector>

#include <QString>

// The notes text as the rich text box holds it: one QString in which every line break (CR LF, LF or
// a lone CR in the text that was set) is one '\n', an index of where each line starts, and the
// cutting of long lines into pieces.
//
// A piece is what the rich text box lays out in one go: a whole line when it has at most
// PieceLength characters, else a part of it. A long line is cut near every PieceLength characters,
// just after the last blank within the last quarter before that mark, or right at the mark when
// there is no blank (a word that long is broken anyway). The cuts depend on the text alone,
// so a piece's bounds are found in constant time, and laying out a line of any length costs
// no more than laying out the pieces in view.
class TextLines {
public:
    static constexpr int PieceLength = 4096;

    struct Piece {
        int line = 0;
        int start = 0;          // first character
        int end = 0;            // one past the last character, the line break excluded
        bool lastOfLine = true; // the line's break (if any) follows at `end`
    };

    TextLines();

    // Takes `text` over and turns each of its line breaks into one '\n', in place.
    void setText(QString text);
    const QString& text() const { return m_text; }
    int size() const { return int(m_text.size()); }

    // Where the character at `offset` ends, and where the one before it starts: a surrogate
    // pair is one character (an unpaired surrogate is one of its own). At the text's ends,
    // `offset` itself.
    int nextCharacter(int offset) const;
    int previousCharacter(int offset) const;

    int lineCount() const { return int(m_lineStarts.size()); }
    int lineStart(int line) const { return m_lineStarts[size_t(line)]; }
    // One past the line's last character, before its line break.
    int lineEnd(int line) const;
    // The line that holds `offset` (0..size()); a line break belongs to the line it ends.
    int lineOf(int offset) const;

    int pieceCount() const { return m_pieceCount; }
    Piece piece(int index) const;
    // The piece that holds `offset` (0..size()): the end of a piece that is not the last of
    // its line is the start of the next one; a line break and the end of a line belong to
    // the line's last piece.
    int pieceOf(int offset) const;
    // The piece's index of the first piece of `line`.
    int firstPieceOf(int line) const;

private:
    struct LongLine {
        int line;
        int firstPiece; // global index of its first piece
        int pieces;
    };

    static int piecesIn(int length) { return (length + PieceLength - 1) / PieceLength; }
    // Where piece `k` (0..pieces) of the line [start, end) begins.
    int cut(int start, int end, int k) const;
    // The long line entry for `line`, or nullptr.
    const LongLine* longLine(int line) const;

    QString m_text;
    std::vector<int> m_lineStarts;
    std::vector<LongLine> m_longLines; // sorted by line
    int m_pieceCount = 1;
};
