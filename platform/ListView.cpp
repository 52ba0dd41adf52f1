#include "ListView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include "platform/CachingScrollBar.h"
#include "platform/ColorNumber.h"
#include "platform/FocusFrame.h"
#include "platform/ListViewAccessible.h"
#include "platform/Twips.h"

namespace {

// No cell or header is ever wider than this many characters can fill on a screen. Longer
// texts are cut to it for drawing only (they are elided at the cell's edge all the same):
// laying out a field of many megabytes at every repaint would freeze the window.
constexpr qsizetype MaxDrawnCharacters = 4096;

void cutForDrawing(QString& text)
{
    if (text.size() > MaxDrawnCharacters)
        text.truncate(MaxDrawnCharacters);
}

// The green that tints the rows on air, blended into the table's background: a pale tint for a
// row on air, half as strong for one on air irregularly. Text in the table's own colour stays
// readable on it, and so do the search's red marks.
const QColor TintGreen(90, 220, 40);
constexpr double StrongTint = 0.2;
constexpr double WeakTint = 0.1;
// What a cue's bar must stand out by from what is behind it: as graphics need on the table, and
// as text needs on a selection, where a dark green bar at 3.5:1 on a middle blue was found all
// but invisible.
constexpr double CueContrast = 3.0;
constexpr double SelectedCueContrast = colornumber::ReadableContrast;

ListViewModel::RowCue rowCue(const QModelIndex& index)
{
    return ListViewModel::RowCue(index.siblingAtColumn(0).data(ListViewModel::RowCueRole).toInt());
}

QColor blend(const QColor& base, const QColor& over, double share)
{
    const auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()),
                  mix(base.blue(), over.blue()));
}

// The tint over a row with `cue` on the table's background `base`; invalid for no tint (a row
// that only comes up soon is not on air and keeps the background).
QColor rowTint(ListViewModel::RowCue cue, const QColor& base)
{
    switch (cue) {
    case ListViewModel::RowCue::Strong:
        return blend(base, TintGreen, StrongTint);
    case ListViewModel::RowCue::Weak:
        return blend(base, TintGreen, WeakTint);
    case ListViewModel::RowCue::Coming:
    case ListViewModel::RowCue::None:
        break;
    }
    return {};
}

// Whether `a` is lighter than `b`: it stands out more from black.
bool lighter(const QColor& a, const QColor& b)
{
    return colornumber::contrastRatio(a, Qt::black) > colornumber::contrastRatio(b, Qt::black);
}

// The colour of a row's bar: the first of a few that stands out from what is behind it, else
// the one that stands out most. On the table that is a middle green. On a selected row it is a
// green on the side of the selection's own text (a pale one where that text is lighter than the
// selection, a dark one where it is darker), else black or white.
QColor cueColor(const QStyleOptionViewItem& option, ListViewModel::RowCue cue)
{
    const QColor green(0, 128, 0), darkGreen(0, 60, 0), paleGreen(190, 255, 190);
    const QColor black(Qt::black), white(Qt::white);
    std::vector<QColor> candidates;
    QColor behind;
    double wanted = CueContrast;
    if (option.state & QStyle::State_Selected) {
        behind = option.palette.color(QPalette::Highlight);
        wanted = SelectedCueContrast;
        if (lighter(option.palette.color(QPalette::HighlightedText), behind))
            candidates = {QColor(200, 255, 200), white, black};
        else
            candidates = {QColor(0, 40, 0), black, white};
    } else {
        const QColor base = option.palette.color(QPalette::Base);
        const QColor tint = rowTint(cue, base);
        behind = tint.isValid() ? tint : base;
        candidates = {green, darkGreen, paleGreen, black, white};
    }
    QColor best = candidates.front();
    for (const QColor& candidate : candidates) {
        const double contrast = colornumber::contrastRatio(candidate, behind);
        if (contrast >= wanted)
            return candidate;
        if (contrast > colornumber::contrastRatio(best, behind))
            best = candidate;
    }
    return best;
}

