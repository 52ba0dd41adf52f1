#include "ListView.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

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

class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        cutForDrawing(option->text);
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
    setHorizontalHeader(new HeaderView(Qt::Horizontal, this));
    setItemDelegate(new CellDelegate(this));
    setModel(&m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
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
    });
    applyFont();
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
    if (m_updateDepth > 0 && m_pendingSelection > 0)
        return m_pendingSelection;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void ListView::setSelectedItem(int item)
{
    if (item < 1 || item > m_model.itemCount())
        return;
    if (m_updateDepth > 0) {
        m_pendingSelection = item;
        return;
    }
    const QModelIndex index = m_model.index(item - 1, 0);
    const auto flags =
        QItemSelectionModel::ClearAndSelect |
        (m_fullRowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(index, flags);
}

void ListView::ensureVisible(int item)
{
    if (item < 1 || item > m_model.itemCount())
        return;
    if (m_updateDepth > 0) {
        m_pendingVisible = item;
        return;
    }
    scrollTo(m_model.index(item - 1, 0), QAbstractItemView::EnsureVisible);
}

void ListView::beginUpdate()
{
    if (m_updateDepth++ == 0) {
        m_pendingSelection = 0;
        m_pendingVisible = 0;
    }
    m_model.beginUpdate();
}

void ListView::endUpdate()
{
    m_model.endUpdate();
    if (--m_updateDepth > 0)
        return;
    if (m_pendingSelection > 0)
        setSelectedItem(m_pendingSelection);
    if (m_pendingVisible > 0)
        ensureVisible(m_pendingVisible);
    m_pendingSelection = 0;
    m_pendingVisible = 0;
}

void ListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        applyFont();
    QTableView::changeEvent(event);
}

void ListView::applyFont()
{
    m_model.setBaseFont(font());
    // Every row has the same height; the table never measures its contents.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
}
