#include "WholeFileReader.h"

#include <QByteArray>

#include "platform/FileOpen.h"
#include "platform/Win1252.h"

bool readWholeFile(const QString& path, QString& text, QString* error)
{
    OpenedFile file = openRegularFileForReading(path, error);
    if (file.fd < 0)
        return false;
    if (file.size > WholeFileMaxBytes) {
        closeFile(file.fd);
        *error = QStringLiteral("Datei zu groß (2 GiB oder mehr): %1").arg(path);
        return false;
    }
    QByteArray bytes;
    bytes.resize(qsizetype(file.size));
    qint64 done = 0;
    while (done < file.size) {
        const qint64 n = readSome(file.fd, bytes.data() + done, file.size - done);
        if (n <= 0)
            break;
        done += n;
    }
    closeFile(file.fd);
    if (done != file.size) {
        *error = fileerror::readFailed(path);
        return false;
    }
    text = decodeWindows1252(bytes);
    return true;
}
