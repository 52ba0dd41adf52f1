#include <QApplication>

#include "app/ArialMetricFont.h"
#include "app/Form1.h"
#include "app/Pictures.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"
#include "platform/ProgramFolder.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolvar"));
    // No display name of its own: windows without a title of their own (the message
    // boxes) then show the application's name, and the main window keeps its caption.
    QApplication::setWindowIcon(pictures::programIcon());
    fonts::useArialMetricFont();

    QtMessageSink messages;
    SystemClock clock;
    Form1 window({programFolder(), &messages, &clock});
    messages.centreOver(&window);
    window.showCentred();
    return app.exec();
}
