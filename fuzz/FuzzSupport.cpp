/*
 * Implements the fuzz helpers: fail prints the failed check and aborts, MemoryFile keeps a memfd
 * whose /proc path lets file-reading code open it, and write replaces its whole content.
 * expandInput turns a short 'R'-prefixed input into a large file, ensureApplication creates one
 * offscreen QApplication, and takeNumber consumes little-endian bytes from the front of the input.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>

namespace fuzz {

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

MemoryFile::MemoryFile()
{
    m_fd = ::memfd_create("tolvar-fuzz", MFD_CLOEXEC);
    if (m_fd < 0)
        fail("memfd_create");
    m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
}

MemoryFile::~MemoryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void MemoryFile::write(QByteArrayView bytes)
{
    // Truncating first drops any longer content left by an earlier write.
    if (::ftruncate(m_fd, 0) != 0)
        fail("ftruncate");
    qsizetype done = 0;
    // pwrite may write fewer bytes than asked, so the loop continues from the new offset.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n <= 0)
            fail("pwrite");
        done += n;
    }
}

QString referenceWindows1252(QByteArrayView bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray expandInput(const std::uint8_t* data, std::size_t size, qsizetype maxBytes)
{
    if (size < 4 || data[0] != 'R')
        return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    // Example: bytes 0x00, 0x01 give 256, plus one is a count of 257.
    const qsizetype count = qsizetype(data[1] | (data[2] << 8)) + 1;
    const qsizetype headSize = std::min<qsizetype>(data[3], qsizetype(size - 4));
    const QByteArray head(reinterpret_cast<const char*>(data + 4), headSize);
    const QByteArray body(reinterpret_cast<const char*>(data + 4 + headSize),
                          qsizetype(size - 4) - headSize);
    if (body.isEmpty())
        return head;
    // Example: maxBytes 1000, head 10, body 99 gives room 990 / 99 = 10, so a count of 257 yields
    // ten copies, 1000 bytes.
    const qsizetype room = std::max<qsizetype>(1, (maxBytes - headSize) / body.size());
    return head + body.repeated(std::min(count, room));
}

void ensureApplication()
{
    if (QApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static, because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "tolvar-fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv); // lives for the whole run
    Q_UNUSED(application);
}

std::uint32_t takeNumber(const std::uint8_t*& data, std::size_t& size, int bytes)
{
    std::uint32_t value = 0;
    // Stops when the input runs out, so missing high bytes stay zero.
    for (int i = 0; i < bytes && size > 0; ++i, ++data, --size)
        value |= std::uint32_t(*data) << (8 * i);
    return value;
}

} // namespace fuzz
