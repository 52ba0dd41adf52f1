// The program writes nothing: run in its folder, with the bundled files, through a search of
// the table, both jumps and a notes search, it leaves every file and folder there as it was.
// Once in a folder it may write to, once in a folder it may not (where a program that tried
// to write would fail or show it).
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "RealProgram.h"
#include "TestSupport.h"

namespace {

// Every entry below `folder` with its type, size, permissions and times of change.
QStringList snapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            entries << path + QStringLiteral(" unreadable");
            continue;
        }
        entries << QStringLiteral("%1 mode %2 size %3 mtime %4.%5 ctime %6.%7")
                       .arg(path)
                       .arg(info.st_mode, 0, 8)
                       .arg(qint64(info.st_size))
                       .arg(qint64(info.st_mtim.tv_sec))
                       .arg(qint64(info.st_mtim.tv_nsec))
                       .arg(qint64(info.st_ctim.tv_sec))
                       .arg(qint64(info.st_ctim.tv_nsec));
    }
    entries.sort();
    return entries;
}

// The folder of the bundled samples beside a copy of the executable, and a subfolder.
bool fill(const ProgramFolder& folder)
{
    return QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv"),
                       folder.filePath("tolvar.csv")) &&
           QFile::copy(QStringLiteral(TOLVAR_SAMPLES "/read.txt"), folder.filePath("read.txt")) &&
           QDir().mkdir(folder.filePath("archiv")) &&
           writeFile(folder.filePath("archiv/tolvar.csv"), "kHz\r\n6000\r\n");
}

} // namespace

class WritesNothingTest : public QObject {
    Q_OBJECT
private slots:
    void leavesTheFolderAsItWas_data();
    void leavesTheFolderAsItWas();
};

void WritesNothingTest::leavesTheFolderAsItWas_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("folder it may write to") << true;
    QTest::newRow("folder it may not write to") << false;
}

void WritesNothingTest::leavesTheFolderAsItWas()
{
    QFETCH(bool, writable);
    ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(fill(folder));

    RunOptions options;
    options.search = {"welle", "738+"};
    options.click = {"Comruecksuche", "btnJumpToRedText"};
    options.notesSearch = {"drm", "drm"};
    if (!writable) {
        if (::geteuid() == 0) {
            // Root may write anywhere: the program runs as user nobody in root's folder.
            if (!canRunAsNobody())
                QSKIP("running as root without setpriv: no folder is closed to root");
            folder.openToEveryone();
            options.asNobody = true;
            QProcess probe;
            probe.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "touch",
                                    folder.filePath("probe")});
            QVERIFY(probe.waitForFinished(20000));
            QVERIFY2(probe.exitCode() != 0, "user nobody must not be able to write here");
        } else {
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(!QFile(folder.filePath("probe")).open(QIODevice::WriteOnly),
                     "the folder must be closed to writing");
        }
    }
    const QStringList before = snapshot(folder.rootPath());
    QVERIFY(before.size() >= 5);

    const ProgramRun run = folder.run(options);
    if (!writable && ::geteuid() != 0)
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));

    // It started, loaded both files without a message, and searched.
    const QStringList lines = withoutTimes(run.lines);
    QVERIFY2(lines.size() >= 8 && lines[0] == "PAINTED", describe(run));
    QVERIFY2(lines.filter(QRegularExpression("^MESSAGE warning")).isEmpty(), describe(run));
    QVERIFY2(lines[1].startsWith("TABLE ") && !lines[1].startsWith("TABLE 0 "), describe(run));
    QVERIFY2(lines[2].startsWith("NOTES ") && lines[2] != "NOTES 0", describe(run));
    QVERIFY2(!lines.contains("SEARCH welle 0") && !lines.contains("SEARCH 738+ 0"), describe(run));
    QVERIFY2(lines.filter(QRegularExpression("^NOTESSEARCH drm [0-9]+ 3$")).size() == 2,
             describe(run));

    QCOMPARE(snapshot(folder.rootPath()), before);
}

QTEST_GUILESS_MAIN(WritesNothingTest)
#include "writes_nothing_test.moc"
