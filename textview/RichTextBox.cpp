/*
 * Implements the read-only rich text box on a line index, format runs and a cache of laid-out
 * pieces. Setting text, font or formats drops what the cache holds, then resyncs the scroll bar
 * and repaints. Queries lay out at the viewport's width through the mutable cache and call trim()
 * before returning, once no Laid reference is held. The top row is kept as a Row and as the offset
 * of its first character, tagged with the cache's width epoch, so top() finds the same character
 * after a width change and settleTop() commits it at the next event. Keys, drags and the
 * auto-scroll timer end in moveTo(), which scrolls the caret into view and reports the move.
 */
#include "RichTextBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "platform/ColorNumber.h"
#include "platform/FocusFrame.h"
#include "textview/CursorMoves.h"
#include "textview/RichTextBoxAccessible.h"

namespace {

// Room between the box's edge and its text, enough for the focus frame.
constexpr int HorizontalMargin = 4;
constexpr int VerticalMargin = 4;
// Period of the drag auto-scroll timer; each tick scrolls one row, so up to 20 rows a second while
// the mouse is above or below the viewport.
constexpr int AutoScrollMs = 50;

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    installRichTextBoxAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Nothing can be typed, so input methods get no events.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Row counts learnt while painting or answering a question reach the scroll bar later,
    // outside of the paint and of the caller.
    m_layouts.setRowsChanged([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A sync that ran before this queued call arrives has already cleared the flag
                // through rowsSynced(), and the call then does nothing.
                if (m_layouts.rowsChanged())
                    syncScrollBar();
            },
            Qt::QueuedConnection);
    });
    // fontsChanged() sets the style again once m_rowHeight has been measured from the text font.
    m_layouts.setStyle(style());
    fontsChanged();
}

RichTextBox::~RichTextBox() = default;

// ---- text and formats -------------------------------------------------------------------

void RichTextBox::setPlainTextContent(QString text)
{
    const bool announce = QAccessible::isActive();
    // The removal must carry the old text, so it is announced before the text is replaced.
    if (announce && !m_lines.text().isEmpty()) {
        QAccessibleTextRemoveEvent removed(this, 0, m_lines.text());
        QAccessible::updateAccessibility(&removed);
    }
    // Kept so that selectionMoved() can tell whether anything moved: a caret already at 0 sends no
    // signal.
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;

    m_lines.setText(std::move(text));
    m_formats.clear();
    // The layouts and row counts were those of the old text.
    m_layouts.reset();
    // A font given by setTextFont() belonged to the old text.
    m_textFont.reset();
    m_anchor = m_position = 0;
    m_preferredX = -1;
    m_top = {};
    m_topOffset = 0;
    // With the current epoch, top() returns the empty Row as it stands until the width changes;
    // fontsChanged() then forgets the width, and the offset 0 finds the first row again.
    m_topEpoch = m_layouts.widthEpoch();
    fontsChanged();

    if (announce && !m_lines.text().isEmpty()) {
        QAccessibleTextInsertEvent inserted(this, 0, m_lines.text());
        QAccessible::updateAccessibility(&inserted);
    }
    selectionMoved(oldAnchor, oldPosition);
}

