// Installs the built program for a user with a temporary home through scripts/install.sh,
// checks what lands where with the desktop's own validators (desktop-file-validate and
// appstreamcli), starts the installed program through its command, installs again over a
// running copy, and uninstalls.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <sys/stat.h>

#include "ProbeProcess.h"
#include "RealProgram.h"
#include "TestSupport.h"
#include "app/Constants.h"

namespace {

const QString InstallScript = QStringLiteral(TOLVAR_SOURCE_DIR "/scripts/install.sh");
const int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file, link and folder under `folder`, relative to it; a folder ends in "/", a link is
// followed by " -> " and its target.
QStringList tree(const QString& folder)
{
    QStringList entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString entry = root.relativeFilePath(info.filePath());
        if (info.isSymLink())
            entry += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            entry += u'/';
        entries << entry;
    }
    entries.sort();
    return entries;
}

// The keys of one group of a desktop entry, with their values as written.
QMap<QString, QString> desktopGroup(const QString& text, const QString& group)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == u'[' + group + u']';
        else if (inGroup && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// The arguments of an Exec value as a launcher reads them: the string's escapes undone,
// then the quoting; "%%" is a percent sign, field codes such as "%f" stay as they are.
QStringList execArguments(const QString& value)
{
    QString unescaped;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false, started = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && c == u' ') {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
            current += u'%';
            ++i;
            started = true;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

// An XML file's elements: the name of each, with the text of the elements that hold only
// text, and each attribute as "element@attribute".
QMap<QString, QString> xmlTexts(const QByteArray& xml)
{
    static const QStringList leaves = {
        "id", "name", "summary", "metadata_license", "project_license", "launchable"};
    QMap<QString, QString> texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            texts.insert(name + u'@' + attribute.name().toString(), attribute.value().toString());
        texts.insert(name, leaves.contains(name) ? reader.readElementText() : QString());
    }
    return texts;
}

// The file's inode: a file put in place by a rename has a new one.
ino_t inode(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A schedule of the user's: a header of six columns and three rows.
const QByteArray UserSchedule = "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n"
                                "5000;0000-2400;1234567;USA;Zeitzeichen;-\r\n"
                                "6070;0800-1600;67;D;Testfunk;D\r\n"
                                "9420;1200-1300;1;GRC;Stimme;GR\r\n";

} // namespace

class InstallTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installRunReinstallUninstall_data();
    void installRunReinstallUninstall();
    void cmakeInstallLayout_data();
    void cmakeInstallLayout();
    void keepsWhatIsTheUsers_data();
    void keepsWhatIsTheUsers();

private:
    QString m_built;
};

void InstallTest::initTestCase()
{
    m_built = qEnvironmentVariable("TOLVAR_TOOL_DIR") + QStringLiteral("/tolvar");
    QVERIFY2(QFileInfo(m_built).isExecutable(), qPrintable(m_built));
    QVERIFY2(QFileInfo(InstallScript).isExecutable(), qPrintable(InstallScript));
    for (const char* tool : {"desktop-file-validate", "appstreamcli", "sha256sum"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it")
                                .arg(QString::fromLatin1(tool))));
}

void InstallTest::installRunReinstallUninstall_data()
{
    // XDG_DATA_HOME as set ("" for unset; a relative one is ignored, as the rules of the XDG base
    // directories say), whether it is the default, and whether the user had
    // files there before.
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("userFilesBefore");
    QTest::newRow("empty home, XDG_DATA_HOME unset") << QString() << true << false;
    QTest::newRow("relative XDG_DATA_HOME ignored")
        << QStringLiteral("relative/share") << true << false;
    QTest::newRow("XDG_DATA_HOME elsewhere, with the user's files")
        << QStringLiteral("data home") << false << true;
}

