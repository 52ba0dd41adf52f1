// The floor of startup: a bare Qt widget window of the size of tolvar's window at its
// creation (1005 x 723), with nothing in it. The startup benchmarks start it as they start
// tolvar, with the probe plugin, which prints its PAINTED line at the first paint of a window
// named Form1 and, with TOLVAR_PROBE_QUIT=1, closes it.
//
// With the argument --caption the window shows one caption in Arial: the least that any
// window with text must do beyond the bare window (the font configuration is loaded, a font
// is matched and opened, and a text is shaped) before its first paint.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    window.resize(1005, 723);
    if (app.arguments().contains(QStringLiteral("--caption"))) {
        auto* caption = new QLabel(QStringLiteral("Frequenz/Station Suchen"), &window);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9.75);
        font.setBold(true);
        caption->setFont(font);
        caption->move(10, 10);
        caption->resize(caption->sizeHint());
    }
    window.show();
    return app.exec();
}
