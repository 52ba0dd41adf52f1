/*
 * Links the table, the notes pane and the table menu. Construction adds the menu entry and wires
 * it up. Each time the menu is about to show, the code tables are read on first use and the line
 * defining the current cell's code is looked up; triggering the entry shows that line. Read tables
 * that are not empty make the object register with the table's model, so cells call appendNotes;
 * explain gives nothing until readTables has run.
 */
#include "CodeNotes.h"

#include <QAction>

#include "app/TableMenu.h"
#include "notes/CodeExplainer.h"
#include "notes/NotesSearch.h"
#include "platform/ListView.h"
#include "textview/RichTextBox.h"

CodeNotes::CodeNotes(ListView& table, RichTextBox& notesPane, TableMenu& menu,
                     const std::optional<notes::GeoPoint>& listener, QObject* parent)
    : QObject(parent), m_table(table), m_tableAlive(&table), m_pane(notesPane), m_listener(listener)
{
    m_action = menu.addEntry(QStringLiteral("showInNotesAction"), ShowText);
    connect(m_action, &QAction::triggered, this, &CodeNotes::showDefinition);
    connect(&menu, &TableMenu::aboutToShow, this, &CodeNotes::nameEntryFor);
}

CodeNotes::~CodeNotes()
{
    // Unregisters from the model so cells stop calling into this object; m_tableAlive is checked
    // because m_table would otherwise refer to a destroyed table.
    if (m_read && m_tableAlive)
        m_table.items().setCellNotes(nullptr);
}

void CodeNotes::readTables()
{
    if (m_read)
        return;
    m_read = true;
    m_tables = notes::CodeTables::read(m_pane.text());
    // Only tables that explain something are worth announcing to every cell.
    if (!m_tables.isEmpty())
        m_table.items().setCellNotes(this);
}

QList<notes::CodeExplanation> CodeNotes::explain(int item, int column) const
{
    const ListViewModel& rows = m_table.items();
    const int cells = rows.subItemCount(item);
    // Column 0 and columns past the row's subitem count are never explained: with 4 subitems,
    // columns 1 to 4 are looked up and column 5 gives an empty list.
    if (!m_read || m_tables.isEmpty() || column < 1 || column > cells)
        return {};
    const QStringView country = notes::CodeColumn::Country <= cells
                                    ? rows.cellText(item, notes::CodeColumn::Country)
                                    : QStringView();
    return notes::explainCell(m_tables, column, rows.cellText(item, column), country, m_listener);
}

void CodeNotes::appendNotes(int item, int column, QStringList& notes) const
{
    const QString text = notes::joinedText(explain(item, column));
    if (!text.isEmpty())
        notes.append(text);
}

void CodeNotes::nameEntryFor(int item)
{
    readTables();
    const int column = m_table.currentIndex().column();
    const QList<notes::CodeExplanation> explained =
        item > 0 ? explain(item, column) : QList<notes::CodeExplanation>();
    // Only the first explanation's line is used; -1 disables the entry and switches its text to
    // NoCodeText.
    m_definitionLine = explained.isEmpty() ? -1 : explained.first().line;
    m_action->setEnabled(m_definitionLine >= 0);
    m_action->setText(m_definitionLine >= 0 ? ShowText : NoCodeText);
}

void CodeNotes::showDefinition()
{
    if (m_definitionLine >= 0)
        notes::showLine(m_pane, m_definitionLine);
}
