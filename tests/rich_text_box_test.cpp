// The rich text box as a person and a screen reader meet it: line breaks, the accessibility text
// interface, what is drawn with and without the focus, under a dark palette, the keyboard and
// the mouse, and files of hostile shapes (one huge line, one huge word, only line breaks).
#include <climits>
#include <memory>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "platform/ColorNumber.h"
#include "textview/RichTextBox.h"

namespace {

QFont paneFont(double points = 11.25)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

QAccessibleTextInterface* readOf(RichTextBox& pane)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pane);
    return accessible ? accessible->textInterface() : nullptr;
}

// A window with the pane and a line edit that can take the focus away from it.
struct Window {
    QWidget window;
    RichTextBox* pane = nullptr;
    QLineEdit* other = nullptr;

    explicit Window(const QString& text, QSize paneSize = {480, 180})
    {
        pane = new RichTextBox(&window);
        pane->setFont(paneFont());
        pane->setGeometry(QRect(QPoint(10, 10), paneSize));
        pane->setPlainTextContent(text);
        other = new QLineEdit(&window);
        other->setGeometry(10, paneSize.height() + 20, 200, 24);
        window.resize(paneSize.width() + 20, paneSize.height() + 60);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QApplication::processEvents();
        return true;
    }

    QImage shot() const
    {
        return pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Pixels of `image` inside `area` that satisfy `test`.
template <typename Test> int countPixels(const QImage& image, QRect area, Test test)
{
    area &= image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(QColor(image.pixel(x, y))) ? 1 : 0;
    return n;
}

QRect rangeRect(const RichTextBox& pane, int start, int end)
{
    QRect rect;
    for (int i = start; i < end; ++i)
        rect |= pane.characterRect(i);
    return rect;
}

QString repeatedTo(const QString& unit, qsizetype size)
{
    QString text = unit.repeated(size / unit.size() + 1);
    text.truncate(size);
    return text;
}

} // namespace

class RichTextBoxTest : public QObject {
    Q_OBJECT
private slots:
    void lineBreaks_data();
    void lineBreaks();
    void attributes_data();
    void attributes();
    void accessibleTextAndGeometry();
    void selectionShowsOnlyWithFocus();
    void darkPalette();
    void keyboard_data();
    void keyboard();
    void selectAllAndCopyByKeys();
    void mouseSelects();
    void contextMenu();
    void scrollsSelectionIntoView();
    void fontChangeKeepsTheTopRow();
    void queriesDoNotMoveTheView();
    void wrapsLongWords_data();
    void wrapsLongWords();
    void hostileShapes_data();
    void hostileShapes();
};

void RichTextBoxTest::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // the lines as shown, without their breaks

    QTest::newRow("CR LF") << "eins\r\nzwei\r\ndrei" << QStringList{"eins", "zwei", "drei"};
    QTest::newRow("LF") << "eins\nzwei\n" << QStringList{"eins", "zwei", ""};
    QTest::newRow("lone CR") << "eins\rzwei" << QStringList{"eins", "zwei"};
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("mixed") << "a\r\nb\nc\rd\r\n\r\ne" << QStringList{"a", "b", "c", "d", "", "e"};
    QTest::newRow("only breaks") << "\r\n\n\r" << QStringList{"", "", "", ""};
    QTest::newRow("no break") << "ohne" << QStringList{"ohne"};
    QTest::newRow("empty") << "" << QStringList{""};
    // The index is sized from the start of the text; here the lines come after it.
    QStringList shortLater{QString(70'000, u'w')};
    for (int i = 0; i < 3000; ++i)
        shortLater << QStringLiteral("x%1").arg(i);
    QTest::newRow("short lines after a long start")
        << shortLater.join(QStringLiteral("\r\n")) << shortLater;
}

void RichTextBoxTest::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const QString expected = lines.join(u'\n');

    RichTextBox pane;
    pane.setFont(paneFont());
    pane.resize(400, 300);
    pane.setPlainTextContent(text);
    QCOMPARE(pane.text(), expected);
    QAccessibleTextInterface* read = readOf(pane);
    QVERIFY(read);
    QCOMPARE(read->characterCount(), expected.size());
    QCOMPARE(read->text(0, read->characterCount()), expected);

    // Each line starts on a row of its own, one row below the line before; a selection
    // across a break counts the break as one character.
    int start = 0;
    int previousTop = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QRect first = pane.characterRect(start);
        QVERIFY2(first.top() > previousTop, qPrintable(QStringLiteral("line %1").arg(i)));
        previousTop = first.top();
        int s = -1;
        int e = -1;
        const QString paragraph = read->textAtOffset(start, QAccessible::ParagraphBoundary, &s, &e);
        QCOMPARE(s, start);
        QCOMPARE(paragraph, lines[i] + (i + 1 < lines.size() ? QStringLiteral("\n") : QString()));
        if (i > 0) {
            pane.setSelStart(start - 1);
            pane.setSelLength(2);
            QCOMPARE(pane.selectedText(), QStringLiteral("\n") + expected.mid(start, 1));
        }
        start += int(lines[i].size()) + 1;
    }
}

