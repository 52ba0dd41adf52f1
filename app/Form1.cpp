#include "Form1.h"

#include <QAction>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <QTimer>
#include <utility>

#include "app/BackgroundPicture.h"
#include "app/ClockText.h"
#include "app/CodeNotes.h"
#include "app/Constants.h"
#include "app/Layout.h"
#include "app/PictureButton.h"
#include "app/OnAirMarking.h"
#include "app/OnAirStepping.h"
#include "app/Pictures.h"
#include "app/RadioTuning.h"
#include "app/RowFilter.h"
#include "app/RowStatus.h"
#include "app/Shape.h"
#include "app/TableMenu.h"
#include "notes/NotesLoader.h"
#include "notes/NotesReadAhead.h"
#include "notes/NotesSearch.h"
#include "platform/Clock.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"
#include "platform/ProgramFolder.h"
#include "textview/RichTextBox.h"
#include "platform/Twips.h"
#include "schedule/HighlightNavigation.h"
#include "schedule/ScheduleLoader.h"
#include "schedule/ScheduleReadAhead.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/ScheduleSearch.h"

namespace {

QFont arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width),
                        twips::toPixels(height));
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

template <typename T, typename... Args>
T* control(QWidget* parent, const QString& name, const QString& accessibleName, Args&&... args)
{
    T* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    widget->setAccessibleName(accessibleName);
    return widget;
}

// A label is read by its visible text: it has no accessible name of its own, which would hide
// the caption (the time, the date) from a screen reader.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QFont& font,
              const QColor& color)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(false);
    l->setFocusPolicy(Qt::NoFocus);
    setTextColor(l, color);
    return l;
}

// A label that is sized to its text keeps its height and takes the width of its one line.
void setCaptionSizedToText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->resize(label->sizeHint().width(), label->height());
}

// The window is announced as a window (a frame on the accessibility bus), with its caption:
// a plain QWidget would be read as an unnamed part of something else.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("Form1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& accessibleName,
                           const QIcon& picture)
{
    auto* button = control<PictureButton>(parent, name, accessibleName, picture);
    button->setFont(arial(9.75, true));
    return button;
}

// The screen's available area, less the fraction of a device pixel that Qt's rounding may add
// to its size at a fractional scale factor (1,000 pixels at 1.5 are 666.67, given as 667, which
// is 1,000.5 pixels): a window as large as the area then ends on the screen's last pixel.
QRect availableArea(const QScreen& screen)
{
    const QRect area = screen.availableGeometry();
    const qreal ratio = screen.devicePixelRatio();
    const auto whole = [ratio](int logical) {
        return int(std::floor(std::floor(logical * ratio + 1e-6) / ratio + 1e-6));
    };
    return QRect(area.topLeft(), QSize(whole(area.width()), whole(area.height())));
}

} // namespace

Form1::Form1(const Form1Environment& environment, QWidget* parent)
    : QWidget(parent), m_environment(environment),
      m_ownBackground(environment.background
                          ? nullptr
                          : std::make_unique<background::Picture>(background::PicturePath)),
      m_background(environment.background ? *environment.background : *m_ownBackground)
{
    Q_ASSERT(m_environment.messages);
    Q_ASSERT(m_environment.clock);
    setObjectName(QStringLiteral("Form1"));
    static const bool windowAccessibleInstalled = [] {
        QAccessible::installFactory(&windowAccessible);
        return true;
    }();
    Q_UNUSED(windowAccessibleInstalled);
    setAccessibleName(tolvar::WindowCaption);
    setWindowTitle(tolvar::WindowCaption);
    // The program gives its icon to the whole application (the message boxes show it too);
    // a window made without it reads the icon itself.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(pictures::programIcon());
    // Sizable, with the minimise button but without the maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(clientSizeAtCreation());
    // Decoded in a worker thread while the controls are built; the first paint waits for it.
    m_background.cover(size());
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The order of a start. Form_Load's boxes are the first point where an event loop runs,
    // with the clock already ticking: everything that an event handler or a timer's slot uses
    // is made and wired before it.
    createControls();
    createAdditions();
    connectEvents();
    Timer1->start();
    Form_Load();
    // Beyond the window's own start: what the command line asked for.
    if (m_environment.options.onAir)
        built(m_onAirMarking).switchOnAtStart();
    if (m_environment.options.onlyOnAir)
        built(m_rowFilter).switchOnAirOnlyOnAtStart();
}

