#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class ListView;

// What assistive technology reads of the table: a table of the rows shown, as a person sees
// it. Rows hidden from view (ListView::setShownItems) are not among its rows or its children,
// so a screen reader counts, reads and walks the shown rows only; the model keeps every row.
//
// Rows are numbered by their place among the shown rows (0-based), columns as in the model.
// Children are the column headers while the header is visible, then the cells row by row. A
// cell stays the same object while its row is hidden and shown again (its place changes), so a
// reader that holds on to it keeps a valid object; every cell is made anew when the model is
// reset.
class ListViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListViewAccessible(ListView* view);
    ~ListViewAccessible() override;

    // Installs the factory that gives every ListView this interface; once is enough.
    static void installFactory();

    // The child index of `item`'s (1-based) cell in `column` (0-based), or -1 while the item is
    // hidden: what the view's focus and selection events name.
    static int childIndex(const ListView& view, int item, int column);

    // QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The cell of `item` (1-based) in `column`, hidden or not; null outside the table.
    QAccessibleInterface* cell(int item, int column) const;
    // The header of `column`; null outside the table.
    QAccessibleInterface* header(int column) const;

private:
    ListView* view() const;
    bool headerShown() const;
    void forgetCells();

    // The interfaces made so far, by item * columns + column for cells and by -1 - column for
    // headers: each is registered once and lives until the model changes its rows or the table
    // goes.
    mutable QHash<qint64, QAccessible::Id> m_made;
};
