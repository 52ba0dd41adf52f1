#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <QTest>

#include "TestSupport.h"
#include "platform/LineReader.h"
#include "platform/Win1252Decoder.h"
#include "platform/WholeFileReader.h"

class Win1252Test : public QObject {
    Q_OBJECT
private slots:
    void decodesEveryByteAsWindowsDoes();
    void byteOrderMarkIsOrdinaryText();
    void lineReader_data();
    void lineReader();
    void lineReaderAcrossChunks();
    void lineReaderRefusesWhatIsNoFile_data();
    void lineReaderRefusesWhatIsNoFile();
    void wholeFileReaderKeepsEveryByte();
};

void Win1252Test::decodesEveryByteAsWindowsDoes()
{
    // 0x80-0x9F as Windows maps them; the five unassigned bytes map to the C1 controls.
    const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        const char16_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
        if (text.at(b).unicode() != expected)
            QFAIL(qPrintable(QStringLiteral("byte 0x%1 decoded as U+%2, expected U+%3")
                                 .arg(b, 2, 16, QChar(u'0'))
                                 .arg(text.at(b).unicode(), 4, 16, QChar(u'0'))
                                 .arg(int(expected), 4, 16, QChar(u'0'))));
    }
}

void Win1252Test::byteOrderMarkIsOrdinaryText()
{
    QCOMPARE(decodeWindows1252("\xEF\xBB\xBFkHz"), QStringLiteral("\u00EF\u00BB\u00BFkHz"));
    QCOMPARE(decodeWindows1252(QByteArrayView("\xFF\xFEk\0", 4)),
             QStringView(u"\u00FF\u00FEk\0", 4).toString());
}

void Win1252Test::lineReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc") << QStringList{"a", "b", "c"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone CR is a character") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
    QTest::newRow("CR at the very end stays") << QByteArray("a\r") << QStringList{"a\r"};
    QTest::newRow("empty lines") << QByteArray("a\r\n\r\n\nb") << QStringList{"a", "", "", "b"};
    QTest::newRow("only a break") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("umlauts") << QByteArray("Gr\xFC\xDF"
                                           "e\r\n\x80\r\n")
                             << QStringList{QStringLiteral("Grüße"), QStringLiteral("€")};
    QTest::newRow("NUL bytes") << QByteArray("a\0b\n", 4)
                               << QStringList{QStringView(u"a\0b", 3).toString()};
}

void Win1252Test::lineReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    QVERIFY(writeFile(path, bytes));

    LineReader reader;
    QCOMPARE(reader.open(path), std::nullopt);
    QStringList got;
    while (!reader.atEnd()) {
        QString line;
        const std::optional<QString> failure = reader.readLine(line);
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        got << line;
    }
    QCOMPARE(got, lines);
    QString past;
    const std::optional<QString> failure = reader.readLine(past);
    QVERIFY(failure && !failure->isEmpty());
}

void Win1252Test::lineReaderAcrossChunks()
{
    // Lines longer than the reader's buffer, and a CR LF split between two reads.
    const qsizetype chunk = 1 << 20;
    QByteArray first(chunk - 1, 'x');
    QByteArray bytes = first + "\r\n" + QByteArray(3 * chunk + 17, 'y') + "\r\nz";
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    QVERIFY(writeFile(path, bytes));

    LineReader reader;
    QCOMPARE(reader.open(path), std::nullopt);
    QString line;
    QCOMPARE(reader.readLine(line), std::nullopt);
    QCOMPARE(line.size(), chunk - 1);
    QVERIFY(!line.contains(u'\r'));
    QCOMPARE(reader.readLine(line), std::nullopt);
    QCOMPARE(line, QString(3 * chunk + 17, u'y'));
    QCOMPARE(reader.readLine(line), std::nullopt);
    QCOMPARE(line, QStringLiteral("z"));
    QVERIFY(reader.atEnd());
}

void Win1252Test::lineReaderRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing"
                             << "Datei nicht gefunden: ";
    QTest::newRow("folder") << "folder"
                            << "Keine reguläre Datei: ";
    QTest::newRow("fifo") << "fifo"
                          << "Keine reguläre Datei: ";
    QTest::newRow("device") << "device"
                            << "Keine reguläre Datei: ";
}

void Win1252Test::lineReaderRefusesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QString path = dir.filePath("x");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(path));
    if (kind == "fifo")
        QCOMPARE(::system(qPrintable("mkfifo " + path)), 0);
    if (kind == "device")
        path = "/dev/null";

    LineReader reader;
    QCOMPARE(reader.open(path), description + path); // must not block on the FIFO

    QString text = QStringLiteral("before");
    QCOMPARE(readWholeFile(path, text), description + path);
    QCOMPARE(text, QStringLiteral("before"));
}

void Win1252Test::wholeFileReaderKeepsEveryByte()
{
    QByteArray bytes("Zeile 1\r\n\x84Zitat\x93\r\n\r\nEnde");
    bytes.append('\0');
    QTemporaryDir dir;
    const QString path = dir.filePath("n.txt");
    QVERIFY(writeFile(path, bytes));
    QString text;
    QCOMPARE(readWholeFile(path, text), std::nullopt);
    QCOMPARE(text,
             QStringView(u"Zeile 1\r\n\u201EZitat\u201C\r\n\r\nEnde\0", bytes.size()).toString());
}

QTEST_GUILESS_MAIN(Win1252Test)
#include "win1252_test.moc"
