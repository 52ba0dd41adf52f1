/*
 * Presents ListView to assistive technology as a table whose children are, in row-major order, one
 * header row (only while the horizontal header is not hidden) and then one row of cells for each
 * shown item. Rows are counted among shown items only, so hidden items have no cells in the
 * table's numbering. Cells and headers are made on first request, registered with QAccessible and
 * cached in m_made by a key. The cache is emptied, and every registered interface deleted, when
 * the table goes away and when the model's rows or columns change.
 */
#include "ListViewAccessible.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>

#include "platform/ListView.h"

namespace {

// What a cell and a column header share: a leaf of the table that holds the view weakly (a
// reader may ask after the table is gone), with the table as its parent.
class TablePartAccessible : public QAccessibleInterface {
public:
    // The view is held through a QPointer, so every method must check m_view before use; a cleared
    // pointer makes isValid false and parent() null.
    explicit TablePartAccessible(ListView* view) : m_view(view) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // The window handle is taken from the view's top-level window, since the part has no
        // QObject of its own to ask.
        return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<ListView> m_view;
};

// A cell of the table: the model's item (1-based) and column, read through the model's
// accessible texts. Its one action selects its row, as a click on it does.
class CellAccessible : public TablePartAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(ListView* view, int item, int column)
        : TablePartAccessible(view), m_item(item), m_column(column)
    {
    }

