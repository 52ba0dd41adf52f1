#include <QApplication>
#include <cstdio>

#include "app/ArialMetricFont.h"
#include "app/CommandLine.h"
#include "app/Constants.h"
#include "app/Form1.h"
#include "app/Pictures.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/ProgramFolder.h"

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvar"));
    QGuiApplication::setDesktopFileName(tolvar::AppId);
    // No display name of its own: windows without a title of their own (the message
    // boxes) then show the application's name, and the main window keeps its caption.
    QApplication::setWindowIcon(pictures::programIcon());
    fonts::useArialMetricFont();

    QtMessageSink messages;
    SystemClock clock;
    Form1 window({programFolder(), &messages, &clock, commandLine.options});
    messages.centreOver(&window);
    window.showCentred();
    return app.exec();
}
