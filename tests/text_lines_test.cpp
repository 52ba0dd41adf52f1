// TextLines without a window: the line index, the line breaks made one '\n', and the cutting of
// long lines into pieces, against a plain cutter written from the rule in TextLines.h.
#include <vector>

#include <QTest>

#include "textview/TextLines.h"

namespace {

constexpr int P = TextLines::PieceLength;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || (c.isSpace() && c != QChar(0x00A0));
}

struct ModelPiece {
    int line, start, end;
    bool lastOfLine;
};

// The rule, one line at a time: cut k of a line longer than a piece lies after the last blank
// in the quarter before start + k * P, else at that mark, moved back before any low surrogate
// or combining mark that stands there.
std::vector<ModelPiece> modelPieces(const QString& text)
{
    std::vector<ModelPiece> pieces;
    int line = 0;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n')
            continue;
        const int end = i;
        std::vector<int> cuts{start};
        const int count = (end - start + P - 1) / P;
        for (int k = 1; k < count; ++k) {
            const int mark = start + k * P;
            const int lowest = mark - P / 4 + 1;
            int cut = -1;
            for (int q = mark; q >= lowest && cut < 0; --q)
                if (isBlank(text[q - 1]))
                    cut = q;
            if (cut < 0) {
                cut = mark;
                while (cut > lowest && (text[cut].isLowSurrogate() || text[cut].isMark()))
                    --cut;
            }
            cuts.push_back(cut);
        }
        cuts.push_back(end);
        for (size_t k = 0; k + 1 < cuts.size(); ++k)
            pieces.push_back({line, cuts[k], cuts[k + 1], k + 2 == cuts.size()});
        ++line;
        start = i + 1;
    }
    return pieces;
}

QString words(int length, const QString& word)
{
    QString s;
    while (s.size() < length)
        s += word;
    s.truncate(length);
    return s;
}

} // namespace

class TextLinesTest : public QObject {
    Q_OBJECT
private slots:
    void breaksBecomeOneNewline_data();
    void breaksBecomeOneNewline();
    void piecesFollowTheRule_data();
    void piecesFollowTheRule();
    void stepsOverSurrogatePairs();
};

void TextLinesTest::breaksBecomeOneNewline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("lineStarts");
    QTest::newRow("empty") << QString() << QString() << QList<int>{0};
    QTest::newRow("no break") << "abc"
                              << "abc" << QList<int>{0};
    QTest::newRow("CR LF, CR and LF") << "a\r\nb\rc\nd"
                                      << "a\nb\nc\nd" << QList<int>{0, 2, 4, 6};
    QTest::newRow("CR CR LF is two breaks") << "a\r\r\nb"
                                            << "a\n\nb" << QList<int>{0, 2, 3};
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a\n\nb" << QList<int>{0, 2, 3};
    QTest::newRow("break at the end") << "ab\r\n"
                                      << "ab\n"
                                      << QList<int>{0, 3};
    QTest::newRow("only breaks") << "\r\n\r\n\r"
                                 << "\n\n\n"
                                 << QList<int>{0, 1, 2, 3};
}

void TextLinesTest::breaksBecomeOneNewline()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QList<int>, lineStarts);
    TextLines lines;
    lines.setText(text);
    QCOMPARE(lines.text(), expected);
    QCOMPARE(lines.lineCount(), int(lineStarts.size()));
    for (int line = 0; line < lines.lineCount(); ++line) {
        QCOMPARE(lines.lineStart(line), lineStarts[line]);
        const int end = line + 1 < lines.lineCount() ? lineStarts[line + 1] - 1 : expected.size();
        QCOMPARE(lines.lineEnd(line), end);
    }
    for (int offset = 0; offset <= expected.size(); ++offset) {
        int line = 0;
        while (line + 1 < int(lineStarts.size()) && lineStarts[line + 1] <= offset)
            ++line;
        QCOMPARE(lines.lineOf(offset), line);
    }
}