// The bar of a row fills the first cell's left margin, where no text is drawn: solid for a row
// on air, dashed for one on air irregularly, an outline for one that starts soon.
void drawRowCue(QPainter& painter, const QStyleOptionViewItem& option, ListViewModel::RowCue cue)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QColor color = cueColor(option, cue);
    const QRect bar(option.rect.left(), option.rect.top(), margin, option.rect.height());
    switch (cue) {
    case ListViewModel::RowCue::Strong:
        painter.fillRect(bar, color);
        return;
    case ListViewModel::RowCue::Weak: {
        // Dashes as long as the bar is wide, with gaps of the same length.
        const int dash = std::max(margin, 2);
        for (int y = bar.top(); y <= bar.bottom(); y += 2 * dash)
            painter.fillRect(
                QRect(bar.left(), y, bar.width(), std::min(dash, bar.bottom() - y + 1)), color);
        return;
    }
    case ListViewModel::RowCue::Coming: {
        // One pixel wide edges, the inside left as it is.
        const int edge = 1;
        painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), edge), color);
        painter.fillRect(QRect(bar.left(), bar.bottom() - edge + 1, bar.width(), edge), color);
        painter.fillRect(QRect(bar.left(), bar.top(), edge, bar.height()), color);
        painter.fillRect(QRect(bar.right() - edge + 1, bar.top(), edge, bar.height()), color);
        return;
    }
    case ListViewModel::RowCue::None:
        break;
    }
}

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0)
            return;
        const auto cue = rowCue(index);
        if (cue != ListViewModel::RowCue::None)
            drawRowCue(*painter, option, cue);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        cutForDrawing(option->text);
        // A row on air is tinted from edge to edge; a selected row shows the selection instead.
        const QColor tint = rowTint(rowCue(index), option->palette.color(QPalette::Base));
        if (!tint.isValid())
            return;
        option->backgroundBrush = tint;
        // Text in the table's own colour stays readable on the tint.
        if (!index.data(Qt::ForegroundRole).isValid()) {
            const QColor text = option->palette.color(QPalette::Text);
            option->palette.setColor(QPalette::Text,
                                     colornumber::readableOn(text, tint, QColor(Qt::black)));
        }
    }
};

class HeaderView : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        cutForDrawing(option->text);
    }

    // The header's height is measured from its sections' texts: a long one is measured as
    // far as it can be drawn.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QString text =
            model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        if (text.size() <= MaxDrawnCharacters)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        cutForDrawing(text);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = text;
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

ListView::ListView(QWidget* parent) : QTableView(parent)
{
    ListViewAccessible::installFactory();
    setHorizontalHeader(new HeaderView(Qt::Horizontal, this));
    // Hiding or showing rows repaints both scroll bars, mostly without moving their sliders.
    setVerticalScrollBar(new CachingScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new CachingScrollBar(Qt::Horizontal, this));
    setItemDelegate(new CellDelegate(this));
    setModel(&m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control; it never walks its cells.
    setTabKeyNavigation(false);
    // The view scrolls by whole rows, and its scroll bar's value is the top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    // The view keeps the grid's room in every cell but draws no lines itself: paintEvent draws
    // them, each the same number of device pixels wide at any scale factor.
    setGridStyle(Qt::NoPen);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(twips::toPixels(DefaultColumnWidthTwips));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Header sections added later take the stored twips width (or the default).
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        for (int i = 0; i < int(m_columnWidths.size()); ++i)
            setColumnWidth(i, twips::toPixels(m_columnWidths[size_t(i)]));
        // New rows are all shown.
        m_shown.clear();
        m_shownItems.clear();
    });
    // A row's cue tints the whole row: when the model announces the cues of first cells, those
    // rows are repainted from edge to edge.
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) {
                if (roles.contains(ListViewModel::RowCueRole))
                    updateRows(topLeft.row(), bottomRight.row());
            });
    applyFont();
}

void ListView::updateRows(int firstRow, int lastRow)
{
    const int top = rowViewportPosition(firstRow);
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
    const QRect rows =
        QRect(0, top, viewport()->width(), bottom - top).intersected(viewport()->rect());
    if (!rows.isEmpty())
        viewport()->update(rows);
}

void ListView::setView(int view)
{
    m_view = view;
    horizontalHeader()->setVisible(view == ReportView);
}

void ListView::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void ListView::setGridLines(bool on)
{
    setShowGrid(on);
}

double ListView::widthTwips() const
{
    return twips::fromPixels(width());
}

bool ListView::setColumnWidthTwips(int header, double width)
{
    if (header < 1 || header > m_model.columnHeaderCount() || width < 0)
        return false;
    if (m_columnWidths.size() < size_t(header))
        m_columnWidths.resize(size_t(header), DefaultColumnWidthTwips);
    m_columnWidths[size_t(header - 1)] = width;
    setColumnWidth(header - 1, twips::toPixels(width));
    return true;
}

