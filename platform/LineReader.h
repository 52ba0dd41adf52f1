#pragma once

#include <QByteArray>
#include <QString>

#include "platform/Win1252.h"

// Reads a Windows-1252 text file line by line. A line ends at LF or CR LF; the break is
// not part of the line, and a break at the very end of the file gives no further line.
// A CR that is not followed by LF is an ordinary character. Lines may be of any length.
class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens an existing regular file; on failure returns false and a German description.
    bool open(const QString& path, QString* error);
    // True once every byte of the file has been handed out as part of a line.
    bool atEnd();
    // Reads the next line into `line`. Returns false with a description when there is no
    // further line (reading past the end) or the file cannot be read.
    bool readLine(QString& line, QString* error);
    void close();

    qint64 fileSize() const { return m_size; }

private:
    bool fill(QString* error);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_eof = false;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    Win1252Decoder m_decoder;
};
