// The window as a person uses it: keyboard only, a schedule of thousands of rows, light and
// dark desktops, judged by where the focus goes and by what is drawn.
#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "DarkPalette.h"
#include "FormFixture.h"
#include "app/PictureButton.h"
#include "platform/ColorNumber.h"
#include "schedule/HighlightNavigation.h"

namespace {

constexpr int Rows = 5000;

// A schedule of `Rows` rows; every 250th row names "Sender X" as its station.
QByteArray largeSchedule()
{
    QByteArray bytes = "kHz;Zeit;Tage;Land;Station;Sprache;Bemerkung\r\n";
    for (int i = 1; i <= Rows; ++i) {
        bytes += QByteArray::number(3000 + i) + ";0600-0700;1234567;D;" +
                 (i % 250 == 0 ? "Sender X" : "Sender Y") + ";de;-\r\n";
    }
    return bytes;
}

// Sets the application's palette for as long as it lives; windows built meanwhile take it.
struct DesktopPalette {
    QPalette before = QApplication::palette();
    explicit DesktopPalette(bool dark)
    {
        if (dark)
            QApplication::setPalette(darkDesktopPalette());
    }
    ~DesktopPalette() { QApplication::setPalette(before); }
};

void showAndActivate(Form1& form)
{
    form.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Pixels of exactly this colour in `image`.
int count(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    }
    return n;
}

const QStringList FocusOrder{"ListView1",        "txtSearch",     "cmdSearch", "RichTextBox1",
                             "btnJumpToRedText", "Comruecksuche", "btnSearch", "txtSearch2"};

} // namespace

class WindowUseTest : public QObject {
    Q_OBJECT
private slots:
    void tabWalksTheFocusOrder_data();
    void tabWalksTheFocusOrder();
    void searchFromBelowShowsTheWholeGroup();
    void marksShowRedOnEveryDesktop_data();
    void marksShowRedOnEveryDesktop();
    void pictureButtonsShowTheirFocus();
};

void WindowUseTest::tabWalksTheFocusOrder_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("dark");
    for (const char* state :
         {"rows loaded", "a row selected", "after a search", "after a message box was closed"}) {
        QTest::newRow(state) << QString(state) << false;
    }
    QTest::newRow("after a search, dark desktop") << QString("after a search") << true;
}