void InstallTest::installRunReinstallUninstall()
{
    QFETCH(QString, dataHome);
    QFETCH(bool, isDefault);
    QFETCH(bool, userFilesBefore);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // Blanks (one at the end), quotes, a dollar and a percent sign: each must be quoted in the
    // desktop entry and kept in the list of installed files.
    const QString home = root.filePath(QStringLiteral("home of \"anna\" $x 100% "));
    QVERIFY(QDir().mkpath(home));
    // The script installs from the build folder through `cmake --install` into a staging folder.
    const QString buildFolder = QStringLiteral(TOLVAR_BUILD_DIR);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    QString data = home + QStringLiteral("/.local/share");
    if (!dataHome.isEmpty()) {
        const QString set = isDefault ? dataHome : root.filePath(dataHome);
        env.insert(QStringLiteral("XDG_DATA_HOME"), set);
        if (!isDefault)
            data = set;
    }
    const QString programFolder = data + QStringLiteral("/tolvar");
    const QString exe = programFolder + QStringLiteral("/tolvar");
    const QString link = home + QStringLiteral("/.local/bin/tolvar");
    const QString id = tolvar::AppId;
    const QString desktopFile =
        data + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
    const QString metainfoFile =
        data + QStringLiteral("/metainfo/") + id + QStringLiteral(".metainfo.xml");

    // Files of the user's, which install and uninstall must leave alone.
    const QByteArray userNotes = "Meine Notizen\r\n";
    if (userFilesBefore) {
        QVERIFY(QDir().mkpath(data + QStringLiteral("/applications")));
        QVERIFY(
            writeFile(data + QStringLiteral("/applications/other.desktop"), "[Desktop Entry]\n"));
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(writeFile(programFolder + QStringLiteral("/read.txt"), userNotes));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/bin")));
        QVERIFY(writeFile(home + QStringLiteral("/.local/bin/other-tool"), "#!/bin/sh\n"));
    }
    const QStringList homeBefore = tree(home);
    const QStringList dataBefore = tree(root.filePath(QStringLiteral("data home")));

    // Install.
    ToolRun install = runTool(InstallScript, {QStringLiteral("install"), buildFolder}, env);
    QVERIFY2(install.finished && install.exitCode == 0, install.describe());

    QStringList expected = {QStringLiteral("tolvar/tolvar"),
                            QStringLiteral("tolvar/tolvar.csv"),
                            QStringLiteral("tolvar/read.txt"),
                            QStringLiteral("tolvar/installed-files"),
                            QStringLiteral("applications/") + id + QStringLiteral(".desktop"),
                            QStringLiteral("metainfo/") + id + QStringLiteral(".metainfo.xml")};
    for (const int size : IconSizes)
        expected << QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
    if (userFilesBefore)
        expected << QStringLiteral("applications/other.desktop");
    QStringList installedFiles;
    for (const QString& entry : tree(data)) {
        if (!entry.endsWith(u'/'))
            installedFiles << entry;
    }
    expected.sort();
    QCOMPARE(installedFiles, expected);

    // The program and the command.
    QCOMPARE(readAll(exe), readAll(m_built));
    QVERIFY(QFileInfo(exe).isExecutable());
    QVERIFY2(QFileInfo(link).isSymLink(), qPrintable(link)); // a hard link finds no folder
    QCOMPARE(QFileInfo(link).symLinkTarget(), exe);
    QCOMPARE(readAll(programFolder + QStringLiteral("/tolvar.csv")),
             readAll(QStringLiteral(TOLVAR_SAMPLES "/tolvar.csv")));
    QCOMPARE(readAll(programFolder + QStringLiteral("/read.txt")),
             userFilesBefore ? userNotes : readAll(QStringLiteral(TOLVAR_SAMPLES "/read.txt")));

    // The icon: each size a picture of its own size; 16 and 32 the window's own pixel art.
    for (const int size : IconSizes) {
        const QImage icon(data +
                          QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
        QCOMPARE(icon.size(), QSize(size, size));
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);                   // transparent ground
        QCOMPARE(icon.pixel(size / 2, size / 3), qRgb(0, 0, 0)); // the black body
        if (size == 16 || size == 32) {
            const QImage art(
                QStringLiteral(TOLVAR_SOURCE_DIR "/assets/binoculars_%1.xpm").arg(size), "XPM");
            QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32),
                     art.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // The desktop entry and the metainfo, as the desktop's own validators judge them.
    const ToolRun desktopCheck =
        runTool(QStringLiteral("desktop-file-validate"), {desktopFile}, env);
    QVERIFY2(desktopCheck.finished && desktopCheck.exitCode == 0, desktopCheck.describe());
    QVERIFY2(desktopCheck.output.trimmed().isEmpty() && desktopCheck.errors.trimmed().isEmpty(),
             desktopCheck.describe()); // not even a hint
    const ToolRun metainfoCheck = runTool(QStringLiteral("appstreamcli"),
                                          {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                           QStringLiteral("--pedantic"), metainfoFile},
                                          env);
    QVERIFY2(metainfoCheck.finished && metainfoCheck.exitCode == 0, metainfoCheck.describe());
    for (const QString& line : metainfoCheck.output.split(u'\n')) {
        QVERIFY2(!line.startsWith(QStringLiteral("E:")) && !line.startsWith(QStringLiteral("W:")),
                 metainfoCheck.describe());
    }
    QVERIFY2(metainfoCheck.output.contains(QStringLiteral("Validation was successful")),
             metainfoCheck.describe());

    // What the desktop reads from them.
    const QString entryText = QString::fromUtf8(readAll(desktopFile));
    const auto entry = desktopGroup(entryText, QStringLiteral("Desktop Entry"));
    QCOMPARE(execArguments(entry.value(QStringLiteral("Exec"))),
             QStringList({exe, QStringLiteral("%f")}));
    QCOMPARE(entry.value(QStringLiteral("Icon")), id);
    QCOMPARE(entry.value(QStringLiteral("MimeType")), QStringLiteral("text/csv;"));
    QVERIFY(
        entry.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("HamRadio")));
    const QStringList keywords = entry.value(QStringLiteral("Keywords")).split(u';');
    for (const char* keyword : {"Kurzwelle", "Sendeplan", "shortwave", "schedule"})
        QVERIFY2(keywords.contains(QString::fromLatin1(keyword)), keyword);
    QCOMPARE(entry.value(QStringLiteral("Actions")), QStringLiteral("open-program-folder;"));
    const auto action =
        desktopGroup(entryText, QStringLiteral("Desktop Action open-program-folder"));
    QCOMPARE(action.value(QStringLiteral("Name")), QStringLiteral("Programmordner öffnen"));
    QCOMPARE(execArguments(action.value(QStringLiteral("Exec"))),
             QStringList({exe, QStringLiteral("--open-folder")}));

    const auto meta = xmlTexts(readAll(metainfoFile));
    QCOMPARE(meta.value(QStringLiteral("component@type")), QStringLiteral("desktop-application"));
    QCOMPARE(meta.value(QStringLiteral("id")), id);
    QCOMPARE(meta.value(QStringLiteral("launchable")), id + QStringLiteral(".desktop"));
    QCOMPARE(meta.value(QStringLiteral("launchable@type")), QStringLiteral("desktop-id"));
    QCOMPARE(meta.value(QStringLiteral("metadata_license")), QStringLiteral("CC0-1.0"));
    QCOMPARE(meta.value(QStringLiteral("project_license")), QStringLiteral("GPL-3.0-or-later"));
    QVERIFY(!meta.value(QStringLiteral("summary")).isEmpty());
    QVERIFY(!meta.contains(QStringLiteral("screenshots")));

    // The user's schedule in the program folder, the program started through its command: it
    // reads the schedule from the link target's folder, and names itself as its desktop entry.
    QVERIFY(writeFile(programFolder + QStringLiteral("/tolvar.csv"), UserSchedule));
    QProcessEnvironment programEnv = env;
    programEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), desktopOffscreenPlatform());
    programEnv.insert(QStringLiteral("TOLVAR_PROBE_WINDOW"), QStringLiteral("1"));
    const ProgramRun run = runWatched(link, {}, programEnv);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QVERIFY2(run.lines.contains(QStringLiteral("TABLE 3 6")), describe(run));
    // The notes: CR LF is one line break in the pane.
    const QByteArray notes = readAll(programFolder + QStringLiteral("/read.txt"));
    QVERIFY2(run.lines.contains(QStringLiteral("NOTES %1").arg(notes.size() - notes.count("\r\n"))),
             describe(run));
    const QStringList window = windowReport(run);
    QVERIFY2(window.size() > 2, describe(run));
    QCOMPARE(window.at(2), id);

    // Installing again while the installed program runs: the executable is replaced by a
    // rename, the user's files stay as they are.
    const QByteArray scheduleBefore = readAll(programFolder + QStringLiteral("/tolvar.csv"));
    const QByteArray notesBefore = readAll(programFolder + QStringLiteral("/read.txt"));
    const QDateTime scheduleTime =
        QFileInfo(programFolder + QStringLiteral("/tolvar.csv")).lastModified();
    const auto listed = [&] {
        QStringList lines =
            QString::fromUtf8(readAll(programFolder + QStringLiteral("/installed-files")))
                .split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        return lines;
    };
    const QStringList listBefore = listed();
    QProcess running;
    QProcessEnvironment runningEnv = withProbe(programEnv);
    runningEnv.remove(QStringLiteral("TOLVAR_PROBE_QUIT"));
    running.setProcessEnvironment(runningEnv);
    running.start(link, {});
    QVERIFY(running.waitForStarted(20000));
    QVERIFY2(
        QTest::qWaitFor([&] { return running.readAllStandardOutput().contains("PAINTED"); }, 60000),
        "the installed program did not show its window");
    const ino_t inodeBefore = inode(exe);
    install = runTool(InstallScript, {QStringLiteral("install"), buildFolder}, env);
    const bool stillRunning = running.state() == QProcess::Running;
    running.kill();
    running.waitForFinished(10000);
    QVERIFY2(install.finished && install.exitCode == 0, install.describe());
    QVERIFY2(!install.errors.contains(QStringLiteral("busy")), install.describe());
    QVERIFY(stillRunning);
    QVERIFY(inode(exe) != inodeBefore);
    QCOMPARE(readAll(exe), readAll(m_built));
    QCOMPARE(readAll(programFolder + QStringLiteral("/tolvar.csv")), scheduleBefore);
    QCOMPARE(QFileInfo(programFolder + QStringLiteral("/tolvar.csv")).lastModified(), scheduleTime);
    QCOMPARE(readAll(programFolder + QStringLiteral("/read.txt")), notesBefore);
    // The same list: what the first install put there, the unchanged sample notes included.
    QCOMPARE(listed(), listBefore);

    // Uninstall, from the list alone: the user's files stay, and it says so.
    const ToolRun uninstall = runTool(InstallScript, {QStringLiteral("uninstall")}, env);
    QVERIFY2(uninstall.finished && uninstall.exitCode == 0, uninstall.describe());
    QVERIFY2(uninstall.output.contains(programFolder) &&
                 uninstall.output.contains(QStringLiteral("tolvar.csv")),
             uninstall.describe());

    // Exactly the user's files are left: the schedule they copied in (and their notes), in
    // the program folder; every other file and folder is as before the install.
    QStringList homeExpected = homeBefore;
    QStringList dataExpected = dataBefore;
    QStringList& userSide = isDefault ? homeExpected : dataExpected;
    const QString prefix = isDefault ? QStringLiteral(".local/share/") : QString();
    if (isDefault) {
        homeExpected << QStringLiteral(".local/") << QStringLiteral(".local/share/");
    }
    if (!userFilesBefore)
        userSide << prefix + QStringLiteral("tolvar/");
    userSide << prefix + QStringLiteral("tolvar/tolvar.csv");
    homeExpected.removeDuplicates();
    dataExpected.removeDuplicates();
    homeExpected.sort();
    dataExpected.sort();
    QCOMPARE(tree(home), homeExpected);
    QCOMPARE(tree(root.filePath(QStringLiteral("data home"))), dataExpected);
    QCOMPARE(readAll(programFolder + QStringLiteral("/tolvar.csv")), UserSchedule);
    if (userFilesBefore)
        QCOMPARE(readAll(programFolder + QStringLiteral("/read.txt")), userNotes);
}

