// The rich text box's keys as the pure moves they are: each standard key is looked up in the
// box's own table and its move is asked where the caret goes, over a text laid out by a real
// LayoutCache (the box's keyboard test shows that real key events reach these moves).
#include <algorithm>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

#include "textview/CursorMoves.h"
#include "textview/LayoutCache.h"
#include "textview/TextFormats.h"
#include "textview/TextLines.h"

// Qt Test runs each private slot as a test, and a slot ending in _data fills a table whose rows
// run the slot of the same name once each.
class CursorMovesTest : public QObject {
    Q_OBJECT
private slots:
    void whereTheCaretGoes_data();
    void whereTheCaretGoes();
    void everyKeyOnce();
    void wordUnderADoubleClick_data();
    void wordUnderADoubleClick();
};

namespace {

// One code point outside the Basic Multilingual Plane, stored as two UTF-16 units, so it covers
// two caret offsets.
const QString Pair = QString::fromUtf16(u"\U0001F600");

} // namespace

void CursorMovesTest::whereTheCaretGoes_data()
{
    QTest::addColumn<QString>("text");
    // Wrap after this text (a width that holds it and no more): empty for no wrapping.
    QTest::addColumn<QString>("firstRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("target");
    QTest::addColumn<qint64>("scrollRows");

    const QString words = QStringLiteral("alpha beta_2 gamma");
    const QString lines = QStringLiteral("abc\nabc\nabc");
    const QString wrapped = QStringLiteral("aaa bbb ccc\nd");
    const QString none;
    using K = QKeySequence;
    // Scroll defaults to 0, so only the page rows give it.
    const auto row = [](const char* name, const QString& text, const QString& firstRow,
                        K::StandardKey key, bool select, int anchor, int position, int target,
                        qint64 scroll = 0) {
        QTest::newRow(name) << text << firstRow << int(key) << select << anchor << position
                            << target << scroll;
    };
    row("right", words, none, K::MoveToNextChar, false, 2, 2, 3);
    // With "a" at 0, the pair at 1 and 2 and "b" at 3, one step right from 1 lands on 3 and never
    // between the two halves.
    row("right over a surrogate pair", "a" + Pair + "b", none, K::MoveToNextChar, false, 1, 1, 3);
    row("left over a surrogate pair", "a" + Pair + "b", none, K::MoveToPreviousChar, false, 3, 3,
        1);
    // The text is 5+1+6+1+5 = 18 units long, so 18 is its end and the caret stays there.
    row("right at the end", words, none, K::MoveToNextChar, false, 18, 18, 18);
    row("right over a line break", lines, none, K::MoveToNextChar, false, 3, 3, 4);
    // Without Shift, a selection from anchor 5 to position 2 collapses to the larger end, 5; the
    // next row collapses it to the smaller, 2.
    row("right collapses a selection to its end", words, none, K::MoveToNextChar, false, 5, 2, 5);
    row("left collapses a selection to its start", words, none, K::MoveToPreviousChar, false, 5, 2,
        2);
    row("shift right grows it", words, none, K::MoveToNextChar, true, 5, 2, 3);
    row("next word", words, none, K::MoveToNextWord, false, 0, 0, 6);
    // "beta_2" spans 6 to 11 with its underscore and digit, so from 7 the next word is "gamma" at
    // 13, past the blank at 12.
    row("next word over '_' and digits", words, none, K::MoveToNextWord, false, 7, 7, 13);
    row("previous word from inside one", words, none, K::MoveToPreviousWord, false, 8, 8, 6);
    row("previous word from a word's start", words, none, K::MoveToPreviousWord, false, 6, 6, 0);
    // The lines start at 0, 4 and 8, so column 1 of the first line (offset 1) goes down to 4+1 =
    // 5.
    row("down keeps the column", lines, none, K::MoveToNextLine, false, 1, 1, 5);
    row("up keeps the column", lines, none, K::MoveToPreviousLine, false, 9, 9, 5);
    row("down on the last row goes to the end", lines, none, K::MoveToNextLine, false, 9, 9, 11);
    row("up on the first row goes to the start", lines, none, K::MoveToPreviousLine, false, 2, 2,
        0);
    // Offsets run a0 b2 c4 d6 e8 f10, so page down from 0 lands three lines lower on "d" at 6, and
    // the view scrolls 3 rows; page up from "f" at 10 lands on "c" at 4 and scrolls by -3.
    row("page down", QStringLiteral("a\nb\nc\nd\ne\nf"), none, K::MoveToNextPage, false, 0, 0, 6,
        3);
    row("page up", QStringLiteral("a\nb\nc\nd\ne\nf"), none, K::MoveToPreviousPage, false, 10, 10,
        4, -3);
    // The first row holds "aaa bbb " (0 to 7) and "ccc" wraps to a second row (8 to 10), with the
    // break at 11 and "d" at 12.
    row("home: the row's start", wrapped, "aaa bbb ", K::MoveToStartOfLine, false, 9, 9, 8);
    row("end: before the blank the row wraps after", wrapped, "aaa bbb ", K::MoveToEndOfLine, false,
        1, 1, 7);
    row("end on the line's last row", wrapped, "aaa bbb ", K::MoveToEndOfLine, false, 9, 9, 11);
    row("down into a wrapped row", wrapped, "aaa bbb ", K::MoveToNextLine, false, 0, 0, 8);
    row("start of the line over its rows", wrapped, "aaa bbb ", K::MoveToStartOfBlock, false, 10,
        10, 0);
    row("end of the line over its rows", wrapped, "aaa bbb ", K::MoveToEndOfBlock, false, 1, 1, 11);
    row("start of the text", lines, none, K::MoveToStartOfDocument, false, 6, 6, 0);
    row("end of the text, selecting", lines, none, K::MoveToEndOfDocument, true, 6, 6, 11);
}

void CursorMovesTest::whereTheCaretGoes()
{
    QFETCH(QString, text);
    QFETCH(QString, firstRow);
    QFETCH(int, key);
    QFETCH(bool, select);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(int, target);
    QFETCH(qint64, scrollRows);

    TextLines lines;
    lines.setText(text);
    TextFormats formats;
    LayoutCache layouts(lines, formats);
    LayoutCache::Style style;
    style.font = QFont(QStringLiteral("Liberation Sans"));
    style.font.setPointSize(12);
    style.rowHeight = 20;
    layouts.setStyle(style);
    const QFontMetricsF metrics(style.font);
    // The width is the advance of the first row's text in the same font plus 2 units of slack, so
    // that text fits and the next word wraps; 10000 keeps these short texts on one row.
    layouts.setWidth(firstRow.isEmpty() ? 10000 : int(metrics.horizontalAdvance(firstRow)) + 2);

    const auto& table = cursormoves::keyMoves();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const auto& k) { return int(k.move) == key; });
    // The test fails here if the table has no entry for the key.
    QVERIFY(found != table.end());
    const cursormoves::Context context{lines, layouts, anchor, position, select, -1, 3};
    const cursormoves::Move move = found->where(context);
    QCOMPARE(move.target, target);
    QCOMPARE(move.scrollRows, scrollRows);
}