    // Guards every other method of the cell: the item is 1-based and must lie within the model's
    // current rows, the column 0-based within its columns.
    bool isValid() const override
    {
        return m_view && m_item >= 1 && m_item <= m_view->items().itemCount() && m_column >= 0 &&
               m_column < m_view->items().columnCount();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        const QModelIndex at = index();
        switch (type) {
        case QAccessible::Name: {
            // The accessible text role wins; an empty one falls back to the displayed text, so a
            // cell is never announced blank while it shows something.
            const QString name = at.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? at.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return at.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        // A hidden item has no place on the screen, so it reports an empty rectangle, which
        // state() then reads as invisible.
        if (!isValid() || !m_view->isItemShown(m_item))
            return {};
        // visualRect is in viewport coordinates; it is shifted first by the viewport's offset
        // inside the view (the header's height and frame), then by the view's global origin.
        QRect area = m_view->visualRect(index());
        if (!area.isNull()) {
            area.translate(m_view->viewport()->mapTo(m_view.data(), QPoint(0, 0)));
            area.translate(m_view->mapToGlobal(QPoint(0, 0)));
        }
        return area;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QRect onScreen(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
        const QRect area = rect();
        // A cell scrolled out of the view still has a non-null rectangle, so it is also marked
        // invisible when that rectangle misses the view's own on-screen area.
        state.invisible = area.isNull() || !onScreen.intersects(area);
        const QModelIndex at = index();
        const QItemSelectionModel* selection = m_view->selectionModel();
        state.selected = selection && selection->isSelected(at);
        state.focused = selection && selection->currentIndex() == at;
        // Selectable and focusable follow the model's flags; a row a click can select is one the
        // keys can reach too.
        if (at.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {toggleAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override
    {
        // The action is refused for a hidden item, so a reader cannot select a row the person does
        // not see.
        if (action == toggleAction() && isValid() && m_view->isItemShown(m_item))
            m_view->setSelectedItem(m_item);
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        // The parent is found through the accessibility cache, so the cast fails only when the
        // table interface is not ours; then no header is reported.
        auto* table = dynamic_cast<ListViewAccessible*>(parent());
        QAccessibleInterface* header = table ? table->header(m_column) : nullptr;
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? m_column : -1; }
    // Where the row is among the shown rows; -1 while it is hidden.
    int rowIndex() const override
    {
        return isValid() && m_view->isItemShown(m_item) ? m_view->shownPosition(m_item) : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int item() const { return m_item; }

private:
    // The model row is the 1-based item less one.
    QModelIndex index() const { return m_view->items().index(m_item - 1, m_column); }

    int m_item;
    int m_column;
};

// A column header: the model's header texts, where the header section is.
class HeaderAccessible : public TablePartAccessible {
public:
    HeaderAccessible(ListView* view, int column) : TablePartAccessible(view), m_column(column) {}

    bool isValid() const override
    {
        // A header is valid while its column exists, whether or not the header row is shown.
        return m_view && m_column >= 0 && m_column < m_view->items().columnCount();
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    int column() const { return m_column; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        const ListViewModel& model = m_view->items();
        switch (type) {
        case QAccessible::Name: {
            const QString name =
                model.headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
            // Same fallback as for cells: the header's accessible text, else its displayed title.
            return name.isEmpty() ? model.headerData(m_column, Qt::Horizontal).toString() : name;
        }
        case QAccessible::Description:
            return model.headerData(m_column, Qt::Horizontal, Qt::AccessibleDescriptionRole)
                .toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QHeaderView* header = m_view->horizontalHeader();
        const QPoint zero = header->mapToGlobal(QPoint(0, 0));
        // sectionViewportPosition already accounts for horizontal scrolling, so a section scrolled
        // out of the header gets a rectangle beside it rather than on it.
        return QRect(zero.x() + header->sectionViewportPosition(m_column), zero.y(),
                     header->sectionSize(m_column), header->height());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (m_view) {
            const QHeaderView* header = m_view->horizontalHeader();
            // Only the header widget's visibility and enabled state are reported; a single section
            // has no state of its own here.
            state.invisible = !header->isVisible();
            state.disabled = !header->isEnabled();
        }
        return state;
    }

private:
    int m_column;
};

QAccessibleInterface* listViewAccessible(const QString& className, QObject* object)
{
    // The factory answers only for widgets whose class name is ListView; every other object is
    // left to other factories.
    if (className == QLatin1String("ListView") && object && object->isWidgetType())
        return new ListViewAccessible(static_cast<ListView*>(object));
    return nullptr;
}

constexpr qint64 headerKey(int column)
{
    // Header keys are negative (column 0 gives -1, column 4 gives -5), while cell keys are at
    // least the column count, so the two never share a key in m_made.
    return -1 - qint64(column);
}

} // namespace

ListViewAccessible::ListViewAccessible(ListView* view) : QAccessibleWidget(view, QAccessible::Table)
{
}

ListViewAccessible::~ListViewAccessible()
{
    // Deletes every cell and header this table registered, so none stays in the accessibility
    // cache after the table.
    forgetCells();
}

void ListViewAccessible::installFactory()
{
    // A function-local static runs its initializer once, so repeated calls install the factory
    // only once.
    static const bool installed = [] {
        QAccessible::installFactory(&listViewAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

ListView* ListViewAccessible::view() const
{
    return static_cast<ListView*>(widget());
}

bool ListViewAccessible::headerShown() const
{
    // isHidden rather than isVisible, so the header row still counts while the whole table is not
    // yet shown.
    return !view()->horizontalHeader()->isHidden();
}

int ListViewAccessible::childIndex(const ListView& view, int item, int column)
{
    if (!view.isItemShown(item))
        return -1;
    // The header row takes row 0 when it is shown. Example: three columns, header shown, item at
    // shown position 0, column 2 gives (0 + 1) * 3 + 2 = 5.
    const int row = view.shownPosition(item) + (view.horizontalHeader()->isHidden() ? 0 : 1);
    return row * view.items().columnCount() + column;
}

void* ListViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ListViewAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Description)
        return view()->accessibleDescription();
    if (type == QAccessible::Name)
        return view()->accessibleName();
    return QAccessibleWidget::text(type);
}

int ListViewAccessible::childCount() const
{
    // Example: four shown items, the header shown and three columns give (4 + 1) * 3 = 15
    // children.
    return (rowCount() + (headerShown() ? 1 : 0)) * columnCount();
}

QAccessibleInterface* ListViewAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    // Example: three columns, header shown, index 7 gives row 2 and column 1; row 0 is the header,
    // so this is row 1 of the shown items.
    int row = index / columns;
    const int column = index % columns;
    if (headerShown()) {
        if (row == 0)
            return header(column);
        --row;
    }
    return cellAt(row, column);
}

int ListViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->parent() != this)
        return -1;
    // A header is row 0, so its index is its column, and it has none while the header row is
    // hidden.
    if (const auto* header = dynamic_cast<const HeaderAccessible*>(child))
        return headerShown() ? header->column() : -1;
    const auto* cell = dynamic_cast<const CellAccessible*>(child);
    return cell ? childIndex(*view(), cell->item(), cell->columnIndex()) : -1;
}

QAccessibleInterface* ListViewAccessible::childAt(int x, int y) const
{
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex at = view()->indexAt(inViewport);
    // indexAt gives a 0-based model row, turned into the 1-based item that cell() expects.
    return at.isValid() ? cell(at.row() + 1, at.column()) : nullptr;
}

QAccessibleInterface* ListViewAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // No focus child while the current cell is on a hidden item, matching the numbering that
    // leaves hidden rows out.
    if (!current.isValid() || !view()->isItemShown(current.row() + 1))
        return nullptr;
    return cell(current.row() + 1, current.column());
}

QAccessibleInterface* ListViewAccessible::cell(int item, int column) const
{
    const int columns = columnCount();
    if (item < 1 || item > view()->items().itemCount() || column < 0 || column >= columns)
        return nullptr;
    // The key relies on the column count staying the same while cells are cached, which
    // modelChange keeps by forgetting every cell when columns change. Example: three columns, item
    // 2, column 1 gives key 7.
    const qint64 key = qint64(item) * columns + column;
    if (const auto made = m_made.constFind(key); made != m_made.cend())
        return QAccessible::accessibleInterface(*made);
    auto* made = new CellAccessible(view(), item, column);
    m_made.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* ListViewAccessible::header(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    if (const auto made = m_made.constFind(headerKey(column)); made != m_made.cend())
        return QAccessible::accessibleInterface(*made);
    auto* made = new HeaderAccessible(view(), column);
    m_made.insert(headerKey(column), QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessibleInterface* ListViewAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    // The row is a position among shown items; shownItemAt turns it into the model's item.
    return cell(view()->shownItemAt(row), column);
}

int ListViewAccessible::columnCount() const
{
    return view()->items().columnCount();
}

int ListViewAccessible::rowCount() const
{
    return view()->shownItemCount();
}

QString ListViewAccessible::columnDescription(int column) const
{
    return view()->items().headerData(column, Qt::Horizontal).toString();
}

QString ListViewAccessible::rowDescription(int row) const
{
    const int item = view()->shownItemAt(row);
    // shownItemAt returns 0 outside the shown rows, which gives an empty description.
    return item > 0 ? view()->items().headerData(item - 1, Qt::Vertical).toString() : QString();
}

QList<QAccessibleInterface*> ListViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (const QItemSelectionModel* selection = view()->selectionModel()) {
        for (const QModelIndex& at : selection->selectedIndexes()) {
            // Selected cells on hidden items are left out, as they have no row in this table.
            if (view()->isItemShown(at.row() + 1))
                cells.append(cell(at.row() + 1, at.column()));
        }
    }
    return cells;
}

int ListViewAccessible::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<int> ListViewAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = view()->selectionModel()) {
        for (const QModelIndex& at : selection->selectedRows()) {
            if (view()->isItemShown(at.row() + 1))
                rows.append(view()->shownPosition(at.row() + 1));
        }
    }
    // selectedRows comes in selection order, not row order, so the positions are sorted.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ListViewAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

bool ListViewAccessible::isRowSelected(int row) const
{
    const int item = view()->shownItemAt(row);
    const QItemSelectionModel* selection = view()->selectionModel();
    // A row outside the shown rows maps to item 0 and reads as not selected.
    return item > 0 && selection && selection->isRowSelected(item - 1, QModelIndex());
}

bool ListViewAccessible::selectRow(int row)
{
    // The table selects one cell at a time; a reader moves the selection as a person does,
    // with the keys.
    Q_UNUSED(row);
    return false;
}

void ListViewAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Changed texts are read anew at the next question; anything else changes which rows and
    // columns exist, so every cell is made anew.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        forgetCells();
}

void ListViewAccessible::forgetCells()
{
    // Each id is deleted through QAccessible, which also drops it from the accessibility cache;
    // clearing m_made then keeps no stale ids.
    for (const QAccessible::Id id : std::as_const(m_made))
        QAccessible::deleteAccessibleInterface(id);
    m_made.clear();
}
