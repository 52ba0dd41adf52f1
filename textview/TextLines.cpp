#include "TextLines.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/ScanKernels.h"

namespace {

// A blank after which a long line may be cut. A no-break space keeps its neighbours together.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || (c.isSpace() && c != QChar(0x00A0));
}

} // namespace

TextLines::TextLines() : m_lineStarts{0} {}

namespace {

using scan::nextBreak;

// The number of line breaks in the text: every LF, and every CR that no LF follows (a CR LF
// is one break).
qsizetype countBreaks(const char16_t* s, qsizetype size)
{
    qsizetype breaks = 0;
    for (qsizetype i = nextBreak(s, 0, size); i < size; i = nextBreak(s, i + 1, size)) {
        // A CR LF is counted at its LF.
        if (s[i] == u'\n' || i + 1 == size || s[i + 1] != u'\n')
            ++breaks;
    }
    return breaks;
}

// Room for the line index of a text of `size` characters: as many lines as the text's first
// part has per character, and a tenth more. Counting them all would read the whole text once
// more, which costs as much as indexing it; a text whose lines grow shorter further on makes
// the index grow.
std::size_t estimatedLines(const char16_t* s, qsizetype size)
{
    constexpr qsizetype Sample = qsizetype(1) << 16;
    if (size <= Sample)
        return std::size_t(countBreaks(s, size)) + 1;
    const double perCharacter = double(countBreaks(s, Sample)) / double(Sample);
    return std::size_t(std::min(double(size), perCharacter * double(size) * 1.1)) + 2;
}

} // namespace

void TextLines::setText(QString text)
{
    // Positions are ints: a text longer than that cannot come from a file we read, and is cut.
    if (text.size() > INT_MAX - 1)
        text.truncate(INT_MAX - 1);
    const qsizetype size = text.size();

    // The line index is reserved at its estimated size, so that a text whose lines are alike
    // throughout allocates it once (a text of nothing but line breaks has as many lines as
    // characters).
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype firstBreak = nextBreak(chars, 0, size);
    m_lineStarts.clear();
    m_lineStarts.shrink_to_fit();
    m_lineStarts.reserve(firstBreak < size ? estimatedLines(chars, size) : 1);
    m_lineStarts.push_back(0);

    // Lines longer than a piece, noted as each line ends: they are laid out in several pieces.
    m_longLines.clear();
    int pieces = 0; // pieces beyond one per line so far
    const auto lineEnded = [&](qsizetype end) {
        const int line = int(m_lineStarts.size()) - 1;
        const int length = int(end) - m_lineStarts.back();
        if (length > PieceLength) {
            m_longLines.push_back({line, line + pieces, piecesIn(length)});
            pieces += piecesIn(length) - 1;
        }
    };

    // Turn CR LF and lone CRs into one '\n' each, moving the text up over the dropped CRs. A
    // text without breaks is left as it is (and not copied when it is shared).
    qsizetype kept = size;
    if (firstBreak < size) {
        auto* c = reinterpret_cast<char16_t*>(text.data());
        qsizetype w = 0; // where the next kept character goes
        qsizetype r = 0; // the next character to read
        for (qsizetype b = firstBreak;; b = nextBreak(c, r, size)) {
            // The run up to the next break moves down as a whole, once a CR has been dropped.
            if (w != r)
                std::memmove(c + w, c + r, std::size_t(b - r) * sizeof(char16_t));
            w += b - r;
            if (b == size)
                break;
            r = b + (c[b] == u'\r' && b + 1 < size && c[b + 1] == u'\n' ? 2 : 1);
            lineEnded(w);
            c[w++] = u'\n';
            m_lineStarts.push_back(int(w));
        }
        kept = w;
    }
    lineEnded(kept);
    m_longLines.shrink_to_fit();
    // An index that ended well short of its room gives the rest back.
    if (m_lineStarts.capacity() > m_lineStarts.size() + m_lineStarts.size() / 4 + 1024)
        m_lineStarts.shrink_to_fit();
    if (kept < size) {
        text.truncate(kept);
        // Give back what the dropped CRs held when it is worth a reallocation.
        if (kept < size - size / 8)
            text.squeeze();
    }
    m_text = std::move(text);
    m_pieceCount = lineCount() + pieces;
}

int TextLines::nextCharacter(int offset) const
{
    if (offset >= size())
        return offset;
    const bool pair = m_text[offset].isHighSurrogate() && offset + 1 < size() &&
                      m_text[offset + 1].isLowSurrogate();
    return offset + (pair ? 2 : 1);
}

int TextLines::previousCharacter(int offset) const
{
    if (offset <= 0)
        return offset;
    const bool pair =
        m_text[offset - 1].isLowSurrogate() && offset >= 2 && m_text[offset - 2].isHighSurrogate();
    return offset - (pair ? 2 : 1);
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
