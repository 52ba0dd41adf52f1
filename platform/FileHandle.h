#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

// An open file descriptor, closed when its handle goes. It can be moved, not copied, so that
// exactly one owner closes it on every path.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();
    // Reads up to `count` bytes; returns the number read, or -1 on a read error (a signal
    // that interrupts the read is not one).
    qint64 readSome(char* buffer, qint64 count);

private:
    int m_fd = -1;
};

// An existing regular file, open for reading, and its size in bytes.
struct OpenedFile {
    FileHandle handle;
    qint64 size = 0;
};

// Opens an existing regular file for reading, without ever blocking on a FIFO or a device
// and without creating anything. On failure `file` stays closed and a short German
// description that names what failed is returned.
[[nodiscard]] std::optional<QString> openRegularFileForReading(const QString& path,
                                                               OpenedFile& file);

// The largest file the program reads: lengths and positions are 32-bit signed counts, so a
// file of 2 GiB or more is too large.
constexpr qint64 MaxReadableFileBytes = 0x7fffffff;

namespace fileerror {
QString readFailed(const QString& path);
// The failure for a file larger than MaxReadableFileBytes.
QString tooLarge(const QString& path);
} // namespace fileerror
