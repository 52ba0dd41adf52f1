/*
 * Tests loading a notes text file into the RichTextBox pane, either directly through loadTextFile
 * or through NotesReadAhead, which is built for a path and later hands its data to loadInto. Each
 * case runs both ways and checks both what the pane reports and what its accessibility interface
 * reads. The expectations are Windows-1252 decoding, CR LF and lone CR turned into LF, markup kept
 * as text, and an empty file emptying the pane. A failed load returns a message ending in the path
 * and leaves the pane as it was, while success returns an empty optional.
 */
#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "notes/NotesLoader.h"
#include "notes/NotesReadAhead.h"
#include "textview/RichTextBox.h"

namespace {

// Loads `path` into `pane` as the window does: read ahead in a worker, as at a start, or not.
std::optional<QString> load(const QString& path, RichTextBox& pane, bool readAhead)
{
    // Without read-ahead a single call loads the file; with it, the reader is built for the same
    // path that loadInto then receives.
    if (!readAhead)
        return notes::loadTextFile(path, pane);
    notes::NotesReadAhead ahead(path);
    return ahead.loadInto(path, pane);
}

} // namespace

class NotesLoaderTest : public QObject {
    Q_OBJECT
private slots:
    void shows_data();
    void shows();
    void failureKeepsThePane_data();
    void failureKeepsThePane();
    void secondLoadReplaces();
};

void NotesLoaderTest::shows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // what assistive tools read of the pane
    QTest::addColumn<QString>("text");  // what the pane reports, one character per position
    QTest::addColumn<bool>("readAhead");

    // Every row is added twice, the second time with ", read ahead" in its name, so both loading
    // paths face the same expectations.
    for (const bool ahead : {false, true}) {
        const auto row = [ahead](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, ahead ? ", read ahead" : "");
        };
        row("CR LF lines") << QByteArray("DRM = Digital\r\nUSB = Seitenband\r\n")
                           << "DRM = Digital\nUSB = Seitenband\n"
                           << "DRM = Digital\nUSB = Seitenband\n"
                           << ahead;
        row("LF and lone CR") << QByteArray("a\nb\rc") << "a\nb\nc"
                              << "a\nb\nc" << ahead;
        // Bytes in the single-byte Windows-1252 code page; the expected strings are what they must
        // decode to.
        row("Windows-1252 umlauts") << QByteArray("IRR = unregelm\xE4\xDFig \x84"
                                                  "ok\x93")
                                    << QStringLiteral("IRR = unregelmäßig „ok“")
                                    << QStringLiteral("IRR = unregelmäßig „ok“") << ahead;
        // The two bytes of a UTF-8 letter are not combined: each becomes its own character, so the
        // pane shows two.
        row("UTF-8 shows each byte")
            << QByteArray("\xC3\xA4") << QStringLiteral("Ã¤") << QStringLiteral("Ã¤") << ahead;
        // Tags, a file link and RTF control words must all appear literally, with nothing
        // interpreted.
        row("markup stays text")
            << QByteArray("<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}")
            << "<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}"
            << "<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}" << ahead;
        // The pane starts with text in shows(), so an empty file must clear it rather than leave
        // it as it was.
        row("empty file empties the pane") << QByteArray() << ""
                                           << "" << ahead;
    }
}

void NotesLoaderTest::shows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QFETCH(bool, readAhead);
    // Each case gets its own directory, removed together with its file when the test function
    // returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("read.txt");
    QVERIFY(writeFile(path, bytes));
    RichTextBox pane;
    // Fills the pane first, so a load that changes nothing is caught, above all by the empty-file
    // row.
    pane.setPlainTextContent(QStringLiteral("RichTextBox1"));
    const auto failure = load(path, pane, readAhead);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QCOMPARE(pane.text(), text);
    // The accessible text must match the expected string both in length and in content over the
    // whole range from 0.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&pane);
    QVERIFY(accessible && accessible->textInterface());
    QAccessibleTextInterface* read = accessible->textInterface();
    QCOMPARE(read->characterCount(), shown.size());
    QCOMPARE(read->text(0, read->characterCount()), shown);
}

void NotesLoaderTest::failureKeepsThePane_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("readAhead");
    for (const bool ahead : {false, true}) {
        const auto row = [ahead](const char* name) -> QTestData& {
            return QTest::addRow("%s%s", name, ahead ? ", read ahead" : "");
        };
        // The expected result is this prefix followed by the full path of the file.
        row("missing") << "missing"
                       << "Datei nicht gefunden: " << ahead;
        row("folder") << "folder"
                      << "Keine reguläre Datei: " << ahead;
    }
}

void NotesLoaderTest::failureKeepsThePane()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    QFETCH(bool, readAhead);
    QTemporaryDir dir;
    const QString path = dir.filePath("read.txt");
    // For the folder case a directory stands exactly where the file is expected.
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    RichTextBox pane;
    pane.setPlainTextContent(QStringLiteral("RichTextBox1"));
    const auto failure = load(path, pane, readAhead);
    QCOMPARE(failure.value_or(QString()), description + path);
    QCOMPARE(pane.text(), QStringLiteral("RichTextBox1"));
    // A failed load must not create the missing file.
    if (kind == "missing")
        QVERIFY(!QFile::exists(path));
}

void NotesLoaderTest::secondLoadReplaces()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("one.txt"), "eins\r\nzwei"));
    QVERIFY(writeFile(dir.filePath("two.txt"), "drei"));
    RichTextBox pane;
    // The second load replaces the first file's text rather than adding to it.
    QVERIFY(!notes::loadTextFile(dir.filePath("one.txt"), pane));
    QVERIFY(!notes::loadTextFile(dir.filePath("two.txt"), pane));
    QCOMPARE(pane.text(), QStringLiteral("drei"));
    // What was read ahead is taken only for the file it was read from, and only once.
    notes::NotesReadAhead ahead(dir.filePath("one.txt"));
    // The reader was built for one.txt; loading two.txt through it must show two.txt's text, not
    // the lines of one.txt.
    QVERIFY(!ahead.loadInto(dir.filePath("two.txt"), pane));
    QCOMPARE(pane.text(), QStringLiteral("drei"));
    QVERIFY(!ahead.loadInto(dir.filePath("one.txt"), pane));
    QCOMPARE(pane.text(), QStringLiteral("eins\nzwei"));
    // one.txt changes on disk; the next load must show the new text, so the data read ahead is
    // used only once.
    QVERIFY(writeFile(dir.filePath("one.txt"), "vier"));
    QVERIFY(!ahead.loadInto(dir.filePath("one.txt"), pane));
    QCOMPARE(pane.text(), QStringLiteral("vier"));
}

QTEST_MAIN(NotesLoaderTest)
#include "notes_loader_test.moc"
