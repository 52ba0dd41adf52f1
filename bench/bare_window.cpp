// The floor of startup: a bare Qt widget window of the size of tolvar's window at its
// creation (1005 x 723), with nothing in it. The startup benchmarks start it as they start
// tolvar, with the probe plugin, which prints its PAINTED line at the first paint of a window
// named Form1 and, with TOLVAR_PROBE_QUIT=1, closes it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    window.resize(1005, 723);
    window.show();
    return app.exec();
}