void RichTextBoxTest::attributes_data()
{
    QTest::addColumn<QString>("look"); // what is done to "Alpha DRM Omega"
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<int>("runStart");
    QTest::addColumn<int>("runEnd");

    const QString arial = QStringLiteral("font-family:\"Arial\";");
    const QString plain = QStringLiteral("font-weight:normal;");
    const QString bold = QStringLiteral("font-weight:bold;");
    const QString black = QStringLiteral("color:rgb(0,0,0);");
    const QString red = QStringLiteral("color:rgb(255,0,0);");
    const QString size = QStringLiteral("font-size:11.25pt;");
    QTest::newRow("plain text") << "plain" << 0 << QStringList{arial, size, plain, black} << 0
                                << 15;
    QTest::newRow("the mark") << "mark" << 7 << QStringList{arial, size, bold, red} << 6 << 9;
    QTest::newRow("after the mark") << "mark" << 12 << QStringList{size, plain, black} << 9 << 15;
    QTest::newRow("caret after the end") << "mark" << 15 << QStringList{plain, black} << 9 << 15;
    QTest::newRow("cleared mark") << "cleared" << 7 << QStringList{size, plain, black} << 0 << 15;
    QTest::newRow("font of the whole text")
        << "text font" << 3 << QStringList{arial, "font-size:11.5pt;", plain, black} << 0 << 15;
    QTest::newRow("new text drops that font")
        << "text font, then new text" << 3 << QStringList{size, plain, black} << 0 << 15;
}

void RichTextBoxTest::attributes()
{
    QFETCH(QString, look);
    QFETCH(int, offset);
    QFETCH(QStringList, reported);
    QFETCH(int, runStart);
    QFETCH(int, runEnd);

    RichTextBox pane;
    pane.setFont(paneFont());
    const QString text = QStringLiteral("Alpha DRM Omega");
    pane.setPlainTextContent(text);
    if (look != "plain" && !look.startsWith("text font")) {
        pane.setSelStart(6);
        pane.setSelLength(3);
        pane.setSelColor(255);
        pane.setSelBold(true);
    }
    if (look == "cleared") {
        pane.setSelStart(0);
        pane.setSelLength(int(text.size()));
        pane.setSelColor(0);
        pane.setSelBold(false);
    }
    if (look.startsWith("text font"))
        pane.setTextFont(paneFont(11.5));
    if (look.endsWith("new text"))
        pane.setPlainTextContent(text);

    QAccessibleTextInterface* read = readOf(pane);
    QVERIFY(read);
    int start = -1;
    int end = -1;
    const QString attributes = read->attributes(offset, &start, &end);
    for (const QString& part : reported)
        QVERIFY2(attributes.contains(part), qPrintable(attributes + " lacks " + part));
    // The form of Qt's own text edits: name:value pairs, each closed by a semicolon.
    for (const QString& pair : attributes.split(u';', Qt::SkipEmptyParts))
        QVERIFY2(pair.count(u':') >= 1, qPrintable(pair));
    QCOMPARE(start, runStart);
    QCOMPARE(end, runEnd);
}

