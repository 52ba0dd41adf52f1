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
#include "textview/RichTextBoxAccessible.h"

namespace {

// Room between the pane's edge and its text, enough for the focus frame.
constexpr int HorizontalMargin = 4;
constexpr int VerticalMargin = 4;
constexpr int AutoScrollMs = 50;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

} // namespace

// A piece laid out at the pane's current width, its rows placed one row height apart.
struct RichTextBox::Laid {
    int start = 0;
    int end = 0;
    bool lastOfLine = true;
    bool lineBreak = false; // a '\n' follows at `end`
    int rows = 1;
    quint64 used = 0;
    QTextLayout layout;

    // Whether the caret at `position` is drawn in this piece.
    bool holdsCaret(int position) const
    {
        return position >= start && (position < end || (position == end && lastOfLine));
    }
};

RichTextBox::RichTextBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    installRichTextBoxAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    m_rows.reset(m_lines.pieceCount());
    fontsChanged();
}

RichTextBox::~RichTextBox() = default;

// ---- text and formats -------------------------------------------------------------------

void RichTextBox::setPlainTextContent(QString text)
{
    const bool announce = QAccessible::isActive();
    if (announce && !m_lines.text().isEmpty()) {
        QAccessibleTextRemoveEvent removed(this, 0, m_lines.text());
        QAccessible::updateAccessibility(&removed);
    }
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;

    m_lines.setText(std::move(text));
    // The layouts and row counts were those of the old text.
    clearLayouts();
    m_rows.reset(m_lines.pieceCount());
    m_formats.clear();
    m_textFont.reset();
    m_anchor = m_position = 0;
    m_preferredX = -1;
    m_top = {};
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
    m_rowHeight = std::max(1, int(std::ceil(metrics.lineSpacing())));
    m_blankWidth = metrics.horizontalAdvance(u' ');
    // Laid out anew at the next use, as after a change of width: the character at the start of
    // the top row stays on top.
    m_laidWidth = -1;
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
    if (selLength() > 0)
        QGuiApplication::clipboard()->setText(selectedText());
}

void RichTextBox::setSelColor(qint32 color)
{
    const int start = selStart();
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
    if (changed.empty())
        return;
    for (const auto& [start, end] : changed) {
        dropLayouts(start, end);
        emit formatChanged(start, end - start);
    }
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
    // The design's black, unless it would vanish on a dark base.
    const QPalette& p = palette();
    return colornumber::readableOn(QColor(0, 0, 0), p.color(QPalette::Base),
                                   p.color(QPalette::Text));
}

QColor RichTextBox::drawnColor(int position) const
{
    const qint32 number = colorAt(position);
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
    return std::max(1, viewport()->width() - 2 * HorizontalMargin);
}

int RichTextBox::pageRows() const
{
    return std::max(1, (viewport()->height() - 2 * VerticalMargin) / m_rowHeight);
}

void RichTextBox::clearLayouts() const
{
    m_cache.clear();
    m_cacheCharacters = 0;
}

void RichTextBox::checkWidth() const
{
    const int width = textWidth();
    if (width == m_laidWidth)
        return;
    // Keep the character at the start of the top row on top.
    int topOffset = m_lines.piece(m_top.piece).start;
    if (const auto it = m_cache.find(m_top.piece); it != m_cache.end()) {
        const QTextLine line = it->second->layout.lineAt(m_top.row);
        if (line.isValid())
            topOffset += line.textStart();
    }
    clearLayouts();
    m_rows.reset(m_lines.pieceCount());
    m_laidWidth = width;
    m_lastTop.reset();
    m_countsChanged = true;
    m_top = rowOf(topOffset);
}

