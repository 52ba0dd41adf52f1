/*
 * Opens a path as an existing regular file for reading and hands back its descriptor and size in
 * an OpenedFile, or leaves fd at -1 and writes a German message through `error`, which must
 * therefore point to a string. readSome and closeFile then work on that descriptor, and closeFile
 * marks it closed by setting -1.
 */
#include "FileOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

// ENOENT and ENOTDIR both read as "not found"; any other errno falls back to the system's own
// text.
QString describeOpenError(int error, const QString& path)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Datei nicht gefunden: %1").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert: %1").arg(path);
    case EISDIR:
        return QStringLiteral("Keine reguläre Datei: %1").arg(path);
    default:
        return QStringLiteral("Datei kann nicht geöffnet werden (%1): %2")
            .arg(QString::fromLocal8Bit(strerror(error)), path);
    }
}

} // namespace

OpenedFile openRegularFileForReading(const QString& path, QString* error)
{
    OpenedFile file;
    if (path.isEmpty()) {
        *error = QStringLiteral("Datei nicht gefunden: %1").arg(path);
        return file;
    }
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
    int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = describeOpenError(errno, path);
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *error = describeOpenError(errno, path);
        ::close(fd);
        return file;
    }
    // Refuses directories, FIFOs, devices and sockets that open() accepted.
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("Keine reguläre Datei: %1").arg(path);
        ::close(fd);
        return file;
    }
    // Clears the O_NONBLOCK used for opening; if F_GETFL fails, the flags stay as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.fd = fd;
    file.size = info.st_size;
    return file;
}

qint64 readSome(int fd, char* buffer, qint64 count)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(count));
        // Zero means end of file.
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

void closeFile(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a second call do nothing.
    fd = -1;
}

namespace fileerror {
QString readFailed(const QString& path)
{
    return QStringLiteral("Lesefehler in %1").arg(path);
}
} // namespace fileerror
