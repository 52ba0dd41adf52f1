#pragma once

#include <QString>
#include <QtGlobal>

// Opens an existing regular file for reading, without ever blocking on a FIFO or a device
// and without creating anything. On failure returns -1 and a short German description
// that names what failed.
struct OpenedFile {
    int fd = -1;
    qint64 size = 0;
};

OpenedFile openRegularFileForReading(const QString& path, QString* error);

// Reads up to `count` bytes; returns the number read, or -1 on a read error (retries EINTR).
qint64 readSome(int fd, char* buffer, qint64 count);

void closeFile(int& fd);

namespace fileerror {
QString readFailed(const QString& path);
}
