#include "TestSupport.h"

#include <QFile>

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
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
