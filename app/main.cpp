#include <QApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/ArialMetricFont.h"
#include "app/BackgroundPicture.h"
#include "app/CommandLine.h"
#include "app/Constants.h"
#include "app/Form1.h"
#include "app/Pictures.h"
#include "notes/NotesReadAhead.h"
#include "platform/Clock.h"
#include "platform/FontConfigWarmUp.h"
#include "platform/MessageSink.h"
#include "platform/ProgramFolder.h"
#include "schedule/ScheduleReadAhead.h"

namespace {

// The desktop entry's action: the folder the files are read from, in the file manager. Where no
// folder holds a schedule that is the user's folder, made empty if it is not there yet.
int openFileFolder()
{
    const FileFolders folders = standardFileFolders();
    const QString folder = findFileFolder(folders, tolvar::ScheduleFileName);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tolvar: Der Ordner %s kann nicht angelegt werden.\n",
                     QFile::encodeName(folder).constData());
        return 1;
    }
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {folder})) {
        std::fprintf(stderr, "tolvar: xdg-open lässt sich nicht starten, um %s zu öffnen.\n",
                     QFile::encodeName(folder).constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line is read before there is an application, so that --help and errors need
    // no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineResult commandLine = parseCommandLine(arguments);
    if (!commandLine.start) {
        std::fputs(commandLine.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.standardError.toLocal8Bit().constData(), stderr);
        return commandLine.exitCode;
    }

    // The application sees Qt's own options only; it keeps what these point to while it lives.
    std::vector<QByteArray> qtArguments;
    for (const QString& argument : commandLine.qtArguments)
        qtArguments.push_back(argument.toLocal8Bit());
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArguments.size());

    if (commandLine.openFolder) {
        // No window, so no display either.
        QCoreApplication app(qtArgc, qtArgv.data());
        return openFileFolder();
    }

    // The font configuration loads while the application is made, where that is safe.
    std::optional<FontConfigWarmUp> fontConfig;
    if (FontConfigWarmUp::mayStartBeforeApplication())
        fontConfig.emplace();
    QApplication app(qtArgc, qtArgv.data());
    if (!fontConfig)
        fontConfig.emplace();
    // The schedule and the notes are read from the first folder that holds a schedule: the
    // program's own, then the user's and the system's data folders. The schedule, the largest
    // part of a start, is read while the window is being built.
    const QString fileFolder = findFileFolder(standardFileFolders(), tolvar::ScheduleFileName);
    schedule::ScheduleReadAhead scheduleReadAhead(
        Form1::scheduleFilePath(fileFolder, commandLine.options));
    // So are the notes and the background picture, as much of it as the window shows at first.
    notes::NotesReadAhead notesReadAhead(Form1::notesFilePath(fileFolder));
    background::Picture background(background::PicturePath);
    background.cover(Form1::clientSizeAtCreation());

    QApplication::setApplicationName(QStringLiteral("tolvar"));
    QGuiApplication::setDesktopFileName(tolvar::AppId);
    // No display name of its own: windows without a title of their own (the message
    // boxes) then show the application's name, and the main window keeps its caption.
    QApplication::setWindowIcon(pictures::programIcon());
    // Fonts are matched from here on.
    fontConfig->wait();
    fonts::useArialMetricFont();

    QtMessageSink messages;
    SystemClock clock;
    Form1 window({fileFolder, &messages, &clock, commandLine.options, &scheduleReadAhead,
                  &notesReadAhead, &background});
    messages.centreOver(&window);
    window.showCentred();
    return app.exec();
}