Form1::~Form1() = default;

QSize Form1::clientSizeAtCreation()
{
    return QSize(twips::toPixels(ClientWidthTwips), twips::toPixels(ClientHeightTwips));
}

void Form1::createControls()
{
    const QFont text = arial(11.25);
    const QFont caption = arial(9.75, true);
    const QColor hintColor(64, 64, 64);
    // The controls are made in the text font, so that none lays out its text in the default
    // font first; each gets its own font below (the menus are windows and keep theirs).
    setFont(text);

    // Created back to front: the bars, then the labels on them and over the picture, then
    // the boxes, buttons, the table and the notes pane.
    Shape2 = control<Shape>(this, QStringLiteral("Shape2"), QStringLiteral("Leiste Textsuche"),
                            QColor(0, 192, 192));
    placeTwips(Shape2, 4680, 6720, 10095, 375);
    Shape1 = control<Shape>(this, QStringLiteral("Shape1"), QStringLiteral("Leiste Hinweis"),
                            QColor(0, 192, 192));
    placeTwips(Shape1, 720, 10080, 14055, 375);

    Lblsuchtut = label(this, QStringLiteral("Lblsuchtut"), tolvar::SearchHint, caption, hintColor);
    placeTwips(Lblsuchtut, 4800, 6765, 8625, 240);
    setCaptionSizedToText(Lblsuchtut, tolvar::SearchHint);
    Lblanweisung =
        label(this, QStringLiteral("Lblanweisung"), QStringLiteral("Label1"), caption, hintColor);
    placeTwips(Lblanweisung, 840, 10125, 645, 240);
    LblUTC = label(this, QStringLiteral("LblUTC"), QStringLiteral("LblUTC"), arial(14.25, true),
                   QColor(255, 255, 0));
    placeTwips(LblUTC, 7800, 255, 2055, 375);
    LblLocal = label(this, QStringLiteral("LblLocal"), QStringLiteral("LblLocal"),
                     arial(11.25, true), QColor(255, 255, 255));
    placeTwips(LblLocal, 10335, 315, 1695, 375);
    LblDatum = label(this, QStringLiteral("LblDatum"), QStringLiteral("LblDatum"),
                     arial(11.25, true), QColor(255, 255, 255));
    placeTwips(LblDatum, 12480, 315, 2295, 375);

    txtSearch = control<QLineEdit>(this, QStringLiteral("txtSearch"),
                                   QStringLiteral("Suchbegriff Frequenz oder Station"));
    txtSearch->setFont(text);
    placeTwips(txtSearch, 720, 240, 3735, 375);

    // Captioned buttons are read by their captions.
    cmdSearch = control<QPushButton>(this, QStringLiteral("cmdSearch"), QString(),
                                     QStringLiteral("Frequenz/Station Suchen"));
    cmdSearch->setFont(caption);
    cmdSearch->setDefault(true);
    placeTwips(cmdSearch, 4560, 240, 3015, 375);

    Comruecksuche = pictureButton(this, QStringLiteral("Comruecksuche"),
                                  QStringLiteral("Vorherige markierte Zeile"), pictures::arrowUp());
    placeTwips(Comruecksuche, 120, 720, 480, 480);

    ListView1 = control<ListView>(this, QStringLiteral("ListView1"), QStringLiteral("Sendeplan"));
    ListView1->setFont(text);
    ListView1->setBackground(QColor(255, 255, 255));
    placeTwips(ListView1, 720, 720, 14055, 5895);

    btnJumpToRedText =
        pictureButton(this, QStringLiteral("btnJumpToRedText"),
                      QStringLiteral("Nächste markierte Zeile"), pictures::arrowDown());
    placeTwips(btnJumpToRedText, 120, 6120, 480, 480);

    txtSearch2 = control<QLineEdit>(this, QStringLiteral("txtSearch2"),
                                    QStringLiteral("Suchbegriff Abkürzung"));
    txtSearch2->setFont(text);
    placeTwips(txtSearch2, 720, 6720, 1815, 375);

    btnSearch = control<QPushButton>(this, QStringLiteral("btnSearch"), QString(),
                                     QStringLiteral("Textsuche"));
    btnSearch->setFont(caption);
    placeTwips(btnSearch, 2640, 6720, 1935, 375);

    RichTextBox1 =
        control<RichTextBox>(this, QStringLiteral("RichTextBox1"), QStringLiteral("Hinweise"));
    RichTextBox1->setFont(text);
    // The pane starts with its own name, in a slightly larger size than its font.
    RichTextBox1->setPlainTextContent(QStringLiteral("RichTextBox1"));
    RichTextBox1->setTextFont(arial(11.5));
    placeTwips(RichTextBox1, 720, 7200, 14055, 2775);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // Push buttons take Enter themselves when they have the focus.
    for (QPushButton* button : {cmdSearch, Comruecksuche, btnJumpToRedText, btnSearch})
        button->setAutoDefault(true);

    // Focus order: table, upper search, its button, notes, down, up, text search, lower box.
    QWidget* order[] = {ListView1,        txtSearch,     cmdSearch, RichTextBox1,
                        btnJumpToRedText, Comruecksuche, btnSearch, txtSearch2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Form1::connectEvents()
{
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(cmdSearch, &QPushButton::clicked, this, &Form1::cmdSearch_Click);
    connect(btnJumpToRedText, &QPushButton::clicked, this, &Form1::btnJumpToRedText_Click);
    connect(Comruecksuche, &QPushButton::clicked, this, &Form1::Comruecksuche_Click);
    connect(btnSearch, &QPushButton::clicked, this, &Form1::btnSearch_Click);
    txtSearch->installEventFilter(this);
    txtSearch2->installEventFilter(this);
}

void Form1::createAdditions()
{
    // What the window knows of its rows beyond the file (on air, tuned); the table's model
    // reads it for the rows' cues and notes.
    m_rowStatus = std::make_unique<RowStatus>(ListView1->items());
    auto* menu = new TableMenu(this, ListView1);

    // The jumps run the arrow buttons' handlers, messages included, from anywhere in the
    // window: a person steps through the hits without leaving the search box.
    connect(menu->addWindowAction(QStringLiteral("nextMarkAction"),
                                  QStringLiteral("Nächste markierte Zeile"), Qt::Key_F3),
            &QAction::triggered, this, &Form1::btnJumpToRedText_Click);
    connect(menu->addWindowAction(QStringLiteral("previousMarkAction"),
                                  QStringLiteral("Vorherige markierte Zeile"),
                                  QKeySequence(Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, &Form1::Comruecksuche_Click);
    menu->addSeparator();

    QAction* onAir = menu->addWindowAction(QStringLiteral("onAirAction"),
                                           QStringLiteral("Jetzt auf Sendung hervorheben"),
                                           QKeySequence(Qt::CTRL | Qt::Key_J));
    m_onAirMarking = new OnAirMarking(*m_rowStatus, *m_environment.clock, *m_environment.messages,
                                      *Timer1, onAir, this);
    // Ctrl+F3 / Ctrl+Shift+F3: the rows on air and coming up, one after the other.
    new OnAirStepping(*ListView1, *m_rowStatus, *m_environment.messages, onAir, *menu, this);
    m_rowFilter = new RowFilter(*ListView1, *m_rowStatus, *m_onAirMarking, *m_environment.clock,
                                *Timer1, *menu, this);
    menu->addSeparator();

    m_radioTuning = new RadioTuning(
        m_environment.options.rig, *ListView1, *m_rowStatus, *m_environment.messages,
        *m_environment.clock,
        [this](const QString& term) {
            txtSearch->setText(term);
            cmdSearch_Click();
        },
        *menu, this);
    menu->addSeparator();

    m_codeNotes =
        new CodeNotes(*ListView1, *RichTextBox1, *menu, m_environment.options.place, this);
}

template <typename T> T& Form1::built(T* part) const
{
    Q_ASSERT_X(part, "Form1", "a part of the window was used before it was made");
    return *part;
}

bool Form1::onAirMarking() const
{
    return built(m_onAirMarking).isOn();
}

bool Form1::rowTimesRead() const
{
    return built(m_rowStatus.get()).rowTimesRead();
}

void Form1::showCentred()
{
    // A Wayland compositor places every window itself and ignores a position asked for; the
    // window asks for none there.
    const bool placesItself = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && placesItself) {
        // The frame is known once the window manager has put one around the window; until
        // then one as high as the style's title bar is assumed.
        placeInside(availableArea(*screen),
                    QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0));
    }
    show();
    if (screen && placesItself) {
        // Placed again for the frame as it is known now: none on some platforms; a window
        // manager reports its frame later, and followFrame() then places the window again.
        placeInside(availableArea(*screen), frameMargins());
        m_placingOnScreen = true;
    }
    // Wayland's decorations are made as the window is shown, after the first resize.
    followFrame();
    ListView1->setFocus(Qt::OtherFocusReason);
}

QMargins Form1::frameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void Form1::placeInside(const QRect& available, const QMargins& frame)
{
    // The window opens at its own size where that fits. Where it does not (a small screen, a
    // large scale factor), it takes the largest size that does, so that its title bar can be
    // grabbed and as much as possible of it is seen.
    const QSize client = clientSizeAtCreation().boundedTo(available.size().shrunkBy(frame));
    if (client != size())
        resize(client);
    QRect outer(QPoint(), client.grownBy(frame));
    outer.moveCenter(available.center());
    // Centred, but never above or left of the area.
    move(std::max(outer.left(), available.left()), std::max(outer.top(), available.top()));
}

void Form1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The picture is drawn at its own size from the top-left corner, never scaled or tiled,
    // on teal where it ends.
    m_background.draw(painter, event->region(), QColor(0, 128, 128));
    // The rows' times (for the on-air marking) and the notes' code tables are read once the
    // window has been drawn, off the way to its first frame.
    if (!m_rowTimesAsked) {
        m_rowTimesAsked = true;
        QTimer::singleShot(0, this, [this] {
            built(m_rowStatus.get()).readRowTimes();
            built(m_codeNotes).readTables();
        });
    }
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background.cover(event->size());
    Form_Resize();
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The picture keeps what the window shows of it before the window's first frame is drawn.
    m_background.keepBeforeFirstPaint(background::uncoveredArea(*this));
}

void Form1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The window manager reports its frame when it has put one around the window.
    followFrame();
}

