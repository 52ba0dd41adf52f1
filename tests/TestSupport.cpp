#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return true;
    const QString error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    QTest::qFail(qPrintable(error), __FILE__, __LINE__);
    return false;
}

QString describe(MessageIcon icon, const QString& text)
{
    switch (icon) {
    case MessageIcon::None:
        return "no icon: " + text;
    case MessageIcon::Information:
        return "information: " + text;
    case MessageIcon::Warning:
        return "warning: " + text;
    }
    return text;
}

bool chooseMenuEntry(QMenu* menu, const QString& text)
{
    for (int guard = 0; guard < 20; ++guard) {
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() && menu->activeAction()->text() == text) {
            QTest::keyClick(menu, Qt::Key_Return);
            return QTest::qWaitFor([&] { return !menu->isVisible(); });
        }
    }
    return false;
}
