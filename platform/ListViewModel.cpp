/*
 * Implements the list view's table model on compact storage: cell texts are appended to one array
 * with an end offset per cell, rows are ranges of cell indices in m_rowFirst, and colour and bold
 * arrays are made only at the first format change. LoadBatch nests begin/endLoad so that every
 * addition reaches views as one model reset. Format changes inside an UpdateBatch widen a dirty
 * rectangle that endUpdate reports once; outside batches each change announces its own cell.
 * data() turns the 0-based row into a 1-based item and answers each role from the storage, the
 * annotations and the cell notes.
 */
#include "ListViewModel.h"

#include <algorithm>

#include <QColor>

namespace {
// A mark changes the cell's description too ("markiert").
const QList<int> FormatRoles = {Qt::ForegroundRole,
                                Qt::FontRole,
                                ListViewModel::ColorNumberRole,
                                ListViewModel::BoldRole,
                                Qt::AccessibleDescriptionRole,
                                Qt::ToolTipRole};
// Roles that a change in row annotations touches; they are announced for column 0 only, the cell
// that answers row cues and notes.
const QList<int> AnnotationRoles = {ListViewModel::RowCueRole, ListViewModel::RowNotesRole,
                                    Qt::AccessibleDescriptionRole, Qt::ToolTipRole};
} // namespace

ListViewModel::ListViewModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Sentinel: cell i spans m_cellStart[i] to m_cellStart[i + 1], so the first cell needs a start
    // of 0 before any end is pushed.
    m_cellStart.push_back(0);
    // Sentinel: row r spans cells m_rowFirst[r] to m_rowFirst[r + 1], and itemCount() is size - 1,
    // so an empty model has 0 items.
    m_rowFirst.push_back(0);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : itemCount();
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    // Three headers and a row with five cells give five columns; a row of one cell under three
    // headers gives three.
    return parent.isValid() ? 0 : std::max(columnHeaderCount(), m_maxCells);
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // Rows shorter than the column count have no cells past their last sub-item; without this
    // check cellIndex would reach into the next row's cells.
    if (row < 0 || row >= itemCount() || column < 0 || column >= cellCount(row))
        return {};
    const int item = row + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(item, column).toString();
    case Qt::ForegroundRole: {
        // System colours are the view's own text colour, which it keeps readable.
        const qint32 color = foreColor(item, column);
        if (colornumber::isSystemColor(color))
            return {};
        return colornumber::fromRgbNumber(color);
    }
    case Qt::FontRole:
        return isBold(item, column) ? m_boldFont : m_font;
    case ColorNumberRole:
        return foreColor(item, column);
    case BoldRole:
        return isBold(item, column);
    case RowCueRole:
        return column == 0 ? QVariant(int(rowCue(item))) : QVariant();
    case RowNotesRole:
        return column == 0 ? QVariant(rowNotes(item)) : QVariant();
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole: {
        const QStringList notes = cellNotes(item, column);
        // Notes "A" and "B" become the single text "A; B"; with no notes the role is empty rather
        // than an empty string.
        return notes.isEmpty() ? QVariant() : QVariant(notes.join(NoteSeparator));
    }
    default:
        return {};
    }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        // Sub-items beyond the last column header get columns with empty headers.
        return section < columnHeaderCount() ? m_headers.at(section) : QString();
    }
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ListViewModel::setBaseFont(const QFont& font)
{
    m_font = font;
    m_boldFont = font;
    m_boldFont.setBold(true);
    // No dataChanged is sent while a load or update batch is open.
    if (itemCount() > 0 && m_updateDepth == 0 && m_loadDepth == 0)
        emit dataChanged(index(0, 0), index(itemCount() - 1, columnCount() - 1), {Qt::FontRole});
}

void ListViewModel::setRowAnnotations(const RowAnnotations* annotations)
{
    m_annotations = annotations;
    if (itemCount() > 0)
        emit dataChanged(index(0, 0), index(itemCount() - 1, 0), AnnotationRoles);
}

void ListViewModel::rowsAnnotated(const std::vector<int>& items)
{
    for (const int item : items) {
        // Items outside 1..itemCount() are skipped, and each valid item gets its own signal.
        if (item >= 1 && item <= itemCount()) {
            const QModelIndex cell = index(item - 1, 0);
            emit dataChanged(cell, cell, AnnotationRoles);
        }
    }
}

void ListViewModel::rowRangeAnnotated(int first, int last)
{
    // Clamping: first 0 and last 500 over 300 items announce rows 0..299; a range wholly outside
    // the table announces nothing.
    first = std::max(first, 1);
    last = std::min(last, itemCount());
    if (first <= last)
        emit dataChanged(index(first - 1, 0), index(last - 1, 0), AnnotationRoles);
}

QStringList ListViewModel::rowNotes(int item) const
{
    QStringList notes;
    if (m_annotations)
        m_annotations->appendNotes(item, notes);
    return notes;
}