double ListView::columnWidthTwips(int header) const
{
    if (size_t(header) <= m_columnWidths.size() && header >= 1)
        return m_columnWidths[size_t(header - 1)];
    return DefaultColumnWidthTwips;
}

int ListView::selectedItem() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void ListView::setSelectedItem(int item)
{
    if (item < 1 || item > m_model.itemCount())
        return;
    const int column = std::max(currentIndex().column(), 0);
    const auto flags =
        QItemSelectionModel::ClearAndSelect |
        (m_fullRowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    // Selecting leaves the scroll position alone; ensureVisible scrolls.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(m_model.index(item - 1, column), flags);
    setAutoScroll(scrolls);
}

void ListView::ensureVisible(int item)
{
    selectInTurnOrScroll({item}, false);
}

void ListView::selectInTurn(const std::vector<int>& items)
{
    selectInTurnOrScroll(items, true);
}

void ListView::selectInTurnOrScroll(const std::vector<int>& items, bool select)
{
    // Only whole scroll steps of rows count: lay out what a model change left pending first.
    executeDelayedItemsLayout();
    // The view scrolls over shown items: each item is counted by its place among them, and a
    // hidden item can be neither scrolled to nor selected.
    std::vector<int> places;
    const std::vector<int>* scrolledTo = &items;
    if (anyHidden()) {
        places.reserve(items.size());
        for (const int item : items) {
            if (isItemShown(item))
                places.push_back(shownPosition(item) + 1);
        }
        scrolledTo = &places;
    }
    const int top = topAfterEnsureVisible(verticalScrollBar()->value() + 1, visibleItemCount(),
                                          shownItemCount(), *scrolledTo);
    if (select) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (isItemShown(*it)) {
                setSelectedItem(*it);
                break;
            }
        }
    }
    verticalScrollBar()->setValue(top - 1);
}

int ListView::topItem() const
{
    if (!anyHidden())
        return verticalScrollBar()->value() + 1;
    const size_t place = size_t(std::max(verticalScrollBar()->value(), 0));
    return place < m_shownItems.size() ? m_shownItems[place] : 0;
}

int ListView::shownItemCount() const
{
    return anyHidden() ? int(m_shownItems.size()) : m_model.itemCount();
}

int ListView::shownPosition(int item) const
{
    if (!anyHidden())
        return item - 1;
    return int(std::lower_bound(m_shownItems.begin(), m_shownItems.end(), item) -
               m_shownItems.begin());
}

int ListView::shownItemAt(int position) const
{
    if (position < 0 || position >= shownItemCount())
        return 0;
    return anyHidden() ? m_shownItems[size_t(position)] : position + 1;
}

int ListView::nearestShownItem(int item) const
{
    if (!anyHidden())
        return std::clamp(item, std::min(1, m_model.itemCount()), m_model.itemCount());
    if (m_shownItems.empty())
        return 0;
    const size_t place = size_t(shownPosition(item));
    return place < m_shownItems.size() ? m_shownItems[place] : m_shownItems.back();
}

void ListView::setShownItems(const std::vector<bool>& shown)
{
    const int count = m_model.itemCount();
    const bool showAll =
        shown.empty() || std::find(shown.begin(), shown.end(), false) == shown.end();
    if (showAll && !anyHidden())
        return;
    executeDelayedItemsLayout();

    // What keeps its place on the screen: the selected item while it is in view, else the top.
    const int selected = selectedItem();
    const int top = verticalScrollBar()->value();
    const int page = visibleItemCount();
    int anchor = topItem();
    int offset = 0;
    if (selected > 0 && isItemShown(selected)) {
        const int place = shownPosition(selected);
        if (place >= top && place < top + page) {
            anchor = selected;
            offset = place - top;
        }
    }

    // Nothing to do where every item keeps its state (a minute that changes no row).
    const auto wanted = [&](int row) {
        return showAll || (row < int(shown.size()) && shown[size_t(row)]);
    };
    int firstChange = 0;
    while (firstChange < count && wanted(firstChange) == isItemShown(firstChange + 1))
        ++firstChange;
    if (firstChange == count)
        return;

    // Each hidden header section would have the view lay out and repaint its rows again: for
    // thousands of rows the header is quiet, only the rows that change are touched, and the
    // view lays out and repaints its rows once at the end.
    QHeaderView* rows = verticalHeader();
    {
        const QSignalBlocker quiet(rows);
        const bool updates = rows->updatesEnabled();
        rows->setUpdatesEnabled(false);
        // The header's sections are hidden where m_shown says so, which is cheaper to read than
        // asking the header about every row.
        for (int row = firstChange; row < count; ++row) {
            const bool hide = !wanted(row);
            if (!isItemShown(row + 1) != hide)
                rows->setSectionHidden(row, hide);
        }
        rows->setUpdatesEnabled(updates);
    }
    m_shown.clear();
    m_shownItems.clear();
    if (!showAll) {
        m_shown.assign(size_t(count), false);
        for (int item = 1; item <= count; ++item) {
            if (item - 1 < int(shown.size()) && shown[size_t(item - 1)]) {
                m_shown[size_t(item - 1)] = true;
                m_shownItems.push_back(item);
            }
        }
        m_shownItems.shrink_to_fit();
    }
    updateGeometries();

    if (selected > 0 && !isItemShown(selected)) {
        if (const int nearest = nearestShownItem(selected)) {
            setSelectedItem(nearest);
            if (anchor == selected)
                anchor = nearest;
        }
    }
    if (anchor > 0 && !isItemShown(anchor))
        anchor = nearestShownItem(anchor);
    if (anchor > 0)
        verticalScrollBar()->setValue(std::max(shownPosition(anchor) - offset, 0));
    // A selected item that was hidden comes into view where its place was not.
    const int nowSelected = selectedItem();
    if (nowSelected != selected && nowSelected > 0)
        ensureVisible(nowSelected);
    viewport()->update();
}