const RichTextBox::Laid& RichTextBox::laid(int piece) const
{
    const auto found = m_cache.find(piece);
    if (found != m_cache.end()) {
        found->second->used = ++m_useClock;
        return *found->second;
    }
    const TextLines::Piece bounds = m_lines.piece(piece);
    auto laid = std::make_unique<Laid>();
    laid->start = bounds.start;
    laid->end = bounds.end;
    laid->lastOfLine = bounds.lastOfLine;
    laid->lineBreak = bounds.lastOfLine && bounds.line + 1 < m_lines.lineCount();
    laid->used = ++m_useClock;

    QTextLayout& layout = laid->layout;
    layout.setText(m_lines.text().mid(bounds.start, bounds.end - bounds.start));
    layout.setFont(textFont());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [range, color] : m_formats.colorsIn(bounds.start, bounds.end)) {
        QTextLayout::FormatRange format;
        format.start = range.first - bounds.start;
        format.length = range.second - range.first;
        format.format.setForeground(colornumber::toQColor(color, palette()));
        formats.append(format);
    }
    for (const auto& [from, to] : m_formats.boldIn(bounds.start, bounds.end)) {
        QTextLayout::FormatRange format;
        format.start = from - bounds.start;
        format.length = to - from;
        format.format.setFontWeight(QFont::Bold);
        formats.append(format);
    }
    layout.setFormats(formats);
    layout.setCacheEnabled(true);

    int rows = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(m_laidWidth);
        line.setPosition(QPointF(0, qreal(rows) * m_rowHeight));
        ++rows;
    }
    layout.endLayout();
    laid->rows = std::max(rows, 1);
    if (m_rows.setRows(piece, laid->rows))
        m_countsChanged = true;

    m_cacheCharacters += bounds.end - bounds.start;
    const Laid& result = *laid;
    m_cache.emplace(piece, std::move(laid));
    return result;
}

int RichTextBox::rowsOf(int piece) const
{
    if (m_cache.find(piece) == m_cache.end()) {
        const TextLines::Piece bounds = m_lines.piece(piece);
        if (bounds.start == bounds.end)
            return 1; // an empty line needs no layout to be one row
    }
    return laid(piece).rows;
}

void RichTextBox::trimCache() const
{
    if (int(m_cache.size()) <= CacheEntries && m_cacheCharacters <= CacheCharacters)
        return;
    std::vector<std::pair<quint64, int>> byUse;
    byUse.reserve(m_cache.size());
    for (const auto& [piece, laid] : m_cache)
        byUse.emplace_back(laid->used, piece);
    std::sort(byUse.begin(), byUse.end());
    for (const auto& [used, piece] : byUse) {
        if (int(m_cache.size()) <= CacheEntries && m_cacheCharacters <= CacheCharacters)
            break;
        if (used >= m_paintStart && used <= m_paintEnd)
            continue; // in view at the last paint
        const auto it = m_cache.find(piece);
        m_cacheCharacters -= it->second->end - it->second->start;
        m_cache.erase(it);
    }
}

