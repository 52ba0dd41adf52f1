/*
 * Checks that CachingScrollBar puts the same pixels on screen as a plain QScrollBar in each state
 * the tests set. Pair lays a plain bar and a caching bar side by side in one window and applies
 * each Change to both. onScreen grabs the window as the screen shows it and cuts out one bar. The
 * tests move the pointer off the bars, show the window, then compare the caching bar with the
 * plain bar after the first painting, after a change and after a repaint of the whole window. The
 * hover test compares the slider under the pointer and again after the pointer leaves.
 */
#include <functional>

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include "DarkPalette.h"
#include "platform/CachingScrollBar.h"

namespace {

using Change = std::function<void(QScrollBar&)>;

// A plain scroll bar and a caching one side by side, set alike.
struct Pair {
    QWidget window;
    QScrollBar* plain;
    QScrollBar* caching;

    // The window owns both bars once the layout adds them. Zero margins and spacing put the plain
    // bar at the window's origin and the caching bar right after it: for a vertical pair, at x 0
    // and x 16.
    explicit Pair(Qt::Orientation orientation)
        : plain(new QScrollBar(orientation)), caching(new CachingScrollBar(orientation))
    {
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const QSize size = orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16);
        for (QScrollBar* bar : {plain, caching}) {
            bar->setFixedSize(size);
            row->addWidget(bar);
        }
        window.setAutoFillBackground(true);
    }
    // Plain first, then caching, each with the same callable, so both bars receive the same calls
    // in the same order.
    void apply(const Change& change)
    {
        change(*plain);
        change(*caching);
    }
    // What the screen shows of each bar: the window's painted pixels, not a fresh rendering.
    QImage onScreen(QScrollBar* bar)
    {
        // Pending paint events are delivered first, so the grab shows the state just set.
        QCoreApplication::processEvents();
        const QPixmap whole = window.screen()->grabWindow(window.winId());
        const qreal ratio = whole.devicePixelRatio();
        // The grab is in device pixels: at a ratio of 2, the vertical caching bar at (16, 0), 16
        // by 300, becomes the area at (32, 0), 32 by 600.
        const QRect area(bar->mapTo(&window, QPoint(0, 0)) * ratio, bar->size() * ratio);
        return whole.copy(area).toImage();
    }
};

// The pointer away from every bar: a bar under it shows its hovered part.
void pointAway()
{
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    QCoreApplication::processEvents();
}

QPoint sliderCentre(QScrollBar* bar)
{
    // Builds the same slider option the bar paints with, so the style places the slider rectangle
    // where the bar draws it; its centre is a point over the slider.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
        .center();
}

// The value is set last so it is clamped to the new range, not the old one: after range(0, 0),
// setting 1000 before the range would leave the value at 0.
Change range(int maximum, int value, int page = 20)
{
    return [=](QScrollBar& bar) {
        bar.setRange(0, maximum);
        bar.setPageStep(page);
        bar.setValue(value);
    };
}

} // namespace

// Registers the callable type so it can serve as a column of test data.
Q_DECLARE_METATYPE(Change)

class CachingScrollBarTest : public QObject {
    Q_OBJECT

private slots:
    void showsWhatAPlainScrollBarShows_data();
    void showsWhatAPlainScrollBarShows();
    void showsTheHoveredSliderAsAPlainScrollBarDoes();
};

void CachingScrollBarTest::showsWhatAPlainScrollBarShows_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<Change>("before");
    QTest::addColumn<Change>("after");

    const Change none = [](QScrollBar&) {};
    const Change dark = [](QScrollBar& bar) { bar.setPalette(darkDesktopPalette()); };
    const Change disabled = [](QScrollBar& bar) { bar.setEnabled(false); };
    // Halves both sides of the fixed size, so the bar must be drawn anew at 8 by 150 when
    // vertical.
    const Change resized = [](QScrollBar& bar) { bar.setFixedSize(bar.size() / 2); };
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        const char* name = orientation == Qt::Vertical ? "vertical" : "horizontal";
        // Each row's name starts with the orientation, as in "vertical, disabled", and its first
        // column holds that orientation.
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, what)))
                   << orientation;
        };
        row("as first painted") << range(1000, 300) << none;
        row("slider moves between the ends") << range(1000, 300) << range(1000, 600);
        // Half the rows hidden, the view kept at the same row: the slider stays in place.
        row("range halved, slider in place") << range(32766, 16383) << range(16382, 8191);
        row("slider to the end") << range(1000, 300) << range(1000, 1000);
        row("slider back to the start") << range(1000, 1000) << range(1000, 0);
        row("nothing to scroll") << range(1000, 300) << range(0, 0);
        row("something to scroll again") << range(0, 0) << range(1000, 300);
        row("dark palette") << range(1000, 300) << dark;
        row("disabled") << range(1000, 300) << disabled;
        row("resized") << range(1000, 300) << resized;
    }
}

void CachingScrollBarTest::showsWhatAPlainScrollBarShows()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(Change, before);
    QFETCH(Change, after);

    // The pointer is moved off before the window appears, so no bar starts out hovered.
    pointAway();
    Pair pair(orientation);
    pair.apply(before);
    pair.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pair.window));
    const QImage first = pair.onScreen(pair.plain);
    // Both bars must match as first painted, so any difference after the change comes from the
    // change.
    QCOMPARE(pair.onScreen(pair.caching), first);

    pair.apply(after);
    const QImage plain = pair.onScreen(pair.plain);
    QCOMPARE(pair.onScreen(pair.caching), plain);
    // Every bar is painted again wherever its window is, as a scroll area lays out its
    // children: it still shows what a plain bar shows.
    pair.window.update();
    QCOMPARE(pair.onScreen(pair.caching), pair.onScreen(pair.plain));
}

void CachingScrollBarTest::showsTheHoveredSliderAsAPlainScrollBarDoes()
{
    pointAway();
    Pair pair(Qt::Vertical);
    pair.apply(range(1000, 300));
    pair.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pair.window));
    const QImage away = pair.onScreen(pair.plain);

    // The pointer is moved to the slider's centre as computed from each bar's own option.
    QTest::mouseMove(pair.plain, sliderCentre(pair.plain));
    const QImage hovered = pair.onScreen(pair.plain);
    QVERIFY(hovered != away); // the style shows the slider under the pointer
    QTest::mouseMove(pair.caching, sliderCentre(pair.caching));
    QCOMPARE(pair.onScreen(pair.caching), hovered);

    // Away again, the bar shows its slider as before, not the hovered one it last drew.
    QTest::mouseMove(&pair.window, QPoint(pair.window.width() - 1, pair.window.height() + 50));
    pointAway();
    // Compared with the plain bar's image from before any hover.
    QCOMPARE(pair.onScreen(pair.caching), away);
}

QTEST_MAIN(CachingScrollBarTest)
#include "caching_scroll_bar_test.moc"
