#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
    const QString built = qEnvironmentVariable("TOLVAR_TOOL_DIR");
    QVERIFY2(!built.isEmpty(), "TOLVAR_TOOL_DIR names the folder of the built executable");

    QTemporaryDir folder;
    const QString exe = folder.filePath("tolvar");
    QVERIFY(QFile::copy(built + "/tolvar", exe));
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    if (withFiles) {
        QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"), folder.filePath("tolvar.csv")));
        QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/read.txt"), folder.filePath("read.txt")));
    }
    const QStringList before = snapshot(folder.path());

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QDir::tempPath());
    process.start(exe, {});
    QVERIFY(process.waitForStarted());
    QVERIFY(!process.waitForFinished(2500)); // still running: the window is up
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    process.waitForFinished();

    QCOMPARE(snapshot(folder.path()), before); // nothing created or changed
}

void EndToEndTest::showsMessagesBeforeTheWindow()
{
    // Watched through the probe style plugin, which closes each message box with OK.
    QTemporaryDir folder;
    const QString exe = folder.filePath("tolvar");
    QVERIFY(QFile::copy(qEnvironmentVariable("TOLVAR_TOOL_DIR") + "/tolvar", exe));
    QVERIFY(QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"), folder.filePath("tolvar.csv")));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", TOLVAR_PROBE_PATH);
    env.insert("QT_STYLE_OVERRIDE", "tolvarprobe");
    env.insert("TOLVAR_PROBE_QUIT", "1");
    process.setProcessEnvironment(env);
    process.start(exe, {});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() == 4, qPrintable(lines.join(" | ")));
    QCOMPARE(lines[0], "MESSAGE warning Fehler beim Laden der Datei: Datei nicht gefunden: " +
                           folder.filePath("read.txt"));
    QVERIFY(lines[1].startsWith("PAINTED "));
    QVERIFY(lines[2].startsWith("TABLE ") && lines[2] != "TABLE 0 0");
    QCOMPARE(lines[3], QStringLiteral("NOTES 12")); // "RichTextBox1"
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
