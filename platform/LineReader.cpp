#include "LineReader.h"

#include <cstring>
#include <utility>

#include "platform/FileHandle.h"

namespace {
// Small enough that the one buffer stays in memory the program has touched already: a fresh
// megabyte costs hundreds of first-touch page faults, and the reads themselves are cheap.
constexpr qsizetype ChunkSize = 1 << 16;
} // namespace

std::optional<QString> LineReader::open(const QString& path)
{
    close();
    m_path = path;
    OpenedFile file;
    if (auto failure = openRegularFileForReading(path, file))
        return failure;
    m_file = std::move(file.handle);
    m_size = file.size;
    m_eof = false;
    m_buffer.clear();
    m_pos = 0;
    return std::nullopt;
}

void LineReader::close()
{
    m_file.close();
    m_eof = true;
    m_buffer.clear();
    m_pos = 0;
}

// Appends the next chunk of the file to the unread rest of the buffer.
std::optional<QString> LineReader::fill()
{
    if (!m_file.isOpen() || m_eof)
        return std::nullopt;
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + ChunkSize);
    const qint64 n = m_file.readSome(m_buffer.data() + old, ChunkSize);
    if (n < 0) {
        m_buffer.resize(old);
        return fileerror::readFailed(m_path);
    }
    m_buffer.resize(old + qsizetype(n));
    if (n == 0)
        m_eof = true;
    return std::nullopt;
}

bool LineReader::atEnd()
{
    while (m_pos >= m_buffer.size() && !m_eof && m_file.isOpen()) {
        if (fill())
            return false; // let readLine report the read error
    }
    return m_pos >= m_buffer.size() && (m_eof || !m_file.isOpen());
}

std::optional<QString> LineReader::readLine(QString& line)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        const char* base = m_buffer.constData();
        const void* hit =
            searchFrom < m_buffer.size()
                ? std::memchr(base + searchFrom, '\n', size_t(m_buffer.size() - searchFrom))
                : nullptr;
        if (hit) {
            const qsizetype nl = static_cast<const char*>(hit) - base;
            qsizetype end = nl;
            if (end > m_pos && base[end - 1] == '\r')
                --end;
            m_decoder.decodeInto(QByteArrayView(base + m_pos, end - m_pos), line);
            m_pos = nl + 1;
            return std::nullopt;
        }
        if (m_eof || !m_file.isOpen()) {
            if (m_pos >= m_buffer.size())
                return QStringLiteral("Lesen über das Dateiende hinaus: %1").arg(m_path);
            m_decoder.decodeInto(QByteArrayView(base + m_pos, m_buffer.size() - m_pos), line);
            m_pos = m_buffer.size();
            return std::nullopt;
        }
        // Everything unread has been searched; fill() moves it to the front of the buffer.
        const qsizetype searched = m_buffer.size() - m_pos;
        if (auto failure = fill())
            return failure;
        searchFrom = m_pos + searched;
    }
}
