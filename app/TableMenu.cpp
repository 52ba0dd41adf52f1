/*
 * Builds the table's context menu with a copy-row entry and lets other objects append entries. The
 * table's contextMenuWanted signal opens the menu through popup. popup enables copying only while
 * a row is selected and emits aboutToShow before the menu appears, so listeners can relabel their
 * entries first. The menu's aboutToHide is forwarded as hidden.
 */
#include "TableMenu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>

#include "platform/ListView.h"

TableMenu::TableMenu(QWidget* window, ListView* table)
    : QObject(window), m_window(window), m_table(table), m_menu(new QMenu(window))
{
    m_menu->setObjectName(QStringLiteral("ListView1Menu"));
    m_menu->setAccessibleName(QStringLiteral("Sendeplan"));

    // Ctrl+C belongs to whichever control has the focus (the table copies its selected row);
    // in the menu it is only shown, and works while the menu is open.
    m_copyRow = m_menu->addAction(QStringLiteral("Zeile kopieren"));
    m_copyRow->setObjectName(QStringLiteral("copyRowAction"));
    m_copyRow->setShortcut(QKeySequence::Copy);
    // WidgetShortcut scopes Ctrl+C to the menu itself, so it does not clash with the table's own
    // copy.
    m_copyRow->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copyRow, &QAction::triggered, this, [this] {
        // selectedItem returns 0 when no row is selected, and then nothing is copied.
        if (const int item = m_table->selectedItem())
            QGuiApplication::clipboard()->setText(m_table->itemAsTabSeparated(item));
    });
    m_menu->addSeparator();

    connect(m_table, &ListView::contextMenuWanted, this, &TableMenu::popup);
    // A signal connected to a signal: closing the menu emits hidden directly.
    connect(m_menu, &QMenu::aboutToHide, this, &TableMenu::hidden);
}

QAction* TableMenu::addWindowAction(const QString& name, const QString& text,
                                    const QKeySequence& key)
{
    QAction* action = m_menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(key);
    // WindowShortcut together with adding the action to the window makes the key work anywhere in
    // the window, whether or not the menu is open.
    action->setShortcutContext(Qt::WindowShortcut);
    m_window->addAction(action);
    return action;
}

QAction* TableMenu::addEntry(const QString& name, const QString& text)
{
    QAction* action = m_menu->addAction(text);
    action->setObjectName(name);
    return action;
}

void TableMenu::addSeparator()
{
    m_menu->addSeparator();
}

void TableMenu::popup(const QPoint& globalPos)
{
    const int item = m_table->selectedItem();
    m_copyRow->setEnabled(item > 0);
    // Emitted before popup so that entries' texts and enabled states are set before the menu is
    // drawn.
    emit aboutToShow(item);
    m_menu->popup(globalPos);
}