QStringList ListViewModel::cellNotes(int item, int column) const
{
    QStringList notes;
    // Only cells that are both bold and exactly MarkedColor count as marked.
    if (isBold(item, column) && foreColor(item, column) == MarkedColor)
        notes.append(MarkedNote);
    if (column == 0 && m_annotations)
        m_annotations->appendNotes(item, notes);
    if (m_cellNotes)
        m_cellNotes->appendNotes(item, column, notes);
    return notes;
}

void ListViewModel::setCellNotes(const CellNotes* notes)
{
    m_cellNotes = notes;
    if (itemCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(itemCount() - 1, columnCount() - 1),
                         {Qt::AccessibleDescriptionRole, Qt::ToolTipRole});
}

void ListViewModel::beginLoad()
{
    // Only the outermost batch begins the reset, and endLoad ends it only when the depth falls
    // back to 0.
    if (m_loadDepth++ == 0)
        beginResetModel();
}

void ListViewModel::endLoad()
{
    if (--m_loadDepth > 0)
        return;
    // What was reserved for the load and not used is given back.
    m_text.squeeze();
    m_cellStart.squeeze();
    endResetModel();
}

void ListViewModel::takeLoaded(ListViewModel& loaded)
{
    // The swap runs between beginResetModel and endResetModel. The format arrays are swapped too,
    // so their sizes stay equal to each model's cell count.
    const LoadBatch batch(*this);
    m_headers.swap(loaded.m_headers);
    m_text.swap(loaded.m_text);
    m_cellStart.swap(loaded.m_cellStart);
    m_rowFirst.swap(loaded.m_rowFirst);
    m_colors.swap(loaded.m_colors);
    m_bold.swap(loaded.m_bold);
    std::swap(m_maxCells, loaded.m_maxCells);
}

void ListViewModel::beginUpdate()
{
    ++m_updateDepth;
}

void ListViewModel::endUpdate()
{
    // Nothing is reported while batches are still nested, or when no cell changed (top > bottom).
    if (--m_updateDepth > 0 || m_dirtyTop > m_dirtyBottom)
        return;
    const QModelIndex topLeft = index(m_dirtyTop, m_dirtyLeft);
    const QModelIndex bottomRight = index(m_dirtyBottom, m_dirtyRight);
    // The range is cleared before emitting, so formatting done by a receiver starts from an empty
    // range.
    m_dirtyTop = m_dirtyLeft = std::numeric_limits<int>::max();
    m_dirtyBottom = m_dirtyRight = -1;
    // The rectangle also covers unchanged cells between the changed ones: cells (2,0) and (9,3)
    // report rows 2..9 and columns 0..3.
    emit dataChanged(topLeft, bottomRight, FormatRoles);
}

void ListViewModel::addColumnHeader(QStringView text)
{
    Q_ASSERT_X(m_loadDepth > 0, "ListViewModel::addColumnHeader", "outside a LoadBatch");
    m_headers.append(text.toString());
}

QString ListViewModel::columnHeaderText(int header) const
{
    // Headers are 1-based here and 0-based in m_headers.
    return m_headers.at(header - 1);
}

void ListViewModel::reserve(qsizetype characters, qsizetype cells)
{
    m_text.reserve(size_t(std::max<qsizetype>(characters, 0)));
    // One more offset than cells, for the trailing end entry.
    m_cellStart.reserve(size_t(std::max<qsizetype>(cells, 0)) + 1);
}

void ListViewModel::appendCell(QStringView text)
{
    m_text.append(text.utf16(), size_t(text.size()));
    m_cellStart.push_back(quint32(m_text.size()));
    // Once formats exist, each new cell gets default entries, keeping both arrays the same length
    // as the cells.
    if (!m_colors.empty()) {
        m_colors.push_back(WindowTextColor);
        m_bold.push_back(0);
    }
}

void ListViewModel::addItem(QStringView text)
{
    Q_ASSERT_X(m_loadDepth > 0, "ListViewModel::addItem", "outside a LoadBatch");
    appendCell(text);
    // Afterwards the last entry is one past the new row's only cell; the first item turns
    // m_rowFirst [0] into [0, 1].
    m_rowFirst.push_back(quint32(m_cellStart.size() - 1));
    m_maxCells = std::max(m_maxCells, 1);
}

bool ListViewModel::addSubItem(int item, QStringView text)
{
    Q_ASSERT_X(m_loadDepth > 0, "ListViewModel::addSubItem", "outside a LoadBatch");
    // Only the last item can grow, because its cells are at the end of the storage.
    if (item != itemCount() || item < 1)
        return false;
    appendCell(text);
    // Moves the end of the last row past the cell just appended.
    ++m_rowFirst.back();
    m_maxCells = std::max(m_maxCells, cellCount(item - 1));
    return true;
}

void ListViewModel::ensureFormats()
{
    if (!m_colors.empty())
        return;
    // One fewer offset than m_cellStart holds, because of the leading 0.
    const size_t cells = m_cellStart.size() - 1;
    m_colors.assign(cells, WindowTextColor);
    m_bold.assign(cells, 0);
}

void ListViewModel::announceChange(int row, int column)
{
    // During a load the closing reset covers every change.
    if (m_loadDepth > 0)
        return;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, FormatRoles);
}
