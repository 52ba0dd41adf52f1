#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "DarkPalette.h"
#include "FormFixture.h"
#include "app/BackgroundPicture.h"
#include "platform/Twips.h"

namespace {
const QByteArray FiveColumns = "kHz;Zeit;Tage;Land;Station\r\n6000;0600-0700;1234567;D;Welle\r\n";
}

class Form1Test : public QObject {
    Q_OBJECT
private slots:
    void controlsAtCreation_data();
    void controlsAtCreation();
    void fonts_data();
    void fonts();
    void coloursAsDrawn_data();
    void coloursAsDrawn();
    void windowAtCreation();
    void backgroundAsWhenWhollyDecoded_data();
    void backgroundAsWhenWhollyDecoded();
    void backgroundPartsInBandOrder_data();
    void backgroundPartsInBandOrder();
    void backgroundKeptBeforeTheFirstPaint();
    void focusAndTabOrder();
    void startupMessages_data();
    void startupMessages();
    void columnWidths_data();
    void columnWidths();
    void doubleClickEmptiesOnlyThatBox_data();
    void doubleClickEmptiesOnlyThatBox();
    void enterClicksTheDefaultButton_data();
    void enterClicksTheDefaultButton();
};

void Form1Test::controlsAtCreation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twipsRect");
    QTest::addColumn<QString>("text");

    auto row = [](const char* name, const char* kind, int l, int t, int w, int h, QString text) {
        QTest::newRow(name) << QString(name) << QString(kind) << QRect(l, t, w, h) << text;
    };
    // Labels sized to their text are checked for place and height; their width follows the text.
    row("txtSearch", "QLineEdit", 720, 240, 3735, 375, "");
    row("cmdSearch", "QPushButton", 4560, 240, 3015, 375, "Frequenz/Station Suchen");
    row("LblUTC", "QLabel", 7800, 255, 2055, 375, "LblUTC");
    row("LblLocal", "QLabel", 10335, 315, 1695, 375, "LblLocal");
    row("LblDatum", "QLabel", 12480, 315, 2295, 375, "LblDatum");
    row("Comruecksuche", "QPushButton", 120, 720, 480, 480, "");
    row("ListView1", "ListView", 720, 720, 14055, 5895, "");
    row("btnJumpToRedText", "QPushButton", 120, 6120, 480, 480, "");
    row("txtSearch2", "QLineEdit", 720, 6720, 1815, 375, "");
    row("btnSearch", "QPushButton", 2640, 6720, 1935, 375, "Textsuche");
    row("Shape2", "Shape", 4680, 6720, 10095, 375, "");
    row("Lblsuchtut", "QLabel", 4800, 6765, -1, 240,
        QStringLiteral("<<< Für Abkürzungen mit Großbuchstaben... Oben für die exakte Suche ein "
                       "\"+\" anhängen."));
    row("RichTextBox1", "RichTextBox", 720, 7200, 14055, 2775, "RichTextBox1");
    row("Shape1", "Shape", 720, 10080, 14055, 375, "");
    row("Lblanweisung", "QLabel", 840, 10125, -1, 240,
        QStringLiteral("Bitte beachten: Die CSV Datenbank von kurzwellenplan.example in tolvar.csv "
                       "umbenennen und in den Ordner des Programms kopieren."));
}

void Form1Test::controlsAtCreation()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, twipsRect);
    QFETCH(QString, text);

    FormFixture f(FiveColumns, std::nullopt);
    QWidget* w = f.form->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QVERIFY(w->inherits(qPrintable(kind)));
    // A label or a captioned button is read by its visible text; a control without one by
    // the name it is given.
    if (qobject_cast<QLabel*>(w) || (qobject_cast<QPushButton*>(w) && !text.isEmpty())) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), text);
    } else {
        QVERIFY(!w->accessibleName().isEmpty());
    }
    QVERIFY(w->isEnabled());
    QVERIFY(!w->isHidden());

    // Geometry before the first show and resize: 15 twips to the pixel.
    QCOMPARE(w->x() * 15, twipsRect.x());
    QCOMPARE(w->y() * 15, twipsRect.y());
    QCOMPARE(w->height() * 15, twipsRect.height());
    if (twipsRect.width() >= 0)
        QCOMPARE(w->width() * 15, twipsRect.width());
    else
        QCOMPARE(w->width(), qobject_cast<QLabel*>(w)->sizeHint().width());

    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        QCOMPARE(button->text(), text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QCOMPARE(edit->text(), text);
    } else if (auto* pane = qobject_cast<RichTextBox*>(w)) {
        QCOMPARE(pane->text(), text);
        // Its first text has a size of its own, slightly larger than the pane's font.
        int start = -1;
        int end = -1;
        const QString look =
            QAccessible::queryAccessibleInterface(pane)->textInterface()->attributes(0, &start,
                                                                                     &end);
        QVERIFY2(look.contains("font-size:11.5pt;"), qPrintable(look));
        QCOMPARE(end, text.size());
    }
}

