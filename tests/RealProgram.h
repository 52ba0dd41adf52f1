#pragma once

// Runs a copy of the built executable in a folder of its own and watches it through the
// probe style plugin (see tests/probe/Probe.cpp for the lines it prints).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "TestSupport.h"

struct ProgramRun {
    bool finished = false;
    bool stillRunning = false; // with RunOptions::keepRunningMs: running when that time was up
    int exitCode = -1;
    QStringList lines;   // what the probe printed, one entry per line
    QString errorOutput; // standard error, for failure messages
};

struct RunOptions {
    QStringList search;      // TOLVAR_PROBE_SEARCH
    QStringList click;       // TOLVAR_PROBE_CLICK
    QStringList notesSearch; // TOLVAR_PROBE_NOTES_SEARCH
    bool formats = false;    // TOLVAR_PROBE_FORMATS
    bool rows = false;       // TOLVAR_PROBE_ROWS
    QStringList arguments;   // the program's command line
    // Set for the program after the harness's own variables, so that a test may point the
    // data folders (XDG_DATA_HOME, XDG_DATA_DIRS) somewhere else.
    QProcessEnvironment environment;
    bool asNobody = false; // run as user nobody through setpriv (only when root)
    QString workingDirectory;
    int timeoutMs = 240000; // against hangs only; the sanitizer build is slow on big files
    // How long each message box is read before OK is clicked (TOLVAR_PROBE_HOLD_MS).
    int holdBoxesMs = 0;
    // Above 0: the window stays open for this long and the program is then ended; the run
    // tells whether it was still running by then.
    int keepRunningMs = 0;
};

// A program folder: an empty temporary folder (or one with the given name inside it) with a
// copy of the executable in it.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& name = QString())
    {
        m_path = m_root.path();
        if (!name.isEmpty()) {
            m_path = m_root.filePath(name);
            QDir().mkpath(m_path);
        }
        m_path = QFileInfo(m_path).canonicalFilePath();
        const QString built = qEnvironmentVariable("TOLVAR_TOOL_DIR") + QStringLiteral("/tolvar");
        m_exe = filePath(QStringLiteral("tolvar"));
        m_ok = m_root.isValid() && QFile::copy(built, m_exe) &&
               QFile::setPermissions(m_exe, QFile::permissions(built) | QFile::ExeOwner);
    }

    bool isValid() const { return m_ok; }
    const QString& path() const { return m_path; }
    QString rootPath() const { return m_root.path(); }
    QString filePath(const QString& name) const { return m_path + u'/' + name; }
    const QString& executable() const { return m_exe; }
    // The user's data folder as the program sees it (not made), and the folder of its files in
    // there, which a message names where no folder holds a schedule.
    QString dataHome() const { return m_root.filePath(QStringLiteral("data-home")); }
    QString userFolder() const { return dataHome() + QStringLiteral("/tolvar"); }

    // Lets user nobody into the folder (a temporary folder is its owner's alone).
    void openToEveryone() const
    {
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(m_root.path(), all);
        QFile::setPermissions(m_path, all);
    }

    ProgramRun run(const RunOptions& options = {}) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), desktopOffscreenPlatform());
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TOLVAR_PROBE_PATH));
        env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("tolvarprobe"));
        // The data folders are empty ones of the test's, never the machine's: a schedule in
        // ~/.local/share/tolvar or /usr/share/tolvar would be read where the folder has none.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("data-dirs")));
        for (const QString& name : options.environment.keys())
            env.insert(name, options.environment.value(name));
        if (options.keepRunningMs <= 0)
            env.insert(QStringLiteral("TOLVAR_PROBE_QUIT"), QStringLiteral("1"));
        const auto list = [&](const char* name, const QStringList& values) {
            if (!values.isEmpty())
                env.insert(QString::fromLatin1(name), values.join(u'|'));
        };
        list("TOLVAR_PROBE_SEARCH", options.search);
        list("TOLVAR_PROBE_CLICK", options.click);
        list("TOLVAR_PROBE_NOTES_SEARCH", options.notesSearch);
        if (options.formats)
            env.insert(QStringLiteral("TOLVAR_PROBE_FORMATS"), QStringLiteral("1"));
        if (options.rows)
            env.insert(QStringLiteral("TOLVAR_PROBE_ROWS"), QStringLiteral("1"));
        if (options.holdBoxesMs > 0)
            env.insert(QStringLiteral("TOLVAR_PROBE_HOLD_MS"),
                       QString::number(options.holdBoxesMs));
        QString program = m_exe;
        QStringList arguments = options.arguments;
        if (options.asNobody) {
            // The build folder may be closed to nobody: the plugin goes along in a copy.
            env.insert(QStringLiteral("QT_PLUGIN_PATH"), probeCopy());
            // Another user's runtime folder is of no use to nobody.
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
            program = QStringLiteral("setpriv");
            arguments = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                         QStringLiteral("--clear-groups"), m_exe};
            arguments += options.arguments;
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(options.workingDirectory.isEmpty() ? QDir::tempPath()
                                                                       : options.workingDirectory);
        process.start(program, arguments);
        ProgramRun run;
        if (!process.waitForStarted(20000))
            return run;
        if (options.keepRunningMs > 0) {
            run.stillRunning = !process.waitForFinished(options.keepRunningMs);
            process.kill();
        }
        run.finished = process.waitForFinished(options.timeoutMs);
        if (!run.finished) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.lines =
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        run.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).right(4000);
        return run;
    }

private:
    // A copy of the probe plugin in a folder that everyone may read.
    QString probeCopy() const
    {
        const QString styles = QStringLiteral("/styles");
        const QDir built(QStringLiteral(TOLVAR_PROBE_PATH) + styles);
        QDir().mkpath(m_plugins.path() + styles);
        for (const QString& name : built.entryList(QDir::Files))
            QFile::copy(built.filePath(name), m_plugins.path() + styles + u'/' + name);
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                              QFile::ExeOther;
        QFile::setPermissions(m_plugins.path(), readable);
        QFile::setPermissions(m_plugins.path() + styles, readable);
        return m_plugins.path();
    }

    QTemporaryDir m_root;
    QTemporaryDir m_plugins;
    QString m_path;
    QString m_exe;
    bool m_ok = false;
};

// Running as user nobody works only for root and only with setpriv at hand.
inline bool canRunAsNobody()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// The lines as one text, for failure messages.
inline QByteArray describe(const ProgramRun& run)
{
    return (QStringLiteral("exit %1, finished %2\n").arg(run.exitCode).arg(run.finished) +
            run.lines.join(u'\n') + QStringLiteral("\n--- stderr ---\n") + run.errorOutput)
        .toUtf8();
}

// The lines with the PAINTED time cut off and without the FRAME line (a time alone), which vary
// from run to run.
inline QStringList withoutTimes(QStringList lines)
{
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("FRAME ")); });
    for (QString& line : lines) {
        if (line.startsWith(QStringLiteral("PAINTED ")))
            line = QStringLiteral("PAINTED");
    }
    return lines;
}

// A text as the probe prints it: backslashes, CRs and LFs escaped.
inline QString probeEscaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\r', QStringLiteral("\\r"));
    return text.replace(u'\n', QStringLiteral("\\n"));
}
