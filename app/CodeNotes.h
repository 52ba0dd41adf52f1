#pragma once

#include <optional>

#include <QObject>
#include <QPointer>

#include "notes/CodeExplainer.h"
#include "notes/CodeTables.h"
#include "platform/ListViewModel.h"

class ListView;
class QAction;
class RichTextBox;
class TableMenu;

// What the codes of a row mean, read from the code tables of the notes file: a cell of the
// country, language, target-area or remarks column explains its codes in its tooltip and
// accessible description ("E: English"), and the table menu's entry "Im Hinweistext zeigen"
// shows the line of the notes that defines the clicked cell's code. The tables are read once,
// after the window has been drawn; notes without tables change nothing. Given the listener's
// place, a transmitter site also says how far away it is and in which direction.
class CodeNotes : public QObject, public ListViewModel::CellNotes {
    Q_OBJECT
public:
    static inline const QString ShowText = QStringLiteral("Im Hinweistext zeigen");
    static inline const QString NoCodeText =
        QStringLiteral("Im Hinweistext zeigen (kein Kürzel aus dem Hinweistext)");

    CodeNotes(ListView& table, RichTextBox& notesPane, TableMenu& menu,
              const std::optional<notes::GeoPoint>& listener, QObject* parent);
    ~CodeNotes() override;

    // Reads the tables from the notes pane's text, once.
    void readTables();

    // ListViewModel::CellNotes
    void appendNotes(int item, int column, QStringList& notes) const override;

private:
    QList<notes::CodeExplanation> explain(int item, int column) const;
    void nameEntryFor(int item);
    void showDefinition();

    ListView& m_table;
    // Whether the table still exists: the window may destroy it before this part.
    QPointer<ListView> m_tableAlive;
    RichTextBox& m_pane;
    QAction* m_action;
    std::optional<notes::GeoPoint> m_listener;
    notes::CodeTables m_tables;
    bool m_read = false;
    // The notes' line that defines the code of the cell the menu was opened on, or -1.
    qsizetype m_definitionLine = -1;
};
