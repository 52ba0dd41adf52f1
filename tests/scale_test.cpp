// The window at the scale factor this process runs at (QT_SCALE_FACTOR, or the screen's own
// through QT_SCREEN_SCALE_FACTORS, read when the application starts): CTest runs this test
// once for each of 1, 1.25, 1.5 and 2, and once with a screen of ratio 1.5. Everything is
// judged from grabbed pixels, in device pixels.
#include <algorithm>
#include <cmath>
#include <optional>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "FormFixture.h"
#include "app/Pictures.h"
#include "platform/FocusFrame.h"

// Written by tools/draw_assets.
#include "arrow_down.xpm"
#include "arrow_up.xpm"

namespace {

// A schedule of `rows` rows whose first column is short, so that its right part is blank.
QByteArray schedule(int rows = 120)
{
    QByteArray csv = "kHz;Zeit UTC;Tage;Land;Station;Sprache;Zielgebiet\r\n";
    for (int i = 0; i < rows; ++i)
        csv += QByteArray::number(5900 + 5 * i) + ";0600-0700;1234567;D;Welle " +
               QByteArray::number(i) + ";Deutsch;Europa\r\n";
    return csv;
}

// The window shown, with one tick of its clock behind it.
struct ShownForm : FormFixture {
    explicit ShownForm(int rows = 120) : FormFixture(schedule(rows))
    {
        form->show();
        ok = QTest::qWaitForWindowExposed(form.get());
        auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1"));
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
        QCoreApplication::processEvents();
    }
    bool ok = false;
};

qreal ratio()
{
    return qApp->devicePixelRatio();
}

// What `widget` shows when given `size` (its own size by default), on `ground` where it draws
// nothing itself, in device pixels.
QImage render(QWidget* widget, const QColor& ground, QSize size = QSize())
{
    const QSize own = widget->size();
    if (size.isValid())
        widget->resize(size);
    const qreal r = ratio();
    QImage image(widget->size() * r, QImage::Format_RGB32);
    image.setDevicePixelRatio(r);
    image.fill(ground);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    widget->resize(own);
    return image;
}

// The smallest rectangle holding every pixel that `ink` accepts.
template <typename Ink> QRect inkBox(const QImage& image, Ink ink)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (ink(line[x]))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Runs of `color` along a line of pixels, as their lengths.
QList<int> runs(const QImage& image, QPoint from, QPoint step, const QColor& color)
{
    QList<int> lengths;
    int run = 0;
    for (QPoint p = from; image.rect().contains(p); p += step) {
        if (image.pixelColor(p) == color) {
            ++run;
        } else if (run > 0) {
            lengths.append(run);
            run = 0;
        }
    }
    if (run > 0)
        lengths.append(run);
    return lengths;
}

QString describe(const QList<int>& list)
{
    QStringList parts;
    for (int v : list)
        parts.append(QString::number(v));
    return parts.join(u',');
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void captionsFit_data();
    void captionsFit();
    void backgroundLinesUp();
    void gridLines_data();
    void gridLines();
    void arrowsSharp_data();
    void arrowsSharp();
    void arrowsAsCompiledInAtOne();
    void focusFrames_data();
    void focusFrames();
};

void ScaleTest::initTestCase()
{
    // The scale factor CTest set, for the application or as the screen's own, is the one the
    // window is drawn at.
    const qreal wanted =
        qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble() *
        qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS", QStringLiteral("1")).toDouble();
    QVERIFY2(std::abs(ratio() - wanted) < 1e-6,
             qPrintable(QStringLiteral("device pixel ratio %1 at QT_SCALE_FACTOR %2")
                            .arg(ratio())
                            .arg(wanted)));
    qInfo("device pixel ratio %g", ratio());
}

void ScaleTest::captionsFit_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"LblUTC", "LblLocal", "LblDatum", "Lblsuchtut", "Lblanweisung", "cmdSearch", "btnSearch"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void ScaleTest::captionsFit()
{
    // A caption fits where its control shows as much of it as a control twice as large does,
    // with at least one device pixel to spare before its right and bottom edges.
    QFETCH(QString, name);
    ShownForm f;
    QVERIFY(f.ok);
    auto* widget = f.form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QImage own;
    QImage large;
    QRect ownInk;
    QRect largeInk;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QVERIFY(label->text().startsWith(name == u"LblUTC"     ? QStringLiteral("UTC: ")
                                         : name == u"LblLocal" ? QStringLiteral("Lokal: ")
                                         : name == u"LblDatum" ? QStringLiteral("Datum: ")
                                                               : QString()));
        // On a ground the text stands out from; the text is drawn from the top-left corner.
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor ground = qGray(text.rgb()) > 128 ? Qt::black : Qt::white;
        const auto ink = [&](QRgb pixel) { return pixel != ground.rgb(); };
        own = render(label, ground);
        large = render(label, ground, label->size() * 2);
        ownInk = inkBox(own, ink);
        largeInk = inkBox(large, ink);
        QCOMPARE(ownInk, largeInk);
    } else {
        // A button draws its face and centres its caption: the dark core of the letters.
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button && !button->text().isEmpty());
        const auto ink = [](QRgb pixel) { return qGray(pixel) < 64; };
        own = render(button, Qt::white);
        large = render(button, Qt::white, button->size() * 2);
        ownInk = inkBox(own, ink);
        largeInk = inkBox(large, ink);
        // Centred on another device pixel, an edge of the letters may fall a pixel further;
        // a caption cut short or elided loses whole letters.
        QVERIFY2(std::abs(ownInk.width() - largeInk.width()) <= 1 &&
                     std::abs(ownInk.height() - largeInk.height()) <= 1,
                 qPrintable(QStringLiteral("ink %1 x %2 in its own size, %3 x %4 in a larger one")
                                .arg(ownInk.width())
                                .arg(ownInk.height())
                                .arg(largeInk.width())
                                .arg(largeInk.height())));
        // Clear of the face's edge.
        const int edge = int(std::ceil(2 * ratio()));
        QVERIFY2(ownInk.left() >= edge && ownInk.top() >= edge,
                 qPrintable(QDebug::toString(ownInk)));
        QVERIFY2(ownInk.right() < own.width() - edge && ownInk.bottom() < own.height() - edge,
                 qPrintable(QDebug::toString(ownInk)));
    }
    QVERIFY(!ownInk.isEmpty());
    QVERIFY2(ownInk.right() < own.width() - 1 && ownInk.bottom() < own.height() - 1,
             qPrintable(QStringLiteral("ink %1 in %2 x %3")
                            .arg(QDebug::toString(ownInk))
                            .arg(own.width())
                            .arg(own.height())));
}