void Form1::followFrame()
{
    // Once a window manager has put its frame around a window placed on the screen, the
    // window is placed again if the frame takes it past the screen's edge.
    if (m_placingOnScreen && isVisible() && frameGeometry() != geometry()) {
        m_placingOnScreen = false;
        if (const QScreen* screen = QWidget::screen()) {
            const QRect available = availableArea(*screen);
            if (!available.contains(frameGeometry()))
                placeInside(available, frameMargins());
        }
    }
    // The widths follow the outer width, frame included, that the platform reports now.
    if (isVisible() && frameGeometry().width() != m_laidOutWidth)
        Form_Resize();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void Form1::keyPressEvent(QKeyEvent* event)
{
    // cmdSearch is the window's default button: Enter that no control takes clicks it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdSearch->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtSearch) {
            txtSearch_DblClick();
            return true;
        }
        if (watched == txtSearch2) {
            txtSearch2_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Form_Load()
{
    ListView1->setView(ListView::ReportView);
    ListView1->setFullRowSelect(true);
    ListView1->setGridLines(true);

    const QString folder = m_environment.programFolder;
    LoadSchedule(scheduleFilePath(folder, m_environment.options));
    LoadTextFile(notesFilePath(folder), *RichTextBox1);

    // With fewer than five (or two) columns there is no such header to size; the step is
    // skipped and startup goes on.
    const double tableWidth = ListView1->widthTwips();
    ListView1->setColumnWidthTwips(5, double(float(tableWidth * 0.21)));
    ListView1->setColumnWidthTwips(2, double(float(tableWidth * 0.12)));

    setCaptionSizedToText(Lblanweisung, tolvar::notice());
}

void Form1::Form_Resize()
{
    // Widths only, from the window's outer width, frame included; each step reads it anew.
    // A width that would be negative cannot be set: that control keeps the width it has.
    for (int step = 0; step < layout::StretchCount; ++step) {
        const auto rule = layout::Stretch(step);
        QWidget* const control = stretched(rule);
        const float windowWidth = float(frameGeometry().width() * twips::PerPixel);
        if (const std::optional<float> width = layout::stretchedWidth(rule, windowWidth))
            control->resize(twips::toPixels(*width), control->height());
    }
    m_laidOutWidth = frameGeometry().width();
}

QWidget* Form1::stretched(layout::Stretch rule) const
{
    switch (rule) {
    case layout::Stretch::ListView1:
        return ListView1;
    case layout::Stretch::RichTextBox1:
        return RichTextBox1;
    case layout::Stretch::Shape1:
        return Shape1;
    case layout::Stretch::Lblanweisung:
        return Lblanweisung;
    case layout::Stretch::Shape2:
        return Shape2;
    case layout::Stretch::Lblsuchtut:
        return Lblsuchtut;
    case layout::Stretch::Count:
        break;
    }
    Q_UNREACHABLE();
    return nullptr;
}

void Form1::Timer1_Timer()
{
    const QDateTime utc = GetUtcTime();
    LblUTC->setText(clocktext::UtcPrefix + clocktext::timeText(utc));
    LblLocal->setText(clocktext::LocalPrefix +
                      clocktext::timeText(m_environment.clock->localNow()));
}

QDateTime Form1::GetUtcTime()
{
    const QDateTime utc = clocktext::utcDateTime(m_environment.clock->systemTimeUtc());
    // The date shown is the local one.
    LblDatum->setText(clocktext::DatePrefix + clocktext::dateText(m_environment.clock->localNow()));
    return utc;
}

void Form1::cmdSearch_Click()
{
    const schedule::SearchResult result =
        schedule::searchSchedule(ListView1->items(), txtSearch->text());
    // Each hit in turn is selected and scrolled into view; the view moves once.
    ListView1->selectInTurn(result.matches);
    if (result.message)
        m_environment.messages->show(*result.message);
}

void Form1::btnJumpToRedText_Click()
{
    jumpToMarkedRow(schedule::JumpDirection::Down);
}

void Form1::Comruecksuche_Click()
{
    jumpToMarkedRow(schedule::JumpDirection::Up);
}

void Form1::jumpToMarkedRow(schedule::JumpDirection direction)
{
    // Rows hidden by a filter are stepped over.
    const schedule::JumpResult result =
        schedule::jumpToMarkedRow(ListView1->items(), ListView1->selectedItem(), direction,
                                  [this](int item) { return ListView1->isItemShown(item); });
    if (result.hit)
        ListView1->selectInTurn({result.hit});
    if (result.message)
        m_environment.messages->show(*result.message);
}

void Form1::btnSearch_Click()
{
    const notes::NotesSearchResult result =
        notes::searchNotes(txtSearch2->text(), *RichTextBox1, NotesSearchStart);
    if (result.message)
        m_environment.messages->show(*result.message);
}

void Form1::txtSearch_DblClick()
{
    txtSearch->setText(QString());
}

void Form1::txtSearch2_DblClick()
{
    txtSearch2->setText(QString());
}

QString Form1::scheduleFilePath(const QString& folder, const StartOptions& options)
{
    // A schedule named on the command line is read as it is named, instead of the folder's.
    if (!options.scheduleFile.isEmpty())
        return options.scheduleFile;
    // Folder, separator and file name are joined as they are.
    return folder + FolderSeparator + tolvar::ScheduleFileName;
}

QString Form1::notesFilePath(const QString& folder)
{
    return folder + FolderSeparator + tolvar::NotesFileName;
}

void Form1::LoadSchedule(QString path)
{
    schedule::ScheduleReadAhead* const readAhead = m_environment.scheduleReadAhead;
    if (const auto failure = readAhead ? readAhead->loadInto(path, ListView1->items())
                                       : schedule::loadSchedule(path, ListView1->items()))
        m_environment.messages->show(MessageIcon::Warning, tolvar::ScheduleErrorPrefix + *failure);
}

void Form1::LoadTextFile(QString path, RichTextBox& box)
{
    // At a real start the notes were read while the window was built.
    const auto failure = m_environment.notesReadAhead
                             ? m_environment.notesReadAhead->loadInto(path, box)
                             : notes::loadTextFile(path, box);
    if (failure)
        m_environment.messages->show(MessageIcon::Warning, tolvar::NotesErrorPrefix + *failure);
}
