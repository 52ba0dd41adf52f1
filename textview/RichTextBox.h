#pragma once

#include <optional>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QString>

#include "textview/LayoutCache.h"
#include "textview/TextFormats.h"
#include "textview/TextLines.h"

class QMenu;
class QPainter;

// The rich text box: the notes pane, a read-only view of a plain text in which every character
// has a colour number (0x00BBGGRR) and a bold flag, with one selection given by a 0-based start
// and a length. The user reads, scrolls, selects and copies; nothing can be typed.
//
// The text is held once, with an index of its lines (TextLines), the formats as runs
// (TextFormats). Only what is in view is laid out: lines are laid out in pieces of at most
// TextLines::PieceLength characters, word-wrapped to the box's width (a word wider than the box
// breaks anywhere), and a few laid-out pieces are kept (LayoutCache). The vertical scroll bar
// counts rows (wrapped lines): a piece counts one row until it has been laid out at the current
// width, and its real number of rows from then on (RowCounts).
//
// The queries (const) may lay out pieces, which only fills the cache: they never move the view.
// The top row is kept with the character at its start, so that a query that lays out at a new
// width finds it without moving it; the next event settles it.
//
// While the box lacks the keyboard focus its selection is not highlighted, so that the
// colours of the selected characters show; with the focus it is, and a frame in the
// palette's highlight colour marks the box. Text of colour number 0 is drawn black where
// black is readable on the palette's base colour, else in the palette's text colour.
class RichTextBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    // Replaces the whole text and its formatting; markup is not interpreted. The text is
    // taken over: CR LF, LF and lone CRs become one '\n' each in place. The selection becomes a
    // caret at the top, and a font set by setTextFont() is dropped.
    void setPlainTextContent(QString text);
    // The whole text, one character per selection offset: every line break, whatever it
    // was in the text that was set, is one '\n' here, as it is one position in the box.
    const QString& text() const { return m_lines.text(); }

    // A font for the whole current text in place of the box's font, until the next
    // setPlainTextContent().
    void setTextFont(const QFont& font);
    // The font the text is drawn in (bold aside).
    QFont textFont() const;

    int selStart() const;
    // Places a bare caret at `start` (clamped to the text).
    void setSelStart(int start);
    int selLength() const;
    // Extends the selection from its start by `length` characters (clamped to the text).
    void setSelLength(int length);
    // Colour and bold of the selected characters. Only characters whose look changes are
    // touched, so formatting a large selection back to black and not bold costs only the
    // ranges that were coloured or bold.
    void setSelColor(qint32 color);
    void setSelBold(bool bold);

    // Colour number and bold flag of the character at 0-based `position`.
    qint32 colorAt(int position) const;
    bool boldAt(int position) const;

    // Beyond the rich text box's own operations: what the user and assistive tools do.
    QString selectedText() const;
    // The caret: the end of the selection that moves.
    int cursorPosition() const { return m_position; }
    // Selects from `anchor` to `position` (clamped), the caret at `position`.
    void setSelection(int anchor, int position);
    void selectAll();
    void copy() const;
    // The colour the character at `position` is drawn in, and its font, as drawn.
    QColor drawnColor(int position) const;
    QFont fontAt(int position) const;
    // The longest range around `position` that is drawn alike, as [start, end).
    std::pair<int, int> formatRunAt(int position) const;
    // Where the character at `position` is drawn, in the viewport's coordinates; for a
    // line break, the place right after its line's last character.
    QRect characterRect(int position) const;
    // The offset at `point` of the viewport: between characters (for the caret), or of the
    // character under it (-1 where there is none).
    int cursorOffsetAt(const QPoint& point) const;
    int characterOffsetAt(const QPoint& point) const;
    // The range [start, end) of the visual row (wrapped line) and of the line that hold
    // `position`; a line break is part of the last row of its line, and of its line.
    std::pair<int, int> rowRangeAt(int position) const;
    std::pair<int, int> lineRangeAt(int position) const;
    // Scrolls as little as needed to show [start, end), its start first.
    void scrollToRange(int start, int end);
    // The menu of a right click: "Kopieren", "Alles auswählen".
    QMenu* createContextMenu(QWidget* parent);

signals:
    // The selection or the caret moved.
    void selectionChanged();
    // Characters [start, start + length) changed their colour or bold flag.
    void formatChanged(int start, int length);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    using Row = LayoutCache::Row;
    using Laid = LayoutCache::Laid;

    // Layout.
    int textWidth() const;
    int pageRows() const;
    // Lays out at the viewport's width from now on (only the cache changes).
    void layOutAtWidth() const;
    LayoutCache::Style style() const;
    // The first row in view: where the view put it, or, once the width changed, the row that
    // now starts with the same character.
    Row top() const;
    // Takes top() as the view's top row after a change of width.
    void settleTop();
    // Puts `row` on top and remembers the character it starts with.
    void placeTop(Row row);
    Row lastTop();
    int rowY(Row row) const;
    Row rowAtY(int y) const;
    int offsetAt(const QPoint& point, bool onCharacter) const;

    // Scrolling.
    void setTop(Row top);
    void syncScrollBar();
    void ensureVisible(int position);
    void revealSelection();

    // Selection.
    void moveTo(int position, bool keepAnchor);
    void selectionMoved(int oldAnchor, int oldPosition);
    void applyFormat(const std::vector<TextFormats::Range>& changed);
    bool showsSelection() const;

    void paintPiece(QPainter& painter, const Laid& piece, int y, const QRect& clip,
                    const QColor& plain);
    // The colour of text of colour number 0 as drawn on the box's base.
    QColor plainTextColor() const;
    void fontsChanged();

    TextLines m_lines;
    TextFormats m_formats;
    // The one member that const queries change: laying out fills it, and nothing else moves.
    mutable LayoutCache m_layouts{m_lines, m_formats};
    std::optional<QFont> m_textFont;
    int m_anchor = 0;
    int m_position = 0;
    int m_rowHeight = 1;
    // How wide a selected line break and the caret's room after the last character are drawn.
    qreal m_blankWidth = 1;
    // The first row in view, the character it starts with, and the cache's width epoch it was
    // found at. A change of width or font keeps that character on top.
    Row m_top;
    int m_topOffset = 0;
    quint64 m_topEpoch = 0;
    // The top row that shows the last row at the bottom, at the width epoch it was found at.
    std::optional<Row> m_lastTop;
    quint64 m_lastTopEpoch = 0;
    bool m_syncing = false;
    bool m_syncAgain = false;
    bool m_syncOnShow = false;
    bool m_revealOnShow = false;

    // Mouse and keyboard.
    bool m_focused = false;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QBasicTimer m_autoScroll;
    int m_preferredX = -1;
};
