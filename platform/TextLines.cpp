#include "TextLines.h"

#include <algorithm>
#include <climits>

namespace {

// A blank after which a long line may be cut. A no-break space keeps its neighbours together.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || (c.isSpace() && c != QChar(0x00A0));
}

} // namespace

TextLines::TextLines() : m_lineStarts{0} {}

void TextLines::setText(QString text)
{
    // Positions are ints: a text longer than that cannot come from a file we read, and is cut.
    if (text.size() > INT_MAX - 1)
        text.truncate(INT_MAX - 1);
    const qsizetype size = text.size();

    // Count the lines first, so that the index is allocated once and at its size.
    qsizetype breaks = 0;
    {
        const QChar* c = text.constData();
        for (qsizetype i = 0; i < size; ++i) {
            if (c[i] == u'\n')
                ++breaks;
            else if (c[i] == u'\r' && (i + 1 == size || c[i + 1] != u'\n'))
                ++breaks;
        }
    }
    m_lineStarts.clear();
    m_lineStarts.shrink_to_fit();
    m_lineStarts.reserve(size_t(breaks) + 1);
    m_lineStarts.push_back(0);

    // Turn CR LF and lone CRs into one '\n' each, moving the text up over the dropped CRs.
    qsizetype kept = size;
    if (breaks > 0) {
        QChar* c = text.data();
        qsizetype w = 0;
        for (qsizetype r = 0; r < size; ++r) {
            const QChar ch = c[r];
            if (ch == u'\r' || ch == u'\n') {
                if (ch == u'\r' && r + 1 < size && c[r + 1] == u'\n')
                    ++r;
                c[w++] = u'\n';
                m_lineStarts.push_back(int(w));
            } else {
                c[w++] = ch;
            }
        }
        kept = w;
    }
    if (kept < size) {
        text.truncate(kept);
        // Give back what the dropped CRs held when it is worth a reallocation.
        if (kept < size - size / 8)
            text.squeeze();
    }
    m_text = std::move(text);

    m_longLines.clear();
    int pieces = 0;
    for (int line = 0; line < lineCount(); ++line) {
        const int length = lineEnd(line) - lineStart(line);
        if (length > PieceLength) {
            m_longLines.push_back({line, line + pieces, piecesIn(length)});
            pieces += piecesIn(length) - 1;
        }
    }
    m_longLines.shrink_to_fit();
    m_pieceCount = lineCount() + pieces;
}

int TextLines::lineEnd(int line) const
{
    return line + 1 < lineCount() ? m_lineStarts[size_t(line) + 1] - 1 : size();
}

int TextLines::lineOf(int offset) const
{
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return int(after - m_lineStarts.begin()) - 1;
}

const TextLines::LongLine* TextLines::longLine(int line) const
{
    const auto it = std::lower_bound(m_longLines.begin(), m_longLines.end(), line,
                                     [](const LongLine& l, int value) { return l.line < value; });
    return it != m_longLines.end() && it->line == line ? &*it : nullptr;
}

int TextLines::cut(int start, int end, int k) const
{
    if (k <= 0)
        return start;
    if (k >= piecesIn(end - start))
        return end;
    const int mark = start + k * PieceLength;
    const int lowest = mark - PieceLength / 4 + 1;
    const QChar* c = m_text.constData();
    for (int q = mark; q >= lowest; --q) {
        if (isBlank(c[q - 1]))
            return q;
    }
    // No blank: cut at the mark, but not inside a surrogate pair or before a combining mark.
    int q = mark;
    while (q > lowest && (c[q].isLowSurrogate() || c[q].isMark()))
        --q;
    return q;
}

int TextLines::firstPieceOf(int line) const
{
    const auto it = std::upper_bound(m_longLines.begin(), m_longLines.end(), line,
                                     [](int value, const LongLine& l) { return value < l.line; });
    if (it == m_longLines.begin())
        return line;
    const LongLine& before = *std::prev(it);
    if (before.line == line)
        return before.firstPiece;
    return line + before.firstPiece + before.pieces - 1 - before.line;
}

TextLines::Piece TextLines::piece(int index) const
{
    const auto it =
        std::upper_bound(m_longLines.begin(), m_longLines.end(), index,
                         [](int value, const LongLine& l) { return value < l.firstPiece; });
    int line = index;
    if (it != m_longLines.begin()) {
        const LongLine& before = *std::prev(it);
        if (index < before.firstPiece + before.pieces) {
            const int k = index - before.firstPiece;
            const int start = lineStart(before.line);
            const int end = lineEnd(before.line);
            return {before.line, cut(start, end, k), cut(start, end, k + 1),
                    k + 1 == before.pieces};
        }
        line = index - (before.firstPiece + before.pieces - 1 - before.line);
    }
    return {line, lineStart(line), lineEnd(line), true};
}

int TextLines::pieceOf(int offset) const
{
    offset = std::clamp(offset, 0, size());
    const int line = lineOf(offset);
    const LongLine* l = longLine(line);
    if (!l)
        return firstPieceOf(line);
    const int start = lineStart(line);
    const int end = lineEnd(line);
    int k = std::min((offset - start) / PieceLength, l->pieces - 1);
    if (k + 1 < l->pieces && offset >= cut(start, end, k + 1))
        ++k;
    return l->firstPiece + k;
}