void RichTextBox::dropLayouts(int start, int end) const
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second->start < end && start < it->second->end) {
            m_cacheCharacters -= it->second->end - it->second->start;
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

RichTextBox::Row RichTextBox::rowOf(int position) const
{
    checkWidth();
    position = std::clamp(position, 0, m_lines.size());
    const int piece = m_lines.pieceOf(position);
    const Laid& l = laid(piece);
    const QTextLine line = l.layout.lineForTextPosition(position - l.start);
    return {piece, line.isValid() ? line.lineNumber() : l.rows - 1};
}

RichTextBox::Row RichTextBox::forward(Row from, qint64 rows) const
{
    while (rows > 0) {
        const int inPiece = rowsOf(from.piece);
        const int left = inPiece - 1 - from.row;
        if (rows <= left) {
            from.row += int(rows);
            return from;
        }
        if (from.piece + 1 >= m_lines.pieceCount()) {
            from.row = inPiece - 1;
            return from;
        }
        rows -= left + 1;
        from = {from.piece + 1, 0};
    }
    return from;
}

RichTextBox::Row RichTextBox::backward(Row from, qint64 rows) const
{
    while (rows > 0) {
        if (rows <= from.row) {
            from.row -= int(rows);
            return from;
        }
        if (from.piece == 0)
            return {0, 0};
        rows -= from.row + 1;
        from.piece -= 1;
        from.row = rowsOf(from.piece) - 1;
    }
    return from;
}

RichTextBox::Row RichTextBox::lastTop() const
{
    checkWidth();
    if (!m_lastTop) {
        const int last = m_lines.pieceCount() - 1;
        m_lastTop = backward({last, rowsOf(last) - 1}, pageRows() - 1);
    }
    return *m_lastTop;
}

int RichTextBox::rowY(Row row) const
{
    const qint64 rows = rowNumber(row) - rowNumber(m_top);
    return int(std::clamp<qint64>(VerticalMargin + rows * m_rowHeight, INT_MIN / 2, INT_MAX / 2));
}

RichTextBox::Row RichTextBox::rowAtY(int y) const
{
    const int offset = y - VerticalMargin;
    const int rows =
        offset >= 0 ? offset / m_rowHeight : -((-offset + m_rowHeight - 1) / m_rowHeight);
    return rows >= 0 ? forward(m_top, rows) : backward(m_top, -qint64(rows));
}

int RichTextBox::offsetAt(const QPoint& point, bool onCharacter) const
{
    checkWidth();
    const Row row = rowAtY(point.y());
    const Laid& l = laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const qreal x = point.x() - HorizontalMargin;
    if (!onCharacter) {
        if (point.y() < VerticalMargin && row == Row{})
            return 0;
        const int y = rowY(row);
        if (point.y() >= y + m_rowHeight && row.piece + 1 == m_lines.pieceCount())
            return m_lines.size(); // below the last row
        return l.start + line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    }
    const int y = rowY(row);
    if (point.y() < y || point.y() >= y + m_rowHeight)
        return -1;
    const bool lastRow = row.row + 1 == l.rows;
    const int rowStart = l.start + line.textStart();
    const int rowEnd =
        l.start + line.textStart() + line.textLength() + (lastRow && l.lineBreak ? 1 : 0);
    if (rowStart >= rowEnd)
        return -1;
    if (x < 0)
        return rowStart;
    return std::clamp(l.start + line.xToCursor(x, QTextLine::CursorOnCharacter), rowStart,
                      rowEnd - 1);
}

int RichTextBox::cursorOffsetAt(const QPoint& point) const
{
    const int offset = offsetAt(point, false);
    trimCache();
    scheduleSync();
    return offset;
}

int RichTextBox::characterOffsetAt(const QPoint& point) const
{
    const int offset = offsetAt(point, true);
    trimCache();
    scheduleSync();
    return offset;
}

QRect RichTextBox::characterRect(int position) const
{
    if (position < 0 || position > m_lines.size())
        return {};
    const Row row = rowOf(position);
    const Laid& l = laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const int relative = position - l.start;
    qreal left = line.cursorToX(relative);
    qreal right;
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
    const QRect rect(int(std::floor(left)) + HorizontalMargin, rowY(row),
                     std::max(1, int(std::ceil(right) - std::floor(left))), m_rowHeight);
    trimCache();
    scheduleSync();
    return rect;
}

std::pair<int, int> RichTextBox::rowRangeAt(int position) const
{
    const Row row = rowOf(position);
    const Laid& l = laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    const bool lastRow = row.row + 1 == l.rows;
    const int start = l.start + line.textStart();
    const int end =
        l.start + line.textStart() + line.textLength() + (lastRow && l.lineBreak ? 1 : 0);
    trimCache();
    scheduleSync();
    return {start, end};
}

std::pair<int, int> RichTextBox::lineRangeAt(int position) const
{
    const int line = m_lines.lineOf(std::clamp(position, 0, m_lines.size()));
    const int end = m_lines.lineEnd(line);
    return {m_lines.lineStart(line), line + 1 < m_lines.lineCount() ? end + 1 : end};
}

// ---- scrolling --------------------------------------------------------------------------

void RichTextBox::setTop(Row top)
{
    checkWidth();
    const Row last = lastTop();
    if (last < top)
        top = last;
    top.row = std::clamp(top.row, 0, rowsOf(top.piece) - 1);
    m_top = top;
    syncScrollBar();
    viewport()->update();
}

void RichTextBox::syncScrollBar()
{
    if (!isVisible()) {
        // Laid out at the width the pane has when it shows.
        m_syncOnShow = true;
        return;
    }
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    // Showing or hiding the scroll bar changes the width, which changes the rows: again.
    for (int round = 0; round < 4; ++round) {
        m_syncAgain = false;
        checkWidth();
        const Row last = lastTop();
        if (last < m_top)
            m_top = last;
        m_top.row = std::clamp(m_top.row, 0, rowsOf(m_top.piece) - 1);
        QScrollBar* bar = verticalScrollBar();
        const auto toInt = [](qint64 v) { return int(std::min<qint64>(v, INT_MAX)); };
        bar->setRange(0, toInt(rowNumber(last)));
        bar->setSingleStep(1);
        bar->setPageStep(pageRows());
        bar->setValue(toInt(rowNumber(m_top)));
        if (!m_syncAgain)
            break;
    }
    m_countsChanged = false;
    m_syncing = false;
    trimCache();
}

void RichTextBox::scheduleSync() const
{
    // Row counts learnt while painting or answering a question reach the scroll bar later,
    // outside of the paint and of the caller.
    if (!m_countsChanged || m_syncQueued)
        return;
    m_syncQueued = true;
    auto* self = const_cast<RichTextBox*>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_syncQueued = false;
            if (self->m_countsChanged)
                self->syncScrollBar();
        },
        Qt::QueuedConnection);
}

