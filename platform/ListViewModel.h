#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/BulkArray.h"
#include "platform/ColorNumber.h"

// The rows of the report-view table. Row i (0-based here, 1-based in the list view's
// operations) has a text, shown in column 0, and sub-items 1..n shown in columns 1..n,
// also beyond the last column header. Every cell has a fore colour, a Windows colour
// number 0x00BBGGRR that reads back exactly as written, and a bold flag.
//
// Storage is compact: all cell texts are concatenated in one array, with one offset per
// cell; formats are allocated only once a cell has been formatted.
//
// What the program knows about a row beyond its file (on air now, tuned) comes from a
// RowAnnotations object that the model reads and does not own: a cue that the view draws over
// the row, and notes that the first cell's description and tooltip read out.
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // The cell's fore colour as the Windows colour number (int).
        ColorNumberRole = Qt::UserRole + 1,
        // Whether the cell is bold (bool).
        BoldRole,
        // The row's cue, as an int of RowCue; answered by the first cell only.
        RowCueRole,
        // The row's notes (QStringList), in the order their description joins them; answered
        // by the first cell only.
        RowNotesRole,
    };

    // How the view marks a row: Strong (on air) and Weak (on air irregularly) with a bar at
    // its left edge and a tint over the row, Coming (starts soon) with the bar's outline.
    enum class RowCue : std::uint8_t { None = 0, Weak = 1, Strong = 2, Coming = 3 };

    // A cell in red bold is marked (the search marks its hits so); its description says so.
    static constexpr qint32 MarkedColor = 0x0000FF;
    static inline const QString MarkedNote = QStringLiteral("markiert");
    // Parts of a description or tooltip are joined by this.
    static inline const QString NoteSeparator = QStringLiteral("; ");

    class RowAnnotations {
    public:
        virtual ~RowAnnotations() = default;
        virtual RowCue cue(int item) const = 0;
        // Appends the notes of `item` (1-based) to `notes`.
        virtual void appendNotes(int item, QStringList& notes) const = 0;
    };

    // What the program knows about single cells beyond the file (what a code means).
    class CellNotes {
    public:
        virtual ~CellNotes() = default;
        // Appends the notes of the cell of `item` (1-based) in `column` to `notes`.
        virtual void appendNotes(int item, int column, QStringList& notes) const = 0;
    };

    // A new cell is drawn in the table's text colour, the system's window-text colour;
    // Windows numbers that colour 0x80000008.
    static constexpr qint32 WindowTextColor = colornumber::WindowText;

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

    // Row annotations: `annotations` is read, not owned, and must outlive the model or be
    // replaced first. After its answers change for some rows, rowsAnnotated(items) announces
    // each of those rows' first cells on its own, so that the view repaints exactly those rows
    // and screen readers hear of them; rowRangeAnnotated(first, last) announces the first cells
    // of items first..last at once, for a change to most rows of a large table.
    void setRowAnnotations(const RowAnnotations* annotations);
    void rowsAnnotated(const std::vector<int>& items);
    void rowRangeAnnotated(int first, int last);
    RowCue rowCue(int item) const
    {
        return m_annotations ? m_annotations->cue(item) : RowCue::None;
    }
    QStringList rowNotes(int item) const;
    // Cell notes: `notes` is read, not owned, and must outlive the model or be replaced first.
    // Setting it announces every cell's description and tooltip once.
    void setCellNotes(const CellNotes* notes);
    // The parts of a cell's description: "markiert" for a cell that the search marked, its
    // row's notes for the first cell, then the cell's own notes.
    QStringList cellNotes(int item, int column) const;

    // Loading: while a batch lives, additions reach the view as one model reset, at its end.
    class LoadBatch {
    public:
        explicit LoadBatch(ListViewModel& model) : m_model(model) { m_model.beginLoad(); }
        ~LoadBatch() { m_model.endLoad(); }
        LoadBatch(const LoadBatch&) = delete;
        LoadBatch& operator=(const LoadBatch&) = delete;

    private:
        ListViewModel& m_model;
    };
    // Makes room for `characters` characters of cell text in `cells` cells, so that adding
    // the cells of a file of known size does not grow the storage again and again. Room left
    // unused is given back at the end of the load.
    void reserve(qsizetype characters, qsizetype cells);
    // Formatting: while a batch lives, colour and bold changes reach the view as one
    // dataChanged over the range they touched, when the batch ends.
    class UpdateBatch {
    public:
        explicit UpdateBatch(ListViewModel& model) : m_model(model) { m_model.beginUpdate(); }
        ~UpdateBatch() { m_model.endUpdate(); }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        ListViewModel& m_model;
    };

    // Takes the column headers and items of `loaded`, a model that no view shows (a load in
    // another thread fills one while the window is being built), in one reset, formats
    // included; `loaded` is left with this model's former headers and items.
    void takeLoaded(ListViewModel& loaded);

    // Column headers, 1-based. Headers, items and sub-items are added only inside a LoadBatch,
    // which announces them all at its end (debug builds stop at an addition outside one).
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
    // item within 1..itemCount() and column within 0..subItemCount(item); debug builds stop
    // at a cell outside them.
    QStringView cellText(int item, int column) const
    {
        const quint32 cell = cellIndex(item, column);
        const quint32 begin = m_cellStart[cell];
        return QStringView(m_text.data() + begin, qsizetype(m_cellStart[cell + 1] - begin));
    }
    qint32 foreColor(int item, int column) const
    {
        Q_ASSERT_X(hasCell(item, column), "ListViewModel", "no such cell");
        return m_colors.empty() ? WindowTextColor : m_colors[cellIndex(item, column)];
    }
    bool isBold(int item, int column) const
    {
        Q_ASSERT_X(hasCell(item, column), "ListViewModel", "no such cell");
        return !m_bold.empty() && m_bold[cellIndex(item, column)] != 0;
    }
    // A search sets the formats of tens of thousands of cells in one batch: these stay inline
    // and, inside an UpdateBatch, only widen the range that the batch reports at its end.
    void setForeColor(int item, int column, qint32 color)
    {
        if (m_colors.empty())
            ensureFormats();
        m_colors[cellIndex(item, column)] = color;
        cellChanged(item - 1, column);
    }
    void setBold(int item, int column, bool bold)
    {
        if (m_colors.empty())
            ensureFormats();
        m_bold[cellIndex(item, column)] = bold ? 1 : 0;
        cellChanged(item - 1, column);
    }

