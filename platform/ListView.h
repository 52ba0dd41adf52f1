#pragma once

#include <QTableView>
#include <vector>

#include "platform/ListViewModel.h"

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
    // Makes `item` the one selected item.
    void setSelectedItem(int item);
    // Scrolls the table so that `item` is visible.
    void ensureVisible(int item);

    // Brackets many operations: format changes reach the view as one notification, and
    // only the last selection and the last scroll request are carried out, at the end.
    void beginUpdate();
    void endUpdate();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyFont();

    ListViewModel m_model;
    int m_view = 0;
    bool m_fullRowSelect = false;
    std::vector<double> m_columnWidths;
    int m_updateDepth = 0;
    int m_pendingSelection = 0;
    int m_pendingVisible = 0;
};
