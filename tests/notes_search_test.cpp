/*
 * Tests the case-sensitive search through the notes pane: the low-level findExact, the per-click
 * searchNotes that marks one occurrence in red bold and selects it, the pane's formatting
 * bookkeeping, and the window's search button, lower search box and read-only pane. searchNotes
 * upper-cases the box text and searches from a position that the caller keeps across clicks. It
 * either marks the next occurrence or returns a message. Only one occurrence is marked at a time,
 * and clearing the old mark may format only its own characters. clicks replays a sequence of box
 * contents, keeps the expected selection and mark alongside the pane, and checks every click.
 */
#include <QAccessible>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "FormFixture.h"
#include "TestSupport.h"
#include "notes/NotesLoader.h"
#include "notes/NotesSearch.h"
#include "textview/RichTextBox.h"

namespace {

// What a click is expected to do: the 1-based position of the occurrence it marks, 0 for
// "Keine weiteren Fundstellen gefunden.", or EmptyBox for "Bitte Suchbegriff eingeben".
constexpr int EmptyBox = -1;

// Loads Windows-1252 `bytes` into `pane` the way the program loads read.txt.
bool loadNotes(RichTextBox& pane, const QByteArray& bytes)
{
    // The directory is removed on return, once the pane already holds the loaded text.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.txt"));
    // True only if the file was written and loading returned no error message.
    return writeFile(path, bytes) && !notes::loadTextFile(path, pane);
}

// Every character of the pane is red bold inside [markStart, markEnd) and black, not bold,
// outside it.
bool onlyMarked(const RichTextBox& pane, int markStart, int markEnd, QString* where)
{
    // With markStart equal to markEnd, for example 0 and 0, every character must be plain.
    for (int i = 0; i < pane.text().size(); ++i) {
        const bool inside = i >= markStart && i < markEnd;
        // Inside the range colour 255 and bold are required, outside it colour 0 and not bold; the
        // first mismatch is reported through where.
        if (pane.colorAt(i) != (inside ? 255 : 0) || pane.boldAt(i) != inside) {
            *where = QStringLiteral("offset %1: colour %2, bold %3")
                         .arg(i)
                         .arg(pane.colorAt(i))
                         .arg(pane.boldAt(i));
            return false;
        }
    }
    return true;
}

} // namespace

class NotesSearchTest : public QObject {
    Q_OBJECT
private slots:
    void findExact_data();
    void findExact();
    void findExactAgreesWithQt();
    void clicks_data();
    void clicks();
    void clearingTouchesOnlyTheMarks();
    void formatBookkeepingMatchesEveryCharacter();
    void buttonRunsTheSearch();
    void enterInTheLowerBoxLeavesTheNotesAlone();
    void paneIsReadOnlyButSelectable();
};

void NotesSearchTest::findExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found");

    const QString runs = QStringLiteral("abcdefgXYZabcdefgabcdefXYZ"); // XYZ at 7 and 23
    // Results are 0-based offsets or -1; a match may begin exactly at from.
    QTest::newRow("at the very start") << "DRM und AM"
                                       << "DRM" << 0 << 0;
    QTest::newRow("ending with the last character") << "und DRM"
                                                    << "DRM" << 0 << 4;
    // The XYZ at offset 7 starts within the first eight characters and ends past them; from 8 on,
    // the next one is at 23.
    QTest::newRow("in the first eight, then in the next") << runs << "XYZ" << 0 << 7;
    QTest::newRow("after the first one") << runs << "XYZ" << 8 << 23;
    QTest::newRow("from exactly there") << runs << "XYZ" << 23 << 23;
    QTest::newRow("none after the last") << runs << "XYZ" << 24 << -1;
    // Each "DR" matches the first two characters but not the third, so the search must go on after
    // every partial match.
    QTest::newRow("first character found, the rest not") << "DRx DRy DRz"
                                                         << "DRM" << 0 << -1;
    QTest::newRow("longer than the rest of the text") << "abcDR"
                                                      << "DRM" << 3 << -1;
    // A from equal to or beyond the length gives -1.
    QTest::newRow("from the end") << "DRM"
                                  << "DRM" << 3 << -1;
    QTest::newRow("from beyond the end") << "DRM"
                                         << "DRM" << 9 << -1;
    // Overlapping matches are found: in "AAAA", searching from 1 finds "AA" at 1.
    QTest::newRow("overlapping runs") << "AAAA"
                                      << "AA" << 1 << 1;
    QTest::newRow("case is compared") << "drm DRM"
                                      << "DRM" << 0 << 4;
    // The line break and the letter are compared as ordinary characters, and the term begins at
    // the second line break, offset 7.
    QTest::newRow("umlauts and line breaks")
        << QStringLiteral("x\nÄRZTE\nÜBER") << QStringLiteral("\nÜ") << 0 << 7;
    QTest::newRow("one character") << "abcdefghijklmnopQ"
                                   << "Q" << 0 << 16;
    // An empty text never matches.
    QTest::newRow("the empty text") << ""
                                    << "A" << 0 << -1;
}

