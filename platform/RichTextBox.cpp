#include "RichTextBox.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>


namespace {

qint32 toColorNumber(const QColor& color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

QColor fromColorNumber(qint32 color)
{
    const quint32 v = quint32(color);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

using Range = std::pair<int, int>;

// Adds [start, end) to `ranges`, merging it with every range it overlaps or touches.
void addRange(std::map<int, int>& ranges, int start, int end)
{
    auto it = ranges.upper_bound(start);
    if (it != ranges.begin() && std::prev(it)->second >= start) {
        --it;
        start = it->first;
    }
    while (it != ranges.end() && it->first <= end) {
        end = std::max(end, it->second);
        it = ranges.erase(it);
    }
    ranges.emplace(start, end);
}

// Removes [start, end) from `ranges` and returns the parts of it that were in them.
std::vector<Range> takeRanges(std::map<int, int>& ranges, int start, int end)
{
    auto first = ranges.upper_bound(start);
    if (first != ranges.begin() && std::prev(first)->second > start)
        --first;
    auto last = first;
    std::vector<Range> inside;
    Range before{0, 0};
    Range after{0, 0};
    for (; last != ranges.end() && last->first < end; ++last) {
        inside.emplace_back(std::max(last->first, start), std::min(last->second, end));
        if (last->first < start)
            before = {last->first, start};
        if (last->second > end)
            after = {end, last->second};
    }
    ranges.erase(first, last);
    if (before.first < before.second)
        ranges.emplace(before);
    if (after.first < after.second)
        ranges.emplace(after);
    return inside;
}

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // The program keeps nothing the user types, so the user reads and selects only.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    // Lines wrap at word boundaries only; a word wider than the pane runs on and scrolls.
    // Breaking such a word "anywhere" as a fallback costs time that grows with the square of
    // its length: a notes file that is one long word of a few megabytes froze the window.
    setWordWrapMode(QTextOption::WordWrap);
    cacheText();
}

void RichTextBox::setPlainTextContent(const QString& text)
{
    // New plain text takes the character format of the text cursor. Take the one at the top,
    // without a colour or bold of ours, so that no mark carries over to the new text.
    QTextCursor caret(document());
    QTextCharFormat carried = caret.charFormat();
    carried.clearForeground();
    carried.clearProperty(QTextFormat::FontWeight);
    caret.setCharFormat(carried);
    setTextCursor(caret);

    setPlainText(text);
    cacheText();
    m_coloured.clear();
    m_bold.clear();
}

void RichTextBox::cacheText()
{
    // The document stores each line break as one block separator; its raw text is the
    // authority on what sits at which position.
    m_text = document()->toRawText();
    std::replace(m_text.begin(), m_text.end(), QChar(QChar::ParagraphSeparator), QChar(u'\n'));
}

int RichTextBox::selStart() const
{
    return textCursor().selectionStart();
}

void RichTextBox::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, int(m_text.size())));
    setTextCursor(cursor);
}

int RichTextBox::selLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = std::clamp(start + std::max(length, 0), start, int(m_text.size()));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextBox::setSelColor(qint32 color)
{
    QTextCharFormat format;
    format.setForeground(fromColorNumber(color));
    formatSelection(format, m_coloured, color == 0);
}

void RichTextBox::setSelBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    formatSelection(format, m_bold, !bold);
}

void RichTextBox::formatSelection(const QTextCharFormat& format, Ranges& marked, bool toDefault)
{
    const QTextCursor selection = textCursor();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    if (start == end)
        return;
    // Characters outside `marked` are black and not bold already: formatting them back to
    // that would change nothing, and on a long text it would take long.
    const std::vector<Range> parts =
        toDefault ? takeRanges(marked, start, end) : std::vector<Range>{{start, end}};
    for (const auto& [from, to] : parts) {
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    if (!toDefault)
        addRange(marked, start, end);
}

QTextCharFormat RichTextBox::formatAt(int position) const
{
    position = std::clamp(position, 0, std::max(int(m_text.size()) - 1, 0));
    if (position < m_text.size() && m_text.at(position) == QChar(u'\n')) {
        // A line break ends its block; the document keeps its format as the character
        // format of the block that follows.
        const QTextBlock next = document()->findBlock(position).next();
        if (next.isValid())
            return next.charFormat();
    }
    // The format before a position inside a block is that of the character left of it.
    QTextCursor cursor(document());
    cursor.setPosition(std::min(position + 1, int(m_text.size())));
    return cursor.charFormat();
}

qint32 RichTextBox::colorAt(int position) const
{
    const QTextCharFormat format = formatAt(position);
    return format.hasProperty(QTextFormat::ForegroundBrush)
               ? toColorNumber(format.foreground().color())
               : 0;
}

bool RichTextBox::boldAt(int position) const
{
    return formatAt(position).fontWeight() >= QFont::Bold;
}