void RichTextBox::setTextFont(const QFont& font)
{
    m_textFont = font;
    fontsChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextAttributeChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QFont RichTextBox::textFont() const
{
    return m_textFont ? *m_textFont : font();
}

void RichTextBox::fontsChanged()
{
    const QFontMetricsF metrics(textFont());
    // Line spacing rounded up, at least 1, so that pageRows() and rowAtY() never divide by zero; a
    // spacing of 15.2 gives rows 16 pixels high.
    m_rowHeight = std::max(1, int(std::ceil(metrics.lineSpacing())));
    m_blankWidth = metrics.horizontalAdvance(u' ');
    // Laid out anew at the next use, as after a change of width: the character at the start of
    // the top row stays on top.
    m_layouts.setStyle(style());
    m_layouts.forgetWidth();
    syncScrollBar();
    viewport()->update();
}

int RichTextBox::selStart() const
{
    return std::min(m_anchor, m_position);
}

int RichTextBox::selLength() const
{
    return std::abs(m_position - m_anchor);
}

void RichTextBox::setSelStart(int start)
{
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
    m_anchor = m_position = std::clamp(start, 0, m_lines.size());
    m_preferredX = -1;
    revealSelection();
    selectionMoved(oldAnchor, oldPosition);
}

void RichTextBox::setSelLength(int length)
{
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
    const int start = selStart();
    m_anchor = start;
    // Summed in 64 bits so a start of 10 with a length of INT_MAX cannot overflow; a negative
    // length gives an empty selection at the start.
    m_position =
        int(std::clamp<qint64>(qint64(start) + std::max(length, 0), start, m_lines.size()));
    m_preferredX = -1;
    revealSelection();
    selectionMoved(oldAnchor, oldPosition);
}

void RichTextBox::setSelection(int anchor, int position)
{
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
    m_anchor = std::clamp(anchor, 0, m_lines.size());
    m_position = std::clamp(position, 0, m_lines.size());
    m_preferredX = -1;
    // Only the caret is scrolled into view here, while setSelStart() and setSelLength() show the
    // whole range.
    ensureVisible(m_position);
    selectionMoved(oldAnchor, oldPosition);
}

void RichTextBox::selectAll()
{
    // As in other text views, selecting all leaves the view where it is.
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
    m_anchor = 0;
    m_position = m_lines.size();
    selectionMoved(oldAnchor, oldPosition);
}

QString RichTextBox::selectedText() const
{
    return m_lines.text().mid(selStart(), selLength());
}

void RichTextBox::copy() const
{
    // An empty selection leaves the clipboard as it was.
    if (selLength() > 0)
        QGuiApplication::clipboard()->setText(selectedText());
}

void RichTextBox::setSelColor(qint32 color)
{
    const int start = selStart();
    // setColor() returns only the ranges whose look changed, which applyFormat() redraws and
    // reports.
    applyFormat(m_formats.setColor(start, start + selLength(), color));
}

void RichTextBox::setSelBold(bool bold)
{
    const int start = selStart();
    const auto changed = m_formats.setBold(start, start + selLength(), bold);
    applyFormat(changed);
    // Bold text is wider and may wrap differently: the selection stays in view.
    if (!changed.empty())
        revealSelection();
}

void RichTextBox::applyFormat(const std::vector<TextFormats::Range>& changed)
{
    // Nothing changed: no signal, no repaint, no accessibility event.
    if (changed.empty())
        return;
    for (const auto& [start, end] : changed) {
        // Each changed range drops the layouts it meets and is reported on its own, so one call
        // can emit formatChanged several times.
        m_layouts.drop(start, end);
        emit formatChanged(start, end - start);
    }
    // New formats can change row counts, so the top that shows the last row at the bottom is found
    // again.
    m_lastTop.reset();
    syncScrollBar();
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::TextAttributeChanged);
        QAccessible::updateAccessibility(&event);
    }
}

qint32 RichTextBox::colorAt(int position) const
{
    return m_formats.colorAt(position);
}

bool RichTextBox::boldAt(int position) const
{
    return m_formats.boldAt(position);
}

QColor RichTextBox::plainTextColor() const
{
    // Black, the pane's text colour, unless it would vanish on a dark base.
    const QPalette& p = palette();
    return colornumber::readableOn(QColor(0, 0, 0), p.color(QPalette::Base),
                                   p.color(QPalette::Text));
}

QColor RichTextBox::drawnColor(int position) const
{
    const qint32 number = colorAt(position);
    // Any other number goes to colornumber::toQColor with the palette, so that numbers tied to the
    // palette follow it.
    return number == 0 ? plainTextColor() : colornumber::toQColor(number, palette());
}

QFont RichTextBox::fontAt(int position) const
{
    QFont font = textFont();
    font.setBold(boldAt(position));
    return font;
}

std::pair<int, int> RichTextBox::formatRunAt(int position) const
{
    return m_formats.runAt(position, m_lines.size());
}

