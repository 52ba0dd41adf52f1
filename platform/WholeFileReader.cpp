#include "WholeFileReader.h"

#include <QByteArray>

#include "platform/FileOpen.h"
#include "platform/Win1252.h"

std::optional<QString> readWholeFile(const QString& path, QString& text)
{
    OpenedFile file;
    if (auto failure = openRegularFileForReading(path, file))
        return failure;
    if (file.size > WholeFileMaxBytes)
        return fileerror::tooLarge(path);
    QByteArray bytes;
    bytes.resize(qsizetype(file.size));
    qint64 done = 0;
    while (done < file.size) {
        const qint64 n = file.handle.readSome(bytes.data() + done, file.size - done);
        if (n <= 0)
            break;
        done += n;
    }
    file.handle.close();
    if (done != file.size)
        return fileerror::readFailed(path);
    text = decodeWindows1252(bytes);
    return std::nullopt;
}