void WindowUseTest::tabWalksTheFocusOrder()
{
    QFETCH(QString, state);
    QFETCH(bool, dark);

    const DesktopPalette desktop(dark);
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("tolvar.csv"), largeSchedule()));
    QVERIFY(writeFile(folder.filePath("read.txt"), "DRM und AM\r\nUSB\r\n"));
    QtMessageSink messages;
    FakeClock clock;
    Form1 form(Form1Environment{folder.path(), &messages, &clock, {}});
    messages.centreOver(&form);
    showAndActivate(form);
    auto* table = form.findChild<ListView*>("ListView1");
    QCOMPARE(table->items().itemCount(), Rows);
    QCOMPARE(focusName(), QString("ListView1"));

    if (state == "a row selected") {
        QTest::keyClick(table, Qt::Key_End);
        QTest::keyClick(table, Qt::Key_Up);
        QCOMPARE(table->selectedItem(), Rows - 1);
    } else if (state == "after a search") {
        QTest::keyClick(table, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "sender x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(table->selectedItem(), Rows);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    } else if (state == "after a message box was closed") {
        // An empty upper box: Enter searches, and the warning is closed with Enter.
        QTest::keyClick(table, Qt::Key_Tab);
        bool closed = false;
        QTimer::singleShot(0, &form, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The keys go to the box, as the window system sends them to the modal window.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            closed = !box->isVisible();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(closed);
        // The window system gives the window back its activation, and the window its focus.
        QApplication::setActiveWindow(&form);
        QTRY_COMPARE(focusName(), QString("txtSearch"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    }
    QCOMPARE(focusName(), QString("ListView1"));
    const int selected = table->selectedItem();
    const int scrolled = table->horizontalScrollBar()->value();

    QStringList forward;
    for (int i = 0; i < FocusOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusName();
    }
    QCOMPARE(forward, FocusOrder.mid(1) + FocusOrder.mid(0, 1));

    QStringList backward;
    for (int i = 0; i < FocusOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward << focusName();
    }
    QStringList reversed(FocusOrder.rbegin(), FocusOrder.rend());
    QCOMPARE(backward, reversed);

    QCOMPARE(table->selectedItem(), selected);
    QCOMPARE(table->horizontalScrollBar()->value(), scrolled);
}

void WindowUseTest::searchFromBelowShowsTheWholeGroup()
{
    // Rows 2001 to 2010 name "Gruppe"; a first search leaves the view at the end.
    QByteArray bytes = "kHz;Zeit;Tage;Land;Station;Sprache\r\n";
    for (int i = 1; i <= Rows; ++i) {
        bytes += QByteArray::number(3000 + i) + ";0600;1234567;D;" +
                 (i > 2000 && i <= 2010 ? "Gruppe" : "Sender") + ";de\r\n";
    }
    FormFixture f(bytes);
    showAndActivate(*f.form);
    ListView* table = f.table();
    QVERIFY(table->visibleItemCount() >= 10);

    QTest::keyClick(table, Qt::Key_End);
    QCOMPARE(table->topItem(), Rows - table->visibleItemCount() + 1);
    QTest::keyClick(table, Qt::Key_Tab);
    QTest::keyClicks(f.box("txtSearch"), "gruppe");
    QTest::keyClick(f.box("txtSearch"), Qt::Key_Return);
    QCoreApplication::processEvents();

    // The first row of the group at the top, the last one selected, all ten in view.
    QCOMPARE(table->topItem(), 2001);
    QCOMPARE(table->selectedItem(), 2010);
    for (int item = 2001; item <= 2010; ++item) {
        const QRect rect = table->visualRect(table->model()->index(item - 1, 0));
        QVERIFY2(table->viewport()->rect().contains(rect), QByteArray::number(item));
    }

    // From above, each step scrolls just enough: the last row of the group at the bottom.
    QTest::keyClick(table, Qt::Key_Home);
    QTest::keyClick(f.box("txtSearch"), Qt::Key_Return);
    QCOMPARE(table->topItem(), 2010 - table->visibleItemCount() + 1);
    QCOMPARE(table->selectedItem(), 2010);
}

void WindowUseTest::marksShowRedOnEveryDesktop_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

void WindowUseTest::marksShowRedOnEveryDesktop()
{
    QFETCH(bool, dark);
    const DesktopPalette desktop(dark);
    FormFixture f(largeSchedule());
    showAndActivate(*f.form);
    ListView* table = f.table();

    // Before any search: the text of the table is dark on its white background.
    const auto darkPixels = [&] {
        const QImage shot = table->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.red() < 90 && c.green() < 90 && c.blue() < 90;
            }
        }
        return n;
    };
    QVERIFY(darkPixels() > 500);
    QCOMPARE(count(table->viewport()->grab().toImage(), Qt::red), 0);

    // Two marked rows in view, the second of them selected: the first shows pure red.
    f.box("txtSearch")->setText("sender x");
    f.button("cmdSearch")->click();
    table->setSelectedItem(500);
    table->ensureVisible(250);
    QCoreApplication::processEvents();
    QVERIFY(schedule::isMarkedRow(table->items(), 250));
    QVERIFY(count(table->viewport()->grab().toImage(), Qt::red) > 50);
    // Cleared and untouched cells alike stay dark on white.
    QVERIFY(darkPixels() > 500);
}

void WindowUseTest::pictureButtonsShowTheirFocus()
{
    for (bool dark : {false, true}) {
        const DesktopPalette desktop(dark);
        FormFixture f;
        showAndActivate(*f.form);
        // Keyboard only: from the table to the down button is four steps.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), QString("btnJumpToRedText"));
        auto* down = f.find<PictureButton>("btnJumpToRedText");
        auto* up = f.find<PictureButton>("Comruecksuche");
        const QColor mark = down->focusFrameColor();
        QVERIFY(colornumber::contrastRatio(mark, Qt::black) >= colornumber::ReadableContrast);

        const QImage focused = down->grab().toImage();
        const QImage unfocused = up->grab().toImage();
        // The frame runs along the whole edge of the focused button only.
        QVERIFY(count(focused, mark) >= 4 * (focused.width() - 2));
        QVERIFY(count(unfocused, mark) < focused.width());
    }
}

QTEST_MAIN(WindowUseTest)
#include "window_use_test.moc"
