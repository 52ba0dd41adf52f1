#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/BackgroundPicture.h"
#include "app/CommandLine.h"

namespace layout {
enum class Stretch;
}
namespace schedule {
enum class JumpDirection;
}

class Clock;
class ListView;
class RigClient;
class RowStatus;
class MessageSink;
class QAction;
class QDateTime;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QTimer;
class RichTextBox;
class Shape;

// What the outside world decides for the window: where the program lives, how messages
// reach the user, and what time it is.
struct Form1Environment {
    QString programFolder;
    MessageSink* messages = nullptr; // not owned
    Clock* clock = nullptr;          // not owned
    // What the command line asked for; by default nothing beyond the window's own controls.
    StartOptions options;
};

// The program's one window: the schedule table with its search, the notes pane with its
// search, the clock, and the notice. Creating it runs Form_Load, which loads both files.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Form1Environment& environment, QWidget* parent = nullptr);
    ~Form1() override;

    // Shows the window centred on the screen, with the focus on the table. On Wayland, where
    // no window may place itself, the compositor chooses where it appears.
    void showCentred();

    // Whether the rows on air now are highlighted (the table menu's checkable entry, Ctrl+J).
    bool onAirMarking() const;

    // Client area at creation, in twips.
    static constexpr int ClientWidthTwips = 15075;
    static constexpr int ClientHeightTwips = 10845;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectEvents();
    // Beyond the window's own controls: the table's context menu and the shortcuts of its
    // entries, which work anywhere in the window.
    void createTableMenu();
    void showTableMenu(const QPoint& globalPos);
    // Switches the on-air marking; from the menu a file without times is reported in a box,
    // at a start with --on-air on standard error.
    enum class AskedFrom { User, CommandLine };
    void setOnAirMarking(bool on, AskedFrom from);
    // Timer1's tick, for the marking: the clock labels keep their own handler.
    void onAirClockTick();
    // Tunes the radio to the selected row's column 1 (the menu entry, Ctrl+T); without a row
    // or a frequency there, a box says so.
    void tuneSelectedRow();
    void rigTuned(quint64 hz);
    void rigFailed(quint64 hz, const QString& message);
    // Shows the radio's failure, never over another box: one that comes while a box is open
    // waits for it (only the newest).
    void showRigMessage();
    // Runs Form_Resize again where the platform has reported a frame of another width since
    // it ran: a platform may report the frame only after the first resize.
    void followFrame();

    // Event handlers
    void Form_Load();
    void Form_Resize();
    void Timer1_Timer();
    void cmdSearch_Click();
    void btnJumpToRedText_Click();
    void Comruecksuche_Click();
    void btnSearch_Click();
    void txtSearch_DblClick();
    void txtSearch2_DblClick();
    void jumpToMarkedRow(schedule::JumpDirection direction);

    // Steps of the handlers
    void LoadSchedule(QString path);
    void LoadTextFile(QString path, RichTextBox& box);
    QDateTime GetUtcTime();
    // The control whose width `rule` sets.
    QWidget* stretched(layout::Stretch rule) const;

    Form1Environment m_environment;
    // The outer width, frame included, that the last Form_Resize read, in pixels.
    int m_laidOutWidth = -1;
    background::Picture m_background{background::PicturePath};

    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLabel* LblUTC = nullptr;
    QLabel* LblLocal = nullptr;
    QLabel* LblDatum = nullptr;
    QPushButton* Comruecksuche = nullptr;
    ListView* ListView1 = nullptr;
    QPushButton* btnJumpToRedText = nullptr;
    QLineEdit* txtSearch2 = nullptr;
    QPushButton* btnSearch = nullptr;
    Shape* Shape2 = nullptr;
    QLabel* Lblsuchtut = nullptr;
    RichTextBox* RichTextBox1 = nullptr;
    Shape* Shape1 = nullptr;
    QLabel* Lblanweisung = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* m_tableMenu = nullptr;
    QAction* m_copyRowAction = nullptr;
    QAction* m_nextMarkAction = nullptr;
    QAction* m_previousMarkAction = nullptr;
    QAction* m_onAirAction = nullptr;
    QAction* m_tuneAction = nullptr;
    std::unique_ptr<RowStatus> m_rowStatus;

    RigClient* m_rig = nullptr;
    // The row each frequency asked for was read from (the newest for each frequency).
    QHash<quint64, int> m_tuneRows;
    bool m_rigMessageOpen = false;
    QString m_waitingRigMessage;

    // Where the next notes search begins: 0 for the top, else the 1-based position just
    // past the occurrence found last.
    qint32 NotesSearchStart = 0;
};