void RichTextBoxTest::accessibleTextAndGeometry()
{
    // Short words, so that the text wraps into several rows of a narrow pane.
    const QString text = repeatedTo(QStringLiteral("Wort DRM und KW "), 400);
    Window w(text, {220, 160});
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    QAccessibleTextInterface* read = readOf(*pane);
    QVERIFY(read);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
    QCOMPARE(accessible->text(QAccessible::Value), text);
    QVERIFY(accessible->role() == QAccessible::EditableText ||
            accessible->role() == QAccessible::StaticText);

    // The selection and the caret, both ways.
    QSignalSpy moved(pane, &RichTextBox::selectionChanged);
    pane->setSelStart(5);
    pane->setSelLength(3);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(read->selectionCount(), 1);
    int start = -1;
    int end = -1;
    read->selection(0, &start, &end);
    QCOMPARE(start, 5);
    QCOMPARE(end, 8);
    QCOMPARE(read->cursorPosition(), 8);
    read->setSelection(0, 21, 24);
    QCOMPARE(pane->selStart(), 21);
    QCOMPARE(pane->selectedText(), QStringLiteral("DRM"));
    read->setCursorPosition(2);
    QCOMPARE(read->selectionCount(), 0);
    QCOMPARE(pane->selStart(), 2);
    QCOMPARE(pane->selLength(), 0);

    // Rows: the line wraps; each row is a line to a screen reader, and a character on a
    // later row is drawn below the first one, in screen coordinates.
    const QString firstRow = read->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, 0);
    QVERIFY(end > 0 && end < 40);
    QCOMPARE(firstRow, text.left(end));
    const int later = end + 3; // on the second row
    const QRect top = read->characterRect(0);
    const QRect below = read->characterRect(later);
    QVERIFY(top.isValid() && below.isValid());
    QVERIFY2(below.top() >= top.bottom(),
             qPrintable(QStringLiteral("%1 vs %2").arg(below.top()).arg(top.bottom())));
    const QPoint origin = pane->viewport()->mapToGlobal(QPoint(0, 0));
    QVERIFY(QRect(origin, pane->viewport()->size()).contains(top));

    // What is drawn where: every character in view is found at the middle of its rectangle.
    const QRect view(origin, pane->viewport()->size());
    int checked = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QRect r = read->characterRect(i);
        if (!view.contains(r))
            continue;
        QCOMPARE(read->offsetAtPoint(r.center()), i);
        ++checked;
    }
    QVERIFY(checked > 40);
    QCOMPARE(read->offsetAtPoint(origin - QPoint(5, 5)), -1);

    // Scrolling to a substring brings it into view.
    read->scrollToSubstring(380, 383);
    QVERIFY(view.contains(read->characterRect(380)));
}

void RichTextBoxTest::selectionShowsOnlyWithFocus()
{
    Window w(QStringLiteral("Zeile eins\nDRM steht hier\nund noch mehr"));
    QVERIFY(w.show());
    w.other->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return w.other->hasFocus(); }));
    RichTextBox* pane = w.pane;

    // What the notes search does: select the occurrence, colour it red and make it bold.
    pane->setSelStart(11);
    pane->setSelLength(3);
    pane->setSelColor(255);
    pane->setSelBold(true);
    const QRect mark = rangeRect(*pane, 11, 14);
    const QColor highlight = pane->palette().color(QPalette::Highlight);
    const auto isRed = [](const QColor& c) { return c == QColor(255, 0, 0); };
    const auto isHighlight = [&](const QColor& c) { return c == highlight; };

    QImage shot = w.shot();
    QVERIFY(countPixels(shot, mark, isRed) > 5);
    QCOMPARE(countPixels(shot, shot.rect(), isHighlight), 0);

    // With the focus the selection shows as usual, and a frame marks the pane.
    pane->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return pane->hasFocus(); }));
    shot = w.shot();
    QVERIFY(countPixels(shot, mark, isHighlight) > mark.width() * mark.height() / 2);
    QCOMPARE(countPixels(shot, mark, isRed), 0);
    const QRect leftEdge(0, 0, 1, shot.height());
    QCOMPARE(countPixels(shot, leftEdge, isHighlight), shot.height());

    // Focus elsewhere: the mark shows again, no frame.
    w.other->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return w.other->hasFocus(); }));
    shot = w.shot();
    QVERIFY(countPixels(shot, mark, isRed) > 5);
    QCOMPARE(countPixels(shot, shot.rect(), isHighlight), 0);
}