void NotesSearchTest::findExact()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(int, from);
    QFETCH(int, found);
    QCOMPARE(notes::findExact(text, term, from), qsizetype(found));
}

// Random texts over a small alphabet, so that the term's first character stands at every
// offset within and across the search's steps, against Qt's own search.
void NotesSearchTest::findExactAgreesWithQt()
{
    // The seed is fixed, so every run draws the same 3000 cases and a failure repeats.
    QRandomGenerator random(1207);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Texts of 0 to 79 characters and terms of 1 to 4 over just A, B and C, so full and
        // partial matches are frequent.
        const int size = random.bounded(80);
        for (int i = 0; i < size; ++i)
            text += QChar(u'A' + random.bounded(3));
        QString term;
        const int length = 1 + random.bounded(4);
        for (int i = 0; i < length; ++i)
            term += QChar(u'A' + random.bounded(3));
        // from ranges from 0 to size + 1, so it can lie at the end or one past it, where -1 is
        // expected.
        const int from = random.bounded(size + 2);
        const qsizetype expected = from > size ? -1 : text.indexOf(term, from);
        QVERIFY2(notes::findExact(text, term, from) == expected,
                 qPrintable(QStringLiteral("%1 in %2 from %3").arg(term, text).arg(from)));
    }
}

void NotesSearchTest::clicks_data()
{
    QTest::addColumn<QByteArray>("notes");  // read.txt, Windows-1252
    QTest::addColumn<QStringList>("boxes"); // txtSearch2 at each click
    QTest::addColumn<QList<int>>("found");  // per click, see EmptyBox

    // Positions are 1-based: USB at offsets 0, 8 and 18 gives 1, 9 and 19. The fourth click finds
    // none and resets, so the fifth finds 1 again.
    const QStringList usb5(5, QStringLiteral("USB"));
    QTest::newRow("three occurrences, then over again")
        << QByteArray("USB und USB, dann USB.") << usb5 << QList<int>{1, 9, 19, 0, 1};
    QTest::newRow("no occurrence, every click")
        << QByteArray("Nur Kleinschrift: usb") << QStringList(3, "USB") << QList<int>{0, 0, 0};
    // The box text is upper-cased, so "usb" looks for USB, found only at offset 12, which is
    // position 13; after the miss the search starts over and finds 13 again.
    QTest::newRow("lower-case term finds only capitals")
        << QByteArray("usb Usb uSB USB") << QStringList(3, "usb") << QList<int>{13, 0, 13};
    // The next search starts right after a hit: AA is found at positions 1 and 3, never at 2.
    QTest::newRow("overlapping occurrences skipped")
        << QByteArray("AAAA") << QStringList(3, "AA") << QList<int>{1, 3, 0};
    // A new term does not reset the position: DRM at position 4 leaves the search at offset 7, so
    // AM is found at position 8.
    QTest::newRow("new term goes on from the old position")
        << QByteArray("AM DRM AM") << QStringList{"DRM", "AM", "AM", "AM"}
        << QList<int>{4, 8, 0, 1};
    QTest::newRow("very start and very end")
        << QByteArray("FM bis FM") << QStringList(3, "FM") << QList<int>{1, 8, 0};
    // After KW at position 1 the search starts at offset 2, where " KW" is too short for "KW KW";
    // the miss resets, and the next click finds position 1.
    QTest::newRow("term longer than the rest")
        << QByteArray("KW KW") << QStringList{"KW", "KW KW", "KW KW"} << QList<int>{1, 0, 1};
    // An empty box shows a prompt and changes nothing: the mark at position 1 stays, and the next
    // SSB click finds position 5.
    QTest::newRow("empty box keeps mark and position")
        << QByteArray("SSB SSB") << QStringList{"SSB", "", "SSB", ""}
        << QList<int>{1, EmptyBox, 5, EmptyBox};
    QTest::newRow("empty box before any search")
        << QByteArray("SSB") << QStringList{"", "SSB"} << QList<int>{EmptyBox, 1};
    QTest::newRow("empty pane") << QByteArray() << QStringList(2, "X") << QList<int>{0, 0};
    // Blanks are not trimmed: two blanks are found at position 2, a single blank from offset 4 at
    // position 5, and then nothing is left.
    QTest::newRow("blanks are searched as they are")
        << QByteArray("A  B C") << QStringList{"  ", " ", " "} << QList<int>{2, 5, 0};
    // The separate "A" literal ends the hex escape before a character that would otherwise
    // continue it. The upper-cased terms find only the all-capital text, at positions 7 and 13,
    // never the mixed-case word at the start.
    QTest::newRow("umlauts in capitals")
        << QByteArray("Ger\xE4t GER\xC4T \xC4"
                      "A")
        << QStringList{QStringLiteral("gerät"), QStringLiteral("ä"), QStringLiteral("ä")}
        << QList<int>{7, 13, 0};
    // ß has no one-character capital: the term becomes SS, one character longer.
    QTest::newRow("sharp s becomes SS")
        << QByteArray("MA\xDF"
                      "E MASSE")
        << QStringList(2, QStringLiteral("maße")) << QList<int>{6, 0};
    // Once loaded, each CR LF is one character: the hits at offsets 11, 25 and 29 give positions
    // 12, 26 and 30.
    QTest::newRow("CR LF lines") << QByteArray("Zeile eins\r\nDRM hier\r\n\r\nund DRM\r\nDRM")
                                 << QStringList(4, "DRM") << QList<int>{12, 26, 30, 0};
    // CR, LF and CR LF each become one line break, putting DRM at offsets 2, 8 and 13.
    QTest::newRow("mixed line breaks") << QByteArray("a\rDRM\nb\r\nDRM\r\rDRM\n")
                                       << QStringList(4, "DRM") << QList<int>{3, 9, 14, 0};
}

