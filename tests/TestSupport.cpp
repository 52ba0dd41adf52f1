/*
 * Helpers shared by the tests. One writes fixture files and fails the running test when a file
 * cannot be written. Another turns a message icon and its text into one comparable string, and
 * another picks a menu entry by keyboard. The last names an offscreen platform with a
 * desktop-sized screen, built once per process; its config file sits in a temporary folder that
 * lasts until the process exits.
 */
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size() && file.flush())
        return true;
    // A failed open, a short write and a failed flush all end here, with the file's last error
    // string.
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
    // At most 20 Down presses: a menu without the entry gives false instead of pressing forever.
    for (int guard = 0; guard < 20; ++guard) {
        QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() && menu->activeAction()->text() == text) {
            QTest::keyClick(menu, Qt::Key_Return);
            // True only once the menu has closed within QTest's default wait.
            return QTest::qWaitFor([&] { return !menu->isVisible(); });
        }
    }
    return false;
}

QString desktopOffscreenPlatform()
{
    // Both statics live until the process ends, so programs started later still find the file; the
    // lambda runs only on the first call.
    static QTemporaryDir folder;
    static const QString platform = [] {
        const QString path = folder.filePath(QStringLiteral("screen.json"));
        QFile file(path);
        // When the file cannot be written, plain offscreen is used, with its smaller screen.
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, )"
                       R"("height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})") < 0)
            return QStringLiteral("offscreen");
        // A program run as another user reads it too.
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                              QFile::ExeOther;
        QFile::setPermissions(folder.path(), readable);
        // Readable by everyone, writable by the owner only.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther);
        return QStringLiteral("offscreen:configfile=") + path;
    }();
    return platform;
}