void RichTextBox::scrollContentsBy(int, int)
{
    if (!m_syncing) {
        // The user moved the scroll bar: its value is a row number.
        checkWidth();
        const auto [piece, row] = m_rows.locate(verticalScrollBar()->value());
        Row top{piece, row};
        const Row last = lastTop();
        if (last < top)
            top = last;
        m_top = top;
    }
    viewport()->update();
}

void RichTextBox::ensureVisible(int position)
{
    if (!isVisible()) {
        // A hidden pane has no width to lay out at yet: it shows the selection when shown.
        m_revealOnShow = true;
        return;
    }
    checkWidth();
    const Row target = rowOf(position);
    Row top = m_top;
    if (target < top) {
        top = target;
    } else {
        const Row bottom = forward(top, pageRows() - 1);
        if (bottom < target)
            top = backward(target, pageRows() - 1);
    }
    setTop(top);
}

void RichTextBox::scrollToRange(int start, int end)
{
    start = std::clamp(start, 0, m_lines.size());
    end = std::clamp(end, start, m_lines.size());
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
    m_lastTop.reset();
    syncScrollBar();
}

void RichTextBox::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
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
    checkWidth();
    m_top.row = std::clamp(m_top.row, 0, rowsOf(m_top.piece) - 1);
    QPainter painter(viewport());
    m_paintStart = m_useClock + 1;
    const QRect clip = event->rect();
    const QColor plain = plainTextColor();
    int y = VerticalMargin - m_top.row * m_rowHeight;
    for (int piece = m_top.piece; piece < m_lines.pieceCount() && y < viewport()->height();
         ++piece) {
        const Laid& l = laid(piece);
        if (y + l.rows * m_rowHeight > clip.top())
            paintPiece(painter, l, y, clip, plain);
        y += l.rows * m_rowHeight;
    }
    if (showsSelection()) {
        // The focus mark: a frame in the highlight colour around the text.
        drawFocusFrame(painter, viewport()->rect(), palette().color(QPalette::Highlight));
    }
    painter.end();
    m_paintEnd = m_useClock;
    trimCache();
    scheduleSync();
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

    if (selecting && l.lineBreak && selFrom <= l.end && l.end < selTo) {
        // A selected line break shows as a selected blank after its line.
        const QTextLine last = l.layout.lineAt(l.rows - 1);
        const qreal x = origin.x() + last.naturalTextWidth();
        painter.fillRect(QRectF(x, y + qreal(l.rows - 1) * m_rowHeight, m_blankWidth, m_rowHeight),
                         p.brush(QPalette::Highlight));
    }
    if (showsSelection() && l.holdsCaret(m_position))
        l.layout.drawCursor(&painter, origin, m_position - l.start, 1);
}

// ---- selection by keyboard and mouse ----------------------------------------------------

