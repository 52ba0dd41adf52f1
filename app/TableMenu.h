#pragma once

#include <QObject>
#include <QString>

class ListView;
class QAction;
class QKeySequence;
class QMenu;
class QPoint;
class QWidget;

// The schedule table's context menu (right click on a row, the Menu key, Shift+F10). It holds
// the table's own entry "Zeile kopieren" (Ctrl+C in the table); the window's additions add
// their entries to it, each with a shortcut that works anywhere in the window.
class TableMenu : public QObject {
    Q_OBJECT
public:
    TableMenu(QWidget* window, ListView* table);

    // An entry whose shortcut works anywhere in `window`, named `name` for automation.
    QAction* addWindowAction(const QString& name, const QString& text, const QKeySequence& key);
    // An entry of the menu alone, without a shortcut.
    QAction* addEntry(const QString& name, const QString& text);
    void addSeparator();

signals:
    // The menu is about to open for `item`, the selected row (0 for none): entries that name
    // the row set their text now.
    void aboutToShow(int item);
    // The menu has closed: entries that named a row read as plain commands again.
    void hidden();

private:
    void popup(const QPoint& globalPos);

    QWidget* m_window;
    ListView* m_table;
    QMenu* m_menu;
    QAction* m_copyRow;
};
