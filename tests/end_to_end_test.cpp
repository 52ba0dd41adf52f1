#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "RealProgram.h"
#include "TestSupport.h"

namespace {

// Every file in a folder with its size and modification time.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void startsAndKeepsRunning_data();
    void startsAndKeepsRunning();
    void showsMessagesBeforeTheWindow();
};

void EndToEndTest::startsAndKeepsRunning_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("bundled samples") << true;
    QTest::newRow("no files (warnings shown)") << false;
}

void EndToEndTest::startsAndKeepsRunning()
{
    QFETCH(bool, withFiles);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    if (withFiles) {
        QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"),
                            folder.filePath("tolvar.csv")));
        QVERIFY(
            QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/read.txt"), folder.filePath("read.txt")));
    }
    const QStringList before = snapshot(folder.path());

    RunOptions options;
    options.keepRunningMs = 2500;
    const ProgramRun run = folder.run(options);

    QVERIFY2(run.stillRunning, describe(run)); // the window stays up until it is closed
    QVERIFY2(withoutTimes(run.lines).contains(QStringLiteral("PAINTED")), describe(run));
    QCOMPARE(snapshot(folder.path()), before); // nothing created or changed
}

void EndToEndTest::showsMessagesBeforeTheWindow()
{
    // Watched through the probe style plugin, which closes each message box with OK.
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(
        QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"), folder.filePath("tolvar.csv")));

    const ProgramRun run = folder.run();
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));

    const QStringList lines = run.lines;
    QVERIFY2(lines.size() == 4, describe(run));
    QCOMPARE(lines[0], "MESSAGE warning Fehler beim Laden der Datei: Datei nicht gefunden: " +
                           folder.filePath("read.txt"));
    QVERIFY(lines[1].startsWith("PAINTED "));
    QVERIFY(lines[2].startsWith("TABLE ") && lines[2] != "TABLE 0 0");
    QCOMPARE(lines[3], QStringLiteral("NOTES 12")); // "RichTextBox1"
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
