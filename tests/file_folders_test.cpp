// Where the real program finds tolvar.csv and read.txt: its own folder, then tolvar/ in the
// user's and the system's data folders, pointed at folders of the test's through XDG_DATA_HOME
// and XDG_DATA_DIRS; and what the desktop entry's action opens.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ProbeProcess.h"
#include "RealProgram.h"
#include "TestSupport.h"

namespace {

// The folders a test fills, in the order the program looks at them.
const QStringList Places = {QStringLiteral("own"), QStringLiteral("user"), QStringLiteral("local"),
                            QStringLiteral("system")};

// Each place's files tell it apart: its schedule has as many rows, and its notes as many
// characters, as its position in Places plus one.
QByteArray scheduleOf(int place)
{
    QByteArray text = "kHz;Zeit UTC\r\n";
    for (int row = 0; row <= place; ++row)
        text += QByteArray::number(6000 + row) + ";0000-2400\r\n";
    return text;
}

// The data folders of one run: XDG_DATA_HOME is <root>/data-home, XDG_DATA_DIRS holds
// <root>/local and <root>/system (as /usr/local/share and /usr/share).
struct DataFolders {
    explicit DataFolders(const ProgramFolder& program)
        : own(program.path()), user(program.userFolder()),
          local(program.rootPath() + QStringLiteral("/local/tolvar")),
          system(program.rootPath() + QStringLiteral("/system/tolvar"))
    {
        environment.insert(QStringLiteral("XDG_DATA_HOME"), program.dataHome());
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           program.rootPath() + QStringLiteral("/local:") + program.rootPath() +
                               QStringLiteral("/system"));
    }
    QString folder(const QString& place) const
    {
        return place == QLatin1String("own")     ? own
               : place == QLatin1String("user")  ? user
               : place == QLatin1String("local") ? local
                                                 : system;
    }

    QString own, user, local, system;
    QProcessEnvironment environment;
};

// What each place holds, by the place's name.
using Holds = QMap<QString, QString>;

} // namespace

class FileFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void findsTheFiles_data();
    void findsTheFiles();
    void openFolder_data();
    void openFolder();
};

void FileFoldersTest::findsTheFiles_data()
{
    // What each place holds: "csv", "txt", "both", "link" (a tolvar.csv that is a broken link);
    // a place not named holds nothing. Then the place both files are read from.
    QTest::addColumn<Holds>("holds");
    QTest::addColumn<QString>("readFrom");
    QTest::newRow("own folder only") << Holds{{"own", "both"}} << "own";
    QTest::newRow("user folder only") << Holds{{"user", "both"}} << "user";
    QTest::newRow("system folder only") << Holds{{"system", "both"}} << "system";
    QTest::newRow("several: the own folder first")
        << Holds{{"own", "both"}, {"user", "both"}, {"system", "both"}} << "own";
    QTest::newRow("several: the user's before the system's")
        << Holds{{"user", "both"}, {"local", "both"}, {"system", "both"}} << "user";
    QTest::newRow("several: /usr/local before /usr")
        << Holds{{"local", "both"}, {"system", "both"}} << "local";
    QTest::newRow("none: the messages name the user's folder") << Holds{} << "user";
    QTest::newRow("tolvar.csv in one, read.txt only in another")
        << Holds{{"user", "txt"}, {"local", "csv"}, {"system", "both"}} << "local";
    QTest::newRow("a broken link in the own folder is reported, not passed over")
        << Holds{{"own", "link"}, {"user", "both"}} << "own";
}