void Form1Test::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");

    QTest::newRow("txtSearch") << "txtSearch" << 11.25 << false;
    QTest::newRow("cmdSearch") << "cmdSearch" << 9.75 << true;
    QTest::newRow("LblUTC") << "LblUTC" << 14.25 << true;
    QTest::newRow("LblLocal") << "LblLocal" << 11.25 << true;
    QTest::newRow("LblDatum") << "LblDatum" << 11.25 << true;
    QTest::newRow("Comruecksuche") << "Comruecksuche" << 9.75 << true;
    QTest::newRow("ListView1") << "ListView1" << 11.25 << false;
    QTest::newRow("btnJumpToRedText") << "btnJumpToRedText" << 9.75 << true;
    QTest::newRow("txtSearch2") << "txtSearch2" << 11.25 << false;
    QTest::newRow("btnSearch") << "btnSearch" << 9.75 << true;
    QTest::newRow("Lblsuchtut") << "Lblsuchtut" << 9.75 << true;
    QTest::newRow("RichTextBox1") << "RichTextBox1" << 11.25 << false;
    QTest::newRow("Lblanweisung") << "Lblanweisung" << 9.75 << true;
}

void Form1Test::fonts()
{
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);

    FormFixture f;
    QWidget* w = f.form->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->font().family(), QStringLiteral("Arial"));
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(w->font().bold(), bold);
    // Arial resolves to a font with Arial's metrics.
    QVERIFY(QFontInfo(w->font()).family().contains(QStringLiteral("Arial")) ||
            QFontInfo(w->font()).family().contains(QStringLiteral("Liberation Sans")));
}

void Form1Test::coloursAsDrawn_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

void Form1Test::coloursAsDrawn()
{
    // The colours the window fixes are the colours on the screen, whatever the desktop's
    // palette: judged from the drawn window, not from what the controls were told.
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    if (dark)
        QApplication::setPalette(darkDesktopPalette());
    const auto restore = qScopeGuard([&] { QApplication::setPalette(desktop); });
    FormFixture f(FiveColumns, QByteArray("x"));
    Form1& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto shot = [&form](const QRect& area) {
        return form.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage window = shot(form.rect());
    const auto at = [&window](QPoint p) { return window.pixelColor(p); };

    // Each label's text, in its colour, in front of what lies behind the label: pixels of
    // that colour that are not there without the label.
    const QColor hint(64, 64, 64);
    for (const auto& [name, color] : {std::pair{"LblUTC", QColor(255, 255, 0)},
                                      {"LblLocal", QColor(255, 255, 255)},
                                      {"LblDatum", QColor(255, 255, 255)},
                                      {"Lblsuchtut", hint},
                                      {"Lblanweisung", hint}}) {
        QLabel* label = f.label(name);
        QVERIFY(label);
        const QRect area = label->geometry();
        const QImage with = shot(area);
        label->hide();
        const QImage without = shot(area);
        label->show();
        int inColor = 0;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x)
                inColor += with.pixelColor(x, y) == color && without.pixelColor(x, y) != color;
        }
        QVERIFY2(inColor >= 50, qPrintable(QStringLiteral("%1: %2 pixels of its text colour")
                                               .arg(QLatin1String(name))
                                               .arg(inColor)));
    }

    // The bars: their fill beside the labels they carry, at both ends.
    for (const char* name : {"Shape1", "Shape2"}) {
        const QRect bar = f.find<QWidget>(name)->geometry();
        for (const QPoint p :
             {QPoint(bar.left() + 4, bar.center().y()), QPoint(bar.right() - 4, bar.center().y())})
            QVERIFY2(at(p) == QColor(0, 192, 192), name);
    }

    // The table's ground, below its one row and right of its columns.
    ListView* table = f.table();
    const QPoint empty =
        table->viewport()->mapTo(&form, table->viewport()->rect().bottomRight() - QPoint(20, 20));
    QCOMPARE(at(empty), QColor(255, 255, 255));
}