void InstallTest::cmakeInstallLayout_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("a distribution's /usr") << QStringLiteral("/usr");
    QTest::newRow("the local /usr/local") << QStringLiteral("/usr/local");
}

// What a distribution packages: `cmake --install` into a DESTDIR, judged by the desktop's
// validators and by man.
void InstallTest::cmakeInstallLayout()
{
    QFETCH(QString, prefix);
    QTemporaryDir destDir;
    QVERIFY(destDir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), destDir.path());
    const ToolRun install = runTool(QStringLiteral(TOLVAR_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(TOLVAR_BUILD_DIR),
                                     QStringLiteral("--prefix"), prefix},
                                    env);
    QVERIFY2(install.finished && install.exitCode == 0, install.describe());

    const QString id = tolvar::AppId;
    const QString root = destDir.path() + prefix;
    QStringList expected = {QStringLiteral("bin/tolvar"),
                            QStringLiteral("share/applications/%1.desktop").arg(id),
                            QStringLiteral("share/metainfo/%1.metainfo.xml").arg(id),
                            QStringLiteral("share/tolvar/tolvar.csv"),
                            QStringLiteral("share/tolvar/read.txt"),
                            QStringLiteral("share/man/man1/tolvar.1")};
    for (const int size : IconSizes)
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id);
    expected.sort();
    QStringList files;
    for (const QString& entry : tree(destDir.path())) {
        if (!entry.endsWith(u'/'))
            files << entry;
    }
    QStringList expectedUnderDestDir;
    for (const QString& file : expected)
        expectedUnderDestDir << prefix.mid(1) + u'/' + file;
    QCOMPARE(files, expectedUnderDestDir);

    QCOMPARE(readAll(root + QStringLiteral("/bin/tolvar")), readAll(m_built));
    QVERIFY(QFileInfo(root + QStringLiteral("/bin/tolvar")).isExecutable());
    for (const char* sample : {"tolvar.csv", "read.txt"}) {
        QCOMPARE(readAll(root + QStringLiteral("/share/tolvar/") + QLatin1String(sample)),
                 readAll(QStringLiteral(TOLVAR_SAMPLES "/") + QLatin1String(sample)));
    }
    for (const int size : IconSizes) {
        const QImage icon(
            root + QStringLiteral("/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
        QCOMPARE(icon.size(), QSize(size, size));
    }

    // The desktop entry runs the command from the PATH; its action opens the files' folder.
    const QString desktopFile = root + QStringLiteral("/share/applications/%1.desktop").arg(id);
    const ToolRun desktopCheck =
        runTool(QStringLiteral("desktop-file-validate"), {desktopFile}, env);
    QVERIFY2(desktopCheck.finished && desktopCheck.exitCode == 0, desktopCheck.describe());
    QVERIFY2(desktopCheck.output.trimmed().isEmpty() && desktopCheck.errors.trimmed().isEmpty(),
             desktopCheck.describe());
    const QString entryText = QString::fromUtf8(readAll(desktopFile));
    QCOMPARE(
        execArguments(
            desktopGroup(entryText, QStringLiteral("Desktop Entry")).value(QStringLiteral("Exec"))),
        QStringList({QStringLiteral("tolvar"), QStringLiteral("%f")}));
    const auto action =
        desktopGroup(entryText, QStringLiteral("Desktop Action open-program-folder"));
    QCOMPARE(action.value(QStringLiteral("Name")), QStringLiteral("Programmordner öffnen"));
    QCOMPARE(execArguments(action.value(QStringLiteral("Exec"))),
             QStringList({QStringLiteral("tolvar"), QStringLiteral("--open-folder")}));

    const ToolRun metainfoCheck = runTool(
        QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
         root + QStringLiteral("/share/metainfo/%1.metainfo.xml").arg(id)},
        env);
    QVERIFY2(metainfoCheck.finished && metainfoCheck.exitCode == 0, metainfoCheck.describe());
    for (const QString& line : metainfoCheck.output.split(u'\n')) {
        QVERIFY2(!line.startsWith(QStringLiteral("E:")) && !line.startsWith(QStringLiteral("W:")),
                 metainfoCheck.describe());
    }

    // The manual page: man reads it without a warning, and it names every option of the help.
    QProcessEnvironment manEnv = env;
    manEnv.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    manEnv.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const ToolRun man = runTool(QStringLiteral("man"),
                                {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                 root + QStringLiteral("/share/man/man1/tolvar.1")},
                                manEnv);
    QVERIFY2(man.finished && man.exitCode == 0, man.describe());
    QVERIFY2(man.errors.trimmed().isEmpty(), man.describe());
    const ToolRun help = runTool(m_built, {QStringLiteral("--help")}, env);
    QVERIFY2(help.finished && help.exitCode == 0, help.describe());
    static const QRegularExpression longOption(QStringLiteral("--[a-z][a-z-]*"));
    int options = 0;
    for (const QRegularExpressionMatch& match : longOption.globalMatch(help.output)) {
        ++options;
        QVERIFY2(man.output.contains(match.captured()), qPrintable(match.captured()));
    }
    QVERIFY2(options >= 5, help.describe());
    for (const char* folder : {"~/.local/share/tolvar/", "/usr/share/tolvar/"})
        QVERIFY2(man.output.contains(QLatin1String(folder)), folder);
}