// ---- layout -----------------------------------------------------------------------------

int RichTextBox::textWidth() const
{
    // At least 1: a viewport 6 pixels wide gives 6 - 8 = -2, laid out at width 1.
    return std::max(1, viewport()->width() - 2 * HorizontalMargin);
}

int RichTextBox::pageRows() const
{
    // A viewport 200 high with rows of 16 holds (200 - 8) / 16 = 12 rows.
    return std::max(1, (viewport()->height() - 2 * VerticalMargin) / m_rowHeight);
}

LayoutCache::Style RichTextBox::style() const
{
    return {textFont(), palette(), layoutDirection(), m_rowHeight};
}

void RichTextBox::layOutAtWidth() const
{
    // Const, as m_layouts is mutable; the same width changes nothing, another one drops the
    // layouts and row counts and moves to a new epoch.
    m_layouts.setWidth(textWidth());
}

RichTextBox::Row RichTextBox::top() const
{
    layOutAtWidth();
    // Unchanged width: the stored row still holds; otherwise the row starting with the remembered
    // character is looked up, without storing it, as this is const.
    if (m_topEpoch == m_layouts.widthEpoch())
        return m_top;
    return m_layouts.rowOf(m_topOffset);
}

void RichTextBox::settleTop()
{
    layOutAtWidth();
    if (m_topEpoch != m_layouts.widthEpoch())
        placeTop(top());
}

void RichTextBox::placeTop(Row row)
{
    layOutAtWidth();
    m_top = row;
    m_topEpoch = m_layouts.widthEpoch();
    // Remembers the first character of the new top so a later change of width can find it again.
    m_topOffset = m_layouts.rowStart(row);
}

RichTextBox::Row RichTextBox::lastTop()
{
    layOutAtWidth();
    // Cached per width epoch and reset on resize, show and format changes; with 100 rows and 12
    // page rows the last row is 99 and this top is row 88.
    if (!m_lastTop || m_lastTopEpoch != m_layouts.widthEpoch()) {
        m_lastTop = m_layouts.backward(m_layouts.lastRow(), pageRows() - 1);
        m_lastTopEpoch = m_layouts.widthEpoch();
    }
    return *m_lastTop;
}

int RichTextBox::rowY(Row row) const
{
    // Both numbers come from the row counts, where a piece not yet laid out counts one row, so the
    // y of far rows is an estimate.
    const qint64 rows = m_layouts.rowNumber(row) - m_layouts.rowNumber(top());
    // Clamped to half the int range so that adding a row height or a margin to it cannot overflow.
    return int(std::clamp<qint64>(VerticalMargin + rows * m_rowHeight, INT_MIN / 2, INT_MAX / 2));
}

RichTextBox::Row RichTextBox::rowAtY(int y) const
{
    const int offset = y - VerticalMargin;
    // Rounds toward minus infinity: y = 0 gives offset -4 and, with rows of 16, -((4 + 15) / 16) =
    // -1, the row above the top, where plain division would give 0.
    const int rows =
        offset >= 0 ? offset / m_rowHeight : -((-offset + m_rowHeight - 1) / m_rowHeight);
    return rows >= 0 ? m_layouts.forward(top(), rows) : m_layouts.backward(top(), -qint64(rows));
}

int RichTextBox::offsetAt(const QPoint& point, bool onCharacter) const
{
    layOutAtWidth();
    const Row row = rowAtY(point.y());
    // The reference stays valid until trim(), which the public callers run once this returns.
    const Laid& l = m_layouts.laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const qreal x = point.x() - HorizontalMargin;
    if (!onCharacter) {
        // Above the first row of the text: its start.
        if (point.y() < VerticalMargin && row == Row{})
            return 0;
        const int y = rowY(row);
        // Below the last row of the last piece: the end of the text; otherwise the row's nearest
        // caret place, counted from the piece's start.
        if (point.y() >= y + m_rowHeight && row.piece + 1 == m_lines.pieceCount())
            return m_lines.size(); // below the last row
        return l.start + line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    }
    const int y = rowY(row);
    // The walk stops at the text's first and last rows, so a point above or below them has no
    // character.
    if (point.y() < y || point.y() >= y + m_rowHeight)
        return -1;
    const bool lastRow = row.row + 1 == l.rows;
    const int rowStart = l.start + line.textStart();
    const int rowEnd =
        l.start + line.textStart() + line.textLength() + (lastRow && l.lineBreak ? 1 : 0);
    // A row with no character, as an empty last line without a break, has nothing under the point.
    if (rowStart >= rowEnd)
        return -1;
    if (x < 0)
        return rowStart;
    // Clamped to the row, so a point right of the text gives its last character or its line break.
    return std::clamp(l.start + line.xToCursor(x, QTextLine::CursorOnCharacter), rowStart,
                      rowEnd - 1);
}

