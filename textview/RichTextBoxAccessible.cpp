/*
 * Exposes a RichTextBox to Qt's accessibility as a read-only, multi-line text object that also
 * answers the text interface. installRichTextBoxAccessibility registers a factory once, and the
 * factory builds the object for any RichTextBox it is asked about. Every query reads the box
 * afresh; nothing is cached here. Word, sentence, line and paragraph queries go through unitAt,
 * which turns an offset into a [start, end) range; the at/before/after queries step one unit back
 * or forward from it. Character positions are converted between the viewport's coordinates and
 * global screen coordinates.
 */
#include "RichTextBoxAccessible.h"

#include <algorithm>

#include <QMap>
#include <QTextBoundaryFinder>
#include <QWidget>

#include "textview/RichTextBox.h"

namespace {

// Words and sentences are looked for within this many characters around an offset, so that a
// question about a huge line costs no more than a question about a short one.
constexpr int BoundaryWindow = 4096;

// Drops alpha; for example QColor(255, 0, 0) gives "rgb(255,0,0)".
QString rgb(const QColor& color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// A font family as a quoted attribute value, escaped the way Qt's text edits escape it.
QString quotedFamily(QString family)
{
    // Backslashes go first, so the backslashes added by the later replacements are not doubled
    // again; "A:B" becomes "\"A\\:B\"".
    family.replace(u'\\', QStringLiteral("\\\\"));
    family.replace(u':', QStringLiteral("\\:"));
    family.replace(u',', QStringLiteral("\\,"));
    family.replace(u'=', QStringLiteral("\\="));
    family.replace(u';', QStringLiteral("\\;"));
    family.replace(u'"', QStringLiteral("\\\""));
    return u'"' + family + u'"';
}

// Returns null for any other key or object, so Qt can still use its other factories and the
// default interfaces.
QAccessibleInterface* richTextBoxFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("RichTextBox")) {
        if (auto* box = qobject_cast<RichTextBox*>(object))
            return new RichTextBoxAccessible(box);
    }
    return nullptr;
}

} // namespace

void installRichTextBoxAccessibility()
{
    // A function-local static is initialised only once, so repeated calls register the factory a
    // single time; Q_UNUSED only silences the unused-variable warning.
    static const bool installed = [] {
        QAccessible::installFactory(&richTextBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

RichTextBoxAccessible::RichTextBoxAccessible(RichTextBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText)
{
}

RichTextBox* RichTextBoxAccessible::box() const
{
    // The widget is always the RichTextBox given to the constructor, so a static_cast is enough.
    return static_cast<RichTextBox*>(widget());
}

void* RichTextBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Hands out the text interface this object implements itself; every other interface type is
    // left to the base class.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RichTextBoxAccessible::state() const
{
    // Starts from the base state, but forces read-only and not editable even though the role is
    // EditableText.
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    state.multiLine = true;
    return state;
}

QString RichTextBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->text();
    return QAccessibleWidget::text(t);
}

// There is only selection 0. An empty selection reports [0, 0); otherwise the end is start plus
// length, so start 5 with length 3 gives [5, 8).
void RichTextBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || box()->selLength() == 0)
        return;
    *startOffset = box()->selStart();
    *endOffset = box()->selStart() + box()->selLength();
}

int RichTextBoxAccessible::selectionCount() const
{
    return box()->selLength() > 0 ? 1 : 0;
}

void RichTextBoxAccessible::addSelection(int startOffset, int endOffset)
{
    // One selection at most: adding one replaces it.
    box()->setSelection(startOffset, endOffset);
}

// Removing collapses the selection to an empty one at the caret, so the caret does not move; any
// other index is ignored.
void RichTextBoxAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->setSelection(box()->cursorPosition(), box()->cursorPosition());
}

void RichTextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        box()->setSelection(startOffset, endOffset);
}

int RichTextBoxAccessible::cursorPosition() const
{
    return box()->cursorPosition();
}

void RichTextBoxAccessible::setCursorPosition(int position)
{
    // Moving the caret is an empty selection at `position`, which also drops any current
    // selection.
    box()->setSelection(position, position);
}

QString RichTextBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString& all = box()->text();
    // Start is clamped to [0, size] and end to [start, size], so out-of-range or reversed offsets
    // give a shorter or empty string instead of failing; with 10 characters, (8, 20) gives the
    // last 2 and (7, 3) gives "".
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int RichTextBoxAccessible::characterCount() const
{
    return int(box()->text().size());
}