void InstallTest::keepsWhatIsTheUsers_data()
{
    // What the user has where the command goes: a file of their own or a link to their own
    // build, there before the first install or put there after it (over the link install made).
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<bool>("afterAnInstall");
    QTest::newRow("a file, before any install") << false << false;
    QTest::newRow("a link to the user's build, before any install") << true << false;
    QTest::newRow("a file, in place of the installed link") << false << true;
    QTest::newRow("a link to the user's build, in place of the installed link") << true << true;
}

void InstallTest::keepsWhatIsTheUsers()
{
    QFETCH(bool, isLink);
    QFETCH(bool, afterAnInstall);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".local/bin"))));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("own-build"))));
    const QString command = home.filePath(QStringLiteral(".local/bin/tolvar"));
    const QString ownBuild = home.filePath(QStringLiteral("own-build/tolvar"));
    const QByteArray script = "#!/bin/sh\necho mine\n";
    QVERIFY(writeFile(ownBuild, script));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));

    if (afterAnInstall) {
        const ToolRun install = runTool(
            InstallScript, {QStringLiteral("install"), QStringLiteral(TOLVAR_BUILD_DIR)}, env);
        QVERIFY2(install.finished && install.exitCode == 0, install.describe());
        QVERIFY(QFile::remove(command));
    }
    if (isLink)
        QVERIFY(QFile::link(ownBuild, command));
    else
        QVERIFY(writeFile(command, script));
    const auto unchanged = [&] {
        const QFileInfo info(command);
        return info.isSymLink() == isLink && (!isLink || info.symLinkTarget() == ownBuild) &&
               readAll(command) == script;
    };

    const ToolRun install =
        runTool(InstallScript, {QStringLiteral("install"), QStringLiteral(TOLVAR_BUILD_DIR)}, env);
    QVERIFY2(install.finished && install.exitCode != 0, install.describe());
    QVERIFY2(install.errors.contains(command), install.describe());
    if (isLink)
        QVERIFY2(install.errors.contains(ownBuild), install.describe());
    QVERIFY(unchanged());

    if (afterAnInstall) {
        // The uninstall of the earlier install leaves it too.
        const ToolRun uninstall = runTool(InstallScript, {QStringLiteral("uninstall")}, env);
        QVERIFY2(uninstall.finished && uninstall.exitCode == 0, uninstall.describe());
        QVERIFY(unchanged());
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/tolvar/tolvar"))));
    }
}

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