int ListView::visibleItemCount() const
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    return std::max(1, viewport()->height() / std::max(rowHeight, 1));
}

QString ListView::itemAsTabSeparated(int item) const
{
    if (item < 1 || item > m_model.itemCount())
        return {};
    QString row;
    const int cells = m_model.subItemCount(item) + 1;
    for (int column = 0; column < cells; ++column) {
        if (column > 0)
            row += u'\t';
        row += m_model.cellText(item, column);
    }
    return row;
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        if (const int item = selectedItem())
            QGuiApplication::clipboard()->setText(itemAsTabSeparated(item));
        event->accept();
        return;
    }
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        event->accept();
        emit contextMenuWanted(keyboardMenuPosition());
        return;
    }
    QTableView::keyPressEvent(event);
}

// QTableView would name the cells by their model rows; the table's accessible interface
// (ListViewAccessible) numbers the shown rows only, so the view announces them itself.
void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (QAccessible::isActive() && current.isValid()) {
        const int child =
            ListViewAccessible::childIndex(*this, current.row() + 1, current.column());
        if (child >= 0) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(child);
            QAccessible::updateAccessibility(&focus);
        }
    }
    QAbstractItemView::currentChanged(current, previous);
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (QAccessible::isActive()) {
        // One event each way names the first cell, as the table view does.
        const auto announce = [this](const QItemSelection& cells, QAccessible::Event type) {
            const QModelIndex first = cells.indexes().value(0);
            const int child =
                first.isValid()
                    ? ListViewAccessible::childIndex(*this, first.row() + 1, first.column())
                    : -1;
            if (child < 0)
                return;
            QAccessibleEvent event(this, type);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        };
        announce(selected, QAccessible::SelectionAdd);
        announce(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void ListView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) {
        emit contextMenuWanted(keyboardMenuPosition());
        return;
    }
    // As in other tables, a right click on a row makes it the selected row first.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (index.isValid()) {
        setSelectedItem(index.row() + 1);
        // The clicked cell becomes the current one: the menu's entries may be about it.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    emit contextMenuWanted(event->globalPos());
}