void TextLinesTest::piecesFollowTheRule_data()
{
    const QString pair = QString::fromUtf16(u"\U0001F600");
    const QString acute(QChar(0x0301));
    QTest::addColumn<QString>("text");
    QTest::newRow("short lines") << QStringLiteral("one\ntwo\n\nfour");
    QTest::newRow("a line of exactly one piece") << QString(P, u'x');
    QTest::newRow("one character more") << QString(P + 1, u'x');
    QTest::newRow("one long word") << QString(3 * P + 17, u'x');
    QTest::newRow("words") << words(3 * P + 100, QStringLiteral("antenna "));
    QTest::newRow("tabs and no-break spaces")
        << words(2 * P + 5, QStringLiteral("ab\tcd") + QChar(0x00A0) + QStringLiteral("ef"));
    QTest::newRow("a blank just inside the last quarter")
        << QString(P - P / 4, u'x') + u' ' + QString(P, u'y');
    QTest::newRow("a blank just before the last quarter")
        << QString(P - P / 4 - 1, u'x') + u' ' + QString(P + 1, u'y');
    QTest::newRow("a blank right before the mark")
        << QString(P - 1, u'x') + u' ' + QString(P, u'y');
    QTest::newRow("a surrogate pair across the mark")
        << QString(P - 1, u'x') + pair + QString(P, u'y');
    QTest::newRow("surrogate pairs throughout") << words(2 * P + 9, pair);
    QTest::newRow("combining marks at the mark")
        << QString(P - 1, u'e') + acute + acute + acute + QString(P, u'y');
    QTest::newRow("marks through the whole last quarter")
        << QString(P - P / 4, u'e') + QString(P, QChar(0x0301));
    QTest::newRow("long lines among short ones")
        << QStringLiteral("a\n") + QString(2 * P + 3, u'x') + QStringLiteral("\nb\n\n") +
               words(P + 40, QStringLiteral("dx ")) + QStringLiteral("\nend");
}

void TextLinesTest::piecesFollowTheRule()
{
    QFETCH(QString, text);
    TextLines lines;
    lines.setText(text);
    const std::vector<ModelPiece> model = modelPieces(text);
    QCOMPARE(lines.pieceCount(), int(model.size()));
    for (int i = 0; i < int(model.size()); ++i) {
        const TextLines::Piece piece = lines.piece(i);
        const ModelPiece& m = model[size_t(i)];
        if (piece.line != m.line || piece.start != m.start || piece.end != m.end ||
            piece.lastOfLine != m.lastOfLine)
            QFAIL(qPrintable(QStringLiteral("piece %1 is line %2 [%3, %4) last %5, not line %6 "
                                            "[%7, %8) last %9")
                                 .arg(i)
                                 .arg(piece.line)
                                 .arg(piece.start)
                                 .arg(piece.end)
                                 .arg(piece.lastOfLine)
                                 .arg(m.line)
                                 .arg(m.start)
                                 .arg(m.end)
                                 .arg(m.lastOfLine)));
        if (i == 0 || model[size_t(i) - 1].line != m.line)
            QCOMPARE(lines.firstPieceOf(m.line), i);
    }
    // Every offset belongs to the piece that holds it; a piece's end that is not its line's
    // last belongs to the next piece; a line break belongs to its line's last piece.
    size_t expected = 0;
    for (int offset = 0; offset <= text.size(); ++offset) {
        while (offset > model[expected].end ||
               (offset == model[expected].end && !model[expected].lastOfLine))
            ++expected;
        if (lines.pieceOf(offset) != int(expected))
            QFAIL(qPrintable(QStringLiteral("offset %1 in piece %2, not %3")
                                 .arg(offset)
                                 .arg(lines.pieceOf(offset))
                                 .arg(expected)));
    }
}

void TextLinesTest::stepsOverSurrogatePairs()
{
    // "a", a pair, a lone low surrogate, a lone high surrogate, "b".
    const QString text = QStringLiteral("a") + QString::fromUtf16(u"\U0001F600") + QChar(0xDC00) +
                         QChar(0xD800) + QStringLiteral("b");
    TextLines lines;
    lines.setText(text);
    const QList<int> stops{0, 1, 3, 4, 5, 6};
    for (int i = 0; i + 1 < stops.size(); ++i) {
        QCOMPARE(lines.nextCharacter(stops[i]), stops[i + 1]);
        QCOMPARE(lines.previousCharacter(stops[i + 1]), stops[i]);
    }
    QCOMPARE(lines.nextCharacter(6), 6);
    QCOMPARE(lines.previousCharacter(0), 0);
}

QTEST_GUILESS_MAIN(TextLinesTest)
#include "text_lines_test.moc"