void RichTextBoxTest::darkPalette()
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(225, 225, 225));
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    QApplication::setPalette(dark);
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{saved};

    const QString text = QStringLiteral("Alpha DRM Omega");
    Window w(text);
    QVERIFY(w.show());
    w.other->setFocus();
    RichTextBox* pane = w.pane;
    const QColor base = pane->palette().color(QPalette::Base);
    QCOMPARE(base, QColor(30, 30, 30));

    // The mark is exactly red on the dark base.
    pane->setSelStart(6);
    pane->setSelLength(3);
    pane->setSelColor(255);
    pane->setSelBold(true);
    QVERIFY(countPixels(w.shot(), rangeRect(*pane, 6, 9),
                        [](const QColor& c) { return c == QColor(255, 0, 0); }) > 5);

    // Cleared (colour 0, black) text would vanish: it is drawn in the palette's text colour.
    pane->setSelStart(0);
    pane->setSelLength(int(text.size()));
    pane->setSelColor(0);
    pane->setSelBold(false);
    QCOMPARE(pane->colorAt(7), 0);
    QCOMPARE(pane->drawnColor(7), QColor(225, 225, 225));
    const QImage shot = w.shot();
    const QRect all = rangeRect(*pane, 0, int(text.size()));
    const auto readable = [&](const QColor& c) {
        return colornumber::contrastRatio(c, base) >= colornumber::ReadableContrast;
    };
    QVERIFY(countPixels(shot, all, readable) > 50);
    QCOMPARE(countPixels(shot, all, [](const QColor& c) { return c == QColor(0, 0, 0); }), 0);
    int s = -1;
    int e = -1;
    QVERIFY(readOf(*pane)->attributes(7, &s, &e).contains("color:rgb(225,225,225);"));
}

void RichTextBoxTest::keyboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret"); // where the caret is before the keys
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    const auto k = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        return QKeyCombination(modifiers, key).toCombined();
    };
    // Where each move goes is the cursor moves' own test; here the keys reach them through the
    // box, which keeps the anchor, the selection and the x that up and down keep to between
    // keys. The middle line is shorter than the column the caret starts in.
    const QString rows = QStringLiteral("abcd\nab\nabcd");
    QTest::newRow("a key moves the caret") << rows << 0 << QList<int>{k(Qt::Key_Right)} << 1 << 1;
    QTest::newRow("with shift the selection grows, down keeps the column past a short line")
        << rows << 3 << QList<int>(2, k(Qt::Key_Down, Qt::ShiftModifier)) << 3 << 11;
    QTest::newRow("an arrow collapses the selection the keys made")
        << rows << 1 << QList<int>{k(Qt::Key_Right, Qt::ShiftModifier), k(Qt::Key_Right)} << 2 << 2;
    QTest::newRow("typing changes nothing")
        << rows << 2 << QList<int>{k(Qt::Key_X), k(Qt::Key_Delete), k(Qt::Key_Backspace)} << 2 << 2;
}

void RichTextBoxTest::keyboard()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QList<int>, keys);
    QFETCH(int, anchor);
    QFETCH(int, position);

    Window w(text);
    QVERIFY(w.show());
    w.pane->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return w.pane->hasFocus(); }));
    w.pane->setSelStart(caret);
    for (int combined : keys) {
        const QKeyCombination key = QKeyCombination::fromCombined(combined);
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
    QCOMPARE(w.pane->text(), text);
    int start = -1;
    int end = -1;
    QAccessibleTextInterface* read = readOf(*w.pane);
    QCOMPARE(read->cursorPosition(), position);
    if (anchor == position) {
        QCOMPARE(read->selectionCount(), 0);
    } else {
        read->selection(0, &start, &end);
        QCOMPARE(start, std::min(anchor, position));
        QCOMPARE(end, std::max(anchor, position));
    }
}