int RichTextBox::cursorOffsetAt(const QPoint& point) const
{
    const int offset = offsetAt(point, false);
    // Trimmed once offsetAt() no longer holds a Laid reference.
    m_layouts.trim();
    return offset;
}

int RichTextBox::characterOffsetAt(const QPoint& point) const
{
    const int offset = offsetAt(point, true);
    m_layouts.trim();
    return offset;
}

QRect RichTextBox::characterRect(int position) const
{
    // The end of the text itself is allowed: it gets the caret's room after the last character.
    if (position < 0 || position > m_lines.size())
        return {};
    layOutAtWidth();
    const Row row = m_layouts.rowOf(position);
    const Laid& l = m_layouts.laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const int relative = position - l.start;
    qreal left = line.cursorToX(relative);
    qreal right;
    // The next character is on this row, so its caret place is this one's far edge; right-to-left
    // text places it on the left, hence the swap.
    if (position < l.end && relative + 1 < line.textStart() + line.textLength()) {
        right = line.cursorToX(relative + 1);
        if (right < left)
            std::swap(left, right);
    } else if (position < l.end) {
        // The row's last character (often the blank the row wraps after): the line knows no
        // place after it, its advance tells the width.
        right =
            left + QFontMetricsF(fontAt(position)).horizontalAdvance(m_lines.text().at(position));
    } else {
        // A line break, or the end of the text: room for the caret after the last character.
        left = line.naturalTextWidth();
        right = left + m_blankWidth;
    }
    // Outward to whole pixels with a width of at least 1: from 10.4 to 17.2 gives x 10 + 4 = 14
    // and width 18 - 10 = 8.
    const QRect rect(int(std::floor(left)) + HorizontalMargin, rowY(row),
                     std::max(1, int(std::ceil(right) - std::floor(left))), m_rowHeight);
    m_layouts.trim();
    return rect;
}

std::pair<int, int> RichTextBox::rowRangeAt(int position) const
{
    layOutAtWidth();
    const Row row = m_layouts.rowOf(position);
    const Laid& l = m_layouts.laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const bool lastRow = row.row + 1 == l.rows;
    const int start = l.start + line.textStart();
    const int end =
        l.start + line.textStart() + line.textLength() + (lastRow && l.lineBreak ? 1 : 0);
    m_layouts.trim();
    return {start, end};
}

std::pair<int, int> RichTextBox::lineRangeAt(int position) const
{
    const int line = m_lines.lineOf(std::clamp(position, 0, m_lines.size()));
    const int end = m_lines.lineEnd(line);
    // Every line but the last ends in a '\n', which belongs to it.
    return {m_lines.lineStart(line), line + 1 < m_lines.lineCount() ? end + 1 : end};
}

// ---- scrolling --------------------------------------------------------------------------

void RichTextBox::setTop(Row top)
{
    const Row last = lastTop();
    // The view never scrolls past the top that shows the last row at the bottom.
    if (last < top)
        top = last;
    // rowsOf() may lay the piece out, and its real count can be smaller than the row asked for.
    top.row = std::clamp(top.row, 0, m_layouts.rowsOf(top.piece) - 1);
    placeTop(top);
    syncScrollBar();
    viewport()->update();
}

