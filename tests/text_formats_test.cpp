// TextFormats without a window, against a plain model that holds one colour number and one
// bold flag per character: setting colour and bold over touching and overlapping runs, the
// ranges reported as changed, and the look of each character and of the runs around it.
#include <random>
#include <vector>

#include <QTest>

#include "textview/TextFormats.h"

namespace {

// The model has Size characters; random ends fall in 0..Size, so a range can reach the last
// character.
constexpr int Size = 60;

// Two characters with equal Looks belong to the same run in check.
struct Look {
    qint32 color = 0;
    bool bold = false;
    bool operator==(const Look& o) const { return color == o.color && bold == o.bold; }
    bool operator!=(const Look& o) const { return !(*this == o); }
};

// One step: colour (bold < 0) or bold (bold 0 or 1) over [start, end).
struct Step {
    // Half-open range; start == end is allowed and changes nothing, as in color(11, 11, 7).
    int start, end;
    qint32 color;
    int bold;
};

} // namespace

// Registered so a std::vector<Step> can be a QTest data column.
Q_DECLARE_METATYPE(std::vector<Step>)

class TextFormatsTest : public QObject {
    Q_OBJECT
private slots:
    void matchesOneLookPerCharacter_data();
    void matchesOneLookPerCharacter();

private:
    void check(const TextFormats& formats, const std::vector<Look>& model);
};

void TextFormatsTest::matchesOneLookPerCharacter_data()
{
    QTest::addColumn<std::vector<Step>>("steps");
    const auto color = [](int s, int e, qint32 c) { return Step{s, e, c, -1}; };
    // Bold is stored as 0 or 1, so a negative value can mark a colour step.
    const auto bold = [](int s, int e, bool b) { return Step{s, e, 0, b ? 1 : 0}; };
    QTest::newRow("one colour, then plain again")
        << std::vector<Step>{color(5, 10, 255), color(0, Size, 0)};
    QTest::newRow("touching colours, same and different") << std::vector<Step>{
        color(5, 10, 255), color(10, 15, 255), color(15, 20, 0xFF00), color(0, 5, 255)};
    QTest::newRow("overlapping colours")
        << std::vector<Step>{color(5, 20, 255), color(10, 30, 0xFF00), color(0, 12, 255),
                             color(11, 11, 7), color(25, 26, 0)};
    QTest::newRow("a colour inside another")
        << std::vector<Step>{color(0, 40, 255), color(10, 20, 0xFF0000), color(10, 20, 255)};
    QTest::newRow("touching bold runs merge")
        << std::vector<Step>{bold(5, 10, true), bold(10, 15, true), bold(0, 5, true),
                             bold(7, 8, false), bold(7, 8, true)};
    QTest::newRow("overlapping bold, taken off in parts")
        << std::vector<Step>{bold(5, 20, true), bold(15, 30, true), bold(0, 6, false),
                             bold(20, 25, false), bold(0, Size, false)};
    QTest::newRow("colour and bold across each other")
        << std::vector<Step>{color(5, 20, 255),  bold(10, 30, true), color(15, 35, 0x00FF00),
                             bold(0, 12, false), color(0, Size, 0),  bold(0, Size, false)};
    QTest::newRow("the search's mark moving on") << std::vector<Step>{
        color(0, Size, 0), bold(0, Size, false), color(3, 7, 255),  bold(3, 7, true),
        color(0, Size, 0), bold(0, Size, false), color(7, 11, 255), bold(7, 11, true)};
    std::vector<Step> random;
    // A fixed seed gives the same steps on every run.
    std::mt19937 generator(18);
    for (int i = 0; i < 400; ++i) {
        const int a = int(generator() % (Size + 1));
        const int b = int(generator() % (Size + 1));
        // Kinds 0 and 1 are colour steps, 2 sets bold and 3 clears it; a == b gives an empty step.
        const int kind = int(generator() % 4);
        const qint32 colors[] = {0, 255, 0xFF00, qint32(0x80000005)};
        if (kind < 2)
            random.push_back(color(std::min(a, b), std::max(a, b), colors[generator() % 4]));
        else
            random.push_back(bold(std::min(a, b), std::max(a, b), kind == 2));
    }
    QTest::newRow("400 random steps") << random;
}