void NotesSearchTest::clicks()
{
    QFETCH(QByteArray, notes);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, found);
    // Every click needs exactly one expected outcome.
    QCOMPARE(boxes.size(), found.size());

    RichTextBox pane;
    QVERIFY(loadNotes(pane, notes));
    // searchStart is passed by reference and carried from click to click, as the window keeps it;
    // the four values below track what the pane should show.
    qint32 searchStart = 0;
    int markStart = 0;
    int markEnd = 0;
    int selStart = 0;
    int selLength = 0;

    for (int click = 0; click < boxes.size(); ++click) {
        const QString context = QStringLiteral("click %1").arg(click + 1);
        // Upper-cased here only to know the length of the marked occurrence; for "maße" it is 5.
        const QString term = boxes[click].toUpper();
        const qint32 startBefore = searchStart;
        const notes::NotesSearchResult result = notes::searchNotes(boxes[click], pane, searchStart);

        switch (found[click]) {
        // An empty box prompts with no icon and leaves searchStart, the mark and the selection as
        // the last click left them.
        case EmptyBox:
            QVERIFY2(result.message, qPrintable(context));
            QCOMPARE(*result.message,
                     (notes::UserMessage{MessageIcon::None,
                                         QStringLiteral("Bitte Suchbegriff eingeben")}));
            QCOMPARE(searchStart, startBefore);
            break;
        // A miss shows the information message, resets searchStart to 0 and clears the mark and
        // the selection, so the next click starts at the top.
        case 0:
            QVERIFY2(result.message, qPrintable(context));
            QCOMPARE(*result.message,
                     (notes::UserMessage{MessageIcon::Information,
                                         QStringLiteral("Keine weiteren Fundstellen gefunden.")}));
            QCOMPARE(result.found, 0);
            QCOMPARE(searchStart, 0);
            markStart = markEnd = selStart = selLength = 0;
            break;
        // After a hit searchStart is the 1-based position right behind the occurrence: USB at
        // position 9 leaves it at 12.
        default:
            QVERIFY2(!result.message, qPrintable(context));
            QCOMPARE(result.found, found[click]);
            QCOMPARE(searchStart, found[click] + term.size());
            // found is 1-based and the pane's offsets are 0-based, hence found - 1.
            markStart = selStart = found[click] - 1;
            selLength = int(term.size());
            markEnd = markStart + selLength;
            // The selection shows exactly the occurrence, on whichever line it is.
            QCOMPARE(pane.selectedText(), term);
            break;
        }
        // Checked after every outcome, including the empty box, where the earlier values must
        // still hold.
        QCOMPARE(pane.selStart(), selStart);
        QCOMPARE(pane.selLength(), selLength);
        QString where;
        QVERIFY2(onlyMarked(pane, markStart, markEnd, &where),
                 qPrintable(context + QStringLiteral(", ") + where));
    }
}