void Form1Test::windowAtCreation()
{
    FormFixture f(FiveColumns, QByteArray("x"));
    Form1& form = *f.form;
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("TOLVAR Viewer von Zirbelquast"));
    QCOMPARE(form.size(), QSize(1005, 723));
    // The icon in both of its sizes, each with a transparent background.
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    QVERIFY2(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(32, 32)),
             qPrintable(QDebug::toString(iconSizes)));
    for (int side : {16, 32})
        QVERIFY(form.windowIcon().pixmap(side).toImage().pixelColor(0, 0).alpha() == 0);
    // The jump buttons show their 32 x 30 triangles, the one above pointing up: its dark
    // pixels are fewer in the upper half of the picture than in the lower, and the other's
    // the other way round.
    for (const auto& [name, up] : {std::pair{"Comruecksuche", true}, {"btnJumpToRedText", false}}) {
        auto* button = form.findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY(button->icon().availableSizes().contains(QSize(32, 30)));
        const QImage picture = button->icon().pixmap(QSize(32, 30)).toImage();
        int upper = 0;
        int lower = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (qGray(picture.pixel(x, y)) < 64)
                    (y < 15 ? upper : lower) += 1;
            }
        }
        QVERIFY2(
            up ? upper < lower : upper > lower,
            qPrintable(
                QStringLiteral("%1: %2 dark above, %3 below").arg(name).arg(upper).arg(lower)));
    }
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);

    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(timer->isActive());

    auto* table = f.table();
    QCOMPARE(table->view(), ListView::ReportView);
    QVERIFY(!table->horizontalHeader()->isHidden());
    QVERIFY(table->fullRowSelect());
    QVERIFY(table->gridLines());
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(f.button("cmdSearch")->isDefault(), true);
    // The picture buttons' face is black. Their 32 x 30 pictures (drawn pixel for pixel, as
    // the scale test shows) cover all of the face but the style's frame, so the face is read
    // from the button rather than from the screen.
    for (const char* name : {"Comruecksuche", "btnJumpToRedText"})
        QCOMPARE(f.button(name)->palette().color(QPalette::Button), QColor(Qt::black));

    // Back to front: bars, then their labels, then the controls.
    const QObjectList children = form.children();
    auto z = [&](const char* name) {
        return children.indexOf(form.findChild<QWidget*>(QString::fromLatin1(name)));
    };
    QVERIFY(z("Shape2") < z("Lblsuchtut"));
    QVERIFY(z("Shape1") < z("Lblanweisung"));
    QVERIFY(z("LblUTC") < z("txtSearch"));
    QVERIFY(z("Lblsuchtut") < z("RichTextBox1"));

    // The background: the picture at its own size from the top-left corner.
    const QImage picture(QStringLiteral(":/assets/earth.jpg"));
    QCOMPARE(picture.size(), QSize(1920, 1920));
    form.resize(2000, 723);
    const QImage shot = form.grab().toImage();
    QCOMPARE(shot.pixelColor(1990, 700), QColor(0, 128, 128)); // beyond the picture
    const QColor corner = shot.pixelColor(2, 2);
    QVERIFY(corner.red() < 60 && corner.green() < 60 && corner.blue() < 60); // black space
}

void Form1Test::backgroundAsWhenWhollyDecoded_data()
{
    // The sizes the window takes after its creation, one after the other.
    QTest::addColumn<QList<QSize>>("sizes");
    // Whether the start gives the window the picture, already decoding, as the program does.
    QTest::addColumn<bool>("given");
    for (const bool given : {false, true}) {
        const auto row = [given](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, given ? ", picture given" : "");
        };
        row("at creation") << QList<QSize>{} << given;
        row("wider") << QList<QSize>{{1400, 723}} << given;
        row("taller, then wider") << QList<QSize>{{1005, 1100}, {1700, 1100}} << given;
        row("a pixel at a time") << QList<QSize>{{1006, 724}, {1007, 725}, {1140, 860}} << given;
        row("smaller, then larger") << QList<QSize>{{600, 400}, {1200, 900}} << given;
        row("past the picture") << QList<QSize>{{2100, 2000}} << given;
    }
}