void TextFormatsTest::matchesOneLookPerCharacter()
{
    QFETCH(std::vector<Step>, steps);
    TextFormats formats;
    std::vector<Look> model(Size);
    for (const Step& step : steps) {
        // The model before the step is kept to find the characters whose look really changed.
        const std::vector<Look> before = model;
        for (int i = step.start; i < step.end; ++i) {
            if (step.bold < 0)
                model[size_t(i)].color = step.color;
            else
                model[size_t(i)].bold = step.bold == 1;
        }
        // TextFormats gets the same step as the model, and the ranges it returns are checked
        // against the model's difference.
        const auto changed = step.bold < 0 ? formats.setColor(step.start, step.end, step.color)
                                           : formats.setBold(step.start, step.end, step.bold == 1);
        // The changed ranges: in order, apart, and exactly the characters whose look changed.
        std::vector<bool> reported(Size, false);
        int lastEnd = -1;
        for (const auto& [from, to] : changed) {
            // lastEnd < from means ranges neither overlap nor touch, so touching changes must come
            // as one range; from < to rules out empty ranges.
            QVERIFY2(lastEnd < from && from < to, "changed ranges are ordered and apart");
            lastEnd = to;
            for (int i = from; i < to; ++i)
                reported[size_t(i)] = true;
        }
        // A character is reported exactly when its look differs; setting colour 255 over
        // characters already 255 reports nothing.
        for (int i = 0; i < Size; ++i)
            QCOMPARE(reported[size_t(i)], before[size_t(i)] != model[size_t(i)]);
        check(formats, model);
        // Stops at the first failing step, so the output shows where the two first part rather
        // than every later mismatch.
        if (QTest::currentTestFailed())
            return;
    }
}

void TextFormatsTest::check(const TextFormats& formats, const std::vector<Look>& model)
{
    for (int i = 0; i < Size; ++i) {
        QCOMPARE(formats.colorAt(i), model[size_t(i)].color);
        QCOMPARE(formats.boldAt(i), model[size_t(i)].bold);
        // The run around i: as far as the characters look alike.
        int start = i;
        int end = i + 1;
        while (start > 0 && model[size_t(start) - 1] == model[size_t(i)])
            --start;
        while (end < Size && model[size_t(end)] == model[size_t(i)])
            ++end;
        QCOMPARE(formats.runAt(i, Size), std::make_pair(start, end));
    }
    // The runs that meet a window, clipped to it, cover each coloured or bold character once.
    for (const auto& [from, to] : {std::make_pair(0, Size), std::make_pair(7, 23)}) {
        // Filled from the reported ranges for this window only; characters no range covers must
        // have the default look in the model.
        std::vector<qint32> colors(Size, 0);
        std::vector<bool> bold(Size, false);
        for (const auto& [range, color] : formats.colorsIn(from, to)) {
            QVERIFY(from <= range.first && range.first < range.second && range.second <= to);
            for (int i = range.first; i < range.second; ++i) {
                // A character covered twice, after the first range set a non-zero colour, fails
                // here.
                QCOMPARE(colors[size_t(i)], 0);
                colors[size_t(i)] = color;
            }
        }
        for (const auto& [start, end] : formats.boldIn(from, to)) {
            QVERIFY(from <= start && start < end && end <= to);
            for (int i = start; i < end; ++i) {
                // Bold ranges must not overlap either, or this character would already be set.
                QVERIFY(!bold[size_t(i)]);
                bold[size_t(i)] = true;
            }
        }
        for (int i = from; i < to; ++i) {
            QCOMPARE(colors[size_t(i)], model[size_t(i)].color);
            QCOMPARE(bool(bold[size_t(i)]), model[size_t(i)].bold);
        }
    }
}

// QTEST_GUILESS_MAIN starts a QCoreApplication only, so the test needs no window system.
QTEST_GUILESS_MAIN(TextFormatsTest)
#include "text_formats_test.moc"
