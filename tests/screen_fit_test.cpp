#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "FormFixture.h"

// The window on a screen too small for it: a laptop of 1600 x 1000 pixels at a scale factor of
// 1.5 leaves 1067 x 667 for a window that wants about 1005 x 723. It opens inside the screen's
// available area with its title bar on the screen, at the largest size that fits, and every
// control can still be reached.

namespace {

constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 1000;

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void opensInsideTheScreen();
};

void ScreenFitTest::opensInsideTheScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect available = screen->availableGeometry();
    // The test's screen, at the scale factor.
    QCOMPARE(available.size(), QSize(qRound(ScreenWidth / 1.5), qRound(ScreenHeight / 1.5)));

    FormFixture f;
    const QSize designed = f.form->size();
    QVERIFY2(designed.height() > available.height(), "the window must not fit for this test");
    f.form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));

    // Inside the area, title bar and all, as large as fits: the width it was designed with,
    // the height of the area in whole pixels of the screen (667 logical pixels would be 1,000.5).
    const QRect frame = f.form->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    QCOMPARE(f.form->width(), designed.width());
    const auto onScreen = [](int logical) { return logical * 1.5 <= ScreenHeight; };
    QVERIFY2(onScreen(frame.bottom() + 1), qPrintable(QString::number(frame.bottom())));
    QVERIFY(!onScreen(frame.bottom() + 2));

    // Every control that takes the focus shows at least its top row inside the window, and
    // is reached with Tab.
    const QRect client = f.form->rect();
    QApplication::setActiveWindow(f.form.get());
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        const QRect shown = focus->geometry().intersected(client);
        QVERIFY2(shown.height() >= 20, qPrintable(focus->objectName()));
        reached << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    reached.sort();
    QCOMPARE(reached, (QStringList{"Comruecksuche", "ListView1", "RichTextBox1", "btnJumpToRedText",
                                   "btnSearch", "cmdSearch", "txtSearch", "txtSearch2"}));
}

// The screen is the test's own: one offscreen screen of 1600 x 1000 pixels, at a scale factor
// of 1.5, set before the application exists.
int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, )"
                              R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                   .arg(ScreenWidth)
                   .arg(ScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_test.moc"
