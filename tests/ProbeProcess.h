#pragma once

// Runs programs that tests start as they are (an installed copy, a validator, a compositor)
// with bounded waits. ProgramFolder in RealProgram.h runs a fresh copy of the built program;
// these run whatever path they are given, in the environment they are given.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "RealProgram.h"

// What a command printed and how it ended.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error

    // For failure messages.
    QByteArray describe() const
    {
        return QStringLiteral("exit %1, finished %2\n--- stdout ---\n%3--- stderr ---\n%4")
            .arg(exitCode)
            .arg(finished)
            .arg(output, errors)
            .toUtf8();
    }
};

inline ToolRun runTool(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment, int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(20000)) {
        run.errors = process.errorString();
        return run;
    }
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// `environment` with the probe style plugin loaded, which prints what the window shows (see
// tests/probe/Probe.cpp) and closes the window once it has printed it.
inline QProcessEnvironment withProbe(QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TOLVAR_PROBE_PATH));
    environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QStringLiteral("tolvarprobe"));
    environment.insert(QStringLiteral("TOLVAR_PROBE_QUIT"), QStringLiteral("1"));
    return environment;
}

// Runs `program` as given, watched through the probe, until it closes its window.
inline ProgramRun runWatched(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int timeoutMs = 120000)
{
    const ToolRun tool = runTool(program, arguments, withProbe(environment), timeoutMs);
    ProgramRun run;
    run.finished = tool.finished;
    run.exitCode = tool.exitCode;
    run.lines = tool.output.split(u'\n', Qt::SkipEmptyParts);
    run.errorOutput = tool.errors;
    return run;
}

// The probe's WINDOW line, split into its fields (empty when there is none).
inline QStringList windowReport(const ProgramRun& run)
{
    for (const QString& line : run.lines) {
        if (line.startsWith(QStringLiteral("WINDOW ")))
            return line.split(u' ');
    }
    return {};
}