void Form1Test::backgroundAsWhenWhollyDecoded()
{
    // The background is the whole picture at its own size from the top-left corner on teal,
    // however little of it has been decoded or kept: where the window shows it between its
    // controls, and where the window draws it on its own (its controls left out).
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, given);
    const QImage picture(QStringLiteral(":/assets/earth.jpg"));
    QCOMPARE(picture.size(), QSize(1920, 1920));
    background::Picture start(background::PicturePath);
    if (given)
        start.cover(Form1::clientSizeAtCreation());
    FormFixture f(QByteArray("a;b;c;d;e;f\r\n"), QByteArray("NOTES"), {}, given ? &start : nullptr);
    Form1& form = *f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    sizes.prepend(form.size());
    for (const QSize& size : sizes) {
        form.resize(size);
        QCoreApplication::processEvents();
        QCOMPARE(form.size(), size);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(QColor(0, 128, 128));
        QPainter(&expected).drawImage(0, 0, picture);

        // Between the controls, as the window is drawn with them.
        QRegion between(form.rect());
        for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                between -= child->geometry();
        }
        const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Without the controls.
        QImage alone(size, QImage::Format_RGB32);
        alone.fill(Qt::magenta);
        form.render(&alone, QPoint(), QRegion(), QWidget::DrawWindowBackground);

        const auto compare = [&](const QImage& drawn, const QRegion& where, const char* how) {
            for (const QRect& part : where) {
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    const auto* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
                    const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
                    for (int x = part.left(); x <= part.right(); ++x) {
                        if (a[x] != b[x])
                            return QStringLiteral("%1, %2 x %3: pixel (%4, %5) is %6, not %7")
                                .arg(QLatin1StringView(how))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(x)
                                .arg(y)
                                .arg(a[x], 8, 16)
                                .arg(b[x], 8, 16);
                    }
                }
            }
            return QString();
        };
        QVERIFY(!between.isEmpty());
        const QString withControls = compare(window, between, "between the controls");
        QVERIFY2(withControls.isEmpty(), qPrintable(withControls));
        const QString withoutControls = compare(alone, QRegion(form.rect()), "on its own");
        QVERIFY2(withoutControls.isEmpty(), qPrintable(withoutControls));
        // The window drew the picture it was given, not one of its own.
        QCOMPARE(start.heldPixels() > 0, given);
    }
}

void Form1Test::backgroundPartsInBandOrder_data()
{
    // Keeping the shown parts of the background packs them in the order a region lists them.
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<bool>("inOrder");

    // What Qt's regions give, for a window less its controls as at the first paint.
    QRegion window(0, 0, 1005, 723);
    for (const QRect& control :
         {QRect(20, 30, 900, 300), QRect(20, 400, 900, 200), QRect(930, 30, 60, 60),
          QRect(500, 350, 300, 20), QRect(0, 700, 1005, 23)})
        window -= control;
    QTest::newRow("a window between its controls")
        << QList<QRect>(window.cbegin(), window.cend()) << true;
    const QRegion overlapping = QRegion(0, 0, 100, 100) + QRegion(50, 50, 100, 100);
    QTest::newRow("two overlapping rectangles")
        << QList<QRect>(overlapping.cbegin(), overlapping.cend()) << true;
    QTest::newRow("nothing") << QList<QRect>{} << true;
    QTest::newRow("touching parts in a band")
        << QList<QRect>{{0, 0, 10, 5}, {10, 0, 10, 5}, {0, 5, 20, 1}} << true;

    // Orders that the packing would get wrong.
    QTest::newRow("bands bottom up") << QList<QRect>{{0, 10, 10, 5}, {0, 0, 10, 5}} << false;
    QTest::newRow("bands overlapping") << QList<QRect>{{0, 0, 10, 5}, {0, 4, 10, 5}} << false;
    QTest::newRow("a band right to left") << QList<QRect>{{20, 0, 10, 5}, {0, 0, 10, 5}} << false;
    QTest::newRow("parts of a band overlapping")
        << QList<QRect>{{0, 0, 10, 5}, {9, 0, 10, 5}} << false;
    QTest::newRow("a band of unequal heights")
        << QList<QRect>{{0, 0, 10, 5}, {20, 0, 10, 6}} << false;
    QTest::newRow("an empty part") << QList<QRect>{{0, 0, 10, 5}, {20, 0, 0, 5}} << false;
}

void Form1Test::backgroundPartsInBandOrder()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(bool, inOrder);
    QCOMPARE(background::inBandOrder(rects.constData(), rects.constData() + rects.size()), inOrder);
}