void RichTextBoxTest::selectAllAndCopyByKeys()
{
    const QString text = QStringLiteral("DRM = Digital\nUSB = oberes Seitenband\n\nEnde");
    Window w(QStringLiteral("DRM = Digital\r\nUSB = oberes Seitenband\r\n\r\nEnde"));
    QVERIFY(w.show());
    w.pane->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return w.pane->hasFocus(); }));
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.pane->selStart(), 0);
    QCOMPARE(w.pane->selLength(), text.size());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // A part of it, selected with Shift and the arrow keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("DRM"));
}

void RichTextBoxTest::mouseSelects()
{
    Window w(QStringLiteral("Alpha DRM-Empfang Omega\nzweite Zeile"));
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    QWidget* view = pane->viewport();

    // A double click selects the word under the mouse.
    QTest::mouseDClick(view, Qt::LeftButton, {}, pane->characterRect(7).center());
    QCOMPARE(pane->selectedText(), QStringLiteral("DRM"));
    QVERIFY(pane->hasFocus());

    // A drag from a word into the next line selects across the line break.
    const QRect from = pane->characterRect(18);
    const QRect to = pane->characterRect(30);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(from.left() + 1, from.center().y()));
    QTest::mouseMove(view, QPoint(to.left() + 1, to.center().y()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(to.left() + 1, to.center().y()));
    QCOMPARE(pane->selectedText(), QStringLiteral("Omega\nzweite"));

    // Shift and a click extend it.
    const QRect further = pane->characterRect(33);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(further.left() + 1, further.center().y()));
    QCOMPARE(pane->selectedText(), QStringLiteral("Omega\nzweite Ze"));

    // A double click on a character that is no word character selects it alone: a surrogate
    // pair as one, an unpaired surrogate (as a damaged file may hold) without its neighbour.
    for (const QString& sign : {QStringLiteral("\U0001F4FB"), QString(QChar(0xD800))}) {
        pane->setPlainTextContent(QStringLiteral("ab ") + sign + QStringLiteral("x cd"));
        QTest::mouseDClick(view, Qt::LeftButton, {}, pane->characterRect(3).center());
        QCOMPARE(pane->selectedText(), sign);
    }
}