// After the first click the pane holds one mark; the next click may format only that mark
// and the new one, however long the text.
void NotesSearchTest::clearingTouchesOnlyTheMarks()
{
    QByteArray notes;
    // 2000 lines make a long text, so any formatting beyond the two marks would show up as a
    // change outside them.
    for (int line = 0; line < 2000; ++line)
        notes += "Zeile mit DRM und AM und noch etwas Text\r\n";
    RichTextBox pane;
    QVERIFY(loadNotes(pane, notes));
    qint32 searchStart = 0;
    // DRM stands at offset 10 of the first line, which is position 11, and searchStart moves to
    // 14.
    QCOMPARE(notes::searchNotes(QStringLiteral("DRM"), pane, searchStart).found, 11);

    const QString text = pane.text();
    // The spy is created after the first search, so it records only the second search's changes;
    // each signal carries a start and a length.
    QSignalSpy changes(&pane, &RichTextBox::formatChanged);
    const notes::NotesSearchResult second =
        notes::searchNotes(QStringLiteral("AM"), pane, searchStart);
    // The next AM after offset 13 is at offset 18, which is position 19, still on the first line.
    QCOMPARE(second.found, 19);
    QCOMPARE(pane.text(), text); // formatting only, the text stays
    QVERIFY(!changes.isEmpty());
    for (const QList<QVariant>& change : changes) {
        const int from = change[0].toInt();
        const int length = change[1].toInt();
        // The old mark covers offsets 10 to 12 and the new one 18 and 19; each change must lie
        // wholly inside one of them.
        const bool inOldMark = from >= 10 && from + length <= 13;
        const bool inNewMark = from >= 18 && from + length <= 20;
        QVERIFY2(inOldMark || inNewMark, qPrintable(QStringLiteral("%1+%2").arg(from).arg(length)));
    }
    QString where;
    QVERIFY2(onlyMarked(pane, 18, 20, &where), qPrintable(where));
}

// The pane formats only where it remembers a colour or bold: random selections and formats
// must leave every character as formatting each selected character would.
void NotesSearchTest::formatBookkeepingMatchesEveryCharacter()
{
    const QString text = QStringLiteral("abcdefghij\nklmnopqrst\nuvwxyz0123");
    RichTextBox pane;
    // colour and bold below hold what each character should show, starting black and not bold.
    pane.setPlainTextContent(text);
    QList<qint32> colour(text.size(), 0);
    QList<bool> bold(text.size(), false);
    QRandomGenerator random(4711);
    // Black is listed twice, so it is drawn half the time; 0x00FF00 is neither 255 nor 0.
    const qint32 colours[] = {0, 255, 0x00FF00, 0};

    for (int step = 0; step < 400; ++step) {
        // start may equal the text's length of 32, and start + length may run past it; the
        // expectations stop at end, so start 30 with length 11 changes only offsets 30 and 31.
        const int start = random.bounded(int(text.size()) + 1);
        const int length = random.bounded(12);
        pane.setSelStart(start);
        pane.setSelLength(length);
        const int end = std::min(start + length, int(text.size()));
        if (random.bounded(2) == 0) {
            const qint32 c = colours[random.bounded(4)];
            pane.setSelColor(c);
            for (int i = start; i < end; ++i)
                colour[i] = c;
        } else {
            const bool b = random.bounded(2) == 0;
            pane.setSelBold(b);
            for (int i = start; i < end; ++i)
                bold[i] = b;
        }
        // After each step every character is compared, not only the selection, so a format that
        // spills out of its range fails.
        for (int i = 0; i < text.size(); ++i) {
            if (pane.colorAt(i) != colour[i] || pane.boldAt(i) != bold[i])
                QFAIL(qPrintable(QStringLiteral("step %1, offset %2").arg(step).arg(i)));
        }
    }

    // A whole-text selection formatted back leaves everything black and not bold.
    pane.setSelStart(0);
    // Selecting the whole text and setting black and not bold must undo every format left by the
    // 400 steps.
    pane.setSelLength(int(text.size()));
    pane.setSelColor(0);
    pane.setSelBold(false);
    QString where;
    QVERIFY2(onlyMarked(pane, 0, 0, &where), qPrintable(where));

    // New text comes without formatting, and formatting it again still works.
    pane.setSelStart(3);
    pane.setSelLength(2);
    pane.setSelColor(255);
    pane.setSelBold(true);
    // Replacing the text must drop the red bold just set on offsets 3 and 4.
    pane.setPlainTextContent(QStringLiteral("NEU UND NEU"));
    QVERIFY2(onlyMarked(pane, 0, 0, &where), qPrintable(where));
    // Offsets 8 to 10, the last "NEU", are formatted in the new text and then reset along with the
    // rest.
    pane.setSelStart(8);
    pane.setSelLength(3);
    pane.setSelColor(255);
    pane.setSelBold(true);
    pane.setSelStart(0);
    pane.setSelLength(int(pane.text().size()));
    pane.setSelColor(0);
    pane.setSelBold(false);
    QVERIFY2(onlyMarked(pane, 0, 0, &where), qPrintable(where));
}