void RichTextBox::syncScrollBar()
{
    if (!isVisible()) {
        // Laid out at the width the box has when it shows.
        m_syncOnShow = true;
        return;
    }
    // A call that arrives while a sync runs, as from a resize the sync causes, only asks for
    // another round.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    // Showing or hiding the scroll bar changes the width, which changes the rows: again.
    for (int round = 0; round < 4; ++round) {
        m_syncAgain = false;
        settleTop();
        const Row last = lastTop();
        Row top = m_top;
        if (last < top)
            top = last;
        top.row = std::clamp(top.row, 0, m_layouts.rowsOf(top.piece) - 1);
        if (!(top == m_top))
            placeTop(top);
        QScrollBar* bar = verticalScrollBar();
        const auto toInt = [](qint64 v) { return int(std::min<qint64>(v, INT_MAX)); };
        // The bar's value is the top row's number, so its maximum is the number of the last top:
        // 88 for 100 rows and a page of 12.
        bar->setRange(0, toInt(m_layouts.rowNumber(last)));
        bar->setSingleStep(1);
        bar->setPageStep(pageRows());
        bar->setValue(toInt(m_layouts.rowNumber(m_top)));
        if (!m_syncAgain)
            break;
    }
    // Clears the flag, so the queued callback from the row count changes finds nothing to do.
    m_layouts.rowsSynced();
    m_syncing = false;
    m_layouts.trim();
}

void RichTextBox::scrollContentsBy(int, int)
{
    // During a sync setValue() comes back here; the top placed by the sync is kept rather than
    // replaced by locate()'s guess.
    if (!m_syncing) {
        // The user moved the scroll bar: its value is a row number.
        settleTop();
        // Maps the value to a row with the counts known now, then keeps it at or above the last
        // top.
        Row top = m_layouts.locate(verticalScrollBar()->value());
        const Row last = lastTop();
        if (last < top)
            top = last;
        placeTop(top);
    }
    viewport()->update();
}

void RichTextBox::ensureVisible(int position)
{
    if (!isVisible()) {
        // A hidden box has no width to lay out at yet: it shows the selection when shown.
        m_revealOnShow = true;
        return;
    }
    settleTop();
    const Row target = m_layouts.rowOf(position);
    Row top = m_top;
    // Above the view: the target becomes the top row.
    if (target < top) {
        top = target;
    } else {
        // Below it: with a page of 12, top 30 and target 50, the bottom row is 41 < 50, so the new
        // top is 39, putting the target on the last row in view.
        const Row bottom = m_layouts.forward(top, pageRows() - 1);
        if (bottom < target)
            top = m_layouts.backward(target, pageRows() - 1);
    }
    setTop(top);
}

void RichTextBox::scrollToRange(int start, int end)
{
    start = std::clamp(start, 0, m_lines.size());
    end = std::clamp(end, start, m_lines.size());
    // The end first, then the start, so a range taller than the page shows its start.
    if (end > start)
        ensureVisible(end - 1);
    ensureVisible(start);
}

void RichTextBox::revealSelection()
{
    scrollToRange(selStart(), selStart() + selLength());
}

void RichTextBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes pageRows() and a new width the rows, so the last top is found again.
    m_lastTop.reset();
    syncScrollBar();
}

void RichTextBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // A sync put off while hidden runs now, also before a put-off reveal so that it lays out at
    // the shown width.
    if (m_syncOnShow || m_revealOnShow) {
        m_syncOnShow = false;
        m_lastTop.reset();
        syncScrollBar();
    }
    if (m_revealOnShow) {
        m_revealOnShow = false;
        revealSelection();
    }
}

// ---- painting ---------------------------------------------------------------------------

bool RichTextBox::showsSelection() const
{
    return m_focused;
}

