#include <QAccessible>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "notes/NotesLoader.h"
#include "textview/RichTextBox.h"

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

    QTest::newRow("CR LF lines") << QByteArray("DRM = Digital\r\nUSB = Seitenband\r\n")
                                 << "DRM = Digital\nUSB = Seitenband\n"
                                 << "DRM = Digital\nUSB = Seitenband\n";
    QTest::newRow("LF and lone CR") << QByteArray("a\nb\rc") << "a\nb\nc"
                                    << "a\nb\nc";
    QTest::newRow("Windows-1252 umlauts")
        << QByteArray("IRR = unregelm\xE4\xDFig \x84"
                      "ok\x93")
        << QStringLiteral("IRR = unregelmäßig „ok“") << QStringLiteral("IRR = unregelmäßig „ok“");
    QTest::newRow("UTF-8 shows each byte")
        << QByteArray("\xC3\xA4") << QStringLiteral("Ã¤") << QStringLiteral("Ã¤");
    QTest::newRow("markup stays text")
        << QByteArray("<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}")
        << "<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}"
        << "<b>fett</b> <img src=\"file:///etc/passwd\"> {\\rtf1 \\b x}";
    QTest::newRow("empty file empties the pane") << QByteArray() << ""
                                                 << "";
}

void NotesLoaderTest::shows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("read.txt");
    QVERIFY(writeFile(path, bytes));
    RichTextBox pane;
    pane.setPlainTextContent(QStringLiteral("RichTextBox1"));
    const auto failure = notes::loadTextFile(path, pane);
    QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    QCOMPARE(pane.text(), text);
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
    QTest::newRow("missing") << "missing"
                             << "Datei nicht gefunden: ";
    QTest::newRow("folder") << "folder"
                            << "Keine reguläre Datei: ";
}

void NotesLoaderTest::failureKeepsThePane()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString path = dir.filePath("read.txt");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    RichTextBox pane;
    pane.setPlainTextContent(QStringLiteral("RichTextBox1"));
    const auto failure = notes::loadTextFile(path, pane);
    QCOMPARE(failure.value_or(QString()), description + path);
    QCOMPARE(pane.text(), QStringLiteral("RichTextBox1"));
    if (kind == "missing")
        QVERIFY(!QFile::exists(path));
}

void NotesLoaderTest::secondLoadReplaces()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("one.txt"), "eins\r\nzwei"));
    QVERIFY(writeFile(dir.filePath("two.txt"), "drei"));
    RichTextBox pane;
    QVERIFY(!notes::loadTextFile(dir.filePath("one.txt"), pane));
    QVERIFY(!notes::loadTextFile(dir.filePath("two.txt"), pane));
    QCOMPARE(pane.text(), QStringLiteral("drei"));
}

QTEST_MAIN(NotesLoaderTest)
#include "notes_loader_test.moc"
