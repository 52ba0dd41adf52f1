/*
 * Opens files through POSIX calls and turns their failures into short German messages.
 * openRegularFileForReading opens without blocking, checks with fstat that the descriptor is a
 * regular file, then restores blocking reads and hands the descriptor to the caller. FileHandle
 * closes its descriptor when destroyed or reassigned.
 */
#include "FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include <QFile>

namespace {

QString describeOpenError(int error, const QString& path)
{
    // A missing file and a missing directory on the way share one message; any other errno is
    // described by strerror.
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

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Without this check, self-assignment would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FileHandle::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 FileHandle::readSome(char* buffer, qint64 count)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(count));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

std::optional<QString> openRegularFileForReading(const QString& path, OpenedFile& file)
{
    file = OpenedFile{};
    // An empty path gets the not-found message without any system call.
    if (path.isEmpty())
        return QStringLiteral("Datei nicht gefunden: %1").arg(path);
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
    FileHandle handle(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!handle.isOpen())
        return describeOpenError(errno, path);
    const int fd = handle.fd();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return describeOpenError(errno, path);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("Keine reguläre Datei: %1").arg(path);
    const int flags = ::fcntl(fd, F_GETFL);
    // Clears O_NONBLOCK so later reads block as usual; if F_GETFL fails the flags stay as they
    // are.
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Only after every check does the caller's file take the descriptor; on each earlier return
    // the local handle closes it as it goes out of scope.
    file.handle = std::move(handle);
    file.size = info.st_size;
    return std::nullopt;
}

namespace fileerror {
QString readFailed(const QString& path)
{
    return QStringLiteral("Lesefehler in %1").arg(path);
}

QString tooLarge(const QString& path)
{
    return QStringLiteral("Datei zu groß (2 GiB oder mehr): %1").arg(path);
}
} // namespace fileerror