void RichTextBox::paintEvent(QPaintEvent* event)
{
    settleTop();
    // The piece's count can have shrunk since the top was placed, as when bold text becomes plain.
    const int topRow = std::clamp(m_top.row, 0, m_layouts.rowsOf(m_top.piece) - 1);
    if (topRow != m_top.row)
        placeTop({m_top.piece, topRow});
    QPainter painter(viewport());
    // Pieces laid out from here to paintEnds() are the ones in view, which trim() keeps.
    m_layouts.paintStarts();
    const QRect clip = event->rect();
    const QColor plain = plainTextColor();
    // Starts above the viewport by the top row's place in its piece: top row 2, rows of 16 and
    // margin 4 give y = -28.
    int y = VerticalMargin - m_top.row * m_rowHeight;
    // Pieces are walked down from the top until the viewport's bottom; pieces entirely above the
    // clip are still counted for y.
    for (int piece = m_top.piece; piece < m_lines.pieceCount() && y < viewport()->height();
         ++piece) {
        const Laid& l = m_layouts.laid(piece);
        if (y + l.rows * m_rowHeight > clip.top())
            paintPiece(painter, l, y, clip, plain);
        y += l.rows * m_rowHeight;
    }
    if (showsSelection()) {
        // The focus mark: a frame in the highlight colour around the text.
        drawFocusFrame(painter, viewport()->rect(), palette().color(QPalette::Highlight));
    }
    painter.end();
    // Trimmed only after the painter ended, when no Laid reference is held.
    m_layouts.paintEnds();
    m_layouts.trim();
}

void RichTextBox::paintPiece(QPainter& painter, const Laid& l, int y, const QRect& clip,
                             const QColor& plain)
{
    const QPointF origin(HorizontalMargin, y);
    const QPalette& p = palette();
    // Text without a colour of its own (colour number 0) takes the painter's pen.
    painter.setPen(plain);

    const bool selecting = showsSelection() && selLength() > 0;
    const int selFrom = selStart();
    const int selTo = selFrom + selLength();
    QList<QTextLayout::FormatRange> selections;
    if (selecting) {
        // The part of the selection inside this piece, counted from the piece's start.
        const int from = std::max(selFrom, l.start);
        const int to = std::min(selTo, l.end);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - l.start;
            range.length = to - from;
            range.format.setBackground(p.brush(QPalette::Highlight));
            range.format.setForeground(p.brush(QPalette::HighlightedText));
            selections.append(range);
        }
    }
    l.layout.draw(&painter, origin, selections, clip);

    // Selected when selFrom <= end < selTo: the '\n' at the piece's end lies within the selection.
    if (selecting && l.lineBreak && selFrom <= l.end && l.end < selTo) {
        // A selected line break shows as a selected blank after its line.
        const QTextLine last = l.layout.lineAt(l.rows - 1);
        const qreal x = origin.x() + last.naturalTextWidth();
        painter.fillRect(QRectF(x, y + qreal(l.rows - 1) * m_rowHeight, m_blankWidth, m_rowHeight),
                         p.brush(QPalette::Highlight));
    }
    // holdsCaret() takes the position at a piece's end only for a line's last piece, so a caret
    // where a long line is split is drawn once.
    if (showsSelection() && l.holdsCaret(m_position))
        l.layout.drawCursor(&painter, origin, m_position - l.start, 1);
}

// ---- selection by keyboard and mouse ----------------------------------------------------

void RichTextBox::moveTo(int position, bool keepAnchor)
{
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
    // Without keepAnchor the selection collapses to a caret; with it, the selection stretches from
    // the anchor.
    m_position = std::clamp(position, 0, m_lines.size());
    if (!keepAnchor)
        m_anchor = m_position;
    ensureVisible(m_position);
    selectionMoved(oldAnchor, oldPosition);
}