// The window keeps the parts of the picture it shows as it is shown, before its first frame;
// a first paint that needs a few pixels more decodes those alone, a later one the whole window.
// What is drawn is the picture all the same.
void Form1Test::backgroundKeptBeforeTheFirstPaint()
{
    const QImage picture(QStringLiteral(":/assets/earth.jpg"));
    const auto area = [](const QRegion& region) {
        qsizetype pixels = 0;
        for (const QRect& part : region)
            pixels += qsizetype(part.width()) * part.height();
        return pixels;
    };
    const auto drawsThePicture = [&](background::Picture& shown, const QRegion& region) {
        QImage drawn(800, 600, QImage::Format_RGB32);
        drawn.fill(Qt::magenta);
        QPainter painter(&drawn);
        shown.draw(painter, region, QColor(0, 128, 128));
        painter.end();
        for (const QRect& part : region) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    if (drawn.pixel(x, y) != picture.pixel(x, y))
                        return false;
                }
            }
        }
        return true;
    };

    // A window between its controls as it is shown, and as a scroll bar shifts one of them.
    QRegion kept(0, 0, 800, 600);
    kept -= QRect(40, 50, 700, 300);
    kept -= QRect(40, 400, 700, 150);
    const QRegion firstPaint = kept + QRect(720, 400, 20, 150);

    background::Picture shown(background::PicturePath);
    shown.cover(QSize(800, 600));
    shown.keepBeforeFirstPaint(kept);
    QCOMPARE(shown.heldPixels(), area(kept));
    QVERIFY(drawsThePicture(shown, firstPaint));
    QCOMPARE(shown.heldPixels(), area(kept) + 20 * 150);
    // Once the window has been painted, what else it needs is the whole window.
    QVERIFY(drawsThePicture(shown, QRegion(100, 100, 10, 10)));
    QCOMPARE(shown.heldPixels(), 800 * 600);

    // A window that grows between being shown and its first paint keeps what that paint shows.
    background::Picture grown(background::PicturePath);
    grown.cover(QSize(800, 600));
    grown.keepBeforeFirstPaint(kept);
    grown.cover(QSize(900, 650));
    QCOMPARE(grown.heldPixels(), 1024 * 768); // rounded up to whole growth steps
    QVERIFY(drawsThePicture(grown, firstPaint));
    QCOMPARE(grown.heldPixels(), area(firstPaint));
}