void RichTextBoxTest::contextMenu()
{
    Window w(QStringLiteral("Alpha DRM Omega"));
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;

    // A right click opens the menu with the two actions.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    shown << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10),
                            pane->viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(pane->viewport(), &event);
    QVERIFY(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    QCOMPARE(shown, (QStringList{"Kopieren", "Alles auswählen"}));

    // "Kopieren" needs a selection; "Alles auswählen" selects all, and then copying works.
    std::unique_ptr<QMenu> menu(pane->createContextMenu(nullptr));
    const QList<QAction*> actions = menu->actions();
    QAction* copyAction = actions.first();
    QAction* allAction = actions.last();
    QVERIFY(!copyAction->isEnabled());
    allAction->trigger();
    QCOMPARE(pane->selLength(), 15);
    menu.reset(pane->createContextMenu(nullptr));
    QGuiApplication::clipboard()->clear();
    QVERIFY(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Alpha DRM Omega"));
}

void RichTextBoxTest::fontChangeKeepsTheTopRow()
{
    // One line of many rows: its pieces of 4,096 characters each wrap into dozens of rows.
    Window w(QStringLiteral("wort ").repeated(3000));
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    pane->setSelStart(6000); // scrolled into view as its last row, inside the line's 2nd piece
    const QPoint topLeft(8, 8);
    const int top = pane->characterOffsetAt(topLeft);
    QVERIFY2(top > 4096 + 300, qPrintable(QString::number(top)));

    // A larger font: the row that held the character at the top still starts the view.
    pane->setTextFont(paneFont(14));
    QApplication::processEvents();
    const int newTop = pane->characterOffsetAt(topLeft);
    QVERIFY2(newTop <= top && top - newTop < 100,
             qPrintable(QStringLiteral("top %1, after the font change %2").arg(top).arg(newTop)));
}

void RichTextBoxTest::queriesDoNotMoveTheView()
{
    // Lines of several rows each: the rows of the lines above the view are not known until a
    // question lays them out.
    QStringList lines;
    for (int line = 0; line < 200; ++line)
        lines << QStringLiteral("Zeile %1 ").arg(line) + QStringLiteral("wort ").repeated(120);
    Window w(lines.join(u'\n'));
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    const QString& text = pane->text();
    pane->setSelStart(int(text.indexOf(QStringLiteral("Zeile 150 "))));
    QApplication::processEvents();
    const QPoint topLeft(8, 8);
    const int top = pane->characterOffsetAt(topLeft);
    const int rowsBefore = pane->verticalScrollBar()->value();
    const QImage before = w.shot();

    // What screen readers and tools ask, above, in and below the view.
    QAccessibleTextInterface* read = readOf(*pane);
    QVERIFY(read);
    for (const char* word : {"Zeile 3 ", "Zeile 70 ", "Zeile 151 ", "Zeile 199 "}) {
        const int at = int(text.indexOf(QLatin1String(word)));
        pane->characterRect(at);
        pane->rowRangeAt(at);
        int start = 0;
        int end = 0;
        read->attributes(at, &start, &end);
        read->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
    }
    QCOMPARE(pane->characterOffsetAt(topLeft), top);

    // The rows learnt above the view reach the scroll bar; the view stays where it was.
    QApplication::processEvents();
    QCOMPARE(pane->characterOffsetAt(topLeft), top);
    QVERIFY2(pane->verticalScrollBar()->value() > rowsBefore,
             "the rows of the lines laid out above the view are counted");
    QCOMPARE(w.shot(), before);
}

void RichTextBoxTest::scrollsSelectionIntoView()
{
    QString text;
    for (int line = 1; line <= 300; ++line)
        text += QStringLiteral("Zeile %1\r\n").arg(line);
    Window w(text);
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    QScrollBar* bar = pane->verticalScrollBar();
    const QRect view = pane->viewport()->rect();
    // One row per line: the scroll bar counts rows, a page at a time.
    QCOMPARE(bar->maximum(), 301 - bar->pageStep());

    const int target = int(pane->text().indexOf(QStringLiteral("Zeile 250")));
    pane->setSelStart(target);
    pane->setSelLength(9);
    QVERIFY(view.contains(pane->characterRect(target)));
    QVERIFY(view.contains(pane->characterRect(target + 8)));
    // As little as needed: the selected line (line 250) is the last one in view.
    QCOMPARE(bar->value(), 250 - bar->pageStep());

    pane->setSelStart(0);
    QCOMPARE(bar->value(), 0);

    // The wheel scrolls by rows.
    QWheelEvent wheel(QPointF(20, 20), pane->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane->viewport(), &wheel);
    QCOMPARE(bar->value(), QApplication::wheelScrollLines());
    const int topLine = bar->value() + 1;
    QVERIFY(view.contains(
        pane->characterRect(int(pane->text().indexOf(QStringLiteral("Zeile %1\n").arg(topLine))))));

    // Page Down moves the caret and the view by a page.
    pane->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return pane->hasFocus(); }));
    pane->setSelStart(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->pageStep());
    QVERIFY(view.contains(pane->characterRect(pane->cursorPosition())));
}

void RichTextBoxTest::wrapsLongWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("oneWord");

    QTest::newRow("a word of 300") << QString(300, u'x') << true;
    QTest::newRow("a word across pieces")
        << repeatedTo(QStringLiteral("Wortbestandteil"), 9000) << true;
    QTest::newRow("words across pieces")
        << repeatedTo(QStringLiteral("DRM und AM "), 9000) << false;
}