QPoint ListView::keyboardMenuPosition() const
{
    const int item = selectedItem();
    if (item > 0) {
        const QRect row = visualRect(m_model.index(item - 1, 0));
        if (viewport()->rect().intersects(row))
            return viewport()->mapToGlobal(row.bottomLeft());
    }
    return viewport()->mapToGlobal(QPoint(0, 0));
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Home and End go to the first and the last row, as in the list views people know;
    // the table has no cell of its own to go to.
    const int rows = shownItemCount();
    if ((action == MoveHome || action == MoveEnd) && rows > 0) {
        const int column = std::max(currentIndex().column(), 0);
        const int item = anyHidden() ? m_shownItems[action == MoveHome ? 0 : size_t(rows - 1)]
                                     : (action == MoveHome ? 1 : rows);
        return m_model.index(item - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

bool ListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    // Where a cell's text does not fit its column, the tooltip shows the whole text first, the
    // text the reader was looking at; then what the program knows about the cell (its notes).
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString notes = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    if (text.size() > MaxDrawnCharacters) {
        text.truncate(MaxDrawnCharacters);
        text += u'…';
    }
    const QFont cellFont = index.data(Qt::FontRole).value<QFont>();
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const bool fits = text.isEmpty() || QFontMetrics(cellFont).horizontalAdvance(text) <=
                                            visualRect(index).width() - margin;
    QStringList paragraphs;
    if (!fits)
        paragraphs.append(text);
    if (!notes.isEmpty())
        paragraphs.append(notes);
    if (paragraphs.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The texts are escaped, so markup in a cell shows as it is.
    QString tip;
    for (const QString& paragraph : paragraphs)
        tip += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
    QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    return true;
}

void ListView::setBackground(const QColor& color)
{
    m_background = color;
    applyPalette();
}

int topAfterEnsureVisible(int top, int page, int count, const std::vector<int>& items)
{
    page = std::max(page, 1);
    for (const int item : items) {
        if (item < 1 || item > count)
            continue;
        if (item < top)
            top = item;
        else if (item >= top + page)
            top = item - page + 1;
    }
    // The view never scrolls past the point where its last item is at the bottom.
    return std::max(1, std::min(top, count - page + 1));
}

int gridLineWidth(qreal devicePixelRatio)
{
    return std::max(1, int(devicePixelRatio + 1e-6));
}

void ListView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!showGrid())
        return;
    QPainter painter(viewport());
    drawGrid(painter, event->rect());
}

void ListView::drawGrid(QPainter& painter, const QRect& area) const
{
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // A cell leaves its last logical pixel row and column to the grid; at a fractional scale
    // factor that pixel is one device pixel on some rows and two on others. Each line is
    // drawn in device pixels instead, from the first device pixel of that logical pixel.
    const qreal ratio = viewport()->devicePixelRatioF();
    const int width = gridLineWidth(ratio);
    const auto device = [ratio](int logical) { return int(std::floor(logical * ratio + 1e-6)); };

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));

    // Below the last row or right of the last column there is no line to draw.
    const int firstRow = rowAt(area.top());
    const int firstColumn = columnAt(area.left());
    if (firstRow < 0 || firstColumn < 0)
        return;
    const int lastRowInView = rowAt(area.bottom());
    const int lastRow = lastRowInView < 0 ? rows - 1 : lastRowInView;
    const int lastColumnInView = columnAt(area.right());
    const int lastColumn = lastColumnInView < 0 ? columns - 1 : lastColumnInView;
    // The lines reach as far as the cells do, and no further than the area to paint.
    const int bottom =
        std::min(area.bottom() + 1, rowViewportPosition(lastRow) + rowHeight(lastRow));
    const int right =
        std::min(area.right() + 1, columnViewportPosition(lastColumn) + columnWidth(lastColumn));

    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const int left = device(area.left()), top = device(area.top());
    for (int row = firstRow; row <= lastRow; ++row) {
        if (isRowHidden(row))
            continue;
        const int y = rowViewportPosition(row) + rowHeight(row) - 1;
        painter.fillRect(QRect(left, device(y), device(right) - left, width), color);
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (isColumnHidden(column))
            continue;
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.fillRect(QRect(device(x), top, width, device(bottom) - top), color);
    }
    painter.restore();
}

bool ListView::event(QEvent* event)
{
    const bool handled = QTableView::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update(); // the frame, which the viewport does not cover
        break;
    case QEvent::Paint:
        if (hasFocus()) {
            // The style's focus mark of a table is a faint current cell; this one is seen.
            QPainter painter(this);
            drawFocusFrame(painter, rect(), palette().color(QPalette::Highlight));
        }
        break;
    default:
        break;
    }
    return handled;
}

void ListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        applyFont();
    if (event->type() == QEvent::PaletteChange && !m_applyingPalette)
        applyPalette();
    QTableView::changeEvent(event);
}

void ListView::applyPalette()
{
    if (!m_background.isValid())
        return;
    // The background is fixed. Text takes the desktop's text colour where that is readable on
    // it; a light one on the white table would not be, and black is drawn instead.
    const QPalette desktop = QApplication::palette(this);
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, m_background);
        palette.setColor(group, QPalette::Text,
                         colornumber::readableOn(desktop.color(group, QPalette::Text), m_background,
                                                 QColor(0, 0, 0)));
    }
    m_applyingPalette = true;
    setPalette(palette);
    m_applyingPalette = false;
}

void ListView::applyFont()
{
    m_model.setBaseFont(font());
    // Every row has the same height; the table never measures its contents.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}