void Form1Test::focusAndTabOrder()
{
    FormFixture f;
    f.form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QApplication::setActiveWindow(f.form.get());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.table()));

    const QStringList expected{"txtSearch",     "cmdSearch", "RichTextBox1", "btnJumpToRedText",
                               "Comruecksuche", "btnSearch", "txtSearch2",   "ListView1"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void Form1Test::startupMessages_data()
{
    QTest::addColumn<bool>("withSchedule");
    QTest::addColumn<bool>("withNotes");
    QTest::addColumn<QStringList>("prefixes");

    QTest::newRow("both present") << true << true << QStringList{};
    QTest::newRow("schedule missing") << false << true << QStringList{"Error loading data: "};
    QTest::newRow("notes missing") << true << false << QStringList{"Fehler beim Laden der Datei: "};
    QTest::newRow("both missing, schedule first")
        << false << false << QStringList{"Error loading data: ", "Fehler beim Laden der Datei: "};
}

void Form1Test::startupMessages()
{
    QFETCH(bool, withSchedule);
    QFETCH(bool, withNotes);
    QFETCH(QStringList, prefixes);

    FormFixture f(withSchedule ? std::optional<QByteArray>(FiveColumns) : std::nullopt,
                  withNotes ? std::optional<QByteArray>("DRM = Digital") : std::nullopt);
    QCOMPARE(int(f.messages.messages.size()), prefixes.size());
    for (int i = 0; i < prefixes.size(); ++i) {
        const auto& m = f.messages.messages[size_t(i)];
        QCOMPARE(m.icon, MessageIcon::Warning);
        const QString file = i == 0 && !withSchedule ? "tolvar.csv" : "read.txt";
        QCOMPARE(m.text, prefixes[i] + "Datei nicht gefunden: " + f.folder.path() + "/" + file);
    }
    // Startup completes either way.
    QVERIFY(f.label("Lblanweisung")->text().startsWith("Bitte beachten: "));
    QCOMPARE(f.notesPane()->text(),
             withNotes ? QStringLiteral("DRM = Digital") : QStringLiteral("RichTextBox1"));
    QCOMPARE(f.table()->items().itemCount(), withSchedule ? 1 : 0);
}

void Form1Test::columnWidths_data()
{
    QTest::addColumn<QByteArray>("schedule");
    QTest::addColumn<QList<double>>("widths"); // twips of columns 1..n

    // The other columns keep the width the table gives a column that nobody sized.
    ListView fresh;
    {
        const ListViewModel::LoadBatch batch(fresh.items());
        fresh.items().addColumnHeader(u"a");
    }
    const double d = fresh.columnWidthTwips(1);
    const double second = double(1686.6f);
    const double fifth = double(2951.55f);
    QTest::newRow("five columns") << FiveColumns << QList<double>{d, second, d, d, fifth};
    QTest::newRow("seven columns")
        << QByteArray("a;b;c;d;e;f;g\r\n") << QList<double>{d, second, d, d, fifth, d, d};
    QTest::newRow("three columns") << QByteArray("a;b;c\r\n") << QList<double>{d, second, d};
    QTest::newRow("one column") << QByteArray("a\r\n") << QList<double>{d};
    QTest::newRow("no file columns") << QByteArray() << QList<double>{};
}

void Form1Test::columnWidths()
{
    QFETCH(QByteArray, schedule);
    QFETCH(QList<double>, widths);

    FormFixture f(schedule, QByteArray("x"));
    ListView* table = f.table();
    QCOMPARE(table->items().columnHeaderCount(), widths.size());
    for (int c = 0; c < widths.size(); ++c) {
        QCOMPARE(table->columnWidthTwips(c + 1), widths[c]);
        QCOMPARE(table->columnWidth(c), twips::toPixels(widths[c]));
    }
    // Resizing the window leaves the column widths alone.
    f.form->show();
    f.form->resize(700, 500);
    f.form->resize(1200, 800);
    for (int c = 0; c < widths.size(); ++c)
        QCOMPARE(table->columnWidth(c), twips::toPixels(widths[c]));
}

void Form1Test::doubleClickEmptiesOnlyThatBox_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("other");
    QTest::newRow("upper box") << "txtSearch"
                               << "txtSearch2";
    QTest::newRow("lower box") << "txtSearch2"
                               << "txtSearch";
}

void Form1Test::doubleClickEmptiesOnlyThatBox()
{
    QFETCH(QString, clicked);
    QFETCH(QString, other);

    FormFixture f("a;b;c;d;e;f\r\n1;2;3;4;5;6\r\n2;2;3;4;5;6\r\n", "USB USB");
    f.form->show();
    QLineEdit* box = f.box(qPrintable(clicked));
    QLineEdit* otherBox = f.box(qPrintable(other));
    box->setText("7300+");
    otherBox->setText("USB");
    f.table()->items().setForeColor(1, 0, 255);
    f.table()->setSelectedItem(2);
    f.notesPane()->setSelStart(4);
    f.notesPane()->setSelLength(3);

    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    QCOMPARE(otherBox->text(), QStringLiteral("USB"));
    QCOMPARE(f.table()->items().foreColor(1, 0), 255);
    QCOMPARE(f.table()->selectedItem(), 2);
    QCOMPARE(f.notesPane()->selStart(), 4);
    QCOMPARE(f.notesPane()->selLength(), 3);

    QTest::mouseDClick(box, Qt::LeftButton); // an empty box stays empty
    QCOMPARE(box->text(), QString());
}

void Form1Test::enterClicksTheDefaultButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("upper search box") << "txtSearch"
                                      << "cmdSearch";
    QTest::newRow("lower search box") << "txtSearch2"
                                      << "cmdSearch";
    QTest::newRow("table") << "ListView1"
                           << "cmdSearch";
    QTest::newRow("focused text search button") << "btnSearch"
                                                << "btnSearch";
    QTest::newRow("focused down button") << "btnJumpToRedText"
                                         << "btnJumpToRedText";
}

void Form1Test::enterClicksTheDefaultButton()
{
    QFETCH(QString, focus);
    QFETCH(QString, clicked);

    FormFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QWidget* target = f.form->findChild<QWidget*>(focus);
    target->setFocus();
    QHash<QString, int> clicks;
    for (QPushButton* b : f.form->findChildren<QPushButton*>()) {
        QObject::connect(b, &QPushButton::clicked, [&clicks, b] { ++clicks[b->objectName()]; });
    }
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(clicks.value(clicked), 1);
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