void RichTextBox::selectionMoved(int oldAnchor, int oldPosition)
{
    if (oldAnchor == m_anchor && oldPosition == m_position)
        return;
    viewport()->update();
    if (QAccessible::isActive()) {
        // Either the old or the new selection has characters: a selection event; a bare caret
        // moving: a cursor event.
        if (m_anchor != m_position || oldAnchor != oldPosition) {
            QAccessibleTextSelectionEvent event(this, selStart(), selStart() + selLength());
            event.setCursorPosition(m_position);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextCursorEvent event(this, m_position);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit selectionChanged();
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    // Select-all and copy are checked before the move keys, which could share their sequences.
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    for (const cursormoves::KeyMove& key : cursormoves::keyMoves()) {
        // Each move has a key sequence to move and one to select; the select one keeps the anchor.
        const bool select = event->matches(key.select);
        if (!select && !event->matches(key.move))
            continue;
        // The move works from the rows and the top row, which must match the current width.
        settleTop();
        const cursormoves::Move move =
            key.where({m_lines, m_layouts, m_anchor, m_position, select, m_preferredX, pageRows()});
        // Moves such as paging scroll the view by rows before the caret moves.
        if (move.scrollRows != 0)
            setTop(move.scrollRows > 0 ? m_layouts.forward(m_top, move.scrollRows)
                                       : m_layouts.backward(m_top, -move.scrollRows));
        moveTo(move.target, select);
        // Set after moveTo() and kept for the next vertical move; clicks and the selection setters
        // reset it to -1.
        m_preferredX = move.preferredX;
        m_layouts.trim();
        return;
    }
    // Nothing can be typed; other keys go to the window.
    event->ignore();
}

void RichTextBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragPoint = event->position().toPoint();
    m_preferredX = -1;
    // Shift-click extends the selection from its anchor.
    moveTo(cursorOffsetAt(m_dragPoint), event->modifiers() & Qt::ShiftModifier);
}

void RichTextBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    const QRect area = viewport()->rect();
    // Above or below the viewport the timer scrolls on its own; back inside, it stops.
    if (m_dragPoint.y() < area.top() || m_dragPoint.y() > area.bottom()) {
        if (!m_autoScroll.isActive())
            m_autoScroll.start(AutoScrollMs, this);
    } else {
        m_autoScroll.stop();
    }
    // Clamped to the viewport so the offset comes from a row in view.
    const QPoint inside(m_dragPoint.x(), std::clamp(m_dragPoint.y(), area.top(), area.bottom()));
    moveTo(cursorOffsetAt(inside), true);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_autoScroll.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the platform has a selection clipboard, a mouse selection goes there on release.
    if (selLength() > 0 && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int offset = characterOffsetAt(event->position().toPoint());
    // No character under the point, as below the text: the selection stays.
    if (offset < 0)
        return;
    const auto [start, end] = cursormoves::wordAt(m_lines, offset);
    setSelection(start, end);
}

void RichTextBox::timerEvent(QTimerEvent* event)
{
    // Timers other than the auto-scroll one go to the base class.
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const QRect area = viewport()->rect();
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    settleTop();
    if (m_dragPoint.y() < area.top())
        setTop(m_layouts.backward(m_top, 1));
    else if (m_dragPoint.y() > area.bottom())
        setTop(m_layouts.forward(m_top, 1));
    const QPoint inside(m_dragPoint.x(), std::clamp(m_dragPoint.y(), area.top(), area.bottom()));
    moveTo(cursorOffsetAt(inside), true);
}

QMenu* RichTextBox::createContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* copyAction = menu->addAction(QStringLiteral("Kopieren"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selLength() > 0);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    menu->addSeparator();
    QAction* allAction = menu->addAction(QStringLiteral("Alles auswählen"));
    allAction->setShortcut(QKeySequence::SelectAll);
    allAction->setEnabled(m_lines.size() > 0);
    connect(allAction, &QAction::triggered, this, &RichTextBox::selectAll);
    return menu;
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu(this);
    // Deleted when closed, as nothing else keeps it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void RichTextBox::focusInEvent(QFocusEvent* event)
{
    m_focused = true;
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void RichTextBox::focusOutEvent(QFocusEvent* event)
{
    // A context menu takes the focus for a moment; the selection stays visible meanwhile.
    if (event->reason() != Qt::PopupFocusReason)
        m_focused = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void RichTextBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // With a text font set, the widget's font does not draw the text, so only its absence
        // needs new metrics.
        if (!m_textFont)
            fontsChanged();
        break;
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        // Colours of system colour numbers and the direction are part of the layouts.
        m_layouts.setStyle(style());
        viewport()->update();
        break;
    default:
        break;
    }
}