void FileFoldersTest::findsTheFiles()
{
    QFETCH(Holds, holds);
    QFETCH(QString, readFrom);

    ProgramFolder program;
    QVERIFY(program.isValid());
    const DataFolders folders(program);
    for (auto it = holds.cbegin(); it != holds.cend(); ++it) {
        const int place = Places.indexOf(it.key());
        const QString folder = folders.folder(it.key());
        QVERIFY(QDir().mkpath(folder));
        if (it.value() == QLatin1String("link"))
            QVERIFY(QFile::link(folder + QStringLiteral("/gone.csv"),
                                folder + QStringLiteral("/tolvar.csv")));
        if (it.value() == QLatin1String("csv") || it.value() == QLatin1String("both"))
            QVERIFY(writeFile(folder + QStringLiteral("/tolvar.csv"), scheduleOf(place)));
        if (it.value() == QLatin1String("txt") || it.value() == QLatin1String("both"))
            QVERIFY(writeFile(folder + QStringLiteral("/read.txt"), QByteArray(place + 1, 'N')));
    }

    RunOptions options;
    options.environment = folders.environment;
    const ProgramRun run = program.run(options);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));

    // The schedule and the notes of the place read from; a missing one named in that place.
    const QString folder = probeEscaped(folders.folder(readFrom));
    const QString has = holds.value(readFrom);
    QStringList messages;
    QString table = QStringLiteral("TABLE 0 0");
    QString notes = QStringLiteral("NOTES 12"); // the pane's own name, "RichTextBox1"
    if (has == QLatin1String("csv") || has == QLatin1String("both"))
        table = QStringLiteral("TABLE %1 2").arg(Places.indexOf(readFrom) + 1);
    else
        messages << QStringLiteral("MESSAGE warning Error loading data: Datei nicht gefunden: ") +
                        folder + QStringLiteral("/tolvar.csv");
    if (has == QLatin1String("txt") || has == QLatin1String("both"))
        notes = QStringLiteral("NOTES %1").arg(Places.indexOf(readFrom) + 1);
    else
        messages << QStringLiteral("MESSAGE warning Fehler beim Laden der Datei: Datei nicht "
                                   "gefunden: ") +
                        folder + QStringLiteral("/read.txt");
    const QStringList expected = messages + QStringList{"PAINTED", table, notes};
    QCOMPARE(withoutTimes(run.lines), expected);
    // Reading makes no folder.
    if (holds.isEmpty())
        QVERIFY(!QFileInfo::exists(program.dataHome()));
}

void FileFoldersTest::openFolder_data()
{
    // Where a schedule is ("" for nowhere), and the folder opened.
    QTest::addColumn<QString>("scheduleIn");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the own folder's") << "own"
                                      << "own";
    QTest::newRow("the system's") << "system"
                                  << "system";
    QTest::newRow("nowhere: the user's folder, made empty") << ""
                                                            << "user";
}

// The desktop entry's action "Programmordner öffnen" runs `tolvar --open-folder`, which hands
// the folder to xdg-open; a stand-in for xdg-open records what it was given.
void FileFoldersTest::openFolder()
{
    QFETCH(QString, scheduleIn);
    QFETCH(QString, opened);

    ProgramFolder program;
    QVERIFY(program.isValid());
    const DataFolders folders(program);
    if (!scheduleIn.isEmpty()) {
        QVERIFY(QDir().mkpath(folders.folder(scheduleIn)));
        QVERIFY(writeFile(folders.folder(scheduleIn) + QStringLiteral("/tolvar.csv"), "kHz\r\n"));
    }
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    const QString record = tools.filePath(QStringLiteral("opened"));
    const QString xdgOpen = tools.filePath(QStringLiteral("xdg-open"));
    QVERIFY(writeFile(xdgOpen, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TOLVAR_TEST_RECORD.tmp\"\n"
                               "mv \"$TOLVAR_TEST_RECORD.tmp\" \"$TOLVAR_TEST_RECORD\"\n"));
    QVERIFY(QFile::setPermissions(xdgOpen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : folders.environment.keys())
        env.insert(name, folders.environment.value(name));
    env.insert(QStringLiteral("PATH"), tools.path() + u':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("TOLVAR_TEST_RECORD"), record);
    // No display: a folder is opened without a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const ToolRun run = runTool(program.executable(), {QStringLiteral("--open-folder")}, env);
    QVERIFY2(run.finished && run.exitCode == 0, run.describe());
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 20000), run.describe());
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(file.readAll()), folders.folder(opened) + u'\n');

    // The user's folder is made when it is opened, as an empty folder; nothing else is made.
    const QFileInfo userFolder(folders.user);
    QCOMPARE(userFolder.isDir(), opened == QLatin1String("user"));
    if (userFolder.isDir())
        QVERIFY(
            QDir(folders.user)
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

QTEST_GUILESS_MAIN(FileFoldersTest)
#include "file_folders_test.moc"
