#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

// The rows of the report-view table. Row i (0-based here, 1-based in the list view's
// operations) has a text, shown in column 0, and sub-items 1..n shown in columns 1..n,
// also beyond the last column header. Every cell has a fore colour, a Windows colour
// number 0x00BBGGRR that reads back exactly as written, and a bold flag.
//
// Storage is compact: all cell texts are concatenated in one string, with one offset per
// cell; formats are allocated only once a cell has been formatted.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // The cell's fore colour as the Windows colour number (int).
        ColorNumberRole = Qt::UserRole + 1,
        // Whether the cell is bold (bool).
        BoldRole,
    };

    // A new cell is drawn in the table's text colour, the system's window-text colour;
    // Windows numbers that colour 0x80000008.
    static constexpr qint32 WindowTextColor = qint32(0x80000008u);

    explicit ListViewModel(QObject* parent = nullptr);

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The font that cells are drawn in; bold cells use its bold variant.
    void setBaseFont(const QFont& font);

    // Loading: brackets many additions into one model reset.
    void beginLoad();
    void endLoad();
    // Makes room for `characters` characters of cell text, so that adding the cells of a
    // file of known size does not grow the storage again and again. Room left unused is
    // given back at the end of the load.
    void reserve(qsizetype characters);
    // Formatting: brackets many colour and bold changes into one dataChanged.
    void beginUpdate();
    void endUpdate();

    // Column headers, 1-based.
    int columnHeaderCount() const { return int(m_headers.size()); }
    void addColumnHeader(QStringView text);
    QString columnHeaderText(int header) const;

    // Items (rows), 1-based.
    int itemCount() const { return int(m_rowFirst.size()) - 1; }
    void addItem(QStringView text);
    // Adds a sub-item at the end of the sub-items of the last item. Any other item
    // refuses the addition and false is returned.
    bool addSubItem(int item, QStringView text);
    int subItemCount(int item) const { return cellCount(item - 1) - 1; }

    // Cells: column 0 is the item's text, column k its sub-item k. The caller keeps
    // item within 1..itemCount() and column within 0..subItemCount(item).
    QStringView cellText(int item, int column) const;
    qint32 foreColor(int item, int column) const;
    bool isBold(int item, int column) const;
    void setForeColor(int item, int column, qint32 color);
    void setBold(int item, int column, bool bold);

    // Converts a Windows colour number to a QColor; system colours (high bit set) map to
    // the palette's window-text colour, which is what the table uses for them.
    static QColor toQColor(qint32 color);

private:
    int cellCount(int row) const { return int(m_rowFirst[row + 1] - m_rowFirst[row]); }
    quint32 cellIndex(int item, int column) const { return m_rowFirst[item - 1] + quint32(column); }
    void appendCell(QStringView text);
    void ensureFormats();
    void cellChanged(int row, int column);

    QStringList m_headers;
    QString m_text;
    std::vector<quint32> m_cellStart{0}; // one per cell, plus the end of the last cell
    std::vector<quint32> m_rowFirst{0};  // first cell of each row, plus one past the last
    std::vector<qint32> m_colors;        // empty until the first format change
    std::vector<std::uint8_t> m_bold;    // likewise
    int m_maxCells = 0;

    QFont m_font;
    QFont m_boldFont;

    int m_loadDepth = 0;
    int m_updateDepth = 0;
    int m_dirtyTop = -1;
    int m_dirtyBottom = -1;
    int m_dirtyLeft = -1;
    int m_dirtyRight = -1;
};
