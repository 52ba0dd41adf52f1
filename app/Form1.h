#pragma once

#include <QString>
#include <QWidget>

#include "app/BackgroundPicture.h"

namespace layout {
enum class Stretch;
}
namespace schedule {
enum class JumpDirection;
}

class Clock;
class ListView;
class MessageSink;
class QDateTime;
class QLabel;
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
};

// The program's one window: the schedule table with its search, the notes pane with its
// search, the clock, and the notice. Creating it runs Form_Load, which loads both files.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const Form1Environment& environment, QWidget* parent = nullptr);
    ~Form1() override;

    // Shows the window centred on the screen, with the focus on the table.
    void showCentred();

    // Client area at creation, in twips.
    static constexpr int ClientWidthTwips = 15075;
    static constexpr int ClientHeightTwips = 10845;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectEvents();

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

    // Where the next notes search begins: 0 for the top, else the 1-based position just
    // past the occurrence found last.
    qint32 NotesSearchStart = 0;
};