void NotesSearchTest::buttonRunsTheSearch()
{
    // No schedule, only notes; the schedule's warning about the missing file is cleared right
    // after.
    FormFixture f(std::nullopt, QByteArray("DRM = Digital\r\nauch DRM+\r\n"));
    f.messages.messages.clear(); // the missing schedule's warning
    RichTextBox* pane = f.notesPane();
    QPushButton* button = f.button("btnSearch");

    // With the box still empty, the click gives the prompt, the first recorded message.
    button->click(); // empty box
    f.box("txtSearch2")->setText(QStringLiteral("drm"));
    // Lower-case input finds the capitals: first at 0, then at 19, after the 14 characters of the
    // first line and "auch ".
    button->click();
    button->click();
    QCOMPARE(pane->selectedText(), QStringLiteral("DRM"));
    QCOMPARE(pane->selStart(), 19);
    // The third click finds nothing after 19 and resets, so the fourth starts again at 0.
    button->click();
    button->click();
    QCOMPARE(pane->selStart(), 0);
    QCOMPARE(pane->selLength(), 3);

    using M = RecordingMessageSink::Message;
    const std::vector<M> expected{
        {MessageIcon::None, QStringLiteral("Bitte Suchbegriff eingeben")},
        {MessageIcon::Information, QStringLiteral("Keine weiteren Fundstellen gefunden.")}};
    // Exactly two messages: the prompt and the single miss.
    QCOMPARE(f.messages.messages, expected);
}

void NotesSearchTest::enterInTheLowerBoxLeavesTheNotesAlone()
{
    FormFixture f(QByteArray("a;b;c;d;e;f\r\n"), QByteArray("DRM DRM"));
    QLineEdit* box = f.box("txtSearch2");
    box->setText(QStringLiteral("DRM"));
    // Return in the notes search box must neither select nor mark anything in the pane.
    QTest::keyClick(box, Qt::Key_Return);
    RichTextBox* pane = f.notesPane();
    QCOMPARE(pane->selLength(), 0);
    QString where;
    QVERIFY2(onlyMarked(*pane, 0, 0, &where), qPrintable(where));
    // The notes search still starts at the top.
    f.button("btnSearch")->click();
    // The Return left the search position alone, so the first button click finds offset 0.
    QCOMPARE(pane->selStart(), 0);
    QCOMPARE(pane->selLength(), 3);
}

void NotesSearchTest::paneIsReadOnlyButSelectable()
{
    FormFixture f(std::nullopt, QByteArray("DRM = Digital"));
    RichTextBox* pane = f.notesPane();
    // Assistive tools must see the pane as read-only and not editable, with selectable text.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
    QVERIFY(accessible);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(accessible->state().selectableText);
    QVERIFY(!accessible->state().editable);

    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    pane->setFocus();
    // Typing, deleting, erasing and pasting must all leave the text unchanged.
    QTest::keyClicks(pane, QStringLiteral("xy"));
    QTest::keyClick(pane, Qt::Key_Delete);
    QTest::keyClick(pane, Qt::Key_Backspace);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pane->text(), QStringLiteral("DRM = Digital"));

    // Dragging over the first word with the mouse selects it.
    const QRect first = pane->characterRect(0);
    const QRect third = pane->characterRect(2);
    // The press starts one pixel inside the first character and the release lands on the third's
    // right edge, so the drag covers offsets 0 to 2.
    const QPoint from(first.left() + 1, first.center().y());
    const QPoint to(third.right(), third.center().y());
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(pane->viewport(), to);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(pane->selectedText(), QStringLiteral("DRM"));
}

QTEST_MAIN(NotesSearchTest)
#include "notes_search_test.moc"
