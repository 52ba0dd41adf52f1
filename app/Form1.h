#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "app/BackgroundPicture.h"
#include "app/CommandLine.h"

namespace layout {
enum class Stretch;
}
namespace notes {
class NotesReadAhead;
}
namespace schedule {
enum class JumpDirection;
class ScheduleReadAhead;
} // namespace schedule

class Clock;
class CodeNotes;
class ListView;
class OnAirMarking;
class RadioTuning;
class RowFilter;
class RowStatus;
class MessageSink;
class QDateTime;
class QLabel;
class QLineEdit;
class QMargins;
class QRect;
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
    // The schedule file, being read while the window is built (not owned); none: the window
    // reads it when it loads it.
    schedule::ScheduleReadAhead* scheduleReadAhead = nullptr;
    // The same for the notes file (not owned); none: the window reads it when it loads it.
    notes::NotesReadAhead* notesReadAhead = nullptr;
    // The background picture, already decoding what the window shows at its creation (not
    // owned); none: the window has a picture of its own.
    background::Picture* background = nullptr;
};

// The program's one window: the schedule table with its search, the notes pane with its
// search, the clock, and the notice. Creating it runs Form_Load, which loads both files.
//
// The window holds its controls, their geometry and their event handlers, and wires in the
// additions beyond them (the table's menu, the on-air marking, tuning the radio, the codes
// explained from the notes), each a class of its own, in one place: createAdditions().
//
// The names of the controls (also their object names), of the event handlers (`Form_Load`,
// `cmdSearch_Click` …), of the steps `LoadSchedule`, `LoadTextFile` and `GetUtcTime`, and of
// `NotesSearchStart` are the program's contract with automation tools and with the behaviour
// they describe; everything else follows the project's scheme (camelCase, `m_` members).
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Form1Environment& environment, QWidget* parent = nullptr);
    ~Form1() override;

    // The schedule file that Form_Load reads: the one named on the command line, else the
    // one in `folder`.
    static QString scheduleFilePath(const QString& folder, const StartOptions& options);
    // The notes file that Form_Load reads: the one in `folder`.
    static QString notesFilePath(const QString& folder);

    // Shows the window centred on the screen, with the focus on the table. On Wayland, where
    // no window may place itself, the compositor chooses where it appears.
    void showCentred();

    // Whether the rows on air now are highlighted (the table menu's checkable entry, Ctrl+J).
    bool onAirMarking() const;
    // Whether the rows' times have been read for the marking (after the first paint, or when
    // the marking was switched on before).
    bool rowTimesRead() const;

    // Client area at creation, in twips.
    static constexpr int ClientWidthTwips = 15075;
    static constexpr int ClientHeightTwips = 10845;
    // The same in pixels.
    static QSize clientSizeAtCreation();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // Makes the additions beyond the window's own controls and wires them in: the table's
    // context menu and its entries, whose shortcuts work anywhere in the window.
    void createAdditions();
    void connectEvents();
    // A part that an event handler or a timer's slot uses; debug builds stop where one is
    // used before it was made.
    template <typename T> T& built(T* part) const;
    // Sizes and moves the window into `available`, for a frame of `frame` around it.
    void placeInside(const QRect& available, const QMargins& frame);
    // The frame around the window as the platform reports it now.
    QMargins frameMargins() const;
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
    // Shown on a screen whose frame has not been reported yet.
    bool m_placingOnScreen = false;
    std::unique_ptr<background::Picture> m_ownBackground; // where the environment has none
    background::Picture& m_background;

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

    // The additions, made before the first point where an event loop can run.
    std::unique_ptr<RowStatus> m_rowStatus;
    OnAirMarking* m_onAirMarking = nullptr;
    RowFilter* m_rowFilter = nullptr;
    RadioTuning* m_radioTuning = nullptr;
    CodeNotes* m_codeNotes = nullptr;
    bool m_rowTimesAsked = false;

    // Where the next notes search begins: 0 for the top, else the 1-based position just
    // past the occurrence found last.
    qint32 NotesSearchStart = 0;
};