void RichTextBox::moveTo(int position, bool keepAnchor)
{
    const int oldAnchor = m_anchor;
    const int oldPosition = m_position;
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

int RichTextBox::verticalMove(int position, int rows) const
{
    const Row from = rowOf(position);
    const Laid& l = laid(from.piece);
    const qreal x = m_preferredX >= 0 ? qreal(m_preferredX)
                                      : l.layout.lineAt(from.row).cursorToX(position - l.start);
    const Row to = rows > 0 ? forward(from, rows) : backward(from, -qint64(rows));
    if (to == from)
        return rows > 0 ? m_lines.size() : 0;
    const Laid& target = laid(to.piece);
    const QTextLine line = target.layout.lineAt(to.row);
    int offset = line.xToCursor(x);
    // Past the end of a wrapped row is the start of the next: stay before its trailing blank.
    const int rowEnd = line.textStart() + line.textLength();
    if (offset == rowEnd && to.row + 1 < target.rows && offset > line.textStart())
        --offset;
    return target.start + offset;
}

int RichTextBox::rowEdge(int position, bool end) const
{
    const Row row = rowOf(position);
    const Laid& l = laid(row.piece);
    const QTextLine line = l.layout.lineAt(row.row);
    if (!end)
        return l.start + line.textStart();
    int offset = l.start + line.textStart() + line.textLength();
    const bool lastRow = row.row + 1 == l.rows && l.lastOfLine;
    if (!lastRow && offset > l.start + line.textStart() && m_lines.text().at(offset - 1).isSpace())
        --offset;
    return offset;
}

int RichTextBox::wordEdge(int position, bool forward) const
{
    const QString& t = m_lines.text();
    int i = position;
    if (forward) {
        while (i < t.size() && isWordCharacter(t[i]))
            ++i;
        while (i < t.size() && !isWordCharacter(t[i]))
            ++i;
    } else {
        while (i > 0 && !isWordCharacter(t[i - 1]))
            --i;
        while (i > 0 && isWordCharacter(t[i - 1]))
            --i;
    }
    return i;
}

std::pair<int, int> RichTextBox::wordAt(int position) const
{
    const QString& t = m_lines.text();
    if (position < 0 || position >= t.size())
        return {m_lines.size(), m_lines.size()};
    if (!isWordCharacter(t[position]))
        return {position, m_lines.nextCharacter(position)};
    int start = position;
    int end = position;
    while (start > 0 && isWordCharacter(t[start - 1]))
        --start;
    while (end < t.size() && isWordCharacter(t[end]))
        ++end;
    return {start, end};
}

void RichTextBox::keyPressEvent(QKeyEvent* event)
{

    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }

    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const Move& m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move))
            continue;
        const bool collapse = !select && selLength() > 0;
        const int pos = m_position;
        int target = pos;
        bool vertical = false;
        switch (m.move) {
        case QKeySequence::MoveToNextChar:
            target = collapse ? selStart() + selLength() : m_lines.nextCharacter(pos);
            break;
        case QKeySequence::MoveToPreviousChar:
            target = collapse ? selStart() : m_lines.previousCharacter(pos);
            break;
        case QKeySequence::MoveToNextWord:
            target = wordEdge(pos, true);
            break;
        case QKeySequence::MoveToPreviousWord:
            target = wordEdge(pos, false);
            break;
        case QKeySequence::MoveToNextLine:
        case QKeySequence::MoveToPreviousLine:
        case QKeySequence::MoveToNextPage:
        case QKeySequence::MoveToPreviousPage: {
            vertical = true;
            const bool page = m.move == QKeySequence::MoveToNextPage ||
                              m.move == QKeySequence::MoveToPreviousPage;
            const bool down =
                m.move == QKeySequence::MoveToNextLine || m.move == QKeySequence::MoveToNextPage;
            const int rows = page ? pageRows() : 1;
            if (m_preferredX < 0) {
                const Row row = rowOf(pos);
                const Laid& l = laid(row.piece);
                m_preferredX = int(l.layout.lineAt(row.row).cursorToX(pos - l.start));
            }
            target = verticalMove(pos, down ? rows : -rows);
            if (page)
                setTop(down ? forward(m_top, rows) : backward(m_top, rows));
            break;
        }
        case QKeySequence::MoveToStartOfLine:
            target = rowEdge(pos, false);
            break;
        case QKeySequence::MoveToEndOfLine:
            target = rowEdge(pos, true);
            break;
        case QKeySequence::MoveToStartOfBlock:
            target = lineRangeAt(pos).first;
            break;
        case QKeySequence::MoveToEndOfBlock:
            target = m_lines.lineEnd(m_lines.lineOf(pos));
            break;
        case QKeySequence::MoveToStartOfDocument:
            target = 0;
            break;
        case QKeySequence::MoveToEndOfDocument:
            target = m_lines.size();
            break;
        default:
            break;
        }
        const int keepX = m_preferredX;
        moveTo(target, select);
        m_preferredX = vertical ? keepX : -1;
        trimCache();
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
    moveTo(cursorOffsetAt(m_dragPoint), event->modifiers() & Qt::ShiftModifier);
}

void RichTextBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    m_dragPoint = event->position().toPoint();
    const QRect area = viewport()->rect();
    if (m_dragPoint.y() < area.top() || m_dragPoint.y() > area.bottom()) {
        if (!m_autoScroll.isActive())
            m_autoScroll.start(AutoScrollMs, this);
    } else {
        m_autoScroll.stop();
    }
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
    if (selLength() > 0 && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int offset = characterOffsetAt(event->position().toPoint());
    if (offset < 0)
        return;
    const auto [start, end] = wordAt(offset);
    setSelection(start, end);
}

void RichTextBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const QRect area = viewport()->rect();
    if (!m_dragging) {
        m_autoScroll.stop();
        return;
    }
    if (m_dragPoint.y() < area.top())
        setTop(backward(m_top, 1));
    else if (m_dragPoint.y() > area.bottom())
        setTop(forward(m_top, 1));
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
        if (!m_textFont)
            fontsChanged();
        break;
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
        // Colours of system colour numbers and the direction are part of the layouts.
        clearLayouts();
        viewport()->update();
        break;
    default:
        break;
    }
}
