#pragma once

#include <QColor>
#include <QTableView>
#include <vector>

#include "platform/ListViewModel.h"

class QPainter;

// The schedule table: a report-view list over ListViewModel, with the operations that the
// window and the schedule code use. Items and column headers are addressed 1-based.
// Widths are in twips.
class ListView : public QTableView {
    Q_OBJECT
public:
    // The component's value for report view.
    static constexpr int ReportView = 3;
    // A column header's width before anything sets it: one inch.
    static constexpr double DefaultColumnWidthTwips = 1440;

    explicit ListView(QWidget* parent = nullptr);

    ListViewModel& items() { return m_model; }
    const ListViewModel& items() const { return m_model; }

    void setView(int view);
    int view() const { return m_view; }
    void setFullRowSelect(bool on);
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setGridLines(bool on);
    bool gridLines() const { return showGrid(); }

    double widthTwips() const;

    // Column header widths, as last set (the component's default otherwise). Setting the
    // width of a header that does not exist fails and returns false.
    bool setColumnWidthTwips(int header, double width);
    double columnWidthTwips(int header) const;

    // The selected item (1-based), or 0 when none is selected.
    int selectedItem() const;
    // Makes `item` the one selected item. Selecting does not scroll.
    void setSelectedItem(int item);
    // Scrolls the table by as little as it takes for `item` to be visible.
    void ensureVisible(int item);
    // Selects each of `items` in turn and scrolls it into view, as a sequence of
    // setSelectedItem and ensureVisible calls would, but the view moves once: to where that
    // sequence of smallest scrolls ends, with the last of `items` selected.
    void selectInTurn(const std::vector<int>& items);

    // The first item (1-based) at the top of the view (0 when no item is shown), and how many
    // items fit in it whole.
    int topItem() const;
    int visibleItemCount() const;

    // Hides items from view and shows them again; the model keeps every row, in its order.
    // `shown` has one entry per item (item i at i - 1), true for an item that is shown; an
    // empty vector shows every item. The view keeps its place: the selected item, while it is in
    // view, stays where it is on the screen, else the top item does. A selected item that is
    // hidden passes its selection to the nearest shown item after it, or else before it, which
    // takes its place on the screen. With no item shown the selection stays where it is.
    //
    // While items are hidden, the operations above count shown items only: ensureVisible and
    // selectInTurn skip hidden items, and the view scrolls and the keys move over shown items.
    void setShownItems(const std::vector<bool>& shown);
    bool isItemShown(int item) const
    {
        return m_shown.empty() ? item >= 1 && item <= m_model.itemCount()
                               : item >= 1 && item <= int(m_shown.size()) && m_shown[item - 1];
    }
    // How many items are shown: itemCount() while none is hidden.
    int shownItemCount() const;
    // Where `item` is among the shown items (0-based); for a hidden item, where the next shown
    // item is.
    int shownPosition(int item) const;
    // The shown item (1-based) at `position` among the shown items (0-based); 0 outside them.
    int shownItemAt(int position) const;

    // Fixes the table's background; its text then takes the desktop's text colour only where
    // that is readable on it.
    void setBackground(const QColor& color);

    // The fields of `item` in file order, separated by tabs: one spreadsheet row.
    QString itemAsTabSeparated(int item) const;

signals:
    // The user asked for the table's context menu (a right click, the Menu key or Shift+F10),
    // to be shown at `globalPos`. A right click on a row selects it first.
    void contextMenuWanted(const QPoint& globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The table's focus and selection are announced by the cell's place among the shown rows.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    void applyFont();
    void applyPalette();
    void drawGrid(QPainter& painter, const QRect& area) const;
    // Repaints rows firstRow..lastRow (0-based) across every column, where they are in view.
    void updateRows(int firstRow, int lastRow);
    void selectInTurnOrScroll(const std::vector<int>& items, bool select);
    // Where a context menu opened from the keyboard appears: below the selected row while it
    // is in view, else at the view's top left corner.
    QPoint keyboardMenuPosition() const;
    // The nearest shown item at or after `item`, or else before it; 0 when none is shown.
    int nearestShownItem(int item) const;
    bool anyHidden() const { return !m_shown.empty(); }

    ListViewModel m_model;
    int m_view = 0;
    bool m_fullRowSelect = false;
    std::vector<double> m_columnWidths;
    QColor m_background;
    bool m_applyingPalette = false;
    // While items are hidden: which are shown, and the shown items (1-based) in order. Both
    // empty while every item is shown.
    std::vector<bool> m_shown;
    std::vector<int> m_shownItems;
};

// How many device pixels wide a grid line of the table is at a device pixel ratio: one, and
// a whole number more for each whole step of the ratio, so that no line is wider than others.
int gridLineWidth(qreal devicePixelRatio);

// Where the top of a list ends after scrolling each of `items` (1-based) into view in turn,
// each time by as little as it takes, starting with `top` at the top and `page` items fitting
// in view. Items outside 1..`count` are skipped.
int topAfterEnsureVisible(int top, int page, int count, const std::vector<int>& items);