void ScaleTest::backgroundLinesUp()
{
    // Between the controls the window shows the picture at its own size in logical pixels from
    // the top-left corner, as at scale factor 1: each device pixel is the picture's pixel at
    // the logical point it covers. Shifted by a logical pixel, it would be another picture.
    ShownForm f;
    QVERIFY(f.ok);
    Form1& form = *f.form;
    const qreal r = ratio();
    const QImage picture =
        QImage(QStringLiteral(":/assets/earth.jpg")).convertToFormat(QImage::Format_RGB32);
    const QImage window = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(window.size(), form.size() * r);

    QRegion between(form.rect());
    for (const QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            between -= child->geometry().adjusted(-1, -1, 1, 1); // edges at a fraction apart
    }
    // The picture as a painter draws it at the logical point `shift`, at this ratio.
    const auto differenceAt = [&](QPoint shift) {
        QImage expected(window.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(r);
        expected.fill(QColor(0, 128, 128));
        QPainter(&expected).drawImage(shift, picture);
        qint64 sum = 0;
        qint64 count = 0;
        for (const QRect& part : between) {
            const QRect device(
                QPoint(int(std::ceil(part.left() * r)), int(std::ceil(part.top() * r))),
                QPoint(int(std::floor((part.right() + 1) * r)) - 1,
                       int(std::floor((part.bottom() + 1) * r)) - 1));
            for (int y = device.top(); y <= device.bottom(); ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(window.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
                for (int x = device.left(); x <= device.right(); ++x) {
                    sum += std::abs(qRed(a[x]) - qRed(b[x])) +
                           std::abs(qGreen(a[x]) - qGreen(b[x])) +
                           std::abs(qBlue(a[x]) - qBlue(b[x]));
                    ++count;
                }
            }
        }
        return count > 0 ? double(sum) / count : -1.0;
    };
    const double inPlace = differenceAt(QPoint(0, 0));
    QVERIFY(inPlace >= 0);
    QVERIFY2(inPlace < 0.5, qPrintable(QStringLiteral("mean difference %1").arg(inPlace)));
    for (const QPoint shift : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const double shifted = differenceAt(shift);
        QVERIFY2(shifted > inPlace + 2.0,
                 qPrintable(QStringLiteral("shifted by %1, %2: %3; in place %4")
                                .arg(shift.x())
                                .arg(shift.y())
                                .arg(shifted)
                                .arg(inPlace)));
    }
}

void ScaleTest::gridLines_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("more rows than the view holds") << 120;
    QTest::newRow("three rows") << 3;
}

void ScaleTest::gridLines()
{
    // Every line of the grid is the same number of device pixels wide: one row line below each
    // row, one column line right of each column, none below the last row.
    QFETCH(int, rows);
    ShownForm f(rows);
    QVERIFY(f.ok);
    ListView* table = f.table();
    QVERIFY(table->gridLines());
    QStyleOptionViewItem option;
    option.initFrom(table);
    const QColor line = QColor::fromRgba(
        QRgb(table->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, table)));
    const QImage view = table->viewport()->grab().toImage();
    const qreal r = ratio();
    const int width = gridLineWidth(r);
    QCOMPARE(width, r < 2 ? 1 : 2);

    // Down the blank right end of the first column.
    const int x = int((table->columnWidth(0) - 6) * r);
    const QList<int> rowLines = runs(view, QPoint(x, 0), QPoint(0, 1), line);
    const int rowsInView = std::min(rows, table->viewport()->height() / table->rowHeight(0));
    QVERIFY2(rowLines.size() >= rowsInView, qPrintable(describe(rowLines)));
    if (rows < rowsInView + 1)
        QCOMPARE(rowLines.size(), rows);
    QVERIFY2(
        std::all_of(rowLines.begin(), rowLines.end(), [&](int w) { return w == width; }),
        qPrintable(QStringLiteral("row lines %1, not all %2").arg(describe(rowLines)).arg(width)));

    // Across the middle of the first row, between the cells' texts.
    const int y = int(table->rowHeight(0) / 2 * r);
    QList<int> columnLines = runs(view, QPoint(0, y), QPoint(1, 0), line);
    int columnsInView = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const int right = table->columnViewportPosition(c) + table->columnWidth(c);
        columnsInView += right <= table->viewport()->width() ? 1 : 0;
    }
    QVERIFY2(columnLines.size() >= columnsInView, qPrintable(describe(columnLines)));
    // Below the last row the table is blank.
    const int belowRows = int((table->rowViewportPosition(rows - 1) + table->rowHeight(0) + 2) * r);
    if (belowRows < view.height())
        QCOMPARE(runs(view, QPoint(0, belowRows), QPoint(1, 0), line), QList<int>());
    QVERIFY2(
        std::all_of(columnLines.begin(), columnLines.end(), [&](int w) { return w == width; }),
        qPrintable(
            QStringLiteral("column lines %1, not all %2").arg(describe(columnLines)).arg(width)));
}