private:
    void beginLoad();
    void endLoad();
    void beginUpdate();
    void endUpdate();
    int cellCount(int row) const
    {
        Q_ASSERT_X(row >= 0 && row < itemCount(), "ListViewModel", "no such item");
        return int(m_rowFirst[row + 1] - m_rowFirst[row]);
    }
    bool hasCell(int item, int column) const
    {
        return item >= 1 && item <= itemCount() && column >= 0 && column < cellCount(item - 1);
    }
    quint32 cellIndex(int item, int column) const
    {
        Q_ASSERT_X(hasCell(item, column), "ListViewModel", "no such cell");
        return m_rowFirst[item - 1] + quint32(column);
    }
    void appendCell(QStringView text);
    void ensureFormats();
    void cellChanged(int row, int column)
    {
        if (m_updateDepth > 0 && m_loadDepth == 0) {
            m_dirtyTop = std::min(m_dirtyTop, row);
            m_dirtyBottom = std::max(m_dirtyBottom, row);
            m_dirtyLeft = std::min(m_dirtyLeft, column);
            m_dirtyRight = std::max(m_dirtyRight, column);
            return;
        }
        announceChange(row, column);
    }
    void announceChange(int row, int column);

    QStringList m_headers;
    BulkArray<char16_t> m_text;     // all cell texts, one after the other
    BulkArray<quint32> m_cellStart; // one per cell, plus the end of the last cell
    BulkArray<quint32> m_rowFirst;  // first cell of each row, plus one past the last
    BulkArray<qint32> m_colors;     // empty until the first format change
    BulkArray<std::uint8_t> m_bold; // likewise
    int m_maxCells = 0;

    QFont m_font;
    QFont m_boldFont;
    const RowAnnotations* m_annotations = nullptr;
    const CellNotes* m_cellNotes = nullptr;

    int m_loadDepth = 0;
    int m_updateDepth = 0;
    // The cells changed in the current update; empty while top > bottom.
    int m_dirtyTop = std::numeric_limits<int>::max();
    int m_dirtyBottom = -1;
    int m_dirtyLeft = std::numeric_limits<int>::max();
    int m_dirtyRight = -1;
};