void RichTextBoxTest::wrapsLongWords()
{
    QFETCH(QString, text);
    QFETCH(bool, oneWord);
    Window w(text, {260, 140});
    QVERIFY(w.show());
    RichTextBox* pane = w.pane;
    QAccessibleTextInterface* read = readOf(*pane);
    const int width = pane->viewport()->width();

    // Row after row: the rows follow one another without gap, each starts at the left
    // margin below the row before, and a word wider than the pane is broken to fit it.
    QString joined;
    int offset = 0;
    int previousTop = INT_MIN;
    int rows = 0;
    const int left = pane->characterRect(0).left();
    while (offset < text.size()) {
        int start = -1;
        int end = -1;
        const QString row = read->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, offset);
        QVERIFY2(end > start, qPrintable(QStringLiteral("empty row at %1").arg(offset)));
        const QRect first = pane->characterRect(start);
        QCOMPARE(first.left(), left);
        QVERIFY(first.top() > previousTop);
        previousTop = first.top();
        if (oneWord)
            QVERIFY2(pane->characterRect(end - 1).right() < width,
                     qPrintable(QStringLiteral("row %1 ends at %2, pane %3")
                                    .arg(rows)
                                    .arg(pane->characterRect(end - 1).right())
                                    .arg(width)));
        joined += row;
        offset = end;
        ++rows;
    }
    QCOMPARE(joined, text);
    QVERIFY(rows > text.size() / 60);
}

void RichTextBoxTest::hostileShapes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("20 MiB in one line of words") << "line";
    QTest::newRow("8 MiB of one word") << "word";
    QTest::newRow("2 MiB of bare line breaks") << "breaks";
}

void RichTextBoxTest::hostileShapes()
{
    QFETCH(QString, shape);
    QString text;
    if (shape == "line")
        text = repeatedTo(QStringLiteral("Sender auf Kurzwelle, "), 20 << 20) + "ENDE";
    else if (shape == "word")
        text = QString(8 << 20, u'w') + "ENDE";
    else
        text = QString(2 << 20, u'\n');
    const qsizetype size = text.size();

    Window w(QString(), {480, 180});
    w.pane->setPlainTextContent(std::move(text));
    QVERIFY(w.show());
    w.other->setFocus();
    RichTextBox* pane = w.pane;
    QCOMPARE(pane->text().size(), size);
    QScrollBar* bar = pane->verticalScrollBar();
    const QRect view = pane->viewport()->rect();
    const QColor base = pane->palette().color(QPalette::Base);
    const auto ink = [&](const QColor& c) { return c != base; };

    QImage shot = w.shot();
    if (shape == "breaks") {
        // One row per line, every line empty.
        QCOMPARE(bar->maximum(), int(size) + 1 - bar->pageStep());
        QCOMPARE(countPixels(shot, view.adjusted(4, 4, -4, -4), ink), 0);
    } else {
        QVERIFY(countPixels(shot, view, ink) > 1000);
        QVERIFY(bar->maximum() > 0);
    }

    // The end, by the keyboard: the last row in view, ending with the text's last characters.
    pane->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return pane->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(pane->cursorPosition(), int(size));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(view.contains(pane->characterRect(int(size))));
    QAccessibleTextInterface* read = readOf(*pane);
    int start = -1;
    int end = -1;
    const QString lastRow =
        read->textAtOffset(int(size) - 1, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(end, int(size));
    QCOMPARE(lastRow, pane->text().mid(start));
    int beforeStart = -1;
    int beforeEnd = -1;
    read->textBeforeOffset(start, QAccessible::LineBoundary, &beforeStart, &beforeEnd);
    QCOMPARE(beforeEnd, start);
    QVERIFY(pane->characterRect(beforeStart).top() < pane->characterRect(start).top());

    // A search-like mark at the very end shows in red once the focus has gone.
    if (shape != "breaks") {
        pane->setSelStart(int(size) - 4);
        pane->setSelLength(4);
        pane->setSelColor(255);
        pane->setSelBold(true);
        w.other->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.other->hasFocus(); }));
        QVERIFY(countPixels(w.shot(), rangeRect(*pane, int(size) - 4, int(size)),
                            [](const QColor& c) { return c == QColor(255, 0, 0); }) > 5);
        pane->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return pane->hasFocus(); }));
    }

    // Back to the top; select all and copy the whole text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QVERIFY(view.contains(pane->characterRect(0)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text().size(), size);
    QVERIFY(!w.shot().isNull());
}

QTEST_MAIN(RichTextBoxTest)
#include "rich_text_box_test.moc"