void ScaleTest::arrowsSharp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("arrow");
    QTest::newRow("up") << QStringLiteral("Comruecksuche") << int(pictures::Arrow::Up);
    QTest::newRow("down") << QStringLiteral("btnJumpToRedText") << int(pictures::Arrow::Down);
}

void ScaleTest::arrowsSharp()
{
    // The button shows its picture pixel for pixel as drawn for the device pixel ratio: as
    // many device pixels as the logical 32 x 30 cover, not 32 x 30 pixels scaled up.
    QFETCH(QString, name);
    QFETCH(int, arrow);
    ShownForm f;
    QVERIFY(f.ok);
    QPushButton* button = f.button(qPrintable(name));
    QVERIFY(button);
    const qreal r = ratio();
    const QImage expected =
        pictures::arrowImage(pictures::Arrow(arrow), r).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.size(), QSize(qRound(32 * r), qRound(30 * r)));
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);

    std::optional<QPoint> found;
    for (int y = 0; !found && y + expected.height() <= shown.height(); ++y) {
        for (int x = 0; !found && x + expected.width() <= shown.width(); ++x) {
            if (shown.copy(QRect(QPoint(x, y), expected.size())) == expected)
                found = QPoint(x, y);
        }
    }
    QVERIFY2(found, "the picture drawn for the ratio is not on the button pixel for pixel");
    // In the middle of the button, as at 1.
    const QPoint centre = QRect(*found, expected.size()).center();
    QVERIFY(std::abs(centre.x() - shown.width() / 2) <= 2 * r);
    QVERIFY(std::abs(centre.y() - shown.height() / 2) <= 2 * r);
}

