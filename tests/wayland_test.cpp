// Runs the real program natively on Wayland: under weston with its headless back end, a
// compositor of its own with its own runtime folder, and Qt's Wayland platform plugin. The
// window must be shown with its files loaded, its widths must follow the frame that the
// platform reports, and nothing may be printed on standard error.

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "ProbeProcess.h"
#include "RealProgram.h"
#include "TestSupport.h"
#include "app/Constants.h"

namespace {

// 1500 twips, what the table keeps free of the window's outer width.
constexpr int TableMarginPixels = 100;

QSize parseSize(const QString& text)
{
    const QStringList parts = text.split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void showsTheWindowWithoutWarnings_data();
    void showsTheWindowWithoutWarnings();

private:
    QProcessEnvironment waylandEnvironment() const;

    QTemporaryDir m_runtime;
    QString m_socket;
    QProcess m_weston;
};

void WaylandTest::initTestCase()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty())
        QSKIP("weston is not installed (scripts/install-deps.sh installs it)");
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!QFile::exists(plugins + QStringLiteral("/platforms/libqwayland-generic.so")))
        QSKIP("Qt's Wayland platform plugin is not installed (qt6-wayland; "
              "scripts/install-deps.sh installs it)");

    // The compositor's runtime folder is its own and open to its user alone, as the
    // Wayland libraries demand.
    QVERIFY(m_runtime.isValid());
    QVERIFY(QFile::setPermissions(m_runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_socket = QStringLiteral("tolvar-test-%1").arg(::getpid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    m_weston.setProcessEnvironment(env);
    m_weston.setProcessChannelMode(QProcess::MergedChannels);
    m_weston.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                            QStringLiteral("--socket=") + m_socket, QStringLiteral("--width=1280"),
                            QStringLiteral("--height=800"), QStringLiteral("--idle-time=0"),
                            QStringLiteral("--no-config")});
    QVERIFY2(m_weston.waitForStarted(20000), qPrintable(m_weston.errorString()));
    // It is ready once its socket is there.
    const QString socketPath = m_runtime.filePath(m_socket);
    const bool ready = QTest::qWaitFor(
        [&] { return QFile::exists(socketPath) || m_weston.state() != QProcess::Running; }, 30000);
    QVERIFY2(ready && m_weston.state() == QProcess::Running,
             m_weston.readAll().right(4000).constData());
}

void WaylandTest::cleanupTestCase()
{
    if (m_weston.state() == QProcess::NotRunning)
        return;
    m_weston.terminate();
    if (!m_weston.waitForFinished(10000)) {
        m_weston.kill();
        m_weston.waitForFinished(5000);
    }
}

QProcessEnvironment WaylandTest::waylandEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_socket);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TOLVAR_PROBE_WINDOW"), QStringLiteral("1"));
    return env;
}

void WaylandTest::showsTheWindowWithoutWarnings_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected"); // the probe's lines but WINDOW, in this order
    const QString painted = QStringLiteral("PAINTED");
    const QString table = QStringLiteral("TABLE 3 6");
    const QString notes = QStringLiteral("NOTES 20"); // CR LF is one character in the pane
    QTest::newRow("schedule and notes") << true << QString() << QStringList{painted, table, notes};
    QTest::newRow("a search, its message over the window")
        << true << QStringLiteral("7777")
        << QStringList{painted, table, notes,
                       QStringLiteral("MESSAGE information Keine weiteren Fundstellen gefunden."),
                       QStringLiteral("SEARCH 7777 0")};
    QTest::newRow("no files, messages before the window")
        << false << QString()
        << QStringList{QStringLiteral("MESSAGE warning Error loading data: Datei nicht gefunden: "
                                      "%1/tolvar.csv"),
                       QStringLiteral("MESSAGE warning Fehler beim Laden der Datei: Datei nicht "
                                      "gefunden: %1/read.txt"),
                       painted, QStringLiteral("TABLE 0 0"), QStringLiteral("NOTES 12")};
}

void WaylandTest::showsTheWindowWithoutWarnings()
{
    QFETCH(bool, withFiles);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);

    ProgramFolder folder;
    QVERIFY(folder.isValid());
    if (withFiles) {
        QVERIFY(writeFile(folder.filePath(QStringLiteral("tolvar.csv")),
                          "kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n"
                          "5000;0000-2400;1234567;USA;Zeitzeichen;-\r\n"
                          "6070;0800-1600;67;D;Testfunk;D\r\n"
                          "9420;1200-1300;1;GRC;Stimme;GR\r\n"));
        QVERIFY(
            writeFile(folder.filePath(QStringLiteral("read.txt")), "Notizen\r\nDRM digital\r\n"));
    }
    QProcessEnvironment env = waylandEnvironment();
    // Without files the messages name the user's folder, an empty one of the test's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.dataHome());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), folder.rootPath() + QStringLiteral("/data-dirs"));
    if (!search.isEmpty())
        env.insert(QStringLiteral("TOLVAR_PROBE_SEARCH"), search);

    const ProgramRun run = runWatched(folder.executable(), {}, env);
    QVERIFY2(run.finished && run.exitCode == 0, describe(run));
    QVERIFY2(run.errorOutput.isEmpty(), describe(run)); // not one warning

    QStringList seen;
    for (const QString& line : withoutTimes(run.lines)) {
        if (!line.startsWith(QStringLiteral("WINDOW ")))
            seen << line;
    }
    for (QString& line : expected) {
        if (line.contains(QStringLiteral("%1")))
            line = line.arg(folder.userFolder());
    }
    QCOMPARE(seen, expected);

    // The window on Wayland: its name for the compositor is the desktop entry's, and the
    // table's width follows the outer width, frame included, as the platform reports it
    // once the window is shown (Qt draws the frame itself where the compositor does not).
    const QStringList window = windowReport(run);
    QVERIFY2(window.size() == 8, describe(run));
    QCOMPARE(window.at(1), QStringLiteral("wayland"));
    QCOMPARE(window.at(2), tolvar::AppId);
    const QSize frame = parseSize(window.at(3));
    const QSize client = parseSize(window.at(4));
    QCOMPARE(client, QSize(1005, 723));
    QVERIFY2(frame.width() >= client.width() && frame.height() >= client.height(), describe(run));
    QCOMPARE(window.at(5).toInt(), frame.width() - TableMarginPixels);
}

QTEST_GUILESS_MAIN(WaylandTest)
#include "wayland_test.moc"
