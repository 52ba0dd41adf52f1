#include "LineReader.h"

#include <cstring>

#include "platform/FileOpen.h"

namespace {
// Small enough that the one buffer stays in memory the program has touched already: a fresh
// megabyte costs hundreds of first-touch page faults, and the reads themselves are cheap.
constexpr qsizetype ChunkSize = 1 << 16;
} // namespace

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const QString& path, QString* error)
{
    close();
    m_path = path;
    const OpenedFile file = openRegularFileForReading(path, error);
    if (file.fd < 0)
        return false;
    m_fd = file.fd;
    m_size = file.size;
    m_eof = false;
    m_buffer.clear();
    m_pos = 0;
    return true;
}

void LineReader::close()
{
    closeFile(m_fd);
    m_eof = true;
    m_buffer.clear();
    m_pos = 0;
}

// Appends the next chunk of the file to the unread rest of the buffer.
bool LineReader::fill(QString* error)
{
    if (m_fd < 0 || m_eof)
        return true;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + ChunkSize);
    const qint64 n = readSome(m_fd, m_buffer.data() + old, ChunkSize);
    if (n < 0) {
        m_buffer.resize(old);
        if (error)
            *error = fileerror::readFailed(m_path);
        return false;
    }
    m_buffer.resize(old + qsizetype(n));
    if (n == 0)
        m_eof = true;
    return true;
}

bool LineReader::atEnd()
{
    while (m_pos >= m_buffer.size() && !m_eof && m_fd >= 0) {
        if (!fill(nullptr))
            return false; // let readLine report the read error
    }
    return m_pos >= m_buffer.size() && (m_eof || m_fd < 0);
}

bool LineReader::readLine(QString& line, QString* error)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        const char* base = m_buffer.constData();
        const void* hit = searchFrom < m_buffer.size()
                              ? std::memchr(base + searchFrom, '\n', size_t(m_buffer.size() - searchFrom))
                              : nullptr;
        if (hit) {
            const qsizetype nl = static_cast<const char*>(hit) - base;
            qsizetype end = nl;
            if (end > m_pos && base[end - 1] == '\r')
                --end;
            m_decoder.decodeInto(QByteArrayView(base + m_pos, end - m_pos), line);
            m_pos = nl + 1;
            return true;
        }
        if (m_eof || m_fd < 0) {
            if (m_pos >= m_buffer.size()) {
                if (error)
                    *error = QStringLiteral("Lesen über das Dateiende hinaus: %1").arg(m_path);
                return false;
            }
            m_decoder.decodeInto(QByteArrayView(base + m_pos, m_buffer.size() - m_pos), line);
            m_pos = m_buffer.size();
            return true;
        }
        // Everything unread has been searched; fill() moves it to the front of the buffer.
        const qsizetype searched = m_buffer.size() - m_pos;
        if (!fill(error))
            return false;
        searchFrom = m_pos + searched;
    }
}