void ScaleTest::arrowsAsCompiledInAtOne()
{
    // Drawn anew at ratio 1, the arrows are the compiled-in pictures: one drawing at every
    // ratio.
    for (const auto& [arrow, xpm] :
         {std::pair{pictures::Arrow::Up, arrow_up}, std::pair{pictures::Arrow::Down, arrow_down}}) {
        const QImage compiled = QImage(xpm).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pictures::arrowImage(arrow, 1.0).convertToFormat(QImage::Format_RGB32), compiled);
        QCOMPARE(pictures::arrowImage(arrow, 1.0 + 1e-7).convertToFormat(QImage::Format_RGB32),
                 compiled);
    }
}

void ScaleTest::focusFrames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole"); // false: partly covered by what lies inside the frame
    QTest::newRow("ListView1") << QStringLiteral("ListView1") << false;
    for (const char* name : {"RichTextBox1", "Comruecksuche", "btnJumpToRedText"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

void ScaleTest::focusFrames()
{
    // The focus frame is the same number of device pixels wide on all four edges.
    QFETCH(QString, name);
    QFETCH(bool, whole);
    ShownForm f;
    QVERIFY(f.ok);
    auto* widget = f.form->findChild<QWidget*>(name);
    QVERIFY(widget);
    widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QVERIFY(widget->hasFocus());
    // The frame is drawn on the widget itself, or on the pane's viewport.
    QWidget* framed = widget;
    if (name == u"RichTextBox1")
        framed = widget->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    QVERIFY(framed);
    const QImage image = framed->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor color = image.pixelColor(0, image.height() / 2);
    const int w = image.width();
    const int h = image.height();
    const auto edge = [&](QPoint from, QPoint step) {
        int n = 0;
        for (QPoint p = from; image.rect().contains(p) && image.pixelColor(p) == color; p += step)
            ++n;
        return n;
    };
    const QList<int> widths{edge({0, h / 2}, {1, 0}), edge({w - 1, h / 2}, {-1, 0}),
                            edge({w / 2, 0}, {0, 1}), edge({w / 2, h - 1}, {0, -1})};
    // The table's viewport and scroll bars cover the frame inside the table's own frame.
    const int expected = whole ? focusFrameDeviceWidth(ratio()) : widths.first();
    QVERIFY(expected >= 1);
    QVERIFY2(std::all_of(widths.begin(), widths.end(), [&](int v) { return v == expected; }),
             qPrintable(QStringLiteral("left, right, top, bottom: %1; not all %2")
                            .arg(describe(widths))
                            .arg(expected)));
}

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