std::pair<int, int> RichTextBoxAccessible::unitAt(int offset,
                                                  QAccessible::TextBoundaryType boundaryType) const
{
    const QString& all = box()->text();
    const int size = int(all.size());
    // Offset equal to the size is the caret after the end. Lines and paragraphs then fall back to
    // the last character, unless the text is empty or ends in '\n', where the caret sits on an
    // empty last line. So "ab\ncd" with offset 5 reads the line holding offset 4, while "ab\n"
    // gives {3, 3}.
    if (offset >= size) {
        // After the last character: the last line goes on to the end of the text, unless a
        // line break ends it; any smaller unit is empty here.
        const bool lines = boundaryType == QAccessible::LineBoundary ||
                           boundaryType == QAccessible::ParagraphBoundary;
        if (!lines || size == 0 || all.endsWith(u'\n'))
            return {size, size};
        offset = size - 1;
    }
    switch (boundaryType) {
    case QAccessible::NoBoundary:
        return {0, size};
    case QAccessible::LineBoundary:
        // LineBoundary uses the box's rows, while ParagraphBoundary uses its lines.
        return box()->rowRangeAt(offset);
    case QAccessible::ParagraphBoundary:
        return box()->lineRangeAt(offset);
    case QAccessible::CharBoundary: {
        // A surrogate pair counts as one character of two code units. An offset that points at the
        // low half of a pair, or at a lone surrogate, gets one unit.
        const bool pair =
            all[offset].isHighSurrogate() && offset + 1 < size && all[offset + 1].isLowSurrogate();
        return {offset, offset + (pair ? 2 : 1)};
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const auto [lineStart, lineEnd] = box()->lineRangeAt(offset);
        // The finder only sees the part of the line within BoundaryWindow on each side. With
        // offset 10000 in a line [0, 20000), it sees [5904, 14096), so a longer word or sentence
        // is cut at those edges.
        const int from = std::max(lineStart, offset - BoundaryWindow);
        const int to = std::min(lineEnd, offset + BoundaryWindow);
        QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary
                                       ? QTextBoundaryFinder::Word
                                       : QTextBoundaryFinder::Sentence,
                                   all.constData() + from, to - from);
        const int relative = offset - from;
        finder.setPosition(relative);
        // The boundary finder returns -1 when there is no boundary before or after. That value is
        // replaced by the window's edges below, and the results are shifted back to whole-text
        // offsets.
        qsizetype start = finder.isAtBoundary() ? relative : finder.toPreviousBoundary();
        finder.setPosition(relative);
        qsizetype end = finder.toNextBoundary();
        if (start < 0)
            start = 0;
        if (end < 0)
            end = to - from;
        return {from + int(start), from + int(end)};
    }
    }
    // Reached only for boundary types not handled above, which get an empty range at the offset.
    return {offset, offset};
}

// The out offsets are the range as given, while the returned text is clamped by text(int, int).
QString RichTextBoxAccessible::textOf(std::pair<int, int> range, int* startOffset,
                                      int* endOffset) const
{
    *startOffset = range.first;
    *endOffset = range.second;
    return text(range.first, range.second);
}

QString RichTextBoxAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    // An offset equal to characterCount() is accepted as the caret after the last character;
    // anything else outside the text reports -1, -1 and "".
    if (offset < 0 || offset > characterCount())
        return {};
    return textOf(unitAt(offset, boundaryType), startOffset, endOffset);
}

QString RichTextBoxAccessible::textBeforeOffset(int offset,
                                                QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount() || boundaryType == QAccessible::NoBoundary)
        return {};
    const auto at = unitAt(offset, boundaryType);
    // When the unit at `offset` starts the text there is nothing before it, so the result is empty
    // at [0, 0). Otherwise the unit holding the character just before it is read: if the unit at 4
    // is [3, 5), the unit holding 2 is returned.
    if (at.first <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    return textOf(unitAt(at.first - 1, boundaryType), startOffset, endOffset);
}

QString RichTextBoxAccessible::textAfterOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int size = characterCount();
    if (offset < 0 || offset > size || boundaryType == QAccessible::NoBoundary)
        return {};
    const auto at = unitAt(offset, boundaryType);
    // When the unit at `offset` reaches the end, the result is empty at the size; otherwise it is
    // the unit starting where this one ends.
    if (at.second >= size) {
        *startOffset = *endOffset = size;
        return {};
    }
    return textOf(unitAt(at.second, boundaryType), startOffset, endOffset);
}

QRect RichTextBoxAccessible::characterRect(int offset) const
{
    // The box answers in viewport coordinates, and a null rect means the offset has no drawn
    // character; it is mapped to the screen because accessibility clients work in global
    // coordinates.
    const QRect rect = box()->characterRect(offset);
    if (rect.isNull())
        return {};
    return QRect(box()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int RichTextBoxAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = box()->viewport()->mapFromGlobal(point);
    // Points outside the viewport give -1, even when they fall on the widget's frame.
    if (!box()->viewport()->rect().contains(local))
        return -1;
    return box()->characterOffsetAt(local);
}

void RichTextBoxAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    box()->scrollToRange(startIndex, endIndex);
}

QString RichTextBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    const int size = characterCount();
    if (offset < 0 || offset > size)
        return {};
    // The caret after the last character reads the look of that character.
    const int at = std::min(offset, std::max(size - 1, 0));
    const QFont font = box()->fontAt(at);
    // The reported range is the box's format run around `at`; empty text reports [0, 0).
    const auto [start, end] = size > 0 ? box()->formatRunAt(at) : std::pair<int, int>{0, 0};
    *startOffset = start;
    *endOffset = end;

    // QMap keeps its keys sorted, so the string lists the attributes alphabetically, starting with
    // background-color, rather than in the order they are set here.
    QMap<QString, QString> attributes;
    attributes[QStringLiteral("font-family")] = quotedFamily(font.family());
    // A non-positive point size means the font has no size in points, so font-size is left out.
    if (font.pointSizeF() > 0)
        attributes[QStringLiteral("font-size")] =
            QString::number(font.pointSizeF()) + QStringLiteral("pt");
    // Any weight above Normal, Medium included, is reported as bold.
    attributes[QStringLiteral("font-weight")] =
        font.weight() > QFont::Normal ? QStringLiteral("bold") : QStringLiteral("normal");
    attributes[QStringLiteral("font-style")] =
        font.style() == QFont::StyleItalic    ? QStringLiteral("italic")
        : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                              : QStringLiteral("normal");
    attributes[QStringLiteral("color")] = rgb(box()->drawnColor(at));
    // The background is always the palette's Base colour, whatever the offset.
    attributes[QStringLiteral("background-color")] = rgb(box()->palette().color(QPalette::Base));
    attributes[QStringLiteral("text-align")] = QStringLiteral("left");
    attributes[QStringLiteral("text-position")] = QStringLiteral("baseline");

    QString result;
    // Each entry becomes "key:value;", for example "color:rgb(255,0,0);".
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        result += it.key() + u':' + it.value() + u';';
    return result;
}