void CursorMovesTest::everyKeyOnce()
{
    // Each standard key of the table moves one way, and selects the same way with the same
    // keys and Shift, as this platform binds them.
    const auto& table = cursormoves::keyMoves();
    for (size_t i = 0; i < table.size(); ++i) {
        for (size_t j = i + 1; j < table.size(); ++j) {
            // No two entries share a key or a move function.
            QVERIFY(table[i].move != table[j].move);
            QVERIFY(table[i].where != table[j].where);
        }
        // Each entry's selecting key differs from its plain key.
        QVERIFY(table[i].move != table[i].select);
        QList<int> shifted;
        // The plain key's first combination with Shift added, for each binding the platform gives.
        for (const QKeySequence& keys : QKeySequence::keyBindings(table[i].move))
            shifted << QKeyCombination(keys[0].keyboardModifiers() | Qt::ShiftModifier,
                                       keys[0].key())
                           .toCombined();
        QList<int> selecting;
        for (const QKeySequence& keys : QKeySequence::keyBindings(table[i].select))
            selecting << keys[0].toCombined();
        std::sort(shifted.begin(), shifted.end());
        std::sort(selecting.begin(), selecting.end());
        // Sorting first makes the comparison ignore the order of the bindings, and the message
        // names the failing entry.
        QVERIFY2(shifted == selecting, qPrintable(QStringLiteral("entry %1").arg(i)));
    }
}

void CursorMovesTest::wordUnderADoubleClick_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // "Tür_1, " then a pair then "x": a word, a comma alone, a blank alone, a pair as one.
    QTest::newRow("inside a word") << 1 << 0 << 5;
    QTest::newRow("on the comma") << 5 << 5 << 6;
    // "T", "ü", "r", "_", "1" sit at 0 to 4, the comma at 5, the blank at 6, the pair at 7 and 8
    // and "x" at 9, so the word at 7 is the pair alone, 7 to 9.
    QTest::newRow("on a surrogate pair") << 7 << 7 << 9;
    // At offset 10, the end of the text, the range is empty.
    QTest::newRow("at the end") << 10 << 10 << 10;
}

void CursorMovesTest::wordUnderADoubleClick()
{
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, end);
    TextLines lines;
    lines.setText(QString::fromUtf16(u"T\u00fcr_1, ") + Pair + QStringLiteral("x"));
    // The range is half-open: its end is the first offset after the word.
    QCOMPARE(cursormoves::wordAt(lines, position), std::make_pair(start, end));
}

// QTEST_MAIN builds the application object that fonts and font metrics need before any test slot
// runs.
QTEST_MAIN(CursorMovesTest)
#include "cursor_moves_test.moc"
